// Scans: the point list, the collectors' readings in the chart's unit, the
// approach, the grating loop with its stored rows, stops, refusals, the lamp
// and exit-port rules, and the unit's replies that are no reading.
#include "LostLink.h"
#include "sim/AcquisitionUnit.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/ScanFixture.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/VbError.h"

#include <gtest/gtest.h>

using namespace moravel;
using testing_support::FakeLockIn;
using testing_support::ScanTest;

// Runs sampling scans on the spectrograph form against simulated instruments and checks what they
// leave in the chart, the message boxes, System.ini and the command trace. Most tests arrange a
// collector and the grating rows, press CmdSamplingStart and read the results straight afterwards,
// because the press comes back only when the run is over. Whatever has to happen in the middle of
// a run is therefore set up beforehand, through RunAfter, a sample source or the box hook. The
// rows of a table share one form and the Module() settings, so each loop puts back the series
// index, boxes or settings that its checks rely on.
TEST(ScanPoints, RunningSumEndingExactlyAtTheEnd) {
    struct Case {
        double s, e, d;
        std::size_t count;
        double beforeLast;
    } cases[] = {
        {200, 650, 10, 46, 640},
        {200, 655, 10, 47, 650},
        // Whole but for the rounding of decimal fractions: no point a hair
        // from the one before.
        {546, 547.1, 0.1, 12, 547.0},
        {200, 204.9, 0.7, 8, 204.2},
        // A shorter last step.
        {200, 204.9, 1, 6, 204},
    };
    // 200 to 655 by 10 gives the 46 points 200 to 650 and then 655 itself, 47 in all with a last
    // step of 5. 546 to 547.1 by 0.1 is eleven steps and twelve points; a sum that fell just short
    // of 547.1 would otherwise add a thirteenth.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.e) + " by " + std::to_string(c.d));
        const auto w = FrmSpectrograph::ScanPoints(c.s, c.e, c.d);
        ASSERT_EQ(w.size(), c.count);
        // Both ends are compared exactly: the last point has to be the end as given, not the sum
        // that came close to it. Only the point before it, a product of repeated addition, gets a
        // tolerance.
        EXPECT_EQ(w.front(), c.s);
        EXPECT_EQ(w.back(), c.e);
        EXPECT_NEAR(w[w.size() - 2], c.beforeLast, 1e-9);
        // No point a hair from the one before.
        for (std::size_t k = 1; k < w.size(); ++k)
            EXPECT_GT(w[k] - w[k - 1], c.d / 10) << k;
    }
    try {
        // FAIL records the failure and returns without throwing, so the catch below cannot swallow
        // it.
        FrmSpectrograph::ScanPoints(200, 650, 0);
        FAIL() << "an interval of 0 raises";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::DivisionByZero);
    }
    // 450 nm in steps of 1e-6 would be 450 million points. The request has to raise as well, but
    // which error number it carries is left open.
    EXPECT_THROW(FrmSpectrograph::ScanPoints(200, 650, 1e-6), platform::VbError);
}

