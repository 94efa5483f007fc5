#pragma once
// The chart's data grid: lists the points of every series of the chart it is
// bound to, two columns (X, Y) a series, one row a point index. It follows
// the chart as points are added; binding it again to the same chart refreshes
// it. Rows are counted as the grid shows them: row 0 holds the series'
// titles, row 1 the captions X and Y, and point i of every series is row
// i + 2. Like the chart, it updates its table once a frame, however many
// points arrived meanwhile; RowCount() is always up to date.
#include "platform/chart/Chart.h"
#include "platform/forms/Forms.h"

#include <memory>
#include <string>

namespace platform::chart {

class ChartGrid final : public forms::Control {
public:
    // The rows above the first point.
    static constexpr int FixedRows = 2;

    ChartGrid(forms::Container& parent, std::string name, int index = -1);
    ~ChartGrid() override;

    TChart* Chart() const;
    // Binds the grid (nullptr unbinds); binding the bound chart again
    // refreshes the grid.
    void setChart(TChart* chart);

    // FixedRows plus the point count of the longest series.
    int RowCount() const;
    // The current row: selected and scrolled into view. A row beyond the last
    // is taken as the last; before the first point as the first.
    int Row() const;
    void setRow(int row);
    // The row shown first below the captions; near the end the grid scrolls
    // only as far as its rows allow, which shows the last row.
    int TopRow() const;
    void setTopRow(int row);

    // Brings the table up to date now instead of at the next frame.
    void Refresh();

private:
    friend struct detail::Probe;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::chart
