/*
 * Wraps a QCheckBox and keeps the value 0, 1 or 2 in Impl, which decides what the widget shows.
 * Code comes in through setValue and a user through Qt's clicked signal; both paths go through
 * Impl::show and then raise Click. click() sends the widget a mouse press and release, so it takes
 * the user's path and can also lead to MouseUp.
 */
#include "CheckBox.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>

namespace platform::forms {

using namespace detail;

struct CheckBox::Impl {
    QCheckBox* box = nullptr;
    int value = 0;
    MouseTrack mouse;
    void show(int v) {
        // Without this the widget's own signals would fire for a state that is set from here.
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
    trackMouse(d->box, hookContext(), &d->mouse);
    QObject::connect(d->box, &QAbstractButton::clicked, hookContext(), [this, d] {
        // Copied before Click runs, since its handler may let further mouse events change
        // d->mouse.
        const bool mouse = d->mouse.now == MouseNow::Release;
        const QPointF at = d->mouse.at;
        d->show(d->value == 0 ? 1 : 0);
        if (Click) RaiseEvent(Click);
        if (mouse && MouseUp) {
            const int shift = shiftState();
            const auto x = static_cast<float>(at.x() * TwipsPerPixel);
            const auto y = static_cast<float>(at.y() * TwipsPerPixel);
            RaiseEvent([&] { MouseUp(1, shift, x, y); });
        }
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
    if (v == impl_->value) return;
    impl_->show(v);
    // Called directly: the handler has finished when setValue returns, and what it throws reaches
    // the caller.
    if (Click) Click();
}

void CheckBox::click() {
    QCheckBox* b = impl_->box;
    if (!userCanReach(b)) return;
    // On the square indicator, which is inside the clickable part whatever the
    // width of the control and its caption.
    const int indicator = b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b);
    // An indicator 13 pixels wide in a box 20 high gives (7.5, 10).
    const QPointF at(indicator / 2.0 + 1, b->height() / 2.0);
    sendMouse(b, true, at);
    sendMouse(b, false, at);
}

} // namespace platform::forms
