// Stability runs: the reading of each collector against time, the run's
// figures and their labels, the presses that start and stop a run (also
// during a tick's wait, after a language switch and with the collector gone),
// and the running figures against a full pass over the series.
#include "sim/AcquisitionUnit.h"
#include "tests/support/ScanFixture.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace moravel;
using testing_support::ScanTest;

namespace {

// Tests stability runs, in which each tick of Timer2 takes one reading, adds it to the run's
// series at the next whole X and renews the figures in the labels. One button starts and stops a
// run, so press() does whichever is due and the presses of a test have to come in pairs. The tests
// arrange a collector, press, let time pass until the series has enough points and press again. A
// stop moves LngSeriesIndex past the run's series, so a test notes the index or sets it to 0 if it
// wants to look at the curve afterwards.
class Stability : public ScanTest {
protected:
    // The form exists only after the base SetUp. Setting the mode alone does not renew captions
    // already shown, hence the LanguageConversion, without which the Start and Stop captions could
    // not be compared.
    void SetUp() override {
        ScanTest::SetUp();
        Module().IntLanguageMode = 1;
        w->LanguageConversion();
    }
    void press() { w->CmdStability.setValue(true); }
    bool running() const { return w->Timer2.Enabled(); }
    // Runs until the run's series holds n points (or 20 s have passed).
    bool ticks(int n) {
        // The index is looked up at every check and is that of the current run only until the
        // stop. The result is false when the points do not come in time, so callers assert it.
        return pumpUntil(
            [&] { return w->TChart1.Series(static_cast<int>(w->LngSeriesIndex)).Count() >= n; },
            20);
    }
    // The order is current, maximum, minimum, average, stability; the expected lists in the tables
    // follow it.
    std::vector<std::string> rowA() const {
        return {w->LblCurrentA.Caption(), w->lblMax.Caption(), w->lblMin.Caption(),
                w->lblAvg.Caption(), w->LblStabi1.Caption()};
    }
    std::vector<std::string> rowB() const {
        return {w->LblCurrentB.Caption(), w->LblVisibleMax.Caption(), w->LblVisibleMin.Caption(),
                w->LblVisibleAvg.Caption(), w->LblStabi2.Caption()};
    }
};

} // namespace

