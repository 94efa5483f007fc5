// The control kinds. Each keeps its VB state itself and sets its widget with
// signals blocked or guarded, so a value set in code raises its VB event once,
// from here, and a user's action raises it once, from the user-interaction
// signal only.
#include "Forms.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVariant>
#include <optional>

#include <algorithm>

namespace platform::forms {

using namespace detail;

namespace {
// Raised for a property value outside its range. It never returns, so callers use it as a bare
// guard and may rely on the range on the next line.
[[noreturn]] void invalidPropertyValue() {
    throw VbError(380, "Invalid property value");
}
// The counterpart for a bad method argument, such as an index given to RemoveItem.
[[noreturn]] void invalidArgument() {
    throw VbError(vberr::InvalidProcedureCall, "Invalid procedure call or argument");
}
} // namespace

// ---------------------------------------------------------------------------
// Control

Control::Control(Container* parent, std::string name, int index)
    : parent_(parent), name_(std::move(name)), index_(index),
      tracker_(std::make_unique<QObject>()) {}

// The kind's own members, its Impl among them, are already destroyed when this runs, while the
// signal handlers hold pointers into them. Dropping the tracker first cuts those connections, and
// also the one from attach that would write widget_ during the delete.
Control::~Control() {
    // Hooks and connections go first: deleting the widget may still emit
    // (focus out, editing finished) and nothing of the kind is left to serve it.
    tracker_.reset();
    // Null when Qt has already deleted the widget along with its parent widget; the delete then
    // does nothing.
    delete widget_;
}

// Takes over the new widget and places it in the container's widget, which must exist by then. The
// widget now has two possible ends: this control's destructor, or the deletion of its Qt parent.
void Control::attach(QWidget* w) {
    widget_ = w;
    if (parent_) w->setParent(parent_->containerWidget());
    // Shown with its container; a control is visible unless told otherwise.
    w->show();
    // Covers the case where the Qt parent goes first: widget_ turns null, so the destructor does
    // not delete it twice and the null checks in the accessors take effect.
    QObject::connect(w, &QObject::destroyed, tracker_.get(), [this] { widget_ = nullptr; });
}

bool Control::Enabled() const {
    // The attribute records an explicit setEnabled(false) on this widget. isEnabled() would also
    // be false merely because the container is disabled.
    return widget_ && !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool on) {
    if (widget_) widget_->setEnabled(on);
}
bool Control::Visible() const {
    // isHidden() reflects the control's own setting, whereas isVisible() is also false while the
    // form or another ancestor is not shown.
    return widget_ && !widget_->isHidden();
}
void Control::setVisible(bool on) {
    if (widget_) widget_->setVisible(on);
}
int Control::Left() const {
    // Positions are relative to the container. At 15 twips a pixel, a widget at x = 10 answers
    // 150; once the widget is gone, the position and size getters answer 0.
    return widget_ ? toTwips(widget_->x()) : 0;
}
int Control::Top() const {
    return widget_ ? toTwips(widget_->y()) : 0;
}
int Control::Width() const {
    return widget_ ? toTwips(widget_->width()) : 0;
}
int Control::Height() const {
    return widget_ ? toTwips(widget_->height()) : 0;
}
void Control::setLeft(int twips) {
    // Leaves out the size, so Move gets its default of -1 for both and keeps the present width and
    // height.
    Move(twips, Top());
}
void Control::setTop(int twips) {
    Move(Left(), twips);
}
void Control::setWidth(int twips) {
    Move(Left(), Top(), twips);
}
void Control::setHeight(int twips) {
    // Height is the last argument of Move, so the present values of the three before it are read
    // back and passed along.
    Move(Left(), Top(), Width(), twips);
}

// A negative width or height means "keep the present one", which is taken in pixels straight from
// the widget. Move(150, 300) puts the control at pixel (10, 20) and leaves its size alone.
void Control::Move(int left, int top, int width, int height) {
    if (!widget_) return;
    const int w = width < 0 ? widget_->width() : toPixels(width);
    const int h = height < 0 ? widget_->height() : toPixels(height);
    widget_->setGeometry(toPixels(left), toPixels(top), std::max(0, w), std::max(0, h));
}

std::string Control::ToolTipText() const {
    return widget_ ? ss(widget_->toolTip()) : std::string();
}
void Control::setToolTipText(const std::string& text) {
    if (widget_) widget_->setToolTip(qs(text));
}

std::string Control::FontName() const {
    return widget_ ? ss(widget_->font().family()) : std::string();
}
void Control::setFontName(const std::string& family) {
    if (!widget_) return;
    // The font is copied, changed in one attribute and set again, so size and weight survive a
    // change of family. The size and bold setters work the same way.
    QFont f = widget_->font();
    f.setFamily(qs(family));
    widget_->setFont(f);
}
double Control::FontSize() const {
    // Qt answers -1 for a font whose size was given in pixels rather than points.
    return widget_ ? widget_->font().pointSizeF() : 0.0;
}
void Control::setFontSize(double points) {
    // Qt accepts only sizes above zero, so other values leave the font as it is.
    if (!widget_ || points <= 0) return;
    QFont f = widget_->font();
    f.setPointSizeF(points);
    widget_->setFont(f);
}
bool Control::FontBold() const {
    return widget_ && widget_->font().bold();
}
void Control::setFontBold(bool on) {
    if (!widget_) return;
    QFont f = widget_->font();
    f.setBold(on);
    widget_->setFont(f);
}

void Control::setForeColor(long bgr) {
    // Kept even without a widget, because ForeColor() answers from this field and not from the
    // palette.
    foreColor_ = bgr;
    if (!widget_) return;
    QPalette p = widget_->palette();
    const QColor c = toQColor(bgr);
    // Widget kinds draw their text with different roles: labels with WindowText, push buttons with
    // ButtonText, line edits with Text. Setting the three lets one method serve them all.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, c);
    widget_->setPalette(p);
}

void Control::setBackColor(long bgr) {
    backColor_ = bgr;
    if (!widget_) return;
    QPalette p = widget_->palette();
    const QColor c = toQColor(bgr);
    // Window is the general background, Button the face of buttons and Base the ground of text
    // entry widgets.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, c);
    widget_->setPalette(p);
    // A push button keeps its face; the other kinds paint their whole box.
    if (!qobject_cast<QPushButton*>(widget_)) widget_->setAutoFillBackground(true);
}

// MousePointer() returns the number as it was given, but only 11 (hourglass) and 99 (custom)
// select a cursor. Any other value removes the control's own cursor, and the one of its container
// shows again.
void Control::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (!widget_) return;
    if (pointer == vbHourglass)
        widget_->setCursor(Qt::WaitCursor);
    else if (pointer == vbCustom)
        widget_->setCursor(Qt::PointingHandCursor);
    else
        widget_->unsetCursor();
}

