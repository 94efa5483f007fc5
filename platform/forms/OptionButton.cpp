#include "OptionButton.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace platform::forms {

using namespace detail;

struct OptionButton::Impl {
    QRadioButton* radio = nullptr;
    bool value = false;
    MouseTrack mouse;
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
    parent.options.push_back(this);
    Impl* d = impl_.get();
    trackMouse(r, hookContext(), &d->mouse);
    QObject::connect(r, &QAbstractButton::clicked, hookContext(), [this, d] {
        const bool mouse = d->mouse.now == MouseNow::Release;
        const QPointF at = d->mouse.at;
        // A click never clears an option button.
        if (d->value) {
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

void OptionButton::select() {
    impl_->show(true);
    if (parent_)
        for (OptionButton* o : parent_->options)
            if (o != this) o->impl_->show(false);
}

void OptionButton::setValue(bool v) {
    if (v == impl_->value) return;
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
    const QPointF at(indicator / 2.0 + 1, r->height() / 2.0);
    sendMouse(r, true, at);
    sendMouse(r, false, at);
}

} // namespace platform::forms
