// The chart's model: series numbering, the value lists' running extremes, the
// axes, the tools, and the drawing that follows the model.
#include "platform/chart/Chart.h"
#include "platform/chart/ChartProbe.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace platform::chart;
using platform::VbError;
using Probe = platform::chart::detail::Probe;

// Checks the chart's model and what is drawn from it: series, value lists, axes, tools, margins
// and mouse events. SetUp makes a chart on a form that is not shown, and tests that need a screen
// call show() themselves, so the rest prove that the model works without one. Results are read
// from the model's own getters and, for the drawing and the pointer, through Probe. Refused calls
// go through errorOf, which turns the exception into a number to compare.
class ChartTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        form = std::make_unique<platform::forms::Form>("FrmChart");
        chart = std::make_unique<TChart>(*form, "TChart1");
    }
    void TearDown() override {
        // The chart was built on the form by reference and has to go before it.
        chart.reset();
        form.reset();
        PlatformTest::TearDown();
    }
    void show() {
        // In twips, 15 to the pixel: a chart of 600 by 440 pixels on a form of 640 by 480.
        form->Move(0, 0, 15 * 640, 15 * 480);
        chart->Move(0, 0, 15 * 600, 15 * 440);
        form->Show();
    }
    std::unique_ptr<platform::forms::Form> form;
    std::unique_ptr<TChart> chart;
};

// Gives the error number of a call, or 0 when it throws nothing. Only VbError is caught, so
// another kind of exception still fails the test.
int errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const VbError& e) {
        return e.Number();
    }
    return 0;
}

// The main window's axis fitting: extremes over the shown series only.
struct Extremes {
    // The limits start the wrong way round so that the first shown series replaces them. If no
    // series is shown they stay that way, with the minimum above the maximum.
    double xMin = 65535, xMax = -65535, yMin = 65535, yMax = -65535;
};
Extremes shownExtremes(const TChart& chart) {
    Extremes e;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries& s = chart.Series(i);
        // A hidden series is passed over whole, whatever its points are.
        if (!s.Active()) continue;
        e.xMin = std::min(e.xMin, s.XValues().Minimum());
        e.xMax = std::max(e.xMax, s.XValues().Maximum());
        e.yMin = std::min(e.yMin, s.YValues().Minimum());
        e.yMax = std::max(e.yMax, s.YValues().Maximum());
    }
    return e;
}

TEST_F(ChartTest, SeriesAreNumberedFromZeroAndRenumberedOnRemoval) {
    EXPECT_EQ(chart->SeriesCount(), 0);
    // AddSeries returns the index of the new series, which is the count before the call.
    EXPECT_EQ(chart->AddSeries(scLine), 0);
    EXPECT_EQ(chart->AddSeries(scLine), 1);
    EXPECT_EQ(chart->AddSeries(scLine), 2);
    ASSERT_EQ(chart->SeriesCount(), 3);
    ChartSeries& third = chart->Series(2);
    third.AddXY(1, 2);
    third.setTitle("third");

    // Series 1 and 2 move down to 0 and 1. The object itself stays where it is, so a reference
    // held by a caller remains good when another series is removed.
    chart->RemoveSeries(0);
    ASSERT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(&chart->Series(1), &third); // the reference outlives the renumbering
    EXPECT_EQ(chart->Series(1).Title(), "third");
    EXPECT_EQ(chart->Series(1).Count(), 1);

    // Two series are left, so index 2, equal to the count, is already out of range.
    EXPECT_EQ(errorOf([&] { chart->Series(2); }), errIndexOutOfRange);
    EXPECT_EQ(errorOf([&] { chart->Series(-1); }), errIndexOutOfRange);
    EXPECT_EQ(errorOf([&] { chart->RemoveSeries(5); }), errIndexOutOfRange);
    // An unknown style is refused before anything is added: the count checked next is still 2.
    EXPECT_EQ(errorOf([&] { chart->AddSeries(7); }), platform::vberr::InvalidProcedureCall);
    EXPECT_EQ(chart->SeriesCount(), 2);

    chart->RemoveAllSeries();
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(chart->AddSeries(scLine), 0);
}