void Control::SetFocus() {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Label

Label::Label(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    auto* l = new QLabel;
    // Keeps a caption such as "<b>x</b>" literal; by default QLabel would guess that it is rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    attach(l);
    // QLabel has no clicked signal, so a click is read from the button release. Qt sends the
    // release to the widget that took the press, even with the pointer elsewhere, hence the test
    // that it lies inside the label.
    new EventHook(l, hookContext(), [this, l](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && l->isEnabled() &&
                l->rect().contains(m->position().toPoint()) && Click)
                RaiseEvent(Click);
        }
        // The event is only watched; the label still handles it.
        return false;
    });
}

std::string Label::Caption() const {
    auto* l = static_cast<QLabel*>(widget());
    return l ? ss(l->text()) : std::string();
}

void Label::setCaption(const std::string& text) {
    auto* l = static_cast<QLabel*>(widget());
    if (!l) return;
    const QString t = qs(text);
    // The motion display sets its caption for every report: an unchanged
    // text costs nothing.
    if (t == l->text()) return;
    l->setText(t);
    // A wrapped label keeps its width and takes the height its text needs at that width; an
    // unwrapped one changes in both directions.
    if (autoSize_) {
        if (l->wordWrap())
            l->resize(l->width(), l->heightForWidth(l->width()));
        else
            l->adjustSize();
    }
}