// The labels differ by collector. The unit's counts are padded with zeros, to six digits for the
// current value and five for maximum and minimum; the lock-ins show three decimals and no zero
// before the point, so 0.5 reads .500.
TEST_F(Stability, EveryCollectorGivesItsReadingAgainstTime) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        double a;
        std::optional<double> b;
        std::vector<std::string> labels;
        std::pair<std::string, std::string> channels;
    } cases[] = {
        {"unit on its own port, single",
         [&] {
             onItsOwnPort();
             unit->setSample(32767);
         },
         32767,
         std::nullopt,
         {"032767", "32767", "32767", "32767.000", "0.000%"},
         {"A：", ""}},
        {"unit behind the link, ratio",
         [&] {
             ratio();
             unit->setSample(5, -1);
         },
         5,
         -1.0,
         {"000005", "00005", "00005", "5.000", "0.000%"},
         {"A：", "B："}},
        {"dual-channel lock-in, voltage",
         [&] {
             Module().IntCollecterSet = 1;
             dual->inputType = 0;
             dual->value = 0.25;
         },
         250,
         std::nullopt,
         {"250.000", "250.000", "250.000", "250.000", "0.000%"},
         {"R:", ""}},
        {"single-channel lock-in, current",
         [&] {
             Module().IntCollecterSet = 2;
             single->inputType = 2;
             single->value = 0.5e-9;
         },
         0.5,
         std::nullopt,
         {".500", ".500", ".500", ".500", "0.000%"},
         {"R:", ""}},
        {"Pellamy",
         [&] {
             Module().IntCollecterSet = 3;
             pellamy->result = 2e-9;
         },
         2,
         std::nullopt,
         {"2.000", "2.000", "2.000", "2.000", "0.000%"},
         {"R:", ""}},
        {"Tessaro",
         [&] {
             Module().IntCollecterSet = 4;
             tessaro->result = 0.75;
         },
         0.75,
         std::nullopt,
         {".750", ".750", ".750", ".750", "0.000%"},
         {"R:", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row plots into series 0, from which its points are read after the stop.
        w->LngSeriesIndex = 0;
        c.arrange();
        const bool lockIn = Module().IntCollecterSet >= 1 && Module().IntCollecterSet <= 4;
        unit->clearTrace();
        mono->clearTrace();
        boxes_->clear();
        // The count of readings goes on from row to row, so a lock-in row compares with the value
        // at its start.
        const int readings = unit->readings();

        press();
        EXPECT_EQ(w->CmdStability.Caption(), "Stop");
        // While the run is on, the rest of the window is locked, even the button that stops a
        // scan; the stability button has to stay enabled, as it is the only way to stop the run.
        EXPECT_FALSE(w->CmdRun.Enabled());
        EXPECT_FALSE(w->CmdSamplingStop.Enabled());
        EXPECT_TRUE(w->CmdStability.Enabled());
        EXPECT_FALSE(w->TeeCommander1.Enabled());
        ASSERT_TRUE(ticks(3));
        press();

        EXPECT_TRUE(boxes_->shown.empty());
        const auto p = points(0);
        // More than three points are fine, because further ticks may come before the stop.
        ASSERT_GE(p.size(), 3u);
        for (std::size_t k = 0; k < p.size(); ++k) {
            // X is the number of the point counted from 0, not a time in seconds.
            EXPECT_EQ(p[k].first, static_cast<double>(k));
            EXPECT_NEAR(p[k].second, c.a, 1e-9);
        }
        if (c.b) {
            const auto pb = points(1);
            // Each tick adds to both channels or to neither, so the two curves stay equally long.
            ASSERT_EQ(pb.size(), p.size());
            EXPECT_EQ(pb[1], std::make_pair(1.0, *c.b));
        }
        EXPECT_EQ(rowA(), c.labels);
        EXPECT_EQ(w->lblchannel[0].Caption(), c.channels.first);
        EXPECT_EQ(w->lblchannel[1].Caption(), c.channels.second);
        // A lock-in is read through its control: nothing goes to the unit.
        if (lockIn) {
            // Two checks for the two ways to the unit: its own count of readings, and the commands
            // that went over the monochromator's link.
            EXPECT_EQ(unit->readings(), readings);
            EXPECT_EQ(countSent("I"), 0);
        }
        EXPECT_FALSE(running());
        EXPECT_EQ(w->CmdStability.Caption(), "Start");
        EXPECT_TRUE(w->CmdRun.Enabled());
        EXPECT_TRUE(w->CmdSamplingStop.Enabled());
        EXPECT_TRUE(w->TeeCommander1.Enabled());
        EXPECT_FALSE(w->BlnSampling);
        EXPECT_FALSE(w->BlnBusy);
        // The counter gives the X of the next point, so it has to be back at 0 for the next run.
        EXPECT_EQ(w->LngStabCount, 0);
        EXPECT_EQ(w->LngSeriesIndex, c.b ? 2 : 1);
        // Collector, port and ratio setting go back to the unit behind the link, or the next row
        // would inherit them.
        Module().IntCollecterSet = 0;
        Module().IntDASerial = 0;
        Module().StrDAParams[5] = "0";
        unit->settings().mode = "0000000";
    }
}

// A reading the control refused (its failure value) is no point, for every
// lock-in kind: the run plots only what was measured, before and after.
TEST_F(Stability, AReadingTheControlRefusedIsNoPoint) {
    struct Case {
        const char* what;
        int kind;
        std::function<void(bool refused)> arrange;
        double value;
    } cases[] = {
        {"dual-channel", 1,
         [&](bool refused) {
             dual->inputType = refused ? 8888 : 0;
             dual->value = 0.25;
         },
         250},
        {"dual-channel, the reading", 1,
         [&](bool refused) {
             dual->inputType = 0;
             dual->value = refused ? 8888 : 0.25;
         },
         250},
        {"single-channel", 2,
         [&](bool refused) {
             single->inputType = 2;
             single->value = refused ? 8888 : 0.5e-9;
         },
         0.5},
        {"Pellamy", 3, [&](bool refused) { pellamy->result = refused ? 8888 : 2e-9; }, 2},
        {"Tessaro", 4, [&](bool refused) { tessaro->result = refused ? 8888 : 0.75; }, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Module().IntCollecterSet = c.kind;
        w->LngSeriesIndex = 0;
        // The run begins with refused readings, gets good ones and ends with refused ones, so both
        // a first point and a later one made from 8888 would show.
        c.arrange(true);

        press();
        // Two seconds of ticks that must leave no trace in the series.
        pump(2);
        EXPECT_EQ(w->TChart1.Series(0).Count(), 0);
        c.arrange(false);
        ASSERT_TRUE(ticks(3));
        c.arrange(true);
        pump(2);
        press();

        const auto p = points(0);
        ASSERT_GE(p.size(), 3u);
        // No matter how many good points came in, each has the same value; a refused reading,
        // scaled or not, would stand far off it.
        for (const auto& [x, y] : p)
            EXPECT_NEAR(y, c.value, 1e-9) << x;
        EXPECT_FALSE(w->BlnBusy);
    }
}

// The expected stability fits (max - min) / (max + min): 10, 20, 30 gives 20 / 40 = 50%, and -1
// with 3 gives 4 / 2 = 200%. With 5, -5, -5 the divisor is 0, so the figure stays at 0.000%
// although the average is -1.667.
TEST_F(Stability, FiguresOfTheRunAndTheirLabels) {
    struct Case {
        const char* what;
        bool ratio;
        std::vector<std::pair<long, long>> samples;
        std::vector<std::string> a, b;
    } cases[] = {
        {"single",
         false,
         {{10, 0}, {20, 0}, {30, 0}},
         {"000030", "00030", "00010", "20.000", "50.000%"},
         {}},
        // max + min = 0 while the average is not: every point still gets
        // its own X and its labels.
        {"max + min = 0",
         false,
         {{5, 0}, {-5, 0}, {-5, 0}},
         {"-000005", "00005", "-00005", "-1.667", "0.000%"},
         {}},
        // An average of 0 keeps the stability where it stands.
        {"average 0",
         false,
         {{5, 0}, {-5, 0}},
         {"-000005", "00005", "-00005", ".000", "0.000%"},
         {}},
        {"ratio",
         true,
         {{5, -1}, {5, 3}},
         {"000005", "00005", "00005", "5.000", "0.000%"},
         {"000003", "00003", "-00001", "1.000", "200.000%"}},
        // Channel B's average 0: its stability is channel A's.
        {"ratio, B averaging 0",
         true,
         {{10, 1}, {30, -1}},
         {"000030", "00030", "00010", "20.000", "50.000%"},
         {"-000001", "00001", "-00001", ".000", "50.000%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->LngSeriesIndex = 0;
        // The sixth character of the unit's mode and StrDAParams[5] both stand for ratio mode and
        // have to agree.
        Module().StrDAParams[5] = c.ratio ? "1" : "0";
        unit->settings().mode = c.ratio ? "0000010" : "0000000";
        const auto samples = c.samples;
        std::size_t next = 0;
        // Hands out the samples in order and then repeats the last one, so a tick too many cannot
        // read past the end.
        unit->setSampleSource(
            [samples, &next](int) { return samples[std::min(next++, samples.size() - 1)]; });

        press();
        ASSERT_TRUE(ticks(static_cast<int>(c.samples.size())));
        press();

        const auto p = points(0);
        // Exactly as many points as samples: one more would repeat the last sample and shift the
        // average.
        ASSERT_EQ(p.size(), c.samples.size());
        for (std::size_t k = 0; k < p.size(); ++k)
            EXPECT_EQ(p[k].first, static_cast<double>(k));
        EXPECT_EQ(rowA(), c.a);
        if (c.ratio) {
            // Checked in ratio mode only; a single-channel row leaves its list for channel B
            // empty.
            EXPECT_EQ(rowB(), c.b);
        }
    }
}

TEST_F(Stability, AStopDuringATicksWaitAddsNothing) {
    // The reply takes 1 s and the stop is pressed after 0.5 s, so it falls into the wait of the
    // first tick.
    unit->addFault("I", sim::UnitFault::late(1.0));
    bool busyAfterStop = false;
    unit->setSampleSource([&](int n) {
        if (n == 0)
            platform::RunAfter(0.5, [&] {
                press();
                busyAfterStop = w->Busy();
            });
        return std::make_pair(7L, 0L);
    });

    press();
    // Long enough for the late reply to arrive and for further ticks to show themselves if the
    // timer were still on.
    pump(3);

    EXPECT_FALSE(running());
    // The unit was asked once; its answer came after the stop and was not plotted.
    EXPECT_EQ(unit->readings(), 1);
    EXPECT_TRUE(points(0).empty());
    EXPECT_EQ(w->LngStabCount, 0);
    // The exchange under way kept the link until its tick ended.
    EXPECT_TRUE(busyAfterStop);
    EXPECT_FALSE(w->BlnBusy);
    // Even a run without a point uses up its series.
    EXPECT_EQ(w->LngSeriesIndex, 1);
}

// One long sequence in which every part starts from the state the last one left, so its steps
// cannot be reordered freely.
TEST_F(Stability, PressesThatStartAndStop) {
    // After a language switch the button still stops the run.
    Module().IntLanguageMode = 0;
    w->LanguageConversion();
    press();
    EXPECT_EQ(w->CmdStability.Caption(), "停止");
    // Changes the caption under a running run. A press that recognised the stop by the text set at
    // the start would take this one for a new start.
    w->MnuEnglish_Click();
    EXPECT_EQ(w->CmdStability.Caption(), "Stop");
    ASSERT_TRUE(ticks(1));
    press();
    EXPECT_FALSE(running());
    EXPECT_EQ(w->CmdStability.Caption(), "Start");

    // A collector that has gone away: the run still stops, without a box.
    Module().IntCollecterSet = 1;
    press();
    ASSERT_TRUE(running());
    // Only the running collector is cut off. The ticks go on but add nothing, and the stop must
    // not ask whether the collector is connected.
    dual->connected = false;
    const int before = w->TChart1.Series(static_cast<int>(w->LngSeriesIndex)).Count();
    pump(1);
    EXPECT_EQ(w->TChart1.Series(static_cast<int>(w->LngSeriesIndex)).Count(), before);
    boxes_->clear();
    press();
    EXPECT_FALSE(running());
    EXPECT_TRUE(boxes_->shown.empty());

    // Not connected: the start is refused with the collector's box.
    boxes_->clear();
    // The same collector is still disconnected, but this press is a start, and a start does check
    // the connection.
    press();
    EXPECT_EQ(boxes_->prompts(),
              std::vector<std::string>{
                  "Can't enable this function due to the failure of connection to Arvenil."});
    EXPECT_FALSE(running());

    // No collector: the run starts without a box and adds no point.
    Module().IntCollecterSet = -1;
    boxes_->clear();
    // Noted before the run, whose stop moves the index on.
    const long index = w->LngSeriesIndex;
    press();
    EXPECT_TRUE(running());
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_EQ(w->lblchannel[0].Caption(), "R:");
    EXPECT_EQ(w->lblchannel[1].Caption(), "");
    pump(1);
    EXPECT_EQ(w->TChart1.Series(static_cast<int>(index)).Count(), 0);
    press();
    EXPECT_FALSE(running());

    // A scan holds the acquisition: no second run.
    Module().IntCollecterSet = 0;
    // The flag is set by hand, with a connected collector chosen, so that nothing else can be the
    // reason for the refusal.
    w->BlnSampling = true;
    boxes_->clear();
    press();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"another sampling is running!"});
    EXPECT_FALSE(running());
    w->BlnSampling = false;

    // The last series is filled once; then the chart is full and says so,
    // and the curve in it stays as it was.
    w->LngSeriesIndex = 100;
    press();
    ASSERT_TRUE(ticks(2));
    press();
    // There is no series after 100, so the index stays. The next start has to see from the points
    // in the series that it is taken.
    EXPECT_EQ(w->LngSeriesIndex, 100);
    const auto last = points(100);
    boxes_->clear();
    press();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"The chart is full. Please save the "
                                                          "data and clear the chart first."});
    EXPECT_FALSE(running());
    EXPECT_EQ(points(100), last);
}

