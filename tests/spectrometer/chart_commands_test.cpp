// The main window's chart: axis fitting, the commands and their state, the
// files, the popup menu, the cursor's readout, and the chart dialogs.
#include "platform/chart/ChartFiles.h"
#include "platform/chart/ChartProbe.h"
#include "platform/runtime/EventLoop.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmChartDialogs.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/FakeLightSource.h"
#include "tests/support/Fixture.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScanFixture.h"
#include "tests/support/XlsRead.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <limits>

namespace {

using namespace moravel;
using platform::chart::AxisKind;
using Lines = std::vector<std::string>;

// Drives the main window without an instrument. Most tests call the window's handlers directly,
// queue the answers to message boxes and file dialogs beforehand, and then read the chart, the
// flags and the recorded prompts. run() stands in for a measurement by leaving the same state
// behind.
class ChartCommands : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        w = &MainWindow()(); // demo mode: nothing on the ports
        // Drops whatever boxes loading the window put up, so that a test's prompts start from an
        // empty list.
        boxes_->clear();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, and the check covers a test that
        // has already unloaded it.
        if (MainWindow().loaded()) MainWindow().unload();
        PlatformTest::TearDown();
    }
    // A finished run: one series of points, as the runs leave the chart.
    void run(const std::vector<std::pair<double, double>>& points) {
        // LngSeriesIndex is the slot the next run writes to. A series that was emptied but kept is
        // filled again. A new one is added just when the slot does not exist yet.
        const int i = static_cast<int>(w->LngSeriesIndex);
        while (w->TChart1.SeriesCount() < i + 1)
            w->TChart1.AddSeries(platform::chart::scLine);
        for (auto [x, y] : points)
            w->TChart1.Series(i).AddXY(x, y);
        // The index stops at 100, so further runs would add their points to series 100.
        w->LngSeriesIndex = std::min(100L, w->LngSeriesIndex + 1);
        // With both flags false the chart counts as holding unsaved data, which is what makes a
        // mode switch ask its question.
        w->BlnChartCleared = false;
        w->BlnDataSaved = false;
    }
    std::pair<double, double> range(AxisKind k) {
        const auto& a = w->TChart1.Axis(k);
        return {a.Minimum(), a.Maximum()};
    }
    FrmSpectrograph* w = nullptr;
};