// Each row goes through the fixture's three points 500, 510 and 520. The readings show the scaling
// into the chart's unit: 0.25 becomes 250 mV, 0.5e-9 becomes 0.5 nA and 2e-9 becomes 2, while the
// unit's counts and the Tessaro's 0.75 are plotted as they come.
TEST_F(ScanTest, EveryCollectorGivesItsPointInTheChartsUnit) {
    // Written before the first run and left in place for every row; only the Tessaro row expects
    // µA in its title and label.
    writeFile("System.ini", "[SenI]\nText=10µA\n");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        double a;
        std::optional<double> b; // ratio mode's second series
        const char* title;
        const char* label36;
    } cases[] = {
        {"unit on its own port, single",
         [&] {
             onItsOwnPort();
             unit->setSample(32767);
         },
         32767, std::nullopt, "Signal value", "nV"},
        {"unit behind the link, ratio",
         [&] {
             ratio();
             unit->setSample(5, -1);
         },
         5, -1.0, "Signal value", "nV"},
        {"dual-channel lock-in, voltage",
         [&] {
             Module().IntCollecterSet = 1;
             dual->inputType = 0;
             dual->value = 0.25;
         },
         250, std::nullopt, "Voltage(mV)", "nV"},
        {"single-channel lock-in, current",
         [&] {
             Module().IntCollecterSet = 2;
             single->inputType = 2;
             single->value = 0.5e-9;
         },
         0.5, std::nullopt, "Current(nA)", "nV"},
        {"Pellamy",
         [&] {
             Module().IntCollecterSet = 3;
             pellamy->result = 2e-9;
         },
         2, std::nullopt, "Signal value(nV/fA)", "nV"},
        {"Tessaro, current input",
         [&] {
             Module().IntCollecterSet = 4;
             tessaro->imode = "1";
             tessaro->result = 0.75;
         },
         0.75, std::nullopt, "CurrentµA", "µA"},
    };
    Module().IntLanguageMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row plots into series 0 again, so the count of 3 below also requires that the
        // previous row's points are gone.
        w->LngSeriesIndex = 0;
        // Starting from nV in every row shows both that the Tessaro run changes the label and that
        // the other collectors leave it alone.
        w->Label36.setCaption("nV");
        c.arrange();
        boxes_->clear();

        w->CmdSamplingStart.setValue(true);

        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Sampling scan completed."});
        const auto p = points(0);
        ASSERT_EQ(p.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k].first, 500 + 10 * k, 1e-9);
            EXPECT_NEAR(p[k].second, c.a, 1e-9);
        }
        // In ratio mode one reading yields two values, the second of which goes into the next
        // series at the same wavelength.
        if (c.b) {
            const auto pb = points(1);
            ASSERT_EQ(pb.size(), 3u);
            EXPECT_EQ(pb[2], std::make_pair(520.0, *c.b));
        }
        // The index moves on by the number of series the run used, so the next run cannot land in
        // this one's second curve.
        EXPECT_EQ(w->LngSeriesIndex, c.b ? 2 : 1);
        EXPECT_EQ(leftTitle(), c.title);
        EXPECT_EQ(w->Label36.Caption(), c.label36);
        EXPECT_FALSE(w->BlnSampling);
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_TRUE(w->CmdSamplingStart.Enabled());
        // Back to the fixture's unit behind the link, single channel.
        Module().IntCollecterSet = 0;
        // Ratio mode is held on two sides, in StrDAParams[5] and in the unit's own mode string.
        // Both are reset together, or the next row would start with program and unit disagreeing.
        Module().IntDASerial = 0;
        Module().StrDAParams[5] = "0";
        unit->settings().mode = "0000000";
    }
}

TEST_F(ScanTest, TheFirstPointIsApproachedFromBelowAtFullSpeed) {
    // Any speed other than 255 will do; it lets the trace tell the approach from the ordinary
    // steps.
    w->LngCurrentSpeed = 40;
    w->CmdSamplingStart.setValue(true);
    // Keeps speeds whole and readings as they are but strips the position from each move, so the
    // order of commands can be compared without knowing any motor position.
    std::vector<std::string> shape;
    for (const auto& l : lines())
        if (l.rfind("V", 0) == 0 || l == "I" || l.rfind("B", 0) == 0)
            shape.push_back(l[0] == 'B' ? "B" : l);
    // The first two moves go out at 255: down below the first point, then up to it. The scan speed
    // returns only after the first reading and is sent again before each further move.
    EXPECT_EQ(shape,
              (std::vector<std::string>{"V255", "B", "B", "I", "V40", "B", "I", "V40", "B", "I"}));
    // The approach went to 100 nm below the first point.
    std::vector<std::string> moves;
    for (const auto& l : lines())
        if (l.rfind("B", 0) == 0) moves.push_back(l);
    // The first point is 500, so the approach goes to 400. It is turned into a position with
    // grating 1's own conversion, the same one that the trace has to match.
    double first = 400;
    EXPECT_EQ(moves[0], "B" + std::to_string(w->WaveLenghToPos(1, first)));
}

