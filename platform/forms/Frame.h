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
