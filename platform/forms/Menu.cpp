// Menus of the menu bar and popups.
#include "Menu.h"
#include "Form.h"
#include "QtSupport.h"

#include <algorithm>

#include "platform/runtime/EventLoop.h"

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace platform::forms {

using namespace detail;

struct Menu::Impl {
    QObject ctx;
    QWidget* window = nullptr; // the form's window, which owns the Qt objects
    Menu* parent = nullptr;
    QPointer<QAction> action;
    QPointer<QMenu> menu; // made when the first item or a popup needs it
    std::string caption;
    bool checked = false;

    QMenu* submenu() {
        if (!menu) {
            menu = new QMenu(window);
            action->setMenu(menu);
        }
        return menu;
    }
    // What a user can choose: a visible item, enabled with every menu above
    // it, on an enabled window. (The menu above may be hidden: a popup.)
    bool reachable() const {
        if (!action || !action->isVisible() || action->isSeparator() || !window->isEnabled())
            return false;
        for (const Impl* m = this; m; m = m->parent ? m->parent->impl_.get() : nullptr)
            if (!m->action || !m->action->isEnabled()) return false;
        return true;
    }
};

Menu::Menu(Form& form, std::string name)
    : form_(&form), impl_(std::make_unique<Impl>()), name_(std::move(name)), index_(-1) {
    form_->menus_.push_back(this);
    auto* win = static_cast<QMainWindow*>(form.window());
    impl_->window = win;
    impl_->action = new QAction(win);
    win->menuBar()->addAction(impl_->action);
    Impl* d = impl_.get();
    QObject::connect(impl_->action, &QAction::triggered, &impl_->ctx, [this, d] {
        // VB never toggles a check mark by itself.
        d->action->setChecked(d->checked);
        if (Click) RaiseEvent(Click);
    });
}

Menu::Menu(Menu& parent, std::string name, int index)
    : form_(parent.form_), impl_(std::make_unique<Impl>()), name_(std::move(name)), index_(index) {
    if (form_) form_->menus_.push_back(this);
    impl_->window = parent.impl_->window;
    impl_->parent = &parent;
    impl_->action = new QAction(impl_->window);
    parent.impl_->submenu()->addAction(impl_->action);
    Impl* d = impl_.get();
    QObject::connect(impl_->action, &QAction::triggered, &impl_->ctx, [this, d] {
        d->action->setChecked(d->checked);
        if (Click) RaiseEvent(Click);
    });
}

Menu::~Menu() {
    if (form_) std::erase(form_->menus_, this);
    delete impl_->menu.data();
    delete impl_->action.data();
}

std::string Menu::Caption() const {
    return impl_->caption;
}

void Menu::setCaption(const std::string& text) {
    impl_->caption = text;
    if (!impl_->action) return;
    impl_->action->setSeparator(text == "-");
    impl_->action->setText(text == "-" ? QString() : qs(text));
}

bool Menu::Checked() const {
    return impl_->checked;
}

void Menu::setChecked(bool on) {
    impl_->checked = on;
    if (!impl_->action) return;
    // Only a checked item shows a mark; an unchecked one shows none, as in VB.
    impl_->action->setCheckable(on);
    impl_->action->setChecked(on);
}

bool Menu::Enabled() const {
    return impl_->action && impl_->action->isEnabled();
}
void Menu::setEnabled(bool on) {
    if (impl_->action) impl_->action->setEnabled(on);
}
bool Menu::Visible() const {
    return impl_->action && impl_->action->isVisible();
}
void Menu::setVisible(bool on) {
    if (impl_->action) impl_->action->setVisible(on);
}

void Menu::click() {
    if (impl_->reachable()) impl_->action->trigger();
}

void Menu::popup() {
    if (!impl_->action) return;
    // Not exec(): the program's own loop keeps serving events while it is up.
    impl_->submenu()->popup(QCursor::pos());
}

void* Menu::qtMenu() const {
    return impl_->submenu();
}

} // namespace platform::forms
