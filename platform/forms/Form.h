#pragma once
// Forms (top-level windows), loading on first touch, and the registry of
// loaded forms.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::forms {

class Menu;

// Border styles of a form.
enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4
};

// Why a form is being unloaded, as its QueryUnload sees it.
inline constexpr int vbFormControlMenu = 0; // the user's close button
inline constexpr int vbFormCode = 1;        // the program's own code
inline constexpr int vbAppWindows = 2;      // the desktop session ends
inline constexpr int vbAppTaskManager = 3;  // closed from outside
inline constexpr int vbFormOwner = 5;       // the window that owns it closes

class Form : public Container {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    std::string Caption() const;
    void setCaption(const std::string& text);
    // Window flags: set before the first Show.
    void setBorderStyle(BorderStyle s);
    void setControlBox(bool on);
    void setMinButton(bool on);
    void setMaxButton(bool on);
    void setShowInTaskbar(bool on);
    bool ControlBox() const;
    bool ShowInTaskbar() const;
    // 0 manual, 1 centre owner, 2 centre screen
    void setStartUpPosition(int p);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    std::string FontName() const;
    void setFontName(const std::string& family);
    // The font name of every control on the form (sizes and weights stay),
    // except inside the panels of hosted controls.
    void setFontNameOfControls(const std::string& family);
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;

    // Show modeless (0) or modal (1; loops on DoEvents until the form hides).
    void Show(int modal = 0);
    void Hide();
    void Refresh();
    // 0 the default arrow, vbHourglass while the window is busy.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

    // Hooks the concrete form sets (Form_Load, Form_QueryUnload, Form_Unload).
    // While QueryUnloadHandler runs, UnloadMode() tells why.
    std::function<void()> LoadHandler;
    std::function<void(int& cancel)> QueryUnloadHandler;
    std::function<void()> UnloadHandler;
    // The user closed the window with its close button: QueryUnload, Unload.
    std::function<void()> onCloseRequest;
    // Key preview: every key pressed anywhere on the form, before the control
    // that has the focus sees it (it still does). The key code is VB's
    // (vbKeyA = 65 ...), the shift state 1 Shift, 2 Ctrl, 4 Alt.
    std::function<void(int keyCode, int shift)> KeyDown;
    // A user pressing a key on the form, for tests.
    void userKeyDown(int keyCode, int shift);
    // With KeyPreview on, a key released anywhere on the form raises KeyUp
    // (key code: 27 Esc, 13 Enter, letters and digits as their upper-case
    // code, 112.. F1..) before the control that has the focus sees it.
    void setKeyPreview(bool on);
    std::function<void(int& keyCode, int shift)> KeyUp;

    QWidget* containerWidget() const override;
    QWidget* window() const;

    int UnloadMode() const { return unloadMode_; }
    void setUnloadMode(int mode) { unloadMode_ = mode; }

    // The form's controls and menus in the order they were created (which is
    // their order on the window: stacking, and what Tab moves through).
    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<Menu*>& menus() const { return menus_; }
    // A control or menu by name and index (-1: not in an array); null when
    // the form has none of that name.
    Control* control(const std::string& name, int index = -1) const;
    Menu* menu(const std::string& name, int index = -1) const;

private:
    friend class Control;
    friend class Menu;
    std::vector<Control*> controls_;
    std::vector<Menu*> menus_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int mousePointer_ = 0;
    int unloadMode_ = vbFormCode;
};

// A form that loads on first touch and unloads: F is the concrete form class,
// whose constructor builds the controls and whose Form_Load runs on load.
// Unloading hides the form at once and deletes it later, at a point where none
// of its handlers can still be running.
class FormSlot {
public:
    virtual ~FormSlot() = default;
    virtual bool loaded() const = 0;
    // mode: why (vbFormCode unless the user or an owner closes it).
    virtual void unload(int mode = vbFormCode) = 0;
    // Program end: lets the form go without its unload handlers.
    virtual void release() {}
};

// Registry of loaded forms (VB's Forms collection).
std::vector<FormSlot*>& Forms();
// Delete forms unloaded earlier. The program's main loop calls it between
// events; tests call it at teardown.
void CollectUnloadedForms();
void deferDelete(std::unique_ptr<Form> form);

template <class F> class FormRef final : public FormSlot {
public:
    FormRef() { Forms().push_back(this); }
    ~FormRef() override { std::erase(Forms(), static_cast<FormSlot*>(this)); }
    // Touching the form loads it.
    F& operator()() {
        if (!form_) {
            form_ = std::make_unique<F>();
            // A form unloaded by its own load handler lives on, unloaded,
            // until the deferred deletion: the caller still gets it.
            F* f = form_.get();
            if (f->LoadHandler) f->LoadHandler();
            return *f;
        }
        return *form_;
    }
    F* operator->() { return &(*this)(); }
    bool loaded() const override { return form_ != nullptr; }
    // Runs QueryUnload (which may cancel) and Unload, then hides the form.
    void unload(int mode = vbFormCode) override {
        if (!form_) return;
        int cancel = 0;
        form_->setUnloadMode(mode);
        if (form_->QueryUnloadHandler) form_->QueryUnloadHandler(cancel);
        if (form_) form_->setUnloadMode(vbFormCode);
        if (cancel) return;
        if (form_->UnloadHandler) form_->UnloadHandler();
        if (!form_) return;
        form_->Hide();
        deferDelete(std::move(form_));
    }
    void release() override {
        if (form_) deferDelete(std::move(form_));
    }
    F* get() const { return form_.get(); }

private:
    std::unique_ptr<F> form_;
};

} // namespace platform::forms