// With the end at 655, grating 1 stops at 650 because 660 would pass the end, giving 46 points;
// gratings 2 and 3 add 655 as a shorter last step, giving 47. The difference between the gratings
// is part of the expected behaviour, so a change that unifies them breaks the rows here.
TEST_F(ScanTest, EachGratingScansItsRowAndStoresIt) {
    struct Case {
        int grating;
        const char* end;
        std::size_t count;
        double last;
    } cases[] = {
        {1, "650", 46, 650},
        // Grating 1 ends where a further interval would pass the end.
        {1, "655", 46, 650},
        {2, "650", 46, 650},
        {2, "655", 47, 655},
        {3, "655", 47, 655},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grating) + " to " + c.end);
        setRow(c.grating, "200", c.end, "10");
        w->CboSelectGs.setText(std::to_string(c.grating));
        w->LngSeriesIndex = 0;
        boxes_->clear();

        w->CmdSamplingStart.setValue(true);

        // The language is not set here, unlike in the tests that expect English boxes, so the
        // fixture's Chinese text appears.
        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"扫描采样结束!!!"});
        const auto x = xs(0);
        ASSERT_EQ(x.size(), c.count);
        EXPECT_EQ(x.front(), 200);
        EXPECT_NEAR(x.back(), c.last, 1e-9);
        EXPECT_EQ(mono->state().currentGrating, c.grating);
        const std::string n = std::to_string(c.grating);
        // The row is stored as it was typed, not as it was scanned: End1 reads 655 even when
        // grating 1's last point was 650.
        EXPECT_EQ(ReadIni("ScanSet", "Start" + n, "System.ini"), "200");
        EXPECT_EQ(ReadIni("ScanSet", "End" + n, "System.ini"), c.end);
        EXPECT_EQ(ReadIni("ScanSet", "Interval" + n, "System.ini"), "10");
    }
}

TEST_F(ScanTest, AStopInGratingOneEndsTheRunAndTheNextRunScansEveryGrating) {
    for (int g : {1, 2, 3})
        setRow(g, "500", "520", "10");
    // Each digit names a grating and the digits are scanned in order, so a stop during the 1 has
    // to keep 2 and 3 from starting.
    w->CboSelectGs.setText("123");
    bool busyAfterStop = false;
    bool lockedAfterStop = false;
    // The count n starts at 0, so n == 1 is the second point's reading. RunAfter(0) puts the press
    // off until the program is back in its wait for the reply, instead of pressing from within the
    // simulator's callback.
    unit->setSampleSource([&](int n) {
        if (n == 1)
            platform::RunAfter(0, [&] {
                w->CmdSamplingStop.setValue(true);
                // Taken right after the press, while the reply is still outstanding. After the run
                // these states are gone, so they have to be caught here.
                busyAfterStop = w->Busy();
                lockedAfterStop = !w->CmdRun.Enabled();
            });
        return std::make_pair(static_cast<long>(n), 0L);
    });

    w->CmdSamplingStart.setValue(true);

    // The stop met grating 1's reading wait: that point is not added.
    EXPECT_EQ(xs(0), (std::vector<double>{500}));
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"扫描采样结束!!!"});
    // A row is stored when its grating's turn comes. Grating 1 was begun and has its end on file
    // although it was cut short; grating 2 was not, and its key is still empty.
    EXPECT_EQ(ReadIni("ScanSet", "End1", "System.ini"), "520");
    EXPECT_EQ(ReadIni("ScanSet", "End2", "System.ini"), "");
    // The cut-short curve keeps its series, so the next run starts at 1.
    EXPECT_EQ(w->LngSeriesIndex, 1);
    // The exchange under way kept the link and the window until the run ended.
    EXPECT_TRUE(busyAfterStop);
    EXPECT_TRUE(lockedAfterStop);
    EXPECT_TRUE(w->CmdRun.Enabled());
    // If the flag outlived the run, the next start would meet it and stop too.
    EXPECT_FALSE(Module().BlnStopScan);

    // The source refers to this test's locals and would go on counting; the second run is to be an
    // ordinary one.
    unit->setSampleSource(nullptr);
    boxes_->clear();
    w->CmdSamplingStart.setValue(true);

    // Three gratings fill series 1 to 3, after the stopped run's curve in series 0, and leave the
    // index at 4.
    for (int s : {1, 2, 3})
        EXPECT_EQ(xs(s).size(), 3u) << s;
    EXPECT_EQ(w->LngSeriesIndex, 4);
    EXPECT_EQ(mono->state().currentGrating, 3);
    EXPECT_EQ(ReadIni("ScanSet", "End3", "System.ini"), "520");
}

