#include "TextRoom.h"

#include "QtSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <climits>

namespace platform::textroom {

namespace {

// A line edit keeps this much blank on either side of its text, and the caret
// takes a pixel after the last character (Qt's own line edit).
constexpr int kEditMargin = 2;
constexpr int kCaret = 1;

// A single line (or the lines a text breaks itself into).
QSize textSize(const QFontMetrics& fm, const QString& text, int flags = 0) {
    return fm.size(flags, text);
}

} // namespace

std::string Fit::describe(const std::string& name) const {
    return name + ": \"" + forms::detail::ss(text) + "\" needs " + std::to_string(need.width()) +
           " x " + std::to_string(need.height()) + " px, room " + std::to_string(room.width()) +
           " x " + std::to_string(room.height()) + " px";
}

Fit label(const QLabel* l) {
    Fit f{l->text(), {}, {}};
    const QFontMetrics fm(l->font());
    QRect r = l->contentsRect();
    const int m = l->margin();
    r.adjust(m, m, -m, -m);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft) r.setLeft(r.left() + indent);
        if (a & Qt::AlignRight) r.setRight(r.right() - indent);
        if (a & Qt::AlignTop) r.setTop(r.top() + indent);
        if (a & Qt::AlignBottom) r.setBottom(r.bottom() - indent);
    }
    f.room = r.size().expandedTo(QSize(0, 0));
    if (l->wordWrap()) {
        // Broken into as many lines as the room's width needs; a word wider
        // than the room still sticks out.
        const QRect b = fm.boundingRect(QRect(0, 0, std::max(1, f.room.width()), INT_MAX / 2),
                                        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, f.text);
        f.need = b.size();
    } else {
        f.need = textSize(fm, f.text);
    }
    return f;
}

Fit button(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    QStyle* s = b->style();
    const QRect contents = s->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    // The bevel's own margin around the caption.
    const int margin = s->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    Fit f{b->text(), {}, {}};
    f.need = textSize(QFontMetrics(b->font()), f.text, Qt::TextShowMnemonic);
    f.room = QSize(contents.width() - margin, contents.height());
    return f;
}

Fit mark(const QAbstractButton* b, bool option, int leftTaken) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.rect.adjust(leftTaken, 0, 0, 0);
    QStyle* s = b->style();
    const QRect contents = s->subElementRect(
        option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    Fit f{b->text(), {}, {}};
    f.need = textSize(QFontMetrics(b->font()), f.text, Qt::TextShowMnemonic);
    f.room = contents.size();
    return f;
}

Fit frame(const QGroupBox* g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    Fit f{g->title(), {}, {}};
    // The title stands in from the left edge and keeps as much from the right.
    const int inset = std::max(0, label.left());
    f.need = textSize(QFontMetrics(g->font()), f.text, Qt::TextShowMnemonic);
    f.room = QSize(g->width() - 2 * inset - (label.width() - f.need.width()), label.height());
    return f;
}

Fit edit(const QLineEdit* e, const QString& text) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    r = r.marginsRemoved(e->textMargins());
    Fit f{text, {}, {}};
    f.need = textSize(QFontMetrics(e->font()), text);
    f.room = QSize(r.width() - 2 * kEditMargin - kCaret, r.height());
    return f;
}

Fit combo(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    opt.currentText = c->currentText();
    const QRect field =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    Fit f{c->currentText(), {}, {}};
    f.need = textSize(QFontMetrics(c->font()), f.text);
    // An editable box's text lies in a frameless line edit on the field; a
    // list's is drawn a pixel in from the field's sides.
    const int taken = c->isEditable() ? 2 * kEditMargin + kCaret : 2;
    f.room = QSize(field.width() - taken, field.height());
    return f;
}

} // namespace platform::textroom