void Label::setAlignment(int a) {
    auto* l = static_cast<QLabel*>(widget());
    if (!l) return;
    // 1 is right, 2 is centred, and anything else counts as left. The text stays at the top in
    // each case.
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    l->setAlignment(h | Qt::AlignTop);
}

void Label::setAutoSize(bool on) {
    // Turning it on fits the label at once and makes later caption changes refit it. Turning it
    // off keeps the size reached so far.
    autoSize_ = on;
    if (auto* l = static_cast<QLabel*>(widget()); l && on) {
        if (l->wordWrap())
            l->resize(l->width(), l->heightForWidth(l->width()));
        else
            l->adjustSize();
    }
}

void Label::setWordWrap(bool on) {
    if (auto* l = static_cast<QLabel*>(widget())) l->setWordWrap(on);
}

// ---------------------------------------------------------------------------
// CommandButton

struct CommandButton::Impl {
    QPushButton* button = nullptr;
    // Filled by trackMouse; the handlers below read from it whether a signal came from the mouse,
    // and where the pointer was.
    MouseTrack mouse;
};

CommandButton::CommandButton(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* b = new QPushButton;
    // Otherwise a button in a dialog could become the default one and be pressed by Enter.
    b->setAutoDefault(false);
    impl_->button = b;
    attach(b);
    Impl* d = impl_.get();
    trackMouse(b, hookContext(), &d->mouse);
    // The handler is passed in at the time of the signal, so one assigned after construction is
    // found. Button 1 is the left one, and a point 20 pixels from the left edge is reported as x =
    // 300 twips.
    auto raise = [d](const std::function<void(int, int, float, float)>& h) {
        if (!h) return;
        const int shift = shiftState();
        const auto x = static_cast<float>(d->mouse.at.x() * TwipsPerPixel);
        const auto y = static_cast<float>(d->mouse.at.y() * TwipsPerPixel);
        RaiseEvent([&] { h(1, shift, x, y); });
    };
    QObject::connect(b, &QAbstractButton::pressed, hookContext(), [this, d, raise] {
        // Qt also emits pressed for the keyboard; only a press by the mouse may raise MouseDown.
        if (d->mouse.now == MouseNow::Press) raise(MouseDown);
    });
    QObject::connect(b, &QAbstractButton::released, hookContext(), [this, d, raise] {
        if (d->mouse.now == MouseNow::Release) raise(MouseUp);
    });
    // Qt emits released before clicked, so a mouse click raises MouseDown, MouseUp and Click in
    // that order. The keyboard raises Click alone.
    QObject::connect(b, &QAbstractButton::clicked, hookContext(), [this] {
        if (Click) RaiseEvent(Click);
    });
}

CommandButton::~CommandButton() = default;

std::string CommandButton::Caption() const {
    return ss(impl_->button->text());
}
void CommandButton::setCaption(const std::string& text) {
    impl_->button->setText(qs(text));
}

void CommandButton::press() {
    if (userCanReach(impl_->button)) sendMouse(impl_->button, true);
}

void CommandButton::release() {
    if (userCanReach(impl_->button)) sendMouse(impl_->button, false);
}

// Each half checks for itself whether a user could reach the button: if the MouseDown handler
// disables it, the release is not sent and no Click follows.
void CommandButton::click() {
    press();
    release();
}

void CommandButton::setValue(bool v) {
    // Only true acts, and no mouse event is raised. The handler runs directly inside the call.
    if (v && Click) Click();
}

// ---------------------------------------------------------------------------
// TextBox

