#pragma once
// A drop-down combo or list: setting ListIndex raises Click, setting Text
// raises Change.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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
    // What a drop-down list shows while no entry is chosen (the text it was
    // designed with); it raises nothing, and Text stays empty until a choice.
    void setUnchosenText(const std::string& text);
    // Where the selected part of the edit text starts, or the caret (style 0).
    int SelStart() const;
    void setSelStart(int i);
    bool Locked() const;
    void setLocked(bool on);
    // The length of the selected part of the edit text (style 0).
    int SelLength() const;
    void setSelLength(int n);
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

} // namespace platform::forms
