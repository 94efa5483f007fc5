#include "TextBox.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace platform::forms {

using namespace detail;

// Text set in code reaches the line edit when the toolkit next runs: laying
// out the text is the costly part of setText, and a display that code updates
// for every motion report would otherwise spend most of its time there. The
// box itself always answers with the latest text.
struct TextBox::Impl {
    QLineEdit* edit = nullptr;
    std::optional<QString> pending;
    ~Impl() { std::erase(pendingTexts(), this); }
    void flush() {
        if (!pending) return;
        const QSignalBlocker block(edit);
        edit->setText(*pending);
        pending.reset();
        std::erase(pendingTexts(), this);
    }
    QString text() const { return pending ? *pending : edit->text(); }
    static std::vector<Impl*>& pendingTexts() {
        static std::vector<Impl*> v;
        return v;
    }
};

namespace detail {
void flushPendingTexts() {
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
    if (t.size() > impl_->edit->maxLength()) t.truncate(impl_->edit->maxLength());
    if (t == impl_->text()) return;
    if (!impl_->pending) Impl::pendingTexts().push_back(impl_.get());
    impl_->pending = std::move(t);
    if (Change) Change();
}

bool TextBox::Locked() const {
    return impl_->edit->isReadOnly();
}
void TextBox::setLocked(bool on) {
    impl_->edit->setReadOnly(on);
}
void TextBox::setMaxLength(int n) {
    impl_->flush();
    impl_->edit->setMaxLength(n > 0 ? n : 32767);
}

void TextBox::setAlignment(int a) {
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    impl_->edit->setAlignment(h | Qt::AlignVCenter);
}

void TextBox::type(const std::string& text) {
    impl_->flush();
    typeInto(impl_->edit, text, false);
}
void TextBox::userReplace(const std::string& text) {
    impl_->flush();
    typeInto(impl_->edit, text, true);
}

} // namespace platform::forms
