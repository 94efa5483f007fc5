#include "CommandButton.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QAbstractButton>
#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>

namespace platform::forms {

using namespace detail;

namespace {

// A push button that reports a mouse hold from the press itself to its end.
// Qt's pressed and released signals follow the pointer over the button (a
// drag off the button "releases" it, a drag back "presses" it again) and come
// out of its repaint; a held button needs the press once and its end once,
// wherever the pointer is when the button goes up, and also when the window
// loses the mouse before that (a deactivated, hidden or disabled window never
// gets the release).
class HeldButton final : public QPushButton {
public:
    std::function<void(QPointF)> down;
    std::function<void(QPointF)> up;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QPushButton::mousePressEvent(e);
        if (e->button() != Qt::LeftButton || held_) return;
        held_ = true;
        if (down) down(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) endHold(e->position());
        QPushButton::mouseReleaseEvent(e);
    }
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::UngrabMouse:
            endHold(QPointF(mapFromGlobal(QCursor::pos())));
            break;
        case QEvent::EnabledChange:
            if (!isEnabled()) endHold(QPointF(mapFromGlobal(QCursor::pos())));
            break;
        default:
            break;
        }
        return QPushButton::event(e);
    }

private:
    void endHold(QPointF at) {
        if (!held_) return;
        held_ = false;
        if (up) up(at);
    }
    bool held_ = false;
};

} // namespace

struct CommandButton::Impl {
    HeldButton* button = nullptr;
};

CommandButton::CommandButton(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* b = new HeldButton;
    b->setAutoDefault(false);
    impl_->button = b;
    attach(b);
    auto raise = [](const std::function<void(int, int, float, float)>& h, QPointF at) {
        if (!h) return;
        const int shift = shiftState();
        const auto x = static_cast<float>(at.x() * TwipsPerPixel);
        const auto y = static_cast<float>(at.y() * TwipsPerPixel);
        RaiseEvent([&] { h(1, shift, x, y); });
    };
    b->down = [this, raise](QPointF at) { raise(MouseDown, at); };
    b->up = [this, raise](QPointF at) { raise(MouseUp, at); };
    QObject::connect(b, &QAbstractButton::clicked, hookContext(), [this] {
        if (Click) RaiseEvent(Click);
    });
}

CommandButton::~CommandButton() {
    // The widget may outlive this object by a little (its hide on the way
    // out): nothing of it may call back here then.
    impl_->button->down = nullptr;
    impl_->button->up = nullptr;
}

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
