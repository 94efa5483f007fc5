#include "Frame.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QGroupBox>

namespace platform::forms {

using namespace detail;

Frame::Frame(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    form_ = Control::form();
    list_ = parent.controlList();
    attach(new QGroupBox);
}

std::string Frame::Caption() const {
    return ss(static_cast<QGroupBox*>(widget())->title());
}
void Frame::setCaption(const std::string& text) {
    static_cast<QGroupBox*>(widget())->setTitle(qs(text));
}
QWidget* Frame::containerWidget() const {
    return widget();
}

Panel::Panel(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    form_ = Control::form();
    list_ = parent.controlList();
    attach(new QWidget);
}

namespace {
std::string nameWithIndex(const Control& c) {
    return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
}
} // namespace

std::string Frame::containerName() const {
    return nameWithIndex(*this);
}
std::string Panel::containerName() const {
    return nameWithIndex(*this);
}

QWidget* Panel::containerWidget() const {
    return widget();
}

} // namespace platform::forms
