#pragma once
// VB-style forms and controls over Qt Widgets. Each control kind keeps the VB
// rules the programs rely on:
//  - setting a CheckBox's or OptionButton's Value in code raises its Click at
//    once (only when the value changes); the other option buttons of the same
//    container drop without events;
//  - setting a ComboBox's ListIndex raises Click, setting Text raises Change
//    (a TextBox's Text likewise raises Change);
//  - KeyPress can cancel a key by setting KeyAscii to 0;
//  - controls of a control array carry their Index;
//  - a disabled Frame (or tab page, or form) disables what it holds;
//  - Qt's own signals never raise a VB event twice.
// Positions and sizes are in twips (15 twips a pixel at 96 dpi). Application
// code sees no Qt type; the widgets are reachable through widget() for the
// platform and for tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace platform::forms {

inline constexpr int TwipsPerPixel = 15;

// VB colours are 0x00BBGGRR.
inline constexpr long vbBlack = 0x000000;
inline constexpr long vbRed = 0x0000FF;
inline constexpr long vbGreen = 0x00FF00;
inline constexpr long vbBlue = 0xFF0000;
inline constexpr long vbWhite = 0xFFFFFF;
inline constexpr long vbButtonFace = 0x8000000F;

inline constexpr int vbDefault = 0;
inline constexpr int vbHourglass = 11;
inline constexpr int vbCustom = 99;

class Container;
class Form;

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    // Position in a control array; -1 when the control is not in one.
    int Index() const { return index_; }

    // The control's own setting; a control in a disabled container stays
    // greyed whatever its own setting (Qt propagates that).
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    std::string ToolTipText() const;
    void setToolTipText(const std::string& text);
    std::string FontName() const;
    void setFontName(const std::string& family);
    double FontSize() const;
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool on);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long bgr);
    long BackColor() const { return backColor_; }
    void setBackColor(long bgr);
    void SetFocus();
    // vbDefault, vbHourglass, or vbCustom (the pointing hand: a button that
    // stands out, like the connecting box's Demo button).
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

    QWidget* widget() const { return widget_; }

protected:
    Control(Container* parent, std::string name, int index);
    // The widget the control owns; called once by each kind's constructor.
    void attach(QWidget* w);
    // The context of the kind's signal connections and event hooks: it goes
    // before the widget does, so nothing reaches a half-destroyed control.
    QObject* hookContext() const { return tracker_.get(); }
    Container* parent_ = nullptr;

private:
    std::string name_;
    int index_;
    QWidget* widget_ = nullptr;
    std::unique_ptr<QObject> tracker_;
    long foreColor_ = 0x80000012; // button text
    long backColor_ = vbButtonFace;
    int mousePointer_ = 0;
};

// What holds controls: a form, a frame, a tab page, a picture box.
class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* containerWidget() const = 0;
    // Option buttons of one container form a group.
    std::vector<class OptionButton*> options;
};

class Label final : public Control {
public:
    Label(Container& parent, std::string name, int index = -1);
    std::string Caption() const;
    void setCaption(const std::string& text);
    // 0 left, 1 right, 2 centre
    void setAlignment(int a);
    void setAutoSize(bool on);
    void setWordWrap(bool on);
    std::function<void()> Click;

private:
    bool autoSize_ = false;
};

class CommandButton final : public Control {
public:
    CommandButton(Container& parent, std::string name, int index = -1);
    ~CommandButton() override;
    std::string Caption() const;
    void setCaption(const std::string& text);

    std::function<void()> Click;
    // button (1 left), shift, x, y in twips
    std::function<void(int, int, float, float)> MouseDown;
    std::function<void(int, int, float, float)> MouseUp;