TEST_F(ChartCommands, AutoScaleFitsTheShownSeriesWithATenthOnEachSide) {
    using P = std::pair<double, double>;
    // The same range the loop gives the left axis before each case, so finding it again means that
    // the axis was not touched.
    const P keep{-100, 100};
    // shown[s] belongs to series[s], so both lists need the same length. bottom and left hold the
    // expected minimum and maximum. For 400..600 a tenth of the span is 20, giving 380..620. A
    // single point at 500 has no span and gets a tenth of its value, 450..550. A flat zero gets
    // 0.1 on each side. In the case above the start value, 62088.5 and 103446.5 are 65535 and
    // 100000 widened by 3446.5, a tenth of their distance: the lowest point, 70000, does not lift
    // the lower end.
    struct Case {
        const char* name;
        std::vector<std::vector<P>> series;
        std::vector<bool> shown;
        P bottom, left;
    } cases[] = {
        {"400..600 by 0..50", {{{400, 0}, {600, 50}}}, {true}, {380, 620}, {-5, 55}},
        {"all zero", {{{400, 0}, {500, 0}}}, {true}, {390, 510}, {-0.1, 0.1}},
        // A flat range gets a tenth of its value on each side: a steady
        // signal stays in sight.
        {"all seven", {{{400, 7}, {500, 7}}}, {true}, {390, 510}, {6.3, 7.7}},
        {"all minus twenty", {{{0, -20}, {1, -20}, {2, -20}}}, {true}, {-0.2, 2.2}, {-22, -18}},
        {"one point", {{{500, 7}}}, {true}, {450, 550}, {6.3, 7.7}},
        {"one point at zero", {{{0, 0}}}, {true}, {-0.1, 0.1}, {-0.1, 0.1}},
        {"above the start value",
         {{{0, 70000}, {10, 100000}}},
         {true},
         {-1, 11},
         {62088.5, 103446.5}},
        {"a hidden series is passed over",
         {{{400, 0}, {600, 50}}, {{-1e6, -1e6}, {1e6, 1e6}}},
         {true, false},
         {380, 620},
         {-5, 55}},
        // Nothing shown: the axes stay (not 78642 .. -78642).
        {"nothing shown", {{{400, 0}, {600, 50}}}, {false}, {0, 100}, keep},
        {"no points", {{}}, {true}, {0, 100}, keep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty chart and known axes, so neither curves nor ranges carry
        // over from the case before.
        w->TChart1.RemoveAllSeries();
        w->TChart1.Axis(AxisKind::Bottom).SetMinMax(0, 100);
        w->TChart1.Axis(AxisKind::Left).SetMinMax(-100, 100);
        for (std::size_t s = 0; s < c.series.size(); ++s) {
            auto& series = w->TChart1.Series(w->TChart1.AddSeries(platform::chart::scLine));
            for (auto [x, y] : c.series[s])
                series.AddXY(x, y);
            series.setActive(c.shown[s]);
        }
        w->AutoScaleChart();
        // The ranges are computed in floating point, so they are compared with gtest's tolerance
        // of a few units in the last place: 7 - 0.7 need not be exactly the literal 6.3.
        EXPECT_DOUBLE_EQ(range(AxisKind::Bottom).first, c.bottom.first);
        EXPECT_DOUBLE_EQ(range(AxisKind::Bottom).second, c.bottom.second);
        EXPECT_DOUBLE_EQ(range(AxisKind::Left).first, c.left.first);
        EXPECT_DOUBLE_EQ(range(AxisKind::Left).second, c.left.second);
    }
}

// The state table of the chart's commands, one step after the other.
TEST_F(ChartCommands, EachCommandLeavesTheChartsStateAsItShould) {
    const auto pts = std::vector<std::pair<double, double>>{{400, 1}, {410, 2}};
    // A step starts from the state its predecessor left, so the order is part of the test: a step
    // put in between can change what the later ones must expect. answers are the replies to the
    // message boxes in their order, boxes the prompts expected in the same order.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::deque<int> answers;
        bool cleared, saved;
        long index;
        int series;
        int points0; // points of series 0 (-1: no series)
        Lines boxes;
    };
    const std::string ask = "已测数据将被清除,是否保存？";
    // Starts with no queued file answers, so a dialog gets the name its own step supplies.
    fileDialogs_->answers.clear();
    std::vector<Step> steps = {
        {"a run", [&] { run(pts); }, {}, false, false, 1, 1, 2, {}},
        {"save data",
         [&] {
             // Exporting the values leaves BlnDataSaved false, so the next mode switch still asks.
             // Saving the chart file further down is what sets it.
             fileDialogs_->answer(path("d.txt"));
             w->CmdSaveData_Click();
         },
         {},
         false,
         false,
         1,
         1,
         2,
         {}},
        // Cancel keeps the data and the mode.
        {"mode switch, cancel",
         [&] { w->OptStabMeasurement.setValue(true); },
         {platform::vbCancel},
         false,
         false,
         1,
         1,
         2,
         {ask}},
        {"mode switch, no",
         [&] { w->OptStabMeasurement.setValue(true); },
         {platform::vbNo},
         true,
         false,
         0,
         1,
         0,
         {ask}},
        {"mode switch while cleared",
         [&] { w->OptFreqMeasurement.setValue(true); },
         {},
         true,
         false,
         0,
         1,
         0,
         {}},
        {"a run", [&] { run(pts); }, {}, false, false, 1, 1, 2, {}},
        // Yes, and the save is cancelled: nothing is cleared.
        {"mode switch, yes, save cancelled",
         [&] {
             // Yes leads on to the save dialog. As that is cancelled, the switch is given up and
             // both points stay.
             fileDialogs_->cancel();
             w->OptStabMeasurement.setValue(true);
         },
         {platform::vbYes},
         false,
         false,
         1,
         1,
         2,
         {ask}},
        {"File Save, cancelled",
         [&] {
             fileDialogs_->cancel();
             w->MnuFileSave_Click();
         },
         {},
         false,
         false,
         1,
         1,
         2,
         {}},
        {"File Save",
         [&] {
             // This file holds one series of two points. The later step that opens c.tee depends
             // on it.
             fileDialogs_->answer(path("c.tee"), 1);
             w->MnuFileSave_Click();
         },
         {},
         false,
         true,
         1,
         1,
         2,
         {}},
        {"mode switch after a save",
         [&] { w->OptStabMeasurement.setValue(true); },
         {},
         true,
         true,
         0,
         1,
         0,
         {}},
        {"two runs",
         [&] {
             // The first run refills the series that the mode switch emptied, the second adds
             // another. That gives two series, not three, and the new data resets BlnDataSaved.
             run(pts);
             run(pts);
         },
         {},
         false,
         false,
         2,
         2,
         2,
         {}},
        {"invert",
         [&] {
             // IntPopSeries names the curve the popup commands act on. A right click normally sets
             // it, here it is set by hand. Inverting asks nothing and changes neither the counts
             // nor the flags.
             w->IntPopSeries = 1;
             w->MnuPopOverturn_Click();
         },
         {},
         false,
         false,
         2,
         2,
         2,
         {}},
        {"delete one",
         [&] {
             // Deleting takes the series out and lowers the index with it, from 2 to 1, so the
             // next run writes right behind the remaining curve.
             w->IntPopSeries = 1;
             w->MnuPopDelLine_Click();
         },
         {platform::vbYes},
         false,
         false,
         1,
         1,
         2,
         {"确认要删除这条曲线吗？"}},
        {"delete the last",
         [&] {
             // Once the last curve is gone the chart counts as cleared, which is why the mode
             // switch that follows asks nothing.
             w->IntPopSeries = 0;
             w->MnuPopDelLine_Click();
         },
         {platform::vbYes},
         true,
         false,
         0,
         0,
         -1,
         {"确认要删除这条曲线吗？"}},
        {"mode switch with nothing left",
         [&] { w->OptFreqMeasurement.setValue(true); },
         {},
         true,
         false,
         0,
         0,
         -1,
         {}},
        {"open the chart file",
         [&] {
             // The curve read from the file raises the index to 1, so a following run would not
             // write into it. BlnChartCleared stays true, as opening is not a measurement.
             fileDialogs_->answer(path("c.tee"));
             w->CmdFileOpen_Click();
         },
         {},
         true,
         false,
         1,
         1,
         2,
         {}},
        // Deleting more than the runs added stays at the first series.
        {"delete after opening",
         [&] {
             // The first deletion brings the index from 1 to 0. The series added directly to the
             // chart does not raise it, so the second deletion finds it at 0 and must leave it
             // there, not at -1, which is no valid slot.
             w->IntPopSeries = 0;
             w->MnuPopDelLine_Click();
             w->TChart1.AddSeries(platform::chart::scLine);
             w->IntPopSeries = 0;
             w->MnuPopDelLine_Click();
         },
         {platform::vbYes, platform::vbYes},
         true,
         false,
         0,
         0,
         -1,
         {"确认要删除这条曲线吗？", "确认要删除这条曲线吗？"}},
        {"clear, refused",
         [&] {
             // Refusing keeps the run, and the next step clears that same run.
             run(pts);
             w->CmdClearChart_Click();
         },
         {platform::vbNo},
         false,
         false,
         1,
         1,
         2,
         {"清除所有曲线吗？"}},
        {"clear",
         [&] { w->CmdClearChart_Click(); },
         {platform::vbYes},
         true,
         false,
         0,
         0,
         -1,
         {"清除所有曲线吗？"}},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.name);
        boxes_->clear();
        // Queues the replies before the command runs, since the command asks its questions while
        // it is being called.
        boxes_->answers = s.answers;
        s.act();
        EXPECT_EQ(w->BlnChartCleared, s.cleared);
        EXPECT_EQ(w->BlnDataSaved, s.saved);
        EXPECT_EQ(w->LngSeriesIndex, s.index);
        EXPECT_EQ(w->TChart1.SeriesCount(), s.series);
        // A wrong series count has already been reported above. The guard keeps the test from
        // reaching for a series 0 that is not there.
        if (s.points0 >= 0 && w->TChart1.SeriesCount() > 0) {
            EXPECT_EQ(w->TChart1.Series(0).Count(), s.points0);
        }
        // Compares the whole list, so an unexpected extra box fails the step just as a missing one
        // does.
        EXPECT_EQ(boxes_->prompts(), s.boxes);
    }
}