TEST_F(ChartTest, NewSeriesTakeDistinctColoursTitlesAndAreShown) {
    chart->AddSeries(scLine);
    chart->AddSeries(scLine);
    const ChartSeries& a = chart->Series(0);
    const ChartSeries& b = chart->Series(1);
    // Nobody set a colour or a title, so the chart itself has to make the two series
    // distinguishable.
    EXPECT_NE(a.Color(), b.Color());
    EXPECT_NE(a.Title(), b.Title());
    EXPECT_TRUE(a.Active());
    EXPECT_EQ(a.Cursor(), crDefault);
}

TEST_F(ChartTest, AddXYAppendsInOrderAndKeepsLabelAndColour) {
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    // clTeeColor means the colour of the series, so PointColor gives s.Color() here, the same as
    // when the colour is left out.
    EXPECT_EQ(s.AddXY(500, 10, "", clTeeColor), 0);
    // X goes back from 500 to 400, and the point still gets index 1: points keep the order of
    // their adding and are not sorted.
    EXPECT_EQ(s.AddXY(400, -3, "peak", 0x00FF00), 1);
    EXPECT_EQ(s.AddXY(450, 7), 2);
    ASSERT_EQ(s.Count(), 3);
    EXPECT_EQ(s.XValues().Count(), 3);
    EXPECT_EQ(s.YValues().Count(), 3);
    EXPECT_EQ(s.XValues().Value(0), 500);
    EXPECT_EQ(s.XValues().Value(1), 400);
    EXPECT_EQ(s.YValues().Value(2), 7);
    EXPECT_EQ(s.PointLabel(0), "");
    EXPECT_EQ(s.PointLabel(1), "peak");
    EXPECT_EQ(s.PointLabel(2), "");
    EXPECT_EQ(s.PointColor(0), s.Color());
    EXPECT_EQ(s.PointColor(1), 0x00FF00);
    EXPECT_EQ(s.PointColor(2), s.Color());
    // Three points have the indices 0 to 2. Reading past the end and writing before the start give
    // the same error.
    EXPECT_EQ(errorOf([&] { s.XValues().Value(3); }), errIndexOutOfRange);
    EXPECT_EQ(errorOf([&] { s.YValues().setValue(-1, 0); }), errIndexOutOfRange);
}

TEST_F(ChartTest, ExtremesOfAnEmptyOrClearedListAreZero) {
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    // A list without points answers 0 instead of raising an error.
    EXPECT_EQ(s.XValues().Minimum(), 0);
    EXPECT_EQ(s.YValues().Maximum(), 0);
    // All these values are far from 0, so an extreme left over from before the Clear could not
    // pass for an empty list's answer.
    s.AddXY(400, 70000);
    s.AddXY(600, 100000);
    s.setTitle("kept");
    s.setActive(false);
    // Clear takes only the points; the title and the hidden state belong to the series and stay.
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.XValues().Minimum(), 0);
    EXPECT_EQ(s.XValues().Maximum(), 0);
    EXPECT_EQ(s.YValues().Minimum(), 0);
    EXPECT_EQ(s.YValues().Maximum(), 0);
    EXPECT_EQ(s.Title(), "kept");
    EXPECT_FALSE(s.Active());
    // Extremes start again from the first new point, not from the old ones.
    s.AddXY(5, -2);
    EXPECT_EQ(s.XValues().Minimum(), 5);
    EXPECT_EQ(s.XValues().Maximum(), 5);
    EXPECT_EQ(s.YValues().Minimum(), -2);
    EXPECT_EQ(s.YValues().Maximum(), -2);
}