// Text set in code reaches the line edit when the toolkit next runs: laying
// out the text is the costly part of setText, and a display that code updates
// for every motion report would otherwise spend most of its time there. The
// box itself always answers with the latest text.
struct TextBox::Impl {
    QLineEdit* edit = nullptr;
    // Holds a value exactly while this box is listed in pendingTexts(); setText, flush and the
    // destructor keep the two in step.
    std::optional<QString> pending;
    // A box destroyed with text waiting must leave the list, or flushPendingTexts would call into
    // a dead object.
    ~Impl() { std::erase(pendingTexts(), this); }
    // Moves the waiting text into the line edit. Signals are blocked because setText has already
    // raised Change for it. Three texts set in a row between two flushes cost a single layout,
    // that of the last.
    void flush() {
        if (!pending) return;
        const QSignalBlocker block(edit);
        edit->setText(*pending);
        pending.reset();
        std::erase(pendingTexts(), this);
    }
    // The waiting text wins, since the line edit still shows the older one.
    QString text() const { return pending ? *pending : edit->text(); }
    // One list shared by all text boxes and created on first use. It has no lock, so it belongs to
    // the thread that runs the widgets.
    static std::vector<Impl*>& pendingTexts() {
        static std::vector<Impl*> v;
        return v;
    }
};

namespace detail {
void flushPendingTexts() {
    // Walks a copy, because each flush erases its box from the shared list and would upset a loop
    // over the list itself.
    auto list = TextBox::Impl::pendingTexts();
    for (auto* t : list)
        t->flush();
}
} // namespace detail

TextBox::TextBox(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* e = new QLineEdit;
    impl_->edit = e;
    attach(e);
    hookKeyPress(e, hookContext(), &KeyPress);
    new EventHook(e, hookContext(), [this](QObject*, QEvent* ev) {
        if (ev->type() == QEvent::FocusOut && LostFocus) RaiseEvent(LostFocus);
        // The line edit still has to see the event to end its own focus handling.
        return false;
    });
    // textEdited is the user's edit only; setText does not emit it.
    QObject::connect(e, &QLineEdit::textEdited, hookContext(), [this] {
        if (Change) RaiseEvent(Change);
    });
}

TextBox::~TextBox() = default;

std::string TextBox::Text() const {
    return ss(impl_->text());
}

void TextBox::setText(const std::string& text) {
    QString t = qs(text);
    // Cut before the comparison, so that what counts is the text the box can hold. With a limit of
    // 3, setting "abcd" on a box that has "abc" changes nothing and raises nothing.
    if (t.size() > impl_->edit->maxLength()) t.truncate(impl_->edit->maxLength());
    if (t == impl_->text()) return;
    // An empty pending means the box is not listed yet, so this test has to come before the
    // assignment. Later texts only replace the waiting one.
    if (!impl_->pending) Impl::pendingTexts().push_back(impl_.get());
    impl_->pending = std::move(t);
    // The line edit may still show the old text here, but a handler that reads Text() gets the new
    // one.
    if (Change) Change();
}

bool TextBox::Locked() const {
    return impl_->edit->isReadOnly();
}
void TextBox::setLocked(bool on) {
    impl_->edit->setReadOnly(on);
}
void TextBox::setMaxLength(int n) {
    // The waiting text goes in first, so that Qt cuts it to the new limit together with the rest.
    impl_->flush();
    // 0 or less lifts the limit by going back to QLineEdit's default of 32767.
    impl_->edit->setMaxLength(n > 0 ? n : 32767);
}

void TextBox::setAlignment(int a) {
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    impl_->edit->setAlignment(h | Qt::AlignVCenter);
}

namespace {
// A user typing into a line edit: each character as a key press, at the end of
// the text unless `replace` selects all first.
void typeInto(QLineEdit* e, const std::string& text, bool replace) {
    if (!userCanReach(e)) return;
    // Split by code points, so that a character outside the basic plane is one key press and not
    // two surrogate halves.
    const QList<uint> cps = QString::fromStdString(text).toUcs4();
    if (replace) {
        e->selectAll();
        // There is no character to overwrite the selection with, so the Delete key clears it. As a
        // key event it counts as a user's edit, which setText would not.
        if (cps.isEmpty()) {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &del);
            return;
        }
    }
    bool first = true;
    for (uint cp : cps) {
        // Moving to the end drops the selection, so the first character of a replacement skips it
        // and overwrites the old text. Replacing "xyz" with "ab" types a over the selection and b
        // behind it. The caret is moved for each later character, as a handler may have shifted
        // it.
        if (!(replace && first)) e->end(false);
        first = false;
        sendKey(e, static_cast<char32_t>(cp));
    }
}
} // namespace