TEST_F(ChartCommands, ModeSwitchShowsItsPanelAndTitleAndIsRefusedDuringARun) {
    w->OptStabMeasurement.setValue(true);
    // The panel's own visibility counts just while the window itself is visible.
    EXPECT_TRUE(w->Frame7.Visible() || !w->Visible());
    EXPECT_EQ(w->TChart1.Axis(AxisKind::Bottom).Title(), "Sampling Counts");
    w->OptFreqMeasurement.setValue(true);
    EXPECT_EQ(w->TChart1.Axis(AxisKind::Bottom).Title(), "Wavelength(nm)");
    run({{400, 1}});
    // Setting the flag by hand pretends that a run is going on, without a timer or an instrument.
    w->BlnSampling = true;
    w->OptStabMeasurement.setValue(true);
    EXPECT_EQ(boxes_->prompts(), Lines{"请先停止扫描！"});
    // The option has gone back to the frequency mode after the refusal, so the buttons still agree
    // with the data on the chart.
    EXPECT_TRUE(w->OptFreqMeasurement.Value());
    EXPECT_EQ(w->TChart1.Series(0).Count(), 1);
    // The popup's commands and File Open wait for the run's end too.
    w->IntPopSeries = 0;
    w->MnuPopDelLine_Click();
    w->MnuPopOverturn_Click();
    fileDialogs_->answer(path("x.tee"));
    w->CmdFileOpen_Click();
    EXPECT_EQ(w->TChart1.SeriesCount(), 1);
    // Still 1 and not -1: the invert command did nothing.
    EXPECT_EQ(w->TChart1.Series(0).YValues().Value(0), 1);
    // A file name was queued, yet no dialog came up, so the command gives up before it asks for a
    // file.
    EXPECT_TRUE(fileDialogs_->shown.empty());
    // Ends the pretended run before TearDown unloads the window.
    w->BlnSampling = false;
}

