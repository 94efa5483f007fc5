// The chart's data grid and command toolbar, bound to a chart on a shown form.
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGrid.h"
#include "platform/chart/ChartProbe.h"
#include "platform/chart/ChartToolbar.h"
#include "platform/forms/Forms.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform::chart;
using Probe = platform::chart::detail::Probe;

// Binds a data grid and a command toolbar to a chart on a shown form and checks that both keep
// following it. SetUp builds the parts unbound, so each test calls setChart itself. Points and
// series go into the chart's model, and the grid's RowCount answers from there at once, while the
// table on the screen is read through Probe after a Refresh. Toolbar clicks are checked twice, in
// the toolbar's Mode and in the mouse mode that reaches the chart.
class ChartPartsTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        form = std::make_unique<platform::forms::Form>("FrmSpectrograph");
        chart = std::make_unique<TChart>(*form, "TChart1");
        grid = std::make_unique<ChartGrid>(*form, "ChartGrid1");
        toolbar = std::make_unique<ChartToolbar>(*form, "TeeCommander1");
        // Sizes are in twips, 15 to the pixel: the form is 900 by 500 pixels, with the toolbar at
        // x 0 to 40, the chart at 40 to 600 and the grid at 600 to 880, so none covers another.
        form->Move(0, 0, 15 * 900, 15 * 500);
        toolbar->Move(0, 0, 15 * 40, 15 * 300);
        chart->Move(15 * 40, 0, 15 * 560, 15 * 460);
        grid->Move(15 * 600, 0, 15 * 280, 15 * 460);
        form->Show();
    }
    void TearDown() override {
        // The parts were built on the form by reference, so they go before it, and the base class
        // closes down last.
        toolbar.reset();
        grid.reset();
        chart.reset();
        form.reset();
        PlatformTest::TearDown();
    }
    // The text a cell shows for a value.
    static std::string shown(double v) {
        std::ostringstream s;
        // Ten significant digits without trailing zeros: 400 gives "400" and 403.5 gives "403.5".
        s.precision(10);
        s << v;
        return s.str();
    }
    std::unique_ptr<platform::forms::Form> form;
    std::unique_ptr<TChart> chart;
    std::unique_ptr<ChartGrid> grid;
    std::unique_ptr<ChartToolbar> toolbar;
};

TEST_F(ChartPartsTest, GridRowsFollowTheScanAndShowTheNewestRow) {
    chart->AddSeries(scLine);
    grid->setChart(chart.get());
    EXPECT_EQ(grid->Chart(), chart.get());
    // A series without points leaves just the fixed rows: the titles and the X/Y heads.
    EXPECT_EQ(grid->RowCount(), ChartGrid::FixedRows);
    ChartSeries& s = chart->Series(0);
    const int points = 200; // far more rows than the grid can show at once
    for (int k = 0; k < points; ++k) {
        s.AddXY(400 + 0.5 * k, k * 3.25);
        // What the scan does after every point.
        grid->setChart(chart.get());
        // Two fixed rows come first, so point k stands in row k + 2 and the count is k + 3; the
        // first point makes row 2 of 3.
        grid->setRow(k + 2);
        grid->setTopRow(grid->RowCount() - 1);
        ASSERT_EQ(grid->RowCount(), k + 3); // up to date without waiting for the table
        // Refreshes at k = 7, 47, 87, 127 and 167 only, so the table has to catch up on 40 rows at
        // a time.
        if (k % 40 == 7) {
            grid->Refresh();
            // Asserted before the cells are read, since a table of another size would make their
            // indices meaningless.
            ASSERT_EQ(Probe::shownRows(*grid), k + 3);
            EXPECT_EQ(Probe::cell(*grid, k + 2, 0), shown(400 + 0.5 * k));
            EXPECT_EQ(Probe::cell(*grid, k + 2, 1), shown(k * 3.25));
            EXPECT_EQ(Probe::currentRow(*grid), k + 2);
            EXPECT_TRUE(Probe::rowInView(*grid, k + 2));
        }
    }
    grid->Refresh();
    EXPECT_EQ(Probe::shownRows(*grid), points + 2);
    EXPECT_EQ(Probe::shownColumns(*grid), 2);
    EXPECT_EQ(Probe::cell(*grid, 0, 0), s.Title());
    EXPECT_EQ(Probe::cell(*grid, 1, 0), "X");
    EXPECT_EQ(Probe::cell(*grid, 1, 1), "Y");
    EXPECT_EQ(Probe::cell(*grid, 2, 0), "400");
    // The last point is k = 199, in row 201, with 199 * 3.25 = 646.75.
    EXPECT_EQ(Probe::cell(*grid, points + 1, 1), shown((points - 1) * 3.25));
    EXPECT_EQ(grid->Row(), points + 1);
    EXPECT_EQ(Probe::currentRow(*grid), points + 1);
    EXPECT_TRUE(Probe::rowInView(*grid, points + 1));
    // The first point must have scrolled away, which shows that the top row really moved.
    EXPECT_FALSE(Probe::rowInView(*grid, 2));
}