void TextBox::type(const std::string& text) {
    // The keys must act on the latest text, not on the older one the line edit may still show.
    impl_->flush();
    typeInto(impl_->edit, text, false);
}
void TextBox::userReplace(const std::string& text) {
    impl_->flush();
    typeInto(impl_->edit, text, true);
}

// ---------------------------------------------------------------------------
// ComboBox

struct ComboBox::Impl {
    QComboBox* combo = nullptr;
    int style = 0;
    // VB's ListIndex: -1 also once the user edits the text of a style 0 box.
    int listIndex = -1;
    bool locked = false;
    bool editable() const { return style == 0; }

    // Changes the list without moving the selection or the typed text.
    template <class F> void keepingSelection(F&& change) {
        const QSignalBlocker block(combo);
        const QString text = combo->currentText();
        change();
        // Puts back our choice after anything Qt selected during the change. The edit text is
        // restored last, since this call replaces it on an editable box.
        combo->setCurrentIndex(listIndex);
        if (editable()) combo->setEditText(text);
    }
};

ComboBox::ComboBox(Container& parent, std::string name, int style, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* c = new QComboBox;
    impl_->combo = c;
    // Any style other than 2 is treated as the editable combo.
    impl_->style = style == 2 ? 2 : 0;
    if (impl_->editable()) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
    }
    attach(c);
    Impl* d = impl_.get();
    // The line edit exists only after setEditable(true); it, and not the combo, takes the keys of
    // an editable box.
    QWidget* keys = d->editable() ? static_cast<QWidget*>(c->lineEdit()) : c;
    hookKeyPress(keys, hookContext(), &KeyPress);
    // A locked box keeps its list closed and its selection as it is.
    new EventHook(c, hookContext(), [d](QObject*, QEvent* e) {
        if (!d->locked) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            return true;
        default:
            return false;
        }
    });
    QObject::connect(c, &QComboBox::activated, hookContext(), [this, d](int i) {
        // Picking the chosen entry again raises nothing.
        if (i == d->listIndex) return;
        d->listIndex = i;
        if (Click) RaiseEvent(Click);
    });
    if (d->editable()) {
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, hookContext(), [this, d] {
            // Typing gives up the choice, even when the result spells an entry of the list.
            d->listIndex = -1;
            if (Change) RaiseEvent(Change);
        });
    }
}

ComboBox::~ComboBox() = default;

void ComboBox::AddItem(const std::string& item) {
    impl_->keepingSelection([&] { impl_->combo->addItem(qs(item)); });
}

void ComboBox::RemoveItem(int i) {
    if (i < 0 || i >= ListCount()) invalidArgument();
    auto& d = *impl_;
    // Entries behind the removed one move up: with 4 chosen, removing 2 leaves 3 chosen. This is
    // done first, because keepingSelection applies listIndex after the removal.
    if (i == d.listIndex)
        d.listIndex = -1;
    else if (i < d.listIndex)
        --d.listIndex;
    d.keepingSelection([&] { d.combo->removeItem(i); });
}

void ComboBox::Clear() {
    // Clearing raises neither Click nor Change, even when an entry was chosen.
    const QSignalBlocker block(impl_->combo);
    impl_->combo->clear();
    impl_->listIndex = -1;
}

int ComboBox::ListCount() const {
    return impl_->combo->count();
}

std::string ComboBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return {};
    return ss(impl_->combo->itemText(i));
}

int ComboBox::ListIndex() const {
    return impl_->listIndex;
}

