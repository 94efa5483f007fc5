#pragma once
// What the chart kit puts on the screen, read back for the platform's tests
// without Qt types: the drawn points and ranges, the table the grid shows,
// the mouse mode and pointer over the chart, and the mouse driven from tests.
// Not for application code.
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGrid.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::chart::detail {

struct Probe {
    // Series i's points in the order the line joins them.
    static std::vector<std::pair<double, double>> drawnPoints(const TChart& chart, int i);
    static bool drawnVisible(const TChart& chart, int i);
    static std::pair<double, double> drawnRange(const TChart& chart, AxisKind axis);
    // What dragging the mouse on the chart does now: 0 nothing, tbMove, tbZoom.
    static int mouseMode(const TChart& chart);
    // Moves the mouse over the pixel of point p of series i; true when the
    // pointer then shows the hand. The chart must be shown.
    static bool handOverPoint(TChart& chart, int i, int p);
    // The mouse moved to, or clicked (button mbLeft, mbRight or mbMiddle) at,
    // the point of the plot that shows the axis values (x, y). The chart must
    // be shown.
    static void moveTo(TChart& chart, double x, double y);
    static void clickAt(TChart& chart, double x, double y, int button);
    static void doubleClickAt(TChart& chart, double x, double y);
    // The pixel of the chart (from its top left corner) that shows the axis
    // values (x, y), for a pointer driven through the window system. The
    // chart must be shown.
    static std::pair<int, int> pixelAt(TChart& chart, double x, double y);
    // Where an axis draws its tick labels and its title, in twips from the
    // chart's top left corner: the strip below the plot (bottom axis) or
    // beside it (left axis). The chart must be shown.
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
    };
    static Area axisText(TChart& chart, AxisKind axis);

    // The table as shown (row numbering as ChartGrid's).
    static int shownRows(const ChartGrid& grid);
    static int shownColumns(const ChartGrid& grid);
    static std::string cell(const ChartGrid& grid, int row, int col);
    static int currentRow(const ChartGrid& grid);
    // Whether the row lies (at least partly) in the shown part of the table.
    static bool rowInView(const ChartGrid& grid, int row);
};

} // namespace platform::chart::detail