TEST_F(ScanTest, AStopDuringTheSettleWaitTakesNoReading) {
    w->TxtDelay.setText("50000"); // three waits of 50 s at the first point
    const double t0 = now();
    // The stop at 60 s comes after the first 50 s wait and before the last of the three has run
    // out at 150 s.
    platform::RunAfter(60, [&] { w->CmdSamplingStop.setValue(true); });

    w->CmdSamplingStart.setValue(true);

    EXPECT_EQ(unit->readings(), 0);
    EXPECT_TRUE(xs(0).empty());
    EXPECT_FALSE(Module().BlnStopScan);
    // The bound leaves room for the three waits to run their full 150 s. One more wait, at a
    // second point, would bring the total to 200 s.
    EXPECT_LT(now() - t0, 160);
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"扫描采样结束!!!"});
}

// From 32768 up, 65536 is taken off once: 32768 becomes -32768 and 100000 becomes 34464. 100000 is
// still a value, 100001 is not. The sample with N and CR is 78 + 128 * 13 = 1742, whose two
// base-128 digits are those characters.
TEST_F(ScanTest, RepliesOfTheUnitThatAreNoReading) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<double> values;
        std::vector<std::string> boxes;
    } cases[] = {
        {"32768 folds",
         [&] { unit->setSample(32768); },
         {-32768, -32768, -32768},
         {"Sampling scan completed."}},
        {"100000 folds",
         [&] { unit->setSample(100000); },
         {34464, 34464, 34464},
         {"Sampling scan completed."}},
        {"above 100000 aborts the grating",
         [&] { unit->setSample(100001); },
         {},
         {"The sampling value get from Kovrin is greater than 100000. The sampling is aborted.",
          "Sampling scan completed."}},
        // "N" CR at the start of a sample is no end of the reply.
        {"N CR in the sample",
         [&] { unit->setSample('N' + 128 * 13); },
         {'N' + 128 * 13, 'N' + 128 * 13, 'N' + 128 * 13},
         {"Sampling scan completed."}},
        {"an error code",
         [&] { unit->addFault("I", sim::UnitFault::answer("E02\r")); },
         {},
         {"Abnormal exit."}},
        {"no reply", [&] { unit->addFault("I", sim::UnitFault::mute()); }, {}, {"Abnormal exit."}},
        {"a cut reply",
         [&] { unit->addFault("I", sim::UnitFault::cut(2)); },
         {},
         {"Abnormal exit."}},
    };
    Module().IntLanguageMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fault added for one row must not still be waiting in the next, so the faults go before
        // arrange adds its own.
        unit->clearFaults();
        c.arrange();
        w->LngSeriesIndex = 0;
        boxes_->clear();

        w->CmdSamplingStart.setValue(true);

        std::vector<double> y;
        for (const auto& p : points(0))
            y.push_back(p.second);
        // An empty list means that the first bad reply already kept its point out of the chart.
        EXPECT_EQ(y, c.values);
        // The order of the boxes counts. A value above 100000 gives its own message and then the
        // ordinary end, while a reply that cannot be read ends the run with the single
        // abnormal-exit box.
        EXPECT_EQ(boxes_->prompts(), c.boxes);
        EXPECT_FALSE(w->BlnSampling);
        EXPECT_FALSE(w->BlnBusy);
    }
}