// Runs 4000 random operations on a series and on a plain vector, and after each one compares the
// list's extremes with those of a full pass over the vector.
TEST_F(ChartTest, ExtremesMatchAFullPassThroughAddsEditsAndClears) {
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    // The fixed seed repeats the same run, so the step number in a failure can be reached again.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> op(0, 99);
    std::uniform_real_distribution<double> val(-1000, 1000);
    std::vector<double> ys;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int step = 0; step < 4000; ++step) {
        const int o = op(rng);
        // Out of 100 draws, 0 to 59 add a point, 60 to 96 edit one and 97 to 99 clear. An empty
        // list always gets a point, since an edit needs an index to choose from.
        if (o < 60 || ys.empty()) {
            const double y = o == 1 ? nan : val(rng);
            s.AddXY(step, y);
            ys.push_back(y);
        } else if (o < 97) {
            // Edits that hit the extremes on purpose, as inverting a curve does.
            const auto i = std::uniform_int_distribution<std::size_t>(0, ys.size() - 1)(rng);
            // Draws 60 to 79 flip the sign, 80 to 84 write a NaN and the rest a new value.
            // Flipping a maximum of 900 to -900 takes the old maximum away and may make a new
            // minimum, so both ends have to be found again.
            const double y = o < 80 ? -ys[i] : (o < 85 ? nan : val(rng));
            s.YValues().setValue(static_cast<int>(i), y);
            ys[i] = y;
        } else {
            s.Clear();
            ys.clear();
        }
        // The answer for a list with no finite value is 0 for both.
        double mn = 0, mx = 0;
        bool any = false;
        for (double y : ys) {
            if (!std::isfinite(y)) continue;
            // The first finite value is taken as it is. Comparing it with the starting 0 would
            // give 0 as the minimum of 5 and 8.
            mn = any ? std::min(mn, y) : y;
            mx = any ? std::max(mx, y) : y;
            any = true;
        }
        // Exact equality is right, as an extreme is one of the stored values and not a calculated
        // one. The assert stops at the first step that differs.
        ASSERT_EQ(s.YValues().Minimum(), mn) << "step " << step;
        ASSERT_EQ(s.YValues().Maximum(), mx) << "step " << step;
        ASSERT_EQ(s.YValues().Count(), static_cast<int>(ys.size()));
    }
}

TEST_F(ChartTest, HiddenSeriesKeepTheirPointsAndAreLeftOutOfTheFit) {
    chart->AddSeries(scLine);
    chart->AddSeries(scLine);
    ChartSeries& shown = chart->Series(0);
    ChartSeries& hidden = chart->Series(1);
    shown.AddXY(400, 0);
    shown.AddXY(500, 50);
    shown.AddXY(600, 20);
    // The hidden points lie far outside the shown ones on all four sides, so one that slipped into
    // the fit would change a result.
    hidden.AddXY(-9000, 1e6);
    hidden.AddXY(9000, -1e6);
    hidden.setActive(false);

    Extremes e = shownExtremes(*chart);
    EXPECT_EQ(e.xMin, 400);
    EXPECT_EQ(e.xMax, 600);
    EXPECT_EQ(e.yMin, 0);
    EXPECT_EQ(e.yMax, 50);
    // Hiding alters neither the points nor the list's own extremes, only what the fit and the
    // drawing use.
    EXPECT_EQ(hidden.Count(), 2);
    EXPECT_EQ(hidden.YValues().Maximum(), 1e6);
    EXPECT_FALSE(Probe::drawnVisible(*chart, 1));
    EXPECT_TRUE(Probe::drawnVisible(*chart, 0));

    hidden.setActive(true);
    // The extremes are a snapshot, so they have to be taken again after Active changes.
    e = shownExtremes(*chart);
    EXPECT_EQ(e.xMin, -9000);
    EXPECT_EQ(e.yMax, 1e6);
    EXPECT_TRUE(Probe::drawnVisible(*chart, 1));
}

