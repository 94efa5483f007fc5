#pragma once
// A static text; a click on it raises Click.
#include "Control.h"

#include <functional>
#include <string>

namespace platform::forms {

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
    std::function<void()> DblClick;

private:
    bool autoSize_ = false;
};

} // namespace platform::forms