void ComboBox::setListIndex(int i) {
    // -1 is allowed and means no choice; the largest valid index is ListCount() - 1.
    if (i < -1 || i >= ListCount()) invalidPropertyValue();
    if (i == impl_->listIndex) return;
    {
        const QSignalBlocker block(impl_->combo);
        impl_->combo->setCurrentIndex(i);
        if (i < 0 && impl_->editable()) impl_->combo->setEditText(QString());
    }
    impl_->listIndex = i;
    // Comes after listIndex is stored and the block has ended, so the handler sees the new choice
    // and may change the box itself.
    if (Click) Click();
}

std::string ComboBox::Text() const {
    if (impl_->editable()) return ss(impl_->combo->currentText());
    // A drop-down list answers from our index rather than from the widget: without a choice its
    // text is empty.
    return impl_->listIndex >= 0 ? List(impl_->listIndex) : std::string();
}

void ComboBox::setText(const std::string& text) {
    auto& d = *impl_;
    const QString t = qs(text);
    if (!d.editable()) {
        // A drop-down list only takes the text of one of its entries.
        const int i = d.combo->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i < 0) throw VbError(383, "'Text' property is read-only");
        setListIndex(i);
        return;
    }
    if (t == d.combo->currentText()) return;
    {
        const QSignalBlocker block(d.combo);
        const int i = d.combo->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // Qt's index follows a match so that the list opens on that entry; listIndex becomes -1
        // when there is none.
        if (i >= 0) d.combo->setCurrentIndex(i);
        d.combo->setEditText(t);
        d.listIndex = i;
    }
    if (Change) Change();
}

bool ComboBox::Locked() const {
    return impl_->locked;
}

void ComboBox::setLocked(bool on) {
    impl_->locked = on;
    // The hook that swallows input watches the combo, so the line edit inside it needs its own
    // lock.
    if (impl_->editable()) impl_->combo->lineEdit()->setReadOnly(on);
}

void ComboBox::userSelect(int i) {
    auto& d = *impl_;
    if (d.locked || !userCanReach(d.combo) || i < 0 || i >= ListCount()) return;
    {
        // Moves only what is shown. The activated signal below is sent after the block ends, and
        // its handler stores listIndex and raises Click.
        const QSignalBlocker block(d.combo);
        d.combo->setCurrentIndex(i);
    }
    // What the list view reports when the user picks the entry.
    Q_EMIT d.combo->activated(i);
}

void ComboBox::type(const std::string& text) {
    if (impl_->editable()) typeInto(impl_->combo->lineEdit(), text, false);
}

void ComboBox::userReplace(const std::string& text) {
    if (impl_->editable()) typeInto(impl_->combo->lineEdit(), text, true);
}

// ---------------------------------------------------------------------------
// CheckBox

struct CheckBox::Impl {
    QCheckBox* box = nullptr;
    int value = 0;
    // The single place that changes value and widget together, with signals blocked so that a
    // change from here sends none of Qt's.
    void show(int v) {
        const QSignalBlocker block(box);
        value = v;
        if (v == 2) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setTristate(false);
            box->setCheckState(v ? Qt::Checked : Qt::Unchecked);
        }
    }
};

CheckBox::CheckBox(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    impl_->box = new QCheckBox;
    attach(impl_->box);
    Impl* d = impl_.get();
    // Qt has already moved its own state; ours decides: a click checks an
    // unchecked box and clears a checked or grey one.
    QObject::connect(d->box, &QAbstractButton::clicked, hookContext(), [this, d] {
        d->show(d->value == 0 ? 1 : 0);
        if (Click) RaiseEvent(Click);
    });
}

CheckBox::~CheckBox() = default;

std::string CheckBox::Caption() const {
    return ss(impl_->box->text());
}
void CheckBox::setCaption(const std::string& text) {
    impl_->box->setText(qs(text));
}
int CheckBox::Value() const {
    return impl_->value;
}

void CheckBox::setValue(int v) {
    if (v < 0 || v > 2) invalidPropertyValue();
    // Setting the present value again raises no Click.
    if (v == impl_->value) return;
    impl_->show(v);
    if (Click) Click();
}