TEST_F(ChartTest, AxisRangeRoundTrips) {
    struct Case {
        double min, max, wantMin, wantMax;
    };
    const Case cases[] = {
        {0, 100, 0, 100},
        {-100, 100, -100, 100},
        {380, 620, 380, 620},
        {-5, 55, -5, 55},
        {62088.5, 103446.5, 62088.5, 103446.5},
        {650, 200, 200, 650}, // taken as the range between them
        {7, 7, 7, 7},         // an empty range is kept as given
        {-0.1, 0.1, -0.1, 0.1},
    };
    // One axis goes through all the cases in turn, so each range also has to replace the one
    // before it, even a swapped or an empty one.
    for (AxisKind kind : {AxisKind::Bottom, AxisKind::Left}) {
        ChartAxis& axis = chart->Axis(kind);
        for (const Case& c : cases) {
            axis.SetMinMax(c.min, c.max);
            // The model must give back exactly what was set; the drawn range may differ by a
            // rounding in the last digits.
            EXPECT_EQ(axis.Minimum(), c.wantMin) << c.min << ".." << c.max;
            EXPECT_EQ(axis.Maximum(), c.wantMax) << c.min << ".." << c.max;
            const auto drawn = Probe::drawnRange(*chart, kind);
            // An empty range such as 7 to 7 has no width to draw. The model keeps 7 for both ends
            // while the drawn range opens a little on either side.
            if (c.wantMin < c.wantMax) {
                EXPECT_DOUBLE_EQ(drawn.first, c.wantMin);
                EXPECT_DOUBLE_EQ(drawn.second, c.wantMax);
            } else {
                EXPECT_LT(drawn.first, c.wantMin); // drawn around the value
                EXPECT_GT(drawn.second, c.wantMax);
            }
        }
    }
    ChartAxis& bottom = chart->Axis(AxisKind::Bottom);
    bottom.SetMinMax(0, 100);
    // A NaN or an infinite limit is refused, and the refusal leaves the former range of 0 to 100
    // whole.
    EXPECT_EQ(errorOf([&] { bottom.SetMinMax(std::nan(""), 5); }),
              platform::vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { bottom.SetMinMax(0, HUGE_VAL); }),
              platform::vberr::InvalidProcedureCall);
    EXPECT_EQ(bottom.Minimum(), 0);
    EXPECT_EQ(bottom.Maximum(), 100);

    // The two axes are separate.
    chart->Axis(AxisKind::Left).SetMinMax(-1, 1);
    EXPECT_EQ(bottom.Maximum(), 100);
    bottom.setTitle("Wavelength(nm)");
    chart->Axis(AxisKind::Left).setTitle("Signal value");
    EXPECT_EQ(bottom.Title(), "Wavelength(nm)");
    EXPECT_EQ(chart->Axis(AxisKind::Left).Title(), "Signal value");
}

TEST_F(ChartTest, ToolsAreTheCursorAndATextThatCanBeEmptied) {
    // A new chart already has its two tools in fixed places: the cursor at 0, switched off, and
    // the text at 1.
    ASSERT_EQ(chart->ToolCount(), 2);
    EXPECT_FALSE(chart->Tools(0).Active());
    EXPECT_NO_THROW(chart->Tools(0).asCursor());
    AnnotationTool& text = chart->Tools(1).asAnnotation();
    text.setText("Grating 1");
    EXPECT_EQ(chart->Tools(1).asAnnotation().Text(), "Grating 1");
    // The empty string is a valid text, the way to take the annotation's words away.
    text.setText("");
    EXPECT_EQ(text.Text(), "");

    chart->Tools(0).setActive(true);
    EXPECT_TRUE(chart->Tools(0).Active());
    chart->Tools(0).asCursor().setXValue(546.07);
    EXPECT_EQ(chart->Tools(0).asCursor().XValue(), 546.07);

    // Asking a tool for the wrong kind is a type mismatch; asking for a tool that is not there is
    // an index error.
    EXPECT_EQ(errorOf([&] { chart->Tools(1).asCursor(); }), platform::vberr::TypeMismatch);
    EXPECT_EQ(errorOf([&] { chart->Tools(2); }), errIndexOutOfRange);
}

TEST_F(ChartTest, PanelColourKeepsTheVbValue) {
    // A system colour has to come back as the same constant, not as the RGB value it shows on the
    // screen.
    chart->setPanelColor(platform::forms::vbButtonFace);
    EXPECT_EQ(chart->PanelColor(), platform::forms::vbButtonFace);
    chart->setPanelColor(0x00C0C0FF);
    EXPECT_EQ(chart->PanelColor(), 0x00C0C0FF);
}

