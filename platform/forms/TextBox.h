#pragma once
// A one-line text box: setting Text raises Change; KeyPress can cancel a key.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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

} // namespace platform::forms
