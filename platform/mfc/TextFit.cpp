// Texts against the room their controls leave them, measured as the widgets
// paint them.
#include "WindowImpl.h"

#include "platform/mfc/TextFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace mfc {

using detail::Kind;
using detail::ModelLock;
using detail::modelMutex;
using detail::Window;

namespace {

// Blank a line edit keeps either side of its text, and its caret's pixel.
constexpr int kEditPadding = 2;
constexpr int kCaretWidth = 1;

struct Measure {
    QString text;
    QSize need;
    QSize room;
};

QSize lineSize(const QFont& font, const QString& text) {
    return QFontMetrics(font).size(Qt::TextShowMnemonic, text);
}

Measure ofButton(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    QStyle* style = b->style();
    // Inside the bevel, less the margin the style keeps around a caption.
    const QRect inside = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    return {b->text(), lineSize(b->font(), b->text()),
            QSize(inside.width() - margin, inside.height())};
}

Measure ofCheckBox(Window* w, const QCheckBox* c) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.text = c->text();
    // A colour bar the program draws at the left edge moves the box aside.
    opt.rect.adjust(detail::checkMarkRoom(w), 0, 0, 0);
    const QRect text = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
    return {c->text(), lineSize(c->font(), c->text()), text.size()};
}

Measure ofGroup(const QGroupBox* g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QSize need = lineSize(g->font(), g->title());
    // The title starts its inset in from the left; the frame's line needs as
    // much on the right to show it is a frame.
    const int inset = std::max(0, label.left());
    return {g->title(), need, QSize(g->width() - 2 * inset, std::max(label.height(), 0))};
}

Measure ofEdit(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect inside = e->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                             .marginsRemoved(e->textMargins());
    const QSize need = QFontMetrics(e->font()).size(0, e->text());
    return {e->text(), need,
            QSize(inside.width() - 2 * kEditPadding - kCaretWidth, inside.height())};
}

Measure ofLabel(const QLabel* l) {
    const QRect inside =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    return {l->text(), QFontMetrics(l->font()).size(0, l->text()), inside.size()};
}

const char* kindName(Kind k, DWORD style) {
    switch (k) {
    case Kind::Button:
        if ((style & 0xF) == BS_GROUPBOX) return "group box";
        if ((style & 0xF) == BS_AUTOCHECKBOX || (style & 0xF) == BS_CHECKBOX)
            return (style & BS_PUSHLIKE) ? "push-like check box" : "check box";
        return "button";
    case Kind::Edit:
        return "edit";
    case Kind::Static:
        return "label";
    default:
        return "control";
    }
}

void measure(Window* w, std::vector<std::string>& out) {
    QWidget* x = w->widget.data();
    Measure m;
    bool measured = false;
    if (x && w->kind != Kind::Picture) {
        if (auto* b = qobject_cast<QPushButton*>(x)) {
            m = ofButton(b);
            measured = true;
        } else if (auto* c = qobject_cast<QCheckBox*>(x)) {
            m = ofCheckBox(w, c);
            measured = true;
        } else if (auto* g = qobject_cast<QGroupBox*>(x)) {
            m = ofGroup(g);
            measured = true;
        } else if (auto* e = qobject_cast<QLineEdit*>(x)) {
            m = ofEdit(e);
            measured = true;
        } else if (auto* l = qobject_cast<QLabel*>(x)) {
            m = ofLabel(l);
            measured = !l->text().isEmpty();
        }
    }
    if (measured && !m.text.isEmpty() &&
        (m.need.width() > m.room.width() || m.need.height() > m.room.height())) {
        out.push_back("id " + std::to_string(w->id) + " (" + kindName(w->kind, w->style) + "): \"" +
                      m.text.toStdString() + "\" needs " + std::to_string(m.need.width()) + " x " +
                      std::to_string(m.need.height()) + " px, room " +
                      std::to_string(m.room.width()) + " x " + std::to_string(m.room.height()) +
                      " px");
    }
    for (auto& c : w->children)
        measure(c.get(), out);
}

} // namespace

std::vector<std::string> textFitProblems(CWnd* dialog) {
    std::vector<std::string> out;
    if (!dialog || !dialog->m_hWnd || !AfxIsUiThread()) return out;
    // The texts set since the last pass are in the widgets first.
    for (auto& c : dialog->m_hWnd->children)
        detail::syncWidget(c.get());
    for (auto& c : dialog->m_hWnd->children)
        measure(c.get(), out);
    return out;
}

} // namespace mfc
