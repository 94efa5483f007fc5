#include "CommandButton.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QAbstractButton>
#include <QPushButton>

namespace platform::forms {

using namespace detail;

struct CommandButton::Impl {
    QPushButton* button = nullptr;
    MouseTrack mouse;
};

CommandButton::CommandButton(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* b = new QPushButton;
    b->setAutoDefault(false);
    impl_->button = b;
    attach(b);
    Impl* d = impl_.get();
    trackMouse(b, hookContext(), &d->mouse);
    auto raise = [d](const std::function<void(int, int, float, float)>& h) {
        if (!h) return;
        const int shift = shiftState();
        const auto x = static_cast<float>(d->mouse.at.x() * TwipsPerPixel);
        const auto y = static_cast<float>(d->mouse.at.y() * TwipsPerPixel);
        RaiseEvent([&] { h(1, shift, x, y); });
    };
    QObject::connect(b, &QAbstractButton::pressed, hookContext(), [this, d, raise] {
        if (d->mouse.now == MouseNow::Press) raise(MouseDown);
    });
    QObject::connect(b, &QAbstractButton::released, hookContext(), [this, d, raise] {
        if (d->mouse.now == MouseNow::Release) raise(MouseUp);
    });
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

void CommandButton::click() {
    press();
    release();
}

void CommandButton::setValue(bool v) {
    if (v && Click) Click();
}

} // namespace platform::forms