// 8888 is the value with which a control reports failure, in the input type or in the reading. It
// has to be caught before scaling: in millivolts it would be 8888000 and look like a measurement.
// Such points are left out and the run carries on to its normal end.
TEST_F(ScanTest, PointsWithoutAReadingAreNotPlotted) {
    struct Case {
        const char* what;
        int kind;
        std::function<void()> arrange;
    } cases[] = {
        {"no collector", -1, [] {}},
        {"lock-in busy", 1, [&] { dual->inputType = 8888; }},
        {"lock-in silent", 1,
         [&] {
             // The row before left 8888 in the input type. A valid type is put back so that only
             // the reading can be the cause here.
             dual->inputType = 0;
             dual->value = 8888;
         }},
        {"single-channel lock-in busy", 2, [&] { single->inputType = 8888; }},
        {"single-channel lock-in silent", 2,
         [&] {
             single->inputType = 2;
             single->value = 8888;
         }},
        // A refused reading is the controls' failure value, before any scale.
        {"Pellamy refused", 3, [&] { pellamy->result = 8888; }},
        {"Tessaro refused", 4, [&] { tessaro->result = 8888; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Module().IntCollecterSet = c.kind;
        c.arrange();
        w->LngSeriesIndex = 0;
        boxes_->clear();
        mono->clearTrace();

        w->CmdSamplingStart.setValue(true);

        EXPECT_TRUE(points(0).empty());
        // Readings that fail this way are no error of the run, so the box is the ordinary one for
        // its end.
        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"扫描采样结束!!!"});
        // Neither a failed lock-in reading nor a run without a collector may fall back on asking
        // the unit.
        EXPECT_EQ(countSent("I"), 0);
        // The turret still visited every point.
        EXPECT_NEAR(w->DblCurrentWaveL, 520, 0.02);
    }
}

// Each row spoils one condition and leaves the others good, so the box names the check that
// refused. The connection checks refuse before anything is sent over the link; a bad row is
// refused later, and the trace is then not empty.
TEST_F(ScanTest, RefusedStartsLeaveEverythingAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> boxes;
        bool linkTouched; // the refusal's end reads the position back
    } cases[] = {
        {"demo mode",
         [] { Module().BlnSpecConnected = false; },
         {"Can't use this function in demo mode."},
         false},
        {"unit behind the link not connected",
         [] { Module().BlnDAConnected = false; },
         {"Can't enable this function due to the failure of connection to Kovrin."},
         false},
        {"lock-in not connected",
         [&] {
             Module().IntCollecterSet = 1;
             dual->connected = false;
         },
         {"Can't enable this function due to the failure of connection to Arvenil."},
         false},
        {"a row too short",
         [&] { setRow(1, "200", "210", "10"); },
         {"The data is not correct. Please confirm."},
         true},
        {"an unchosen row unreadable",
         [&] {
             // Only grating 2 is chosen and its row is good. The text in row 3 refuses the start
             // all the same, so the check covers rows that would not be scanned.
             w->CboSelectGs.setText("2");
             setRow(3, "abc", "650", "5");
         },
         {"The data is not correct. Please confirm."},
         true},
        {"an exchange outstanding", [&] { w->BlnBusy = true; }, {}, false},
    };
    Module().IntLanguageMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All conditions are made good again before arrange breaks one; otherwise an earlier row's
        // refusal would hide the later ones.
        Module().BlnSpecConnected = true;
        Module().BlnDAConnected = true;
        Module().IntCollecterSet = 0;
        dual->connected = true;
        w->BlnBusy = false;
        w->CboSelectGs.setText("1");
        for (int g : {1, 2, 3})
            setRow(g, "500", "520", "10");
        c.arrange();
        // Read after arrange because the last row sets it on purpose. A refused start must not
        // clear the flag of an exchange that belongs to someone else.
        const bool busy = w->BlnBusy;
        boxes_->clear();
        mono->clearTrace();

        w->CmdSamplingStart.setValue(true);

        EXPECT_EQ(boxes_->prompts(), c.boxes);
        // The trace was cleared after arrange, so whatever is in it came from the refused start.
        EXPECT_EQ(!lines().empty(), c.linkTouched);
        EXPECT_EQ(countSent("I"), 0);
        EXPECT_EQ(w->BlnBusy, busy);
        EXPECT_FALSE(w->BlnSampling);
        EXPECT_TRUE(w->TeeCommander1.Enabled());
    }
}