// Each series takes two columns, X then Y, so series 1 starts at column 2. The longest series sets
// the number of rows.
TEST_F(ChartPartsTest, GridFollowsSeriesAddedEditedClearedAndRemoved) {
    grid->setChart(chart.get());
    chart->AddSeries(scLine);
    chart->AddSeries(scLine);
    ChartSeries& a = chart->Series(0);
    ChartSeries& b = chart->Series(1);
    for (int i = 0; i < 3; ++i)
        a.AddXY(i, 10 + i);
    for (int i = 0; i < 5; ++i)
        b.AddXY(100 + i, -i);
    b.setTitle("Channel B");
    // Two fixed rows and the five points of b; a has only three.
    EXPECT_EQ(grid->RowCount(), 7);
    grid->Refresh();
    ASSERT_EQ(Probe::shownRows(*grid), 7);
    ASSERT_EQ(Probe::shownColumns(*grid), 4);
    EXPECT_EQ(Probe::cell(*grid, 0, 2), "Channel B");
    EXPECT_EQ(Probe::cell(*grid, 4, 1), "12");
    EXPECT_EQ(Probe::cell(*grid, 6, 0), ""); // series 0 has no point 4
    EXPECT_EQ(Probe::cell(*grid, 6, 2), "104");
    EXPECT_EQ(Probe::cell(*grid, 6, 3), "-4");

    a.YValues().setValue(2, -12); // inverting a curve
    grid->Refresh();
    EXPECT_EQ(Probe::cell(*grid, 4, 1), "-12");

    // With b empty, the three points of a decide: 2 + 3 = 5 rows. The cells of b turn blank, not
    // zero.
    b.Clear();
    EXPECT_EQ(grid->RowCount(), 5);
    grid->Refresh();
    EXPECT_EQ(Probe::shownRows(*grid), 5);
    EXPECT_EQ(Probe::cell(*grid, 2, 2), "");

    // The empty b becomes series 0, so its title moves to column 0 and only the fixed rows stay.
    chart->RemoveSeries(0);
    grid->Refresh();
    EXPECT_EQ(Probe::shownColumns(*grid), 2);
    EXPECT_EQ(Probe::cell(*grid, 0, 0), "Channel B");
    EXPECT_EQ(Probe::shownRows(*grid), ChartGrid::FixedRows);

    grid->setChart(nullptr);
    grid->Refresh();
    EXPECT_EQ(grid->Chart(), nullptr);
    EXPECT_EQ(Probe::shownColumns(*grid), 0);
}

// With three points the valid rows are 2 to 4, and requests outside are moved to the nearer end
// instead of failing.
TEST_F(ChartPartsTest, GridRowAdjustmentsStayInsideTheRows) {
    grid->setChart(chart.get());
    chart->AddSeries(scLine);
    for (int i = 0; i < 3; ++i)
        chart->Series(0).AddXY(i, i);
    // A count passed for an index (one past the newest point) shows the newest.
    grid->setRow(3 + 2);
    EXPECT_EQ(grid->Row(), 4);
    grid->setRow(0);
    EXPECT_EQ(grid->Row(), ChartGrid::FixedRows);
    grid->setTopRow(1000);
    EXPECT_EQ(grid->TopRow(), 4);
    grid->Refresh();
    EXPECT_EQ(Probe::currentRow(*grid), ChartGrid::FixedRows);
}

