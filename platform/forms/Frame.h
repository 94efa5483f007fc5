#pragma once
// Holders of controls: the captioned Frame and the plain Panel. A disabled
// holder disables what it holds.
#include "Control.h"

#include <string>

namespace platform::forms {

class Frame final : public Control, public Container {
public:
    Frame(Container& parent, std::string name, int index = -1);
    std::string Caption() const;
    void setCaption(const std::string& text);
    // 1 a single line around the frame (as designed unless told otherwise),
    // 0 none: the caption stands alone above what the frame holds.
    int BorderStyle() const;
    void setBorderStyle(int style);
    // The caption's slant; the controls inside keep their own fonts.
    bool FontItalic() const;
    void setFontItalic(bool on);
    QWidget* containerWidget() const override;
    std::string containerName() const override;
    Form* form() const { return Control::form(); }
};

// A plain container without a caption (a VB PictureBox used as a holder).
class Panel final : public Control, public Container {
public:
    Panel(Container& parent, std::string name, int index = -1);
    QWidget* containerWidget() const override;
    std::string containerName() const override;
    Form* form() const { return Control::form(); }
};

} // namespace platform::forms
