/*
 * Wraps a QComboBox as an editable combo (style 0) or a plain list (style 2). Impl::listIndex is
 * the index application code sees, kept apart from Qt's current index. A selection or text set in
 * code is applied with the widget's signals blocked, and Click or Change is then called directly.
 * A user's choice arrives through Qt's activated signal and typing through the line edit's
 * textEdited; their handlers update listIndex before they raise the event.
 */
#include "ComboBox.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace platform::forms {

using namespace detail;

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
        // Qt may have made a choice of its own, as it does when the first entry joins an empty
        // list. On an editable box this call also overwrites the edit text, so the saved text has
        // to go back after it.
        combo->setCurrentIndex(listIndex);
        if (editable()) combo->setEditText(text);
    }
};

ComboBox::ComboBox(Container& parent, std::string name, int style, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* c = new QComboBox;
    impl_->combo = c;
    impl_->style = style == 2 ? 2 : 0;
    if (impl_->editable()) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
    }
    attach(c);
    Impl* d = impl_.get();
    // In an editable box the keys go to the line edit, not to the combo around it.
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
        // Qt also reports activated when the current entry is picked again. After typing,
        // listIndex is -1, so picking that entry counts as a new choice.
        if (i == d->listIndex) return;
        d->listIndex = i;
        if (Click) RaiseEvent(Click);
    });
    if (d->editable()) {
        // Qt picks the entry that matches the typed text when editing ends
        // (Enter, or the focus going elsewhere) and reports it as activated;
        // a typed text raises no Click here, only a choice from the list does.
        QObject::disconnect(c->lineEdit(), SIGNAL(editingFinished()), c,
                            SLOT(_q_editingFinished()));
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, hookContext(), [this, d] {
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
    // Corrected before keepingSelection applies it: with entry 3 chosen, removing 1 makes it 2 and
    // removing 3 makes it -1.
    if (i == d.listIndex)
        d.listIndex = -1;
    else if (i < d.listIndex)
        --d.listIndex;
    d.keepingSelection([&] { d.combo->removeItem(i); });
}

void ComboBox::Clear() {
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
    if (i < -1 || i >= ListCount()) invalidPropertyValue();
    if (i == impl_->listIndex) return;
    {
        const QSignalBlocker block(impl_->combo);
        impl_->combo->setCurrentIndex(i);
        if (i < 0 && impl_->editable()) impl_->combo->setEditText(QString());
    }
    impl_->listIndex = i;
    if (Click) Click();
}

std::string ComboBox::Text() const {
    if (impl_->editable()) return ss(impl_->combo->currentText());
    return impl_->listIndex >= 0 ? List(impl_->listIndex) : std::string();
}

void ComboBox::setText(const std::string& text) {
    auto& d = *impl_;
    const QString t = qs(text);
    if (!d.editable()) {
        // A drop-down list only takes the text of one of its entries.
        const int i = d.combo->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i < 0) throw VbError(383, "'Text' property is read-only");
        // So a drop-down list raises Click here, not Change, and nothing when that entry is
        // already chosen.
        setListIndex(i);
        return;
    }
    if (t == d.combo->currentText()) return;
    {
        const QSignalBlocker block(d.combo);
        const int i = d.combo->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0) d.combo->setCurrentIndex(i);
        d.combo->setEditText(t);
        // Text that matches no entry leaves -1 here, whatever entry Qt still holds as its current
        // one.
        d.listIndex = i;
    }
    if (Change) Change();
}

void ComboBox::setUnchosenText(const std::string& text) {
    impl_->combo->setPlaceholderText(qs(text));
}

bool ComboBox::Locked() const {
    return impl_->locked;
}

void ComboBox::setLocked(bool on) {
    impl_->locked = on;
    // The event hook watches the combo only; the line edit takes its own input and has to be made
    // read-only too.
    if (impl_->editable()) impl_->combo->lineEdit()->setReadOnly(on);
}

void ComboBox::setSelLength(int n) {
    if (!impl_->editable()) return;
    QLineEdit* e = impl_->combo->lineEdit();
    // setSelection leaves the caret at the end of the selection, so an existing selection gives
    // the start. In "abcdef" with the caret at 2, a length of 3 selects "cde".
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    e->setSelection(start, std::max(0, n));
    if (n <= 0) e->deselect();
}

int ComboBox::SelLength() const {
    return impl_->editable() ? static_cast<int>(impl_->combo->lineEdit()->selectedText().size())
                             : 0;
}

void ComboBox::userSelect(int i) {
    auto& d = *impl_;
    if (d.locked || !userCanReach(d.combo) || i < 0 || i >= ListCount()) return;
    {
        const QSignalBlocker block(d.combo);
        // listIndex is left alone: the activated handler compares against it, and an early update
        // would suppress Click.
        d.combo->setCurrentIndex(i);
    }
    // What the list view reports when the user picks the entry.
    Q_EMIT d.combo->activated(i);
}

int ComboBox::SelStart() const {
    auto* e = impl_->combo->lineEdit();
    if (!e) return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void ComboBox::setSelStart(int i) {
    if (auto* e = impl_->combo->lineEdit()) {
        e->deselect();
        // A position past the end is cut to the text length: 10 in a text of three characters
        // becomes 3.
        e->setCursorPosition(std::clamp(i, 0, static_cast<int>(e->text().size())));
    }
}

void ComboBox::type(const std::string& text) {
    if (impl_->editable()) typeInto(impl_->combo->lineEdit(), text, false);
}

void ComboBox::userReplace(const std::string& text) {
    if (impl_->editable()) typeInto(impl_->combo->lineEdit(), text, true);
}

} // namespace platform::forms
