#include "Label.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QLabel>
#include <QMouseEvent>

namespace platform::forms {

using namespace detail;

Label::Label(Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    attach(l);
    new EventHook(l, hookContext(), [this, l](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && l->isEnabled() &&
                l->rect().contains(m->position().toPoint()) && Click)
                RaiseEvent(Click);
        }
        if (e->type() == QEvent::MouseButtonDblClick && l->isEnabled() && DblClick)
            RaiseEvent(DblClick);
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
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    l->setAlignment(h | Qt::AlignTop);
}

void Label::setAutoSize(bool on) {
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

} // namespace platform::forms
