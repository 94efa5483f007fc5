#pragma once
// A check box: setting a different Value in code raises Click.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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
    // The mouse button going up after a click of the mouse (not the keyboard's),
    // once the value has changed and Click has run.
    std::function<void(int, int, float, float)> MouseUp;
    // A user's mouse click: toggles 0/1, raises Click, then MouseUp (ignored
    // while greyed).
    void click();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::forms