void CheckBox::click() {
    // Qt's own click() emits clicked, so the handler from the constructor does the toggling and
    // raises the event.
    if (userCanReach(impl_->box)) impl_->box->click();
}

// ---------------------------------------------------------------------------
// OptionButton

struct OptionButton::Impl {
    QRadioButton* radio = nullptr;
    bool value = false;
    MouseTrack mouse;
    // Changes this button only. Clearing the rest of the group is up to select().
    void show(bool v) {
        const QSignalBlocker block(radio);
        value = v;
        radio->setChecked(v);
    }
};

OptionButton::OptionButton(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* r = new QRadioButton;
    // The group is ours (Container::options): Qt's exclusivity would move the
    // others with signals of its own.
    r->setAutoExclusive(false);
    impl_->radio = r;
    attach(r);
    // Joins the group of its container; the destructor takes it out again, so select() finds only
    // live buttons there.
    parent.options.push_back(this);
    Impl* d = impl_.get();
    trackMouse(r, hookContext(), &d->mouse);
    QObject::connect(r, &QAbstractButton::clicked, hookContext(), [this, d] {
        // Copied before the handlers run, since they may lead to mouse events that rewrite the
        // tracker.
        const bool mouse = d->mouse.now == MouseNow::Release;
        const QPointF at = d->mouse.at;
        // A click never clears an option button.
        if (d->value) {
            // With Qt's exclusivity off, the click has just unchecked the radio button, so it is
            // checked again. This raises no Click, though MouseUp still follows for a mouse click.
            d->show(true);
        } else {
            select();
            if (Click) RaiseEvent(Click);
        }
        if (mouse && MouseUp) {
            const int shift = shiftState();
            const auto x = static_cast<float>(at.x() * TwipsPerPixel);
            const auto y = static_cast<float>(at.y() * TwipsPerPixel);
            RaiseEvent([&] { MouseUp(1, shift, x, y); });
        }
    });
}

OptionButton::~OptionButton() {
    if (parent_) std::erase(parent_->options, this);
}

std::string OptionButton::Caption() const {
    return ss(impl_->radio->text());
}
void OptionButton::setCaption(const std::string& text) {
    impl_->radio->setText(qs(text));
}
bool OptionButton::Value() const {
    return impl_->value;
}

// Checks this button and clears the others of its container without raising any event. Both
// callers raise Click themselves afterwards, when the whole group is consistent.
void OptionButton::select() {
    impl_->show(true);
    if (parent_)
        for (OptionButton* o : parent_->options)
            if (o != this) o->impl_->show(false);
}

void OptionButton::setValue(bool v) {
    if (v == impl_->value) return;
    // Clearing in code raises no Click and may leave the group with no button chosen.
    if (!v) {
        impl_->show(false);
        return;
    }
    select();
    if (Click) Click();
}

void OptionButton::click() {
    QRadioButton* r = impl_->radio;
    if (!userCanReach(r)) return;
    // On the round indicator, which is inside the clickable part whatever the
    // width of the control and its caption.
    const int indicator = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r);
    // An indicator 13 pixels wide on a button 21 high gives the point (7.5, 10.5).
    const QPointF at(indicator / 2.0 + 1, r->height() / 2.0);
    sendMouse(r, true, at);
    sendMouse(r, false, at);
}

// ---------------------------------------------------------------------------
// Frame, Panel

Frame::Frame(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    attach(new QGroupBox);
}

std::string Frame::Caption() const {
    return ss(static_cast<QGroupBox*>(widget())->title());
}
void Frame::setCaption(const std::string& text) {
    static_cast<QGroupBox*>(widget())->setTitle(qs(text));
}
// Controls created with this frame as their parent become Qt children of the group box, so they
// move, hide and grey out with it.
QWidget* Frame::containerWidget() const {
    return widget();
}

Panel::Panel(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    attach(new QWidget);
}

QWidget* Panel::containerWidget() const {
    return widget();
}

// ---------------------------------------------------------------------------
// TabControl