// The drawing joins the points in the order they were added, also when X
// goes back (a series filled by two runs) and after edits and clears.
TEST_F(ChartTest, DrawingFollowsTheModelInDataOrder) {
    show();
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    // Compares the drawn points with the model one by one. The sizes are asserted first so that
    // the loop stays inside the drawn list; a failed assert leaves only this lambda, and the test
    // goes on to its next stage.
    auto expectDrawnAsModel = [&](const char* when) {
        const auto drawn = Probe::drawnPoints(*chart, 0);
        ASSERT_EQ(static_cast<int>(drawn.size()), s.Count()) << when;
        for (int i = 0; i < s.Count(); ++i) {
            EXPECT_EQ(drawn[static_cast<std::size_t>(i)].first, s.XValues().Value(i)) << when;
            EXPECT_EQ(drawn[static_cast<std::size_t>(i)].second, s.YValues().Value(i)) << when;
        }
    };
    for (int i = 0; i < 50; ++i)
        s.AddXY(400 + i, i * i);
    // The loop ended at X = 400 + 49 = 449, so this point has the same X as the one before.
    s.AddXY(449, -1); // equal X keeps its place
    expectDrawnAsModel("rising X");
    s.YValues().setValue(10, -5);
    // Point 20 moves from 420 to 420.5, still between its neighbours 419 and 421.
    s.XValues().setValue(20, 420.5); // still in order
    expectDrawnAsModel("edited in order");
    // X falls from 449 to 400, so from here on the drawing can no longer count on rising X.
    s.AddXY(400, 3); // the next run of the same series starts again
    s.AddXY(401, 4);
    expectDrawnAsModel("X went back");
    // The first point now has the largest X of all and must still be drawn first.
    s.XValues().setValue(0, 1000);
    expectDrawnAsModel("X edited out of order");
    s.Clear();
    expectDrawnAsModel("cleared");
    for (int i = 0; i < 5; ++i)
        s.AddXY(10 - i, i);
    expectDrawnAsModel("falling X after a clear");
    chart->Refresh();
}

// A reading that is not a number stays a point of its own (the counts and
// indices of the caller stay right) but never becomes an extreme.
TEST_F(ChartTest, PointsThatAreNotNumbersAreKeptButNeverExtremes) {
    show();
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only X is unusable here: the X list still answers 0, though the point is counted.
    s.AddXY(nan, 1);
    EXPECT_EQ(s.XValues().Minimum(), 0); // no finite X yet
    s.AddXY(2, HUGE_VAL);
    s.AddXY(-HUGE_VAL, 3);
    s.AddXY(4, nan);
    s.AddXY(5, -1);
    EXPECT_EQ(s.Count(), 5);
    // X received NaN, 2, minus infinity, 4 and 5, which leaves 2 to 5. Y received 1, infinity, 3,
    // NaN and -1, which leaves -1 to 3.
    EXPECT_EQ(s.XValues().Minimum(), 2);
    EXPECT_EQ(s.XValues().Maximum(), 5);
    EXPECT_EQ(s.YValues().Minimum(), -1);
    EXPECT_EQ(s.YValues().Maximum(), 3);
    EXPECT_EQ(Probe::drawnPoints(*chart, 0).size(), 5u);
    chart->Refresh(); // drawing them must not fail
}

TEST_F(ChartTest, TheHandShowsOverASeriesThatAsksForIt) {
    show();
    chart->AddSeries(scLine);
    ChartSeries& s = chart->Series(0);
    for (int i = 0; i <= 10; ++i)
        s.AddXY(i * 10, 50);
    // Point 5 is at (50, 50), so these ranges put it in the middle of the plot.
    chart->Axis(AxisKind::Bottom).SetMinMax(0, 100);
    chart->Axis(AxisKind::Left).SetMinMax(0, 100);
    // The pointer is over the curve, but the series still has the default cursor. The hand needs
    // both crHandPoint and a series that is shown.
    EXPECT_FALSE(Probe::handOverPoint(*chart, 0, 5));
    s.setCursor(crHandPoint);
    EXPECT_EQ(s.Cursor(), crHandPoint);
    EXPECT_TRUE(Probe::handOverPoint(*chart, 0, 5));
    s.setActive(false);
    EXPECT_FALSE(Probe::handOverPoint(*chart, 0, 5));
}

