#include "Frame.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace platform::forms {

using namespace detail;

namespace {
// A group box that can leave its border out and draw its title alone.
class GroupBox final : public QGroupBox {
public:
    bool border = true;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (border) {
            QGroupBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
};
} // namespace

Frame::Frame(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    form_ = Control::form();
    list_ = parent.controlList();
    attach(new GroupBox);
}

std::string Frame::Caption() const {
    return ss(static_cast<QGroupBox*>(widget())->title());
}
void Frame::setCaption(const std::string& text) {
    static_cast<QGroupBox*>(widget())->setTitle(qs(text));
}
int Frame::BorderStyle() const {
    const auto* box = dynamic_cast<const GroupBox*>(widget());
    return box && !box->border ? 0 : 1;
}
void Frame::setBorderStyle(int style) {
    auto* box = dynamic_cast<GroupBox*>(widget());
    if (!box) return;
    box->border = style != 0;
    box->update();
}
bool Frame::FontItalic() const {
    return widget() && widget()->font().italic();
}
void Frame::setFontItalic(bool on) {
    if (!widget()) return;
    QFont f = widget()->font();
    f.setItalic(on);
    widget()->setFont(f);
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