// An interval of 0 fails before the first point. In "1.5" the characters are taken one at a time:
// the 1 scans its three points, then the dot fails, and those three points stay in the chart.
TEST_F(ScanTest, RunTimeFailuresEndTheRunWithAnAbnormalExit) {
    struct Case {
        const char* what;
        const char* set;
        const char* interval;
        std::size_t points;
    } cases[] = {
        {"interval 0", "1", "0", 0},
        {"a grating set that is no digit", "1.5", "10", 3},
    };
    Module().IntLanguageMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->CboSelectGs.setText(c.set);
        setRow(1, "500", "520", c.interval);
        w->LngSeriesIndex = 0;
        // Cleared by hand because a run may fail before it gets to its series; the count below
        // then belongs to this run only.
        w->TChart1.Series(0).Clear();
        boxes_->clear();

        w->CmdSamplingStart.setValue(true);

        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Abnormal exit."});
        EXPECT_EQ(points(0).size(), c.points);
        EXPECT_FALSE(w->BlnSampling);
        EXPECT_TRUE(w->CmdSamplingStart.Enabled());
    }
}

// The link goes away in the middle of a run: the run ends with its one box,
// its clock stops, and the window is unlocked, although every exchange of the
// run's end fails too.
TEST_F(ScanTest, ALinkLostMidRunEndsItWithOneBoxAndStopsTheClock) {
    // The first reading gets through and is plotted; the link goes at the second, hence the single
    // point expected below.
    auto link = testing_support::loseLinkAtReading(w->MSComm1, 1, mono, 2);
    // Three waits of 1.5 s hold the run at its first point for 4.5 s, so the look at the clock
    // after 3.5 s falls within the run.
    w->TxtDelay.setText("1500");
    Module().IntLanguageMode = 1;
    std::string runningClock;
    platform::RunAfter(3.5, [&] { runningClock = w->Label44.Caption(); });

    w->CmdSamplingStart.setValue(true);

    EXPECT_TRUE(link->lost);
    // The clock ran while the run did.
    EXPECT_TRUE(runningClock == "00:00:03" || runningClock == "00:00:02") << runningClock;
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Abnormal exit."});
    EXPECT_EQ(points(0).size(), 1u);
    EXPECT_FALSE(w->Timer3.Enabled());
    const std::string stoppedAt = w->Label44.Caption();
    // Five more seconds give a clock that was still running time to change its label.
    pump(5);
    EXPECT_EQ(w->Label44.Caption(), stoppedAt);
    EXPECT_FALSE(w->BlnSampling);
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_TRUE(w->CmdSamplingStart.Enabled());
    EXPECT_TRUE(w->TeeCommander1.Enabled());
}

// The stop buttons on a link that has gone away: no stop command can go out,
// and the stop still ends the run's clock and unlocks the window.
TEST_F(ScanTest, TheStopButtonsStopAlsoOnALostLink) {
    // The link is lost from the beginning here; no scan is started, and the loop sets up the state
    // of a running one by hand.
    testing_support::loseLinkAtReading(w->MSComm1, 1, mono, 0);
    for (CommandButton* stop : {&w->CmdStopTop, &w->CmdStop}) {
        // As a run leaves the window: locked, its stop buttons enabled.
        w->EnableTrueOrFalse(false);
        stop->setEnabled(true);
        w->Timer3.setEnabled(true);
        // Nothing will ever answer to clear this flag, so the stop has to do it itself.
        w->BlnBusy = true;
        Module().BlnStopScan = false;

        stop->setValue(true);

        EXPECT_TRUE(Module().BlnStopScan);
        EXPECT_TRUE(w->BlnScanCancelled);
        EXPECT_FALSE(w->Timer3.Enabled());
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_TRUE(w->CmdSamplingStart.Enabled());
        // The failure to send the stop command must stay silent.
        EXPECT_TRUE(boxes_->shown.empty());
    }
}

