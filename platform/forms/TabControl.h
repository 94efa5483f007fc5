#pragma once
// The tabbed dialog control.
#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::forms {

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

} // namespace platform::forms