TEST_F(ChartCommands, SaveDataChoosesTheExportByTheNamesLastLetters) {
    run({{400, 1.5}, {410, -2.25}});
    w->TChart1.Series(0).setTitle("扫描");
    // The comparison is case-sensitive: a.xls becomes a spreadsheet, while a.XLS and a name
    // without an extension are written as text.
    struct Case {
        const char* name;
        bool spreadsheet;
    } cases[] = {{"a.xls", true}, {"a.XLS", false}, {"b.txt", false}, {"noext", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fileDialogs_->answer(path(c.name));
        w->CmdSaveData_Click();
        const auto& r = fileDialogs_->shown.back();
        EXPECT_EQ(r.filter, " Excel Files(*.xls)|*.xls|Text Files(*.txt)|*.txt");
        EXPECT_EQ(r.filterIndex, 2);
        // Reading the file back tells the formats apart by content, not by name: readXls gives no
        // value for the text exports.
        const bool read = testing_support::readXls(path(c.name)).has_value();
        EXPECT_EQ(read, c.spreadsheet);
        if (!c.spreadsheet) {
            // Each series gives two tab-separated columns headed by its title with X and Y, and
            // each point one line.
            EXPECT_EQ(readFile(c.name), "扫描 X\t扫描 Y\n400\t1.5\n410\t-2.25\n");
        }
    }
    EXPECT_TRUE(boxes_->shown.empty());
    // A file that cannot be written is said, and nothing changes.
    fileDialogs_->answer(path("missing/a.txt"));
    w->CmdSaveData_Click();
    // Stops here if there is no box, because the next line takes the first one.
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_NE(boxes_->shown[0].prompt.find("数据文件无法保存"), std::string::npos);
    EXPECT_FALSE(w->BlnDataSaved);
}

TEST_F(ChartCommands, ADamagedChartFileIsSaidAndTheChartStays) {
    run({{400, 1}, {410, 2}});
    // The file has one line and no curve data, and opening it must fail.
    writeFile("bad.tee", "MoravelChart\t9\n");
    fileDialogs_->answer(path("bad.tee"));
    w->CmdFileOpen_Click();
    EXPECT_EQ(fileDialogs_->shown[0].filter, "Tee Files(*.tee)|*.tee");
    EXPECT_TRUE(fileDialogs_->shown[0].hideReadOnly());
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_NE(boxes_->shown[0].prompt.find("图表文件无法打开"), std::string::npos);
    // Both points and the index are unchanged, so a failed open neither empties the chart nor
    // replaces part of it.
    EXPECT_EQ(w->TChart1.Series(0).Count(), 2);
    EXPECT_EQ(w->LngSeriesIndex, 1);
}

TEST_F(ChartCommands, RightClickOpensThePopupForThatCurveAndTheCursorShowsItsReadout) {
    run({{400, 1}});
    run({{400, 1}});
    w->IntPopSeries = 0;
    // A left click must not move the popup's target, so the index is still 0. The right click on
    // the same curve then sets it to 1.
    w->TChart1_OnClickSeries(1, platform::chart::mbLeft);
    EXPECT_EQ(w->IntPopSeries, 0);
    w->TChart1_OnClickSeries(1, platform::chart::mbRight);
    EXPECT_EQ(w->IntPopSeries, 1);

    // These six controls make up the cursor's readout. The double click shows and hides them
    // together with the cursor tool.
    platform::forms::Control* readout[] = {&w->Label1[1], &w->LblXValues, &w->Label5[3],
                                           &w->Label2[0], &w->LblYValues, &w->Label36};
    // The window has to be up before the controls' visibility is looked at.
    w->Show();
    w->TChart1_OnDblClick();
    EXPECT_TRUE(w->TChart1.Tools(0).Active());
    for (auto* c : readout)
        EXPECT_TRUE(c->Visible()) << c->Name();
    w->TChart1_OnCursorToolChange(546.07, 12.4);
    // X is padded to five digits before the point and has two after it. Y is rounded to a whole
    // number, so 12.4 gives 00012 and -12.6 gives -00013. The minus sign stands before the padding
    // and takes no digit's place.
    EXPECT_EQ(w->LblXValues.Caption(), "00546.07");
    EXPECT_EQ(w->LblYValues.Caption(), "00012");
    w->TChart1_OnCursorToolChange(-3.5, -12.6);
    EXPECT_EQ(w->LblXValues.Caption(), "-00003.50");
    EXPECT_EQ(w->LblYValues.Caption(), "-00013");
    w->TChart1_OnDblClick();
    for (auto* c : readout)
        EXPECT_FALSE(c->Visible()) << c->Name();

    // The middle button detaches the toolbar while it is down.
    w->TChart1_OnMouseDown(platform::chart::mbMiddle);
    EXPECT_EQ(w->TeeCommander1.Chart(), nullptr);
    w->TChart1_OnMouseUp(platform::chart::mbMiddle);
    EXPECT_EQ(w->TeeCommander1.Chart(), &w->TChart1);
    // Other buttons leave the toolbar attached: after a left press it still points to the chart.
    w->TChart1_OnMouseDown(platform::chart::mbLeft);
    EXPECT_EQ(w->TeeCommander1.Chart(), &w->TChart1);
}

// The cursor's readout lies over the chart's top and foot: the axes' tick
// labels and titles stay clear of it, in both languages and both modes.
TEST_F(ChartCommands, TheCursorsReadoutCoversNoTextOfTheAxes) {
    using Probe = platform::chart::detail::Probe;
    run({{400, 1}, {600, 50}});
    w->AutoScaleChart();
    w->Show();
    w->TChart1_OnDblClick();
    w->Label36.setCaption("nV / nA");
    const platform::forms::Control* readout[] = {&w->Label1[1], &w->LblXValues, &w->Label5[3],
                                                 &w->Label2[0], &w->LblYValues, &w->Label36};
    // Goes through the four combinations in one window, since the length of the titles depends on
    // the language and on the mode.
    for (int language : {0, 1})
        for (bool stability : {false, true}) {
            SCOPED_TRACE(std::to_string(language) + (stability ? ", stability" : ", scan"));
            language ? w->MnuEnglish_Click() : w->MnuChinese_Click();
            // Has to be set again in every pass, because run() below marks the chart as holding
            // unsaved data.
            w->BlnChartCleared = true; // the switch asks nothing
            (stability ? w->OptStabMeasurement : w->OptFreqMeasurement).setValue(true);
            // Makes sure the mode really changed, as otherwise one layout would be checked twice.
            ASSERT_EQ(w->TChart1.Axis(AxisKind::Bottom).Title() == "Sampling Counts", stability);
            // Large values with many digits, one of them negative, make the tick labels of both
            // axes wide.
            run({{0, -12345.5}, {20000, 99999}});
            w->AutoScaleChart();
            // Lets the pending drawing happen before the places of the texts are read.
            pump(0.05);
            for (AxisKind axis : {AxisKind::Bottom, AxisKind::Left}) {
                const auto a = Probe::axisText(w->TChart1, axis);
                for (const auto* c : readout) {
                    // A hidden control would cover nothing and the check would pass without
                    // meaning.
                    ASSERT_TRUE(c->Visible()) << c->Name();
                    // The control's position is turned into the chart's own coordinates, in which
                    // the text rectangle is given.
                    const int left = c->Left() - w->TChart1.Left();
                    const int top = c->Top() - w->TChart1.Top();
                    // Two rectangles are apart when one ends before the other begins, across or
                    // down. Touching edges count as apart: a label from 10 to 60 is clear of a
                    // text starting at 60.
                    const bool apart = left + c->Width() <= a.left || a.left + a.width <= left ||
                                       top + c->Height() <= a.top || a.top + a.height <= top;
                    EXPECT_TRUE(apart)
                        << c->Name() << " over the "
                        << (axis == AxisKind::Bottom ? "bottom" : "left") << " axis' texts";
                }
            }
        }
}

// On a real display, with the X server's pointer, without and then with the
// cursor shown (whose cross always lies under the pointer): a right click on
// a curve brings up the popup for that curve, its invert command turns that
// curve alone, and a click on the bottom axis' labels opens the range dialog.
TEST_F(ChartCommands, CurvePopupAndAxisClickReachTheUserAlsoWithTheCursorOnScreen) {
    if (!testing_support::onScreen()) GTEST_SKIP() << "needs an X display";
    using Probe = platform::chart::detail::Probe;
    using testing_support::serveUntil;
    // The two curves lie far apart, 10 to 30 and 60 to 80, so a click can hit one of them or the
    // free space between.
    run({{400, 10}, {500, 20}, {600, 30}});
    run({{400, 60}, {500, 70}, {600, 80}});
    w->AutoScaleChart();
    // The pointer is moved by a separate program, so the waits here have to follow real time.
    testing_support::RealClockScope realTime;
    w->Show();
    ASSERT_TRUE(testing_support::showExposed(w->TChart1.widget()));
    auto* popup = static_cast<QMenu*>(w->MnuPop.qtMenu());
    // Turns chart values into the xdotool arguments that move the pointer there, optionally some
    // pixels lower. With --sync xdotool waits for the move to be done before it goes on.
    auto at = [&](double x, double y, int down = 0) {
        const auto [px, py] = Probe::pixelAt(w->TChart1, x, y);
        const QPoint g = w->TChart1.widget()->mapToGlobal(QPoint(px, py + down));
        return std::vector<std::string>{"mousemove", "--sync", std::to_string(g.x()),
                                        std::to_string(g.y())};
    };
    // Joins the move and what follows into one xdotool call, so the click comes from the same
    // process right after the pointer has arrived.
    auto pointer = [](std::vector<std::string> move, std::vector<std::string> then) {
        move.insert(move.end(), then.begin(), then.end());
        return testing_support::Xdotool(move).finish();
    };
    for (bool cursorShown : {false, true}) {
        SCOPED_TRACE(cursorShown ? "cursor shown" : "no cursor");
        if (cursorShown) {
            // On the plot between the curves.
            ASSERT_TRUE(pointer(at(450, 45), {"click", "--repeat", "2", "--delay", "80", "1"}));
            ASSERT_TRUE(serveUntil([&] { return w->TChart1.Tools(0).Active(); }));
            EXPECT_TRUE(w->LblXValues.Visible());
        }
        // The curve to turn: the upper one first, then the lower one.
        const int curve = cursorShown ? 0 : 1;
        const double y = w->TChart1.Series(curve).YValues().Value(1);
        const double other = w->TChart1.Series(1 - curve).YValues().Value(1);
        // Preset to the wrong curve, so the check below passes just if the right click itself
        // chose the target.
        w->IntPopSeries = 1 - curve;
        // The short sleep gives the chart time to handle the pointer's move before the button goes
        // down.
        ASSERT_TRUE(pointer(at(500, y), {"sleep", "0.2", "click", "3"}));
        ASSERT_TRUE(serveUntil([&] { return popup->isVisible(); }));
        EXPECT_EQ(w->IntPopSeries, curve);
        QAction* invert = nullptr;
        // Looks the command up by its Chinese caption, so the window has to be in Chinese here.
        for (QAction* a : popup->actions())
            if (a->isVisible() && a->text() == "翻转曲线") invert = a;
        ASSERT_NE(invert, nullptr);
        // The entry's rectangle is relative to the popup, while xdotool needs a position on the
        // screen.
        const QPoint item = popup->mapToGlobal(popup->actionGeometry(invert).center());
        ASSERT_TRUE(
            pointer({"mousemove", "--sync", std::to_string(item.x()), std::to_string(item.y())},
                    {"click", "1"}));
        ASSERT_TRUE(serveUntil([&] { return !popup->isVisible(); }));
        // The result of this wait is not used: if the value does not turn in time, the comparison
        // below fails and shows what it is.
        serveUntil([&] { return w->TChart1.Series(curve).YValues().Value(1) == -y; }, 2);
        EXPECT_EQ(w->TChart1.Series(curve).YValues().Value(1), -y);
        EXPECT_EQ(w->TChart1.Series(1 - curve).YValues().Value(1), other);

        // Just below the bottom axis' line, among its tick labels.
        ASSERT_TRUE(pointer(at(500, w->TChart1.Axis(AxisKind::Left).Minimum(), 8),
                            {"sleep", "0.2", "click", "1"}));
        EXPECT_TRUE(serveUntil([&] { return FrmChartXYRangeRef().loaded(); }));
        // Closes the dialog again, so that the second round has to open it by its own click.
        if (FrmChartXYRangeRef().loaded()) FrmChartXYRangeRef().unload();
    }
    w->Hide();
}

// Selecting a channel option enables its own buttons, also from code.
TEST_F(ChartCommands, ChannelOptionsEnableTheirButtons) {
    // Going to ratio, to single and back makes each option take over from the other, so enabling
    // and disabling are both seen.
    for (bool ratio : {true, false, true}) {
        (ratio ? w->OptRatioMethod : w->OptSingleChannel).setValue(true);
        EXPECT_EQ(w->OptRatioMethodAB.Enabled(), ratio);
        EXPECT_EQ(w->OptRatioMethodBA.Enabled(), ratio);
        EXPECT_EQ(w->OptSingleChannelA.Enabled(), !ratio);
        EXPECT_EQ(w->OptSingleChannelB.Enabled(), !ratio);
    }
}

TEST_F(ChartCommands, RangeDialogShowsTheAxesAndSetsThemOnlyFromFourNumbers) {
    w->TChart1.Axis(AxisKind::Left).SetMinMax(-100, 100);
    w->TChart1.Axis(AxisKind::Bottom).SetMinMax(200, 650);
    w->CmdXYRange_Click();
    auto& d = FrmChartXYRangeRef()();
    EXPECT_TRUE(Module().BlnXYRangeOpen);
    // The Y boxes show whole numbers padded to five digits, the X boxes add two decimals.
    EXPECT_EQ(d.txtMinY.Text(), "-00100");
    EXPECT_EQ(d.txtMaxY.Text(), "00100");
    EXPECT_EQ(d.txtMinX.Text(), "00200.00");
    EXPECT_EQ(d.txtMaxX.Text(), "00650.00");
    // A box that is no number: said, the focus on it, nothing set.
    d.txtMaxY.setText("abc");
    d.CmdOK.click();
    EXPECT_EQ(boxes_->prompts(), Lines{"请输入数字！"});
    EXPECT_TRUE(FrmChartXYRangeRef().loaded());
    EXPECT_EQ(range(AxisKind::Left), std::make_pair(-100.0, 100.0));
    // A minimum above the maximum goes to the chart as typed.
    d.txtMinX.setText("300");
    // A comma is taken as the decimal point and blanks around a number are ignored, so these boxes
    // give 250.5 and -5.
    d.txtMaxX.setText("250,5");
    d.txtMinY.setText(" -5 ");
    d.txtMaxY.setText("12.5");
    d.CmdOK.click();
    EXPECT_FALSE(FrmChartXYRangeRef().loaded());
    EXPECT_FALSE(Module().BlnXYRangeOpen);
    EXPECT_EQ(range(AxisKind::Left), std::make_pair(-5.0, 12.5));
    const auto b = range(AxisKind::Bottom);
    // The test does not fix which end the chart reports first for a reversed range, so it compares
    // the smaller and the larger value.
    EXPECT_EQ(std::min(b.first, b.second), 250.5);
    EXPECT_EQ(std::max(b.first, b.second), 300);
    // Cancel leaves the axes.
    w->TChart1.OnClickAxis(AxisKind::Left, platform::chart::mbLeft, 0, 0, 0);
    ASSERT_TRUE(FrmChartXYRangeRef().loaded());
    FrmChartXYRangeRef()().txtMinY.setText("1");
    FrmChartXYRangeRef()().CmdCancel.click();
    EXPECT_EQ(range(AxisKind::Left), std::make_pair(-5.0, 12.5));
}

TEST_F(ChartCommands, OpenDialogsFollowTheLanguageInTheirOrder) {
    w->CmdXYRange_Click();
    w->CmdSeriesVis_Click();
    // The list box works on the window's own chart, so it lists that chart's curves.
    EXPECT_EQ(FrmChartSeriesVisRef()().TeeListBox1.Chart(), &w->TChart1);
    EXPECT_EQ(FrmChartSeriesVisRef()().Caption(), "各曲线显示与隐藏/曲线颜色设置");
    w->MnuEnglish_Click();
    EXPECT_EQ(FrmChartXYRangeRef()().Caption(), "Range");
    EXPECT_EQ(FrmChartXYRangeRef()().CmdCancel.Caption(), "Cancel");
    EXPECT_EQ(FrmChartSeriesVisRef()().Caption(), "Show/Hide Curve");
    FrmChartSeriesVisRef().unload();
    EXPECT_FALSE(Module().BlnSeriesVisOpen);
    // One dialog is closed and one is open at this switch. The closed one must not be loaded again
    // just to get its new caption.
    w->MnuChinese_Click();
    EXPECT_FALSE(FrmChartSeriesVisRef().loaded());
    EXPECT_EQ(FrmChartXYRangeRef()().Caption(), "更改图表显示区域");
}

// A steady signal: every reading of a run the same. Its curve is drawn
// inside both axes, with room around it, however large the value.
class SteadySignal : public testing_support::ScanTest {
protected:
    // Every drawn point of the series lies inside the drawn ranges, off the
    // left axis' ends.
    void expectInSight(int series) {
        using Probe = platform::chart::detail::Probe;
        // Uses the ranges and points as drawn, not the axis settings, so a range that was set but
        // has not reached the drawing is noticed.
        const auto bottom = Probe::drawnRange(w->TChart1, AxisKind::Bottom);
        const auto left = Probe::drawnRange(w->TChart1, AxisKind::Left);
        const auto drawn = Probe::drawnPoints(w->TChart1, series);
        // Without points the loop would check nothing and pass.
        ASSERT_FALSE(drawn.empty());
        for (auto [x, y] : drawn) {
            EXPECT_LE(bottom.first, x);
            EXPECT_GE(bottom.second, x);
            // The curve has to keep a twentieth of the axis' height from either end. A steady 1234
            // scaled to 1110.6..1357.4 gives a margin of 12.34, and the curve runs through the
            // middle.
            const double margin = (left.second - left.first) * 0.05;
            EXPECT_LT(left.first + margin, y);
            EXPECT_GT(left.second - margin, y);
        }
    }
};

TEST_F(SteadySignal, AStabilityRunOrAScanOfEqualValuesIsDrawnInsideTheAxes) {
    w->Show();
    // The values cover a positive, a negative, a large and a zero signal. The first three lie
    // outside the -100..100 set below, so they come into sight just if the run adjusts the axis.
    for (long sample : {1234L, -250L, 32767L, 0L}) {
        SCOPED_TRACE(sample);
        unit->setSample(sample);
        // Sends the run to series 0, the one checked afterwards, whatever the previous pass left
        // in the index.
        w->LngSeriesIndex = 0;
        w->TChart1.Axis(AxisKind::Left).SetMinMax(-100, 100);
        w->CmdStability.setValue(true);
        ASSERT_TRUE(pumpUntil([&] { return w->TChart1.Series(0).Count() >= 3; }, 20));
        // Setting the button a second time stops the run that the first setting started. The wait
        // between them asks for at least three readings, as more may arrive before it looks.
        w->CmdStability.setValue(true);
        pump(0.05);
        expectInSight(0);

        w->LngSeriesIndex = 0;
        w->TChart1.Axis(AxisKind::Left).SetMinMax(-100, 100);
        w->CmdSamplingStart.setValue(true);
        // The scan is finished when the call returns. Exactly three points, although the stability
        // run left at least that many in this series, show that the scan begins with an empty one.
        ASSERT_EQ(w->TChart1.Series(0).Count(), 3);
        pump(0.05);
        expectInSight(0);
    }
}

} // namespace