TEST_F(ScanTest, LampFollowsTheScanAcrossTheSwitchingWavelength) {
    // Eleven points, of which 350 is the sixth. The switch at 350 therefore has to come when five
    // readings have been taken.
    setRow(1, "300", "400", "10");
    light->switchWaveLen = 350;
    // Where in the scan each switch came: the readings taken before it.
    light->currentWavelength = [&] { return static_cast<double>(unit->readings()); };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        light->autoSwitch = on;
        light->calls.clear();
        light->switchedAtWavelength.clear();
        mono->clearTrace();

        w->CmdSamplingStart.setValue(true);

        // Other calls to the lamp are dropped. The index into switches is used for
        // switchedAtWavelength too, so that list must hold one entry for each switch.
        std::vector<std::string> switches;
        for (const auto& c : light->calls)
            if (c.rfind("SwitchTo", 0) == 0) switches.push_back(c);
        if (!on) {
            EXPECT_TRUE(switches.empty());
            continue;
        }
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(switches.front(), "SwitchToDemLamp");
        // Zero readings: the lamp for the short wavelengths is chosen before the first point is
        // measured.
        EXPECT_EQ(light->switchedAtWavelength.front(), 0);
        // The first point at or above 350 switches to tungsten before its
        // reading (the sixth).
        bool tungstenAt350 = false;
        // Looks for one matching switch rather than counting them, so a repeated switch to the
        // lamp already in use does not matter.
        for (std::size_t i = 0; i < switches.size(); ++i)
            tungstenAt350 = tungstenAt350 || (switches[i] == "SwitchToTungstenLamp" &&
                                              light->switchedAtWavelength[i] == 5);
        EXPECT_TRUE(tungstenAt350);
        EXPECT_EQ(xs(0).size(), 11u);
        unit->clearTrace();
    }
}

