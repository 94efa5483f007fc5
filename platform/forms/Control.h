#pragma once
// The base of every control kind and of what holds controls. Positions and
// sizes are in twips (15 twips a pixel at 96 dpi); application code sees no Qt
// type, the widget is reachable through widget() for the platform and tests.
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
class ControlList;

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
    // What holds the control (null for none), and the form it lies on (null
    // for a control outside every form).
    Container* container() const { return parent_; }
    Form* form() const { return owner_; }

protected:
    Control(Container* parent, std::string name, int index);
    // The widget the control owns; called once by each kind's constructor.
    void attach(QWidget* w);
    // The context of the kind's signal connections and event hooks: it goes
    // before the widget does, so nothing reaches a half-destroyed control.
    QObject* hookContext() const { return tracker_.get(); }
    Container* parent_ = nullptr;

private:
    friend class Form;
    friend class ControlList;
    Form* owner_ = nullptr;
    ControlList* listed_ = nullptr; // the list of a container on no form
    std::string name_;
    int index_;
    QWidget* widget_ = nullptr;
    std::unique_ptr<QObject> tracker_;
    long foreColor_ = 0x80000012; // button text
    long backColor_ = vbButtonFace;
    int mousePointer_ = 0;
};

// The controls of a hosted control's panel, which lies on no form, in the
// order they were created, found by name and index as a form finds its own.
class ControlList {
public:
    ControlList() = default;
    // Controls that outlive the list no longer report to it.
    ~ControlList();
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;
    const std::vector<Control*>& controls() const { return controls_; }
    // Null when there is none of that name and index (-1: not in an array).
    Control* control(const std::string& name, int index = -1) const;

private:
    friend class Control;
    std::vector<Control*> controls_;
};

// What holds controls: a form, a frame, a tab page, a picture box.
class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* containerWidget() const = 0;
    // The form the container lies on (itself for a form).
    Form* form() const { return form_; }
    // How a form's table names the container: "Frame2", "Frame3(2)" for an
    // element of a control array, "SSTab2(0)" for a tab page; empty for the
    // form itself.
    virtual std::string containerName() const { return {}; }
    // Where the controls of a container on no form are listed (null when
    // it lies on a form, which lists them itself, or nobody lists them).
    ControlList* controlList() const { return list_; }
    // Option buttons of one container form a group.
    std::vector<class OptionButton*> options;

protected:
    Form* form_ = nullptr;
    ControlList* list_ = nullptr;
};

} // namespace platform::forms