TEST_F(ChartPartsTest, GridLetsGoOfAChartThatIsDestroyed) {
    grid->setChart(chart.get());
    toolbar->setChart(chart.get());
    chart->AddSeries(scLine);
    chart->Series(0).AddXY(1, 2);
    grid->Refresh();
    // The chart goes while both parts are still bound to it; they have to drop their pointers
    // without a call to setChart.
    chart.reset();
    EXPECT_EQ(grid->Chart(), nullptr);
    EXPECT_EQ(toolbar->Chart(), nullptr);
    EXPECT_EQ(grid->RowCount(), ChartGrid::FixedRows);
    grid->Refresh();
    EXPECT_EQ(Probe::shownColumns(*grid), 0);
    // Lets the event loop run once more with the chart gone, in case something is still queued.
    pump(0.1);
}

TEST_F(ChartPartsTest, ToolbarButtonsComeFromCodes) {
    toolbar->setButtons({8, 7, 9});
    EXPECT_EQ(toolbar->Buttons(), (std::vector<int>{tbZoom, tbMove, tbCopy}));
    // The codes 3 and 42 have no button here and are dropped; the others keep their order.
    toolbar->setButtons({8, 3, 7, 9, 42});
    EXPECT_EQ(toolbar->Buttons(), (std::vector<int>{8, 7, 9}));
}

TEST_F(ChartPartsTest, ToolbarTogglesTheMouseModeOnlyWhileEnabled) {
    toolbar->setButtons({8, 7, 9});
    toolbar->setChart(chart.get());
    EXPECT_EQ(toolbar->Mode(), 0);
    EXPECT_EQ(Probe::mouseMode(*chart), 0);

    toolbar->setEnabled(false); // as during a run
    EXPECT_FALSE(toolbar->Enabled());
    // A click on a disabled toolbar changes neither its own mode nor the chart's.
    toolbar->click(tbZoom);
    EXPECT_EQ(toolbar->Mode(), 0);
    EXPECT_EQ(Probe::mouseMode(*chart), 0);

    toolbar->setEnabled(true);
    EXPECT_TRUE(toolbar->Enabled());
    struct Step {
        int click, mode;
    };
    // The steps share one toolbar, so each starts from the mode the last one left. Move replaces
    // zoom, a second click on the same toggle releases it, and copy is a plain command that leaves
    // zoom on.
    const Step steps[] = {{tbZoom, tbZoom}, {tbMove, tbMove}, {tbMove, 0},
                          {tbZoom, tbZoom}, {tbCopy, tbZoom}, {tbZoom, 0}};
    for (const Step& s : steps) {
        toolbar->click(s.click);
        EXPECT_EQ(toolbar->Mode(), s.mode) << "after " << s.click;
        EXPECT_EQ(Probe::mouseMode(*chart), s.mode) << "after " << s.click;
    }

    // Unbinding frees the chart's mouse; binding again gives the mode back.
    toolbar->click(tbMove);
    toolbar->setChart(nullptr);
    EXPECT_EQ(Probe::mouseMode(*chart), 0);
    EXPECT_EQ(toolbar->Mode(), tbMove);
    toolbar->setChart(chart.get());
    EXPECT_EQ(Probe::mouseMode(*chart), tbMove);

    // A toggle whose button goes away is released.
    toolbar->setButtons({8, 9});
    EXPECT_EQ(toolbar->Mode(), 0);
    EXPECT_EQ(Probe::mouseMode(*chart), 0);
    toolbar->click(tbMove); // no such button now
    EXPECT_EQ(toolbar->Mode(), 0);
}

} // namespace