TEST_F(ScanTest, ExitBandShowsTheBoxAndTheRunNeverEndsWithItUp) {
    // The switching wavelength of 505 reaches 10 to either side. A run to 530 leaves the band
    // before it ends; a run to 510 ends inside it, with the box still up at its last point.
    w->IntDoubleOutStype = 1;
    for (CheckBox* c : {&w->ChkElectricDoubleOut, &w->ChkSwitchWL}) {
        // Set again for each box, so that neither setValue is handled as a click by the user.
        w->BlnIgnoreClick = true;
        c->setValue(1);
    }
    w->TxtMirrorWL.setText("505"); // the band is 495 to 515
    struct Case {
        const char* end;
        bool boxAtTheEnd;
    } cases[] = {{"530", false}, {"510", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        setRow(1, "480", c.end, "10");
        bool boxUp = false;
        std::string caption;
        bool startEnabled = false;
        // The hook runs while the closing message is on screen, the one moment at which the
        // waiting box and the lock can be seen together.
        boxes_->onShow = [&](const platform::MsgBoxRecord&) {
            // loaded() is asked first, so that looking for the form does not itself bring it into
            // being.
            boxUp = FrmWaitingRef().loaded() && FrmWaitingRef()().Visible();
            if (boxUp) caption = FrmWaitingRef()().Label1.Caption();
            startEnabled = w->CmdSamplingStart.Enabled();
        };

        w->CmdSamplingStart.setValue(true);

        EXPECT_EQ(boxUp, c.boxAtTheEnd);
        if (c.boxAtTheEnd) {
            EXPECT_EQ(caption, "     正转换出口，请稍等");
            EXPECT_FALSE(startEnabled);
        } else {
            EXPECT_TRUE(startEnabled);
        }
        // Whether or not the box was up at the closing message, it is gone once the run returns.
        EXPECT_FALSE(FrmWaitingRef().loaded());
        // The hook refers to locals of this pass and must not outlive them.
        boxes_->onShow = nullptr;
    }
}

// A set made of the digits 1 to 3 enables just the rows it names. "14" contains a digit without a
// grating, and then all three rows are enabled.
TEST_F(ScanTest, TheGratingSetEnablesItsRows) {
    struct Case {
        const char* set;
        std::array<bool, 3> enabled;
    } cases[] = {
        {"1", {true, false, false}}, {"2", {false, true, false}}, {"3", {false, false, true}},
        {"12", {true, true, false}}, {"13", {true, false, true}}, {"23", {false, true, true}},
        {"123", {true, true, true}}, {"14", {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        w->CboSelectGs.Clear();
        w->CboSelectGs.AddItem(c.set);
        // The set is picked from the list here, since it is the choice itself that has to switch
        // the rows.
        w->CboSelectGs.setListIndex(0);
        ControlArray<TextBox>* rows[] = {&w->TxtSamp1, &w->TxtSamp2, &w->TxtSamp3};
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ((*rows[r])[i].Enabled(), c.enabled[r]) << r << i;
            EXPECT_EQ(w->Label5[r].Enabled(), c.enabled[r]);
            EXPECT_EQ(w->Label6[r].Enabled(), c.enabled[r]);
        }
    }
}

TEST_F(ScanTest, AcrossMidnightTheClockAndTheSettleWaitsKeepCounting) {
    // Two seconds before midnight; the first point's three settle waits of
    // 1.5 s end after it.
    auto late = std::make_shared<platform::VirtualClock>(86400.0 - 2);
    // Installed before RunAfter and t0, so that the callback and the start time both belong to the
    // new clock.
    platform::setClock(late);
    w->TxtDelay.setText("1500");
    std::string shownAt5;
    // 5.5 s after the start is 3.5 s past midnight. An elapsed time taken from the time of day
    // alone would be negative by then.
    platform::RunAfter(5.5, [&] { shownAt5 = w->Label44.Caption(); });
    const double t0 = now();

    w->CmdSamplingStart.setValue(true);

    // The fixture's clock goes back before the checks and the teardown.
    platform::setClock(clock_);
    EXPECT_EQ(xs(0).size(), 3u);
    // Three waits at the first point and one at each later one.
    EXPECT_GE(late->monotonic() - t0, 7.5 - 1e-9);
    // As with any look at the label between two ticks, the second before is accepted too.
    EXPECT_TRUE(shownAt5 == "00:00:05" || shownAt5 == "00:00:04") << shownAt5;
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"扫描采样结束!!!"});
}

TEST_F(ScanTest, AtTheLastSeriesNoRunWritesIntoAnothersCurve) {
    Module().IntLanguageMode = 1;
    // Gratings 1 and 2 fill series 99 and 100; grating 3 finds the chart full.
    w->LngSeriesIndex = 99;
    w->CboSelectGs.setText("123");

    w->CmdSamplingStart.setValue(true);

    // The full chart is reported first and the run then ends normally, because two of its three
    // gratings were scanned.
    EXPECT_EQ(boxes_->prompts(),
              (std::vector<std::string>{
                  "The chart is full. Please save the data and clear the chart first.",
                  "Sampling scan completed."}));
    EXPECT_EQ(xs(99).size(), 3u);
    EXPECT_EQ(xs(100).size(), 3u);
    // The index stays at 100 instead of moving to 101. It therefore says nothing about whether
    // series 100 is still free; that shows only in the series itself.
    EXPECT_EQ(w->LngSeriesIndex, 100);

    // Nor does a run of one grating clear that curve.
    for (const char* set : {"1", "12"}) {
        SCOPED_TRACE(set);
        w->CboSelectGs.setText(set);
        boxes_->clear();
        w->CmdSamplingStart.setValue(true);
        // Only the first box is checked, as it is the refusal that matters here and not how the
        // run words its end.
        EXPECT_EQ(boxes_->prompts().front(),
                  "The chart is full. Please save the data and clear the chart first.");
        EXPECT_EQ(xs(100).size(), 3u);
        EXPECT_FALSE(w->BlnSampling);
    }
}
