#pragma once
// An option button: selecting one in code raises its Click and drops the
// others of its container without events.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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

} // namespace platform::forms
