#pragma once
// The chart's command toolbar: a row (or, when taller than wide, a column) of
// buttons that act on the chart it is bound to. Its buttons are given as a
// list of codes:
//   7  Move: while down, dragging on the chart moves both axes;
//   8  Zoom: while down, a rectangle dragged on the chart becomes its range;
//   9  Copy: puts a picture of the chart on the clipboard.
// Move and Zoom are toggles of which at most one is down; clicking the one
// that is down releases it, and the mouse then does neither. Unknown codes
// are passed over. A greyed toolbar does nothing; an unbound one keeps its
// toggles for the chart it is bound to next and copies nothing.
#include "platform/chart/Chart.h"
#include "platform/forms/Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::chart {

inline constexpr int tbMove = 7;
inline constexpr int tbZoom = 8;
inline constexpr int tbCopy = 9;

// Controls may stand on the toolbar after its buttons (it is a container);
// they are greyed with it.
class ChartToolbar final : public forms::Control, public forms::Container {
public:
    ChartToolbar(forms::Container& parent, std::string name, int index = -1);
    ~ChartToolbar() override;
    QWidget* containerWidget() const override;
    std::string containerName() const override;
    forms::Form* form() const { return Control::form(); }

    TChart* Chart() const;
    // Binds the toolbar to a chart (nullptr unbinds it); the chart takes the
    // mode of the button that is down, an unbound chart none.
    void setChart(TChart* chart);

    // The codes of the buttons shown, in order.
    const std::vector<int>& Buttons() const;
    void setButtons(const std::vector<int>& codes);

    // The toggle that is down: tbMove, tbZoom, or 0 for none.
    int Mode() const;

    // A user's click on the button with that code; ignored while the toolbar
    // is greyed or has no such button.
    void click(int code);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::chart
