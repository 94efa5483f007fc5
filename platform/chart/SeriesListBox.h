#pragma once
// The chart's series list box: one row per series of the chart it is bound
// to, with a check box for the series' shown flag and the series' colour. A
// user ticks a row to show or hide its series, and double-clicks it to pick
// the series' colour. It follows the chart as series come and go.
#include "platform/chart/Chart.h"
#include "platform/forms/Forms.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::chart {

class SeriesListBox final : public forms::Control {
public:
    SeriesListBox(forms::Container& parent, std::string name, int index = -1);
    ~SeriesListBox() override;

    TChart* Chart() const;
    void setChart(TChart* chart); // nullptr unbinds

    // The rows as shown (brought up to date first).
    int ItemCount() const;
    std::string ItemText(int i) const;
    bool ItemChecked(int i) const;

    // A user ticking or clearing row i, and choosing a colour for it.
    void userToggle(int i);
    void userSetColor(int i, long bgr);

    // How the colour is picked on a double click: a colour or nothing
    // (cancelled). By default the desktop's colour dialog.
    static void setColorPicker(std::function<std::optional<long>(long current)> picker);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::chart
