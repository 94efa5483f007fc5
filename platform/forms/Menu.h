#pragma once
// Menus of a form's menu bar, their items, and popups.
#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

class Form;

class Menu {
public:
    // A top-level menu of the form's menu bar, or an item of a parent menu.
    Menu(Form& form, std::string name);
    Menu(Menu& parent, std::string name, int index = -1);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    std::string Caption() const;
    void setCaption(const std::string& text); // "-" makes a separator
    bool Checked() const;
    void setChecked(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    std::function<void()> Click;
    // A user choosing the item (ignored while it is disabled).
    void click();
    // Show this menu's items as a popup at the mouse (Form.PopupMenu).
    void popup();
    void* qtMenu() const; // QMenu* for the platform

private:
    friend class Form;
    Form* form_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int index_;
};

} // namespace platform::forms