TEST_F(Stability, RunningFiguresAreThoseOfAFullPass) {
    Module().IntCollecterSet = 3;
    press();
    // The yardstick: adds the values in the order they were plotted, from the first to the last.
    // Rounding depends on that order, and the averages are compared exactly.
    auto fullPass = [&](int series) {
        const auto& y = w->TChart1.Series(series).YValues();
        double max = y.Value(0), min = y.Value(0), sum = 0;
        for (int i = 0; i < y.Count(); ++i) {
            max = std::max(max, y.Value(i));
            min = std::min(min, y.Value(i));
            sum += y.Value(i);
        }
        return std::make_tuple(max, min, sum / y.Count());
    };
    for (int k = 0; k < 400; ++k) {
        pellamy->result = (0.1 * k + 1e-3 * std::sin(k)) * 1e-9;
        // Calls the tick directly, so 400 points need no waiting and no tick of the timer itself
        // comes in between.
        w->Timer2_Timer();
        // The figures are checked every 50 points and at 201, the first tick after the series has
        // been changed.
        if (k % 50 == 0 || k == 201) {
            SCOPED_TRACE(k);
            const auto [max, min, avg] = fullPass(0);
            const auto& f = w->stabFigures_[0];
            EXPECT_EQ(f.max, max);
            EXPECT_EQ(f.min, min);
            EXPECT_EQ(f.average(), avg);
            EXPECT_EQ(w->lblAvg.Caption(), platform::Format(avg, "#.000"));
        }
        if (k == 200) {
            // The series inverted under the run.
            auto& y = w->TChart1.Series(0).YValues();
            // All 201 values change sign, so the old maximum of about 20 becomes the minimum.
            // Figures merely carried on from the previous tick would be wrong at 201; the run has
            // to notice the change and take them from the series again.
            for (int i = 0; i < y.Count(); ++i)
                y.setValue(i, -y.Value(i));
        }
    }
    // The changed series does not disturb the count: 400 ticks, 400 points.
    EXPECT_EQ(w->LngStabCount, 400);
    press();
}