TEST_F(ChartTest, TheModelAnswersTheSameWhetherShownOrNot) {
    // X runs from 0 to 119 and starts again twice within the 300 points. The edit to 9 becomes the
    // Y maximum, as a sine stays within 1.
    auto fill = [](TChart& c) {
        c.AddSeries(scLine);
        for (int i = 0; i < 300; ++i)
            c.Series(0).AddXY(i % 120, std::sin(i * 0.1));
        c.Series(0).YValues().setValue(3, 9);
        c.Axis(AxisKind::Left).SetMinMax(-2, 10);
    };
    // This chart is filled first and shown afterwards, while the other one's form is never shown,
    // so the two reach the same state by different ways.
    fill(*chart);
    show();
    platform::forms::Form other("FrmHidden");
    TChart hidden(other, "TChart1");
    fill(hidden);
    const ChartSeries& a = chart->Series(0);
    const ChartSeries& b = hidden.Series(0);
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_EQ(a.XValues().Minimum(), b.XValues().Minimum());
    EXPECT_EQ(a.XValues().Maximum(), b.XValues().Maximum());
    EXPECT_EQ(a.YValues().Maximum(), b.YValues().Maximum());
    // The drawn points have to match exactly too, in number, order and value.
    EXPECT_EQ(Probe::drawnPoints(*chart, 0), Probe::drawnPoints(hidden, 0));
    EXPECT_EQ(chart->Axis(AxisKind::Left).Maximum(), hidden.Axis(AxisKind::Left).Maximum());
}

TEST_F(ChartTest, MouseOnThePlotRaisesTheChartsEvents) {
    show();
    chart->Axis(AxisKind::Bottom).SetMinMax(0, 100);
    chart->Axis(AxisKind::Left).SetMinMax(0, 10);
    const int s0 = chart->AddSeries(scLine);
    for (int i = 0; i <= 100; i += 10)
        chart->Series(s0).AddXY(i, 5, "", clTeeColor);
    std::vector<std::string> seen;
    auto record = [&](std::string what) { seen.push_back(std::move(what)); };
    chart->OnClick = [&] { record("click"); };
    chart->OnDblClick = [&] { record("double"); };
    // Of the four numbers only the button is recorded; the others depend on pixels.
    chart->OnMouseDown = [&](int b, int, int, int) { record("down " + std::to_string(b)); };
    chart->OnMouseUp = [&](int b, int, int, int) { record("up " + std::to_string(b)); };
    chart->OnClickSeries = [&](int series, int point, int b, int, int, int) {
        record("series " + std::to_string(series) + " " + std::to_string(point) + " " +
               std::to_string(b));
    };
    // Both values lie outside the axes, so -1 means that no report has come.
    double cx = -1, cy = -1;
    chart->OnCursorToolChange = [&](double x, double y) { cx = x, cy = y; };

    // The cursor reports only while it is shown.
    Probe::moveTo(*chart, 25, 2);
    EXPECT_EQ(cx, -1);
    chart->Tools(0).setActive(true);
    Probe::moveTo(*chart, 25, 2);
    // The pointer stands on whole pixels, so the position read back is only close to the one asked
    // for.
    EXPECT_NEAR(cx, 25, 0.5);
    EXPECT_NEAR(cy, 2, 0.1);

    // At Y = 2 the pointer is well clear of the curve at 5, so no series event may come. The right
    // button has the number 1 here, and it raises the plain click as well.
    Probe::clickAt(*chart, 25, 2, mbRight);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1", "up 1", "click"}));
    seen.clear();
    Probe::clickAt(*chart, 30, 5, mbLeft);
    // The points are 10 apart, so X = 30 is point 3; the last 0 is the left button. Only the
    // presence of this event is checked, not what comes with it.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "series 0 3 0"), seen.end());
    seen.clear();
    Probe::doubleClickAt(*chart, 25, 2);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "double"), seen.end());
}