namespace {
// Lets a single tab act as the container of controls. The page widget belongs to the QTabWidget,
// so the pointer is not deleted here.
class TabPage final : public Container {
public:
    explicit TabPage(QWidget* w) : w_(w) {}
    QWidget* containerWidget() const override { return w_; }

private:
    QWidget* w_;
};
} // namespace

struct TabControl::Impl {
    QTabWidget* tabs = nullptr;
    // Held by pointer, so a reference handed out by page() remains good for the life of the tab
    // control.
    std::vector<std::unique_ptr<TabPage>> pages;
    // The tab that was last reported, which is how the change handler knows the one being left.
    int current = 0;
    // Tab changes made here (setTab, a hidden current tab) raise no Click of Qt's.
    bool inCode = false;
    void check(int i) const {
        if (i < 0 || i >= static_cast<int>(pages.size())) invalidPropertyValue();
    }
    // Runs a change with Click suppressed. The current tab is read back afterwards instead of
    // assumed, since Qt moves to another tab when the current one is hidden or disabled.
    template <class F> void quietly(F&& f) {
        inCode = true;
        f();
        inCode = false;
        current = tabs->currentIndex();
    }
};

TabControl::TabControl(Container& parent, std::string name, int tabs)
    : Control(&parent, std::move(name), -1), impl_(std::make_unique<Impl>()) {
    auto* t = new QTabWidget;
    impl_->tabs = t;
    // There is at least one tab: a count of 0 or less creates one.
    for (int i = 0; i < std::max(1, tabs); ++i) {
        auto* page = new QWidget;
        t->addTab(page, QStringLiteral("Tab %1").arg(i));
        impl_->pages.push_back(std::make_unique<TabPage>(page));
    }
    t->setCurrentIndex(0);
    attach(t);
    Impl* d = impl_.get();
    // Connected after the tabs are added, because Qt emits currentChanged as soon as the first one
    // goes in. Going from tab 0 to tab 2 raises Click(0), and Tab() already answers 2 inside the
    // handler.
    QObject::connect(t, &QTabWidget::currentChanged, hookContext(), [this, d](int i) {
        if (d->inCode || i < 0 || i == d->current) return;
        const int previous = d->current;
        d->current = i;
        if (Click) RaiseEvent([&] { Click(previous); });
    });
}

TabControl::~TabControl() = default;

int TabControl::Tabs() const {
    return static_cast<int>(impl_->pages.size());
}
int TabControl::Tab() const {
    return impl_->current;
}

void TabControl::setTab(int i) {
    impl_->check(i);
    const int previous = impl_->current;
    if (i == previous) return;
    impl_->quietly([&] { impl_->tabs->setCurrentIndex(i); });
    // Raised from here because quietly kept the handler above silent; the argument is again the
    // tab that was left.
    if (Click) Click(previous);
}

std::string TabControl::TabCaption(int i) const {
    impl_->check(i);
    return ss(impl_->tabs->tabText(i));
}

void TabControl::setTabCaption(int i, const std::string& text) {
    impl_->check(i);
    impl_->tabs->setTabText(i, qs(text));
}

bool TabControl::TabVisible(int i) const {
    impl_->check(i);
    return impl_->tabs->isTabVisible(i);
}

void TabControl::setTabVisible(int i, bool on) {
    impl_->check(i);
    // Hiding the current tab changes Tab() without raising Click.
    impl_->quietly([&] { impl_->tabs->setTabVisible(i, on); });
}

bool TabControl::TabEnabled(int i) const {
    impl_->check(i);
    return impl_->tabs->isTabEnabled(i);
}

void TabControl::setTabEnabled(int i, bool on) {
    impl_->check(i);
    impl_->quietly([&] { impl_->tabs->setTabEnabled(i, on); });
}

// The container to pass as parent for controls that lie on tab i. A bad index throws instead of
// giving a reference to nothing.
Container& TabControl::page(int i) {
    impl_->check(i);
    return *impl_->pages[static_cast<std::size_t>(i)];
}

} // namespace platform::forms