    // What a user's mouse does (ignored while the button is greyed): press and
    // release raise MouseDown and MouseUp; a release after a press on the
    // button also raises Click. click() is both at once.
    void press();
    void release();
    void click();
    // VB's `Value = True`: raises Click in code.
    void setValue(bool v);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class TextBox final : public Control {
public:
    TextBox(Container& parent, std::string name, int index = -1);
    ~TextBox() override;
    std::string Text() const;
    void setText(const std::string& text); // raises Change when the text differs
    bool Locked() const;
    void setLocked(bool on);
    void setMaxLength(int n);
    void setAlignment(int a);
    std::function<void()> Change;
    // KeyAscii in and out: set it to 0 to cancel the key.
    std::function<void(int&)> KeyPress;
    std::function<void()> LostFocus;

    // A user typing: each character goes through KeyPress, then lands at the
    // end of the text (when not cancelled and the box is not locked).
    void type(const std::string& text);
    // A user replacing the whole text (select all, type).
    void userReplace(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class ComboBox final : public Control {
public:
    // style 0: drop-down combo (text can be typed); 2: drop-down list.
    ComboBox(Container& parent, std::string name, int style = 0, int index = -1);
    ~ComboBox() override;
    void AddItem(const std::string& item);
    void RemoveItem(int i);
    void Clear();
    int ListCount() const;
    std::string List(int i) const;
    int ListIndex() const;
    void setListIndex(int i); // raises Click
    std::string Text() const;
    void setText(const std::string& text); // raises Change (style 0)
    bool Locked() const;
    void setLocked(bool on);
    std::function<void()> Click;
    std::function<void()> Change;
    std::function<void(int&)> KeyPress;

    // A user picking entry i from the list: raises Click.
    void userSelect(int i);
    // A user typing into the edit part (style 0): KeyPress per character, Change.
    void type(const std::string& text);
    void userReplace(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class CheckBox final : public Control {
public:
    CheckBox(Container& parent, std::string name, int index = -1);
    ~CheckBox() override;
    std::string Caption() const;
    void setCaption(const std::string& text);
    // 0 unchecked, 1 checked, 2 grey. Setting a different value raises Click.
    int Value() const;
    void setValue(int v);
    std::function<void()> Click;
    // A user's click: toggles 0/1 and raises Click (ignored while greyed).
    void click();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class OptionButton final : public Control {
public:
    OptionButton(Container& parent, std::string name, int index = -1);
    ~OptionButton() override;
    std::string Caption() const;
    void setCaption(const std::string& text);
    bool Value() const;
    // True raises Click (when it was false) and drops the others of the
    // container without events; false just clears it.
    void setValue(bool v);
    std::function<void()> Click;
    std::function<void(int, int, float, float)> MouseUp;
    // A user's click: selects it (Click only when it was not selected yet),
    // then MouseUp.
    void click();

private:
    // Selects this one and drops the others of the container, without events.
    void select();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Frame final : public Control, public Container {
public:
    Frame(Container& parent, std::string name, int index = -1);
    std::string Caption() const;
    void setCaption(const std::string& text);
    QWidget* containerWidget() const override;
};

// A plain container without a caption (a VB PictureBox used as a holder).
class Panel final : public Control, public Container {
public:
    Panel(Container& parent, std::string name, int index = -1);
    QWidget* containerWidget() const override;
};

// The tabbed dialog control: pages 0..Tabs-1, each a container.
class TabControl final : public Control {
public:
    TabControl(Container& parent, std::string name, int tabs);
    ~TabControl() override;
    int Tabs() const;
    int Tab() const;
    void setTab(int i);
    std::string TabCaption(int i) const;
    void setTabCaption(int i, const std::string& text);
    bool TabVisible(int i) const;
    void setTabVisible(int i, bool on);
    bool TabEnabled(int i) const;
    void setTabEnabled(int i, bool on);
    Container& page(int i);
    std::function<void(int)> Click; // previous tab

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int index_;
};

// Border styles of a form.
enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4
};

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
    std::function<void()> LoadHandler;
    std::function<void(int& cancel)> QueryUnloadHandler;
    std::function<void()> UnloadHandler;
    // The user closed the window with its close button: QueryUnload, Unload.
    std::function<void()> onCloseRequest;

    QWidget* containerWidget() const override;
    QWidget* window() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int mousePointer_ = 0;
};

// A form that loads on first touch and unloads: F is the concrete form class,
// whose constructor builds the controls and whose Form_Load runs on load.
// Unloading hides the form at once and deletes it later, at a point where none
// of its handlers can still be running.
class FormSlot {
public:
    virtual ~FormSlot() = default;
    virtual bool loaded() const = 0;
    virtual void unload() = 0;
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
    void unload() override {
        if (!form_) return;
        int cancel = 0;
        if (form_->QueryUnloadHandler) form_->QueryUnloadHandler(cancel);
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

// The desktop in twips (Screen.Width, Screen.Height).
int ScreenWidth();
int ScreenHeight();

// The Qt application and the event loop's toolkit pump. The program creates it
// in main; tests create it once with the offscreen platform.
void initApplication(int& argc, char** argv);
bool applicationExists();
// Run until the event loop is asked to quit: DoEvents, then collect forms.
int runMainLoop();

} // namespace platform::forms