// The cursor's cross lies under the pointer wherever it goes, and the text of
// tool 1 over the plot's corner: neither takes a click from the series or the
// axis beneath.
TEST_F(ChartTest, TheCursorAndTheTextTakeNoClickFromASeriesOrAnAxis) {
    show();
    chart->Axis(AxisKind::Bottom).SetMinMax(0, 100);
    chart->Axis(AxisKind::Left).SetMinMax(0, 10);
    const int s0 = chart->AddSeries(scLine);
    for (int i = 0; i <= 100; i += 10)
        chart->Series(s0).AddXY(i, 5);
    // A second curve at 9.8 on an axis that ends at 10 runs close to the top edge, where the text
    // lies over it.
    const int s1 = chart->AddSeries(scLine);
    for (int i = 0; i <= 100; i += 10)
        chart->Series(s1).AddXY(i, 9.8);
    chart->Tools(1).asAnnotation().setText("A long text over the top left of the plot");
    std::vector<std::string> seen;
    chart->OnClickSeries = [&](int series, int point, int b, int, int, int) {
        seen.push_back("series " + std::to_string(series) + " " + std::to_string(point) + " " +
                       std::to_string(b));
    };
    chart->OnClickAxis = [&](AxisKind axis, int b, int, int, int) {
        seen.push_back(std::string(axis == AxisKind::Bottom ? "bottom " : "left ") +
                       std::to_string(b));
    };
    // Each expected text names the series, the point and the button: X = 40 is point 4, so a right
    // click there gives "series 0 4 1". The click at X = 9 goes to the nearest point, number 1 at
    // X = 10.
    struct Case {
        const char* what;
        double x, y;
        int button;
        std::string expected;
    } cases[] = {
        {"right click on a curve", 40, 5, mbRight, "series 0 4 1"},
        {"left click on a curve", 60, 5, mbLeft, "series 0 6 0"},
        {"a curve under the text", 9, 9.8, mbRight, "series 1 1 1"},
        {"the bottom axis", 50, 0, mbLeft, "bottom 0"},
        {"the left axis", 0, 2.5, mbRight, "left 1"},
    };
    // The same clicks must give the same events with the cursor hidden and with it shown.
    for (bool cursorShown : {false, true}) {
        chart->Tools(0).setActive(cursorShown);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (cursorShown ? ", cursor shown" : ""));
            seen.clear();
            // The cross comes to the pointer first, as it does on the screen.
            Probe::moveTo(*chart, c.x, c.y);
            Probe::clickAt(*chart, c.x, c.y, c.button);
            // The whole list is compared, so a second event from the same click would fail as
            // well.
            EXPECT_EQ(seen, std::vector<std::string>{c.expected});
        }
    }
}

// The margins keep the axes' labels and titles clear of the chart's top and
// foot, where a window lays controls over the chart.
TEST_F(ChartTest, MarginsKeepTheAxesTextsOffTheTopAndTheFoot) {
    show();
    chart->Axis(AxisKind::Bottom).setTitle("Wavelength(nm)");
    chart->Axis(AxisKind::Left).setTitle("Signal Value");
    const int height = chart->Height();
    // The pairs are in twips, so 450 is 30 pixels. They are applied to one chart in turn, and the
    // last pair takes the top margin back to 0, so margins have to shrink as well as grow.
    for (auto [top, bottom] : {std::pair{0, 0}, std::pair{450, 600}, std::pair{0, 1200}}) {
        SCOPED_TRACE(std::to_string(top) + ", " + std::to_string(bottom));
        chart->setMarginTop(top);
        chart->setMarginBottom(bottom);
        EXPECT_EQ(chart->MarginTop(), top);
        EXPECT_EQ(chart->MarginBottom(), bottom);
        const auto b = Probe::axisText(*chart, AxisKind::Bottom);
        const auto l = Probe::axisText(*chart, AxisKind::Left);
        // The texts are there, and within the room left for them (a pixel's
        // rounding aside).
        EXPECT_GT(b.height, 15 * 10);
        // At least ten pixels across, so that a missing text with an empty rectangle cannot pass
        // the limits below.
        EXPECT_GT(l.width, 15 * 10);
        // With a bottom margin of 600 the texts must end 600 twips above the foot of the chart;
        // the 15 is the one pixel allowed for rounding.
        EXPECT_LE(b.top + b.height, height - bottom + 15);
        EXPECT_GE(l.top, top - 15);
        // The left axis's texts may reach at most 15 pixels below the top of the bottom axis's
        // texts.
        EXPECT_LE(l.top + l.height, b.top + 15 * 15);
    }
}

} // namespace
