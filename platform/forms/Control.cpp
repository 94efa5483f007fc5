#include "Control.h"
#include "Form.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QFont>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace platform::forms {

using namespace detail;

Control::Control(Container* parent, std::string name, int index)
    : parent_(parent), name_(std::move(name)), index_(index),
      tracker_(std::make_unique<QObject>()) {
    if (parent_) owner_ = parent_->form();
    if (owner_) owner_->controls_.push_back(this);
    if (!owner_ && parent_) listed_ = parent_->controlList();
    if (listed_) listed_->controls_.push_back(this);
}

Control::~Control() {
    if (owner_) std::erase(owner_->controls_, this);
    if (listed_) std::erase(listed_->controls_, this);
    // Hooks and connections go first: deleting the widget may still emit
    // (focus out, editing finished) and nothing of the kind is left to serve it.
    tracker_.reset();
    delete widget_;
}

ControlList::~ControlList() {
    for (Control* c : controls_)
        c->listed_ = nullptr;
}

Control* ControlList::control(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Index() == index && c->Name() == name) return c;
    return nullptr;
}

void Control::attach(QWidget* w) {
    widget_ = w;
    // Tests and tools find a control's widget by the control's name.
    if (w->objectName().isEmpty()) w->setObjectName(QString::fromStdString(name_));
    if (parent_) w->setParent(parent_->containerWidget());
    // Each control has a font and colours of its own, as it was designed: a
    // frame's or a panel's font and fore colour, set later, never reach the
    // controls inside it. The control starts with what its container has now.
    QFont font = w->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(font);
    QPalette palette = w->palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    w->setPalette(palette);
    // Shown with its container; a control is visible unless told otherwise.
    w->show();
    QObject::connect(w, &QObject::destroyed, tracker_.get(), [this] { widget_ = nullptr; });
}

bool Control::Enabled() const {
    return widget_ && !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool on) {
    if (widget_) widget_->setEnabled(on);
}
bool Control::Visible() const {
    return widget_ && !widget_->isHidden();
}
void Control::setVisible(bool on) {
    if (widget_) widget_->setVisible(on);
}
int Control::Left() const {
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
    Move(twips, Top());
}
void Control::setTop(int twips) {
    Move(Left(), twips);
}
void Control::setWidth(int twips) {
    Move(Left(), Top(), twips);
}
void Control::setHeight(int twips) {
    Move(Left(), Top(), Width(), twips);
}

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
    QFont f = widget_->font();
    f.setFamily(qs(family));
    widget_->setFont(f);
}
double Control::FontSize() const {
    return widget_ ? widget_->font().pointSizeF() : 0.0;
}
void Control::setFontSize(double points) {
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
    foreColor_ = bgr;
    if (!widget_) return;
    QPalette p = widget_->palette();
    const QColor c = toQColor(bgr);
    // A disabled control is painted grey whatever its own colour, as every
    // other disabled control is: the disabled colours stay the system's.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(group, role, c);
    widget_->setPalette(p);
}

void Control::setBackColor(long bgr) {
    backColor_ = bgr;
    if (!widget_) return;
    QPalette p = widget_->palette();
    const QColor c = toQColor(bgr);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, c);
    widget_->setPalette(p);
    // A push button keeps its face; the other kinds paint their whole box.
    if (!qobject_cast<QPushButton*>(widget_)) widget_->setAutoFillBackground(true);
}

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

} // namespace platform::forms
