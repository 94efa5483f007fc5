#pragma once
// A push button: Click, and MouseDown/MouseUp for buttons that are held.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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

} // namespace platform::forms
