// The stability measurement: one button starts and stops a run, and a 250 ms
// timer adds one reading after another with the run's figures.
#include "Kovrin.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Vb.h"

namespace moravel {

namespace {

// Starts and stops a run with one button and, on a timer tick, reads the chosen collector, appends
// a point for one or two channels and refreshes the figures. Start prepares series, captions and
// figures before it enables the timer; stop moves the series index on for the next run. A reading
// can still be waiting when the user clicks, so a run number, a waiting flag and the shared busy
// flag decide whether a late reading counts and who lowers the busy flag.
bool english() {
    return WindowIsEnglish();
}

// Kinds 0 and 5 are read through ReadKovrin, with integer formats and an optional second channel.
// Kinds 1 to 4 go through ReadLockIn and give one value.
bool isUnit(int kind) {
    return kind == 0 || kind == 5;
}

// Expects a kind from 0 to 5, which the caller has checked. Kinds 0 and 5 share the first row; 5
// used as an index would lie past the end of the table.
void notConnectedBox(int kind) {
    struct Text {
        const char* chinese;
        const char* english;
    };
    static const Text texts[] = {
        {"数据采集没有联接成功！无法启用该项功能！！！",
         "Can't enable this function due to the failure of connection to Kovrin."},
        {"Arvenil没有联接成功！无法启用该项功能！！！",
         "Can't enable this function due to the failure of connection to Arvenil."},
        {"Arvesto没有联接成功！无法启用该项功能！！！",
         "Arvesto did not connect successfully, you cannot enable this feature!"},
        {"Pellamy没有联接成功！无法启用该项功能！！！",
         "Pellamy did not connect successfully, you cannot enable this feature!"},
        {"Tessaro没有联接成功！无法启用该项功能！！！",
         "Tessaro did not connect successfully, you cannot enable this feature!"},
    };
    const Text& t = texts[isUnit(kind) ? 0 : kind];
    platform::MsgBox(Lang(t.chinese, t.english), platform::vbExclamation,
                     Lang("警告！！！", "Warning"));
}

// Takes a fraction, not a percentage: 0.0123 becomes "1.230%".
std::string percent(double v) {
    return platform::Format(v * 100, "0.000") + "%";
}
} // namespace

// Keeps the sum from tick to tick and adds only the points that are new, so a long run is not
// summed again each time. With count 3 and sum 30, an appended 12 gives count 4 and sum 42.
void FrmSpectrograph::RunningFigures::update(const platform::chart::ChartSeries& s) {
    // Anything but appended points (a value inverted or edited, the points
    // removed, another series in its place) counts the series again.
    if (s.Serial() != serial || s.Edits() != edits || s.Count() < count) {
        serial = s.Serial();
        edits = s.Edits();
        count = 0;
        sum = 0;
    }
    const auto& y = s.YValues();
    for (; count < s.Count(); ++count)
        sum += y.Value(count);
    max = y.Maximum();
    min = y.Minimum();
}

void FrmSpectrograph::CmdStability_Click() {
    auto& m = Module();
    const int kind = m.IntCollecterSet;
    // The run's own state decides, not the caption (which the language
    // switch rewrites); and a stop needs no connected collector.
    const bool stop = stabilityRunning();
    if (!stop && kind >= 0 && kind <= 5 && !CollecterConnected(kind)) {
        notConnectedBox(kind);
        return;
    }
    Timer2.setInterval(250);
    if (!stop && (BlnSampling || CalibrationScanRunning())) {
        platform::MsgBox(Lang("已经有一个采样在进行！", "another sampling is running!"),
                         platform::vbOKOnly, std::string());
        return;
    }
    const double mode = platform::Val(m.StrDAParams[5]);
    // A lock-in draws one curve, the unit one in mode 0 and two in mode 1. Any other mode gives 0,
    // and then neither the check for a full chart nor the preparation of series takes place.
    const int series = !isUnit(kind) || mode == 0 ? 1 : mode == 1 ? 2 : 0;
    if (!stop && series > 0 && lastSeriesTaken(series)) {
        chartFullBox();
        return;
    }
    LngStabCount = 0;
    // Counted up on stop as well as on start. After a quick stop and restart the timer is enabled
    // again, so only the changed number tells a waiting tick that its reading belongs to the
    // earlier run.
    ++stabRun_;
    const bool ratioSet = isUnit(kind) && mode == 1;
    if (stop) {
        DatScanEnd = platform::Timer();
        Timer3.setEnabled(false);
        Timer2.setEnabled(false);
        BlnSampling = false;
        TeeCommander1.setEnabled(true);
        CmdStability.setCaption(english() ? "Start" : "开始");
        EnableTrueOrFalse(true);
        CmdSamplingStop.setEnabled(true);
        CmdStopTop.setEnabled(true);
        CmdStop.setEnabled(true);
        // A tick still waiting for its reading clears the flag itself when
        // it wakes; clearing it under that exchange would let another in.
        if (!stabTickWaiting_) BlnBusy = false;
        // The chart now holds data that has not been saved; switchMeasurementMode reads these two
        // flags to decide whether to ask before clearing it.
        BlnChartCleared = false;
        BlnDataSaved = false;
        // Steps past the curves just drawn, two for a ratio run, and stops at LastSeries.
        LngSeriesIndex += ratioSet ? 2 : 1;
        if (LngSeriesIndex > LastSeries) LngSeriesIndex = LastSeries;
        return;
    }

    DatScanStart = platform::Timer();
    scanStartMono_ = platform::clock().monotonic();
    Timer3.setEnabled(true);
    const int i = static_cast<int>(LngSeriesIndex);
    if (series > 0) {
        // Adds only what is missing: at index 3 a ratio run needs five series, so a chart with
        // four gets one more. Series already standing at these indexes are emptied below.
        while (TChart1.SeriesCount() < i + series)
            TChart1.AddSeries(platform::chart::scLine);
        for (int s = i; s < i + series; ++s) {
            TChart1.Series(s).Clear();
            TChart1.Series(s).setCursor(platform::chart::crHandPoint);
        }
        ChartGrid1.setChart(&TChart1);
        if (series == 2) TChart1.Axis(platform::chart::AxisKind::Bottom).SetMinMax(1, 100);
    }
    if (!isUnit(kind)) {
        lblchannel[0].setCaption("R:");
        lblchannel[1].setCaption("");
    } else if (!m.StrDAParams[5].empty()) {
        // Digit 6 names the channel shown first. In ratio mode "1" gives B then A; in single mode
        // the second caption stays blank.
        const bool first = platform::Val(m.StrDAParams[6]) == 0;
        lblchannel[0].setCaption(first ? "A：" : "B：");
        lblchannel[1].setCaption(mode == 0 ? "" : first ? "B：" : "A：");
    }
    EnableTrueOrFalse(false);
    CmdSamplingStop.setEnabled(false);
    CmdStopTop.setEnabled(false);
    CmdStop.setEnabled(false);
    // Comes after the general locking above, because this button is the one that ends the run.
    CmdStability.setEnabled(true);
    TeeCommander1.setEnabled(false);
    CmdStability.setCaption(english() ? "Stop" : "停止");
    BlnSampling = true;
    // Fresh figures start with nothing counted, so the sums of the last run cannot enter this one.
    stabFigures_[0] = RunningFigures{};
    stabFigures_[1] = RunningFigures{};
    // Enabled last, when the series and figures that a tick writes to are ready.
    Timer2.setEnabled(true);
}

void FrmSpectrograph::Timer2_Timer() {
    if (Busy()) return;
    BlnBusy = true;
    auto& m = Module();
    try {
        const int kind = m.IntCollecterSet;
        // A collector lost during the run does not end it: the tick adds nothing and the timer
        // goes on, so points resume once the collector is connected again.
        if (kind < 0 || kind > 5 || !CollecterConnected(kind)) {
            BlnBusy = false;
            return;
        }
        const bool ratio = isUnit(kind) && KovrinRatioMode(m.StrDAParams);
        // Remembered before the wait and compared after it.
        const unsigned long run = stabRun_;
        std::optional<double> a;
        std::optional<double> b;
        {
            stabTickWaiting_ = true;
            // The destructor lowers the waiting flag on an exception too. Left up, it would keep
            // the stop branch from clearing BlnBusy.
            struct Leave {
                bool& f;
                ~Leave() { f = false; }
            } leave{stabTickWaiting_};
            // Each collector is asked on its own path: a lock-in is read
            // through its control, never by "I" on the unit's port.
            if (isUnit(kind)) {
                if (const auto s = ReadKovrin(ratio)) {
                    a = static_cast<double>(s->A);
                    if (ratio) b = static_cast<double>(s->B);
                }
            } else {
                a = ReadLockIn(kind);
            }
        }
        // Stopped during the wait, or nothing measured: no point.
        if (!Timer2.Enabled() || run != stabRun_ || !a || (ratio && !b)) {
            // If the run was stopped during the wait, the stop branch left the busy flag to this
            // tick, so it has to be lowered here. A ratio reading that lacks one channel is
            // dropped whole, which keeps both curves equally long.
            BlnBusy = false;
            return;
        }
        const int i = static_cast<int>(LngSeriesIndex);
        // The position is the number of readings already drawn in this run, starting at 0, so a
        // tick without a reading leaves no gap.
        const double x = static_cast<double>(LngStabCount);
        auto& seriesA = TChart1.Series(i);
        seriesA.AddXY(x, *a);
        if (ratio) TChart1.Series(i + 1).AddXY(x, *b);
        ChartGrid1.setChart(&TChart1);
        ChartGrid1.setTopRow(static_cast<int>(LngStabCount) + 2);
        ChartGrid1.setRow(ChartGrid1.RowCount() - 1);

        const bool unit = isUnit(kind);
        // The unit's counts are padded with zeros, 1234 as "001234", while lock-in values keep
        // three decimals.
        const char* current = unit ? "000000" : "#.000";
        const char* extreme = unit ? "00000" : "#.000";
        auto& fa = stabFigures_[0];
        fa.update(seriesA);
        // Stays 0 when the divisor cannot be used. With extremes 105 and 95 it is 10 / 200 = 0.05,
        // shown as "5.000%".
        double stability = 0;
        // The sum of the extremes is the divisor: it can be 0 while the
        // average is not (max 5, min -5).
        if (fa.average() != 0 && fa.max + fa.min != 0)
            stability = (fa.max - fa.min) / (fa.max + fa.min);
        LblCurrentA.setCaption(platform::Format(*a, current));
        lblMax.setCaption(platform::Format(fa.max, extreme));
        lblMin.setCaption(platform::Format(fa.min, extreme));
        lblAvg.setCaption(platform::Format(fa.average(), "#.000"));
        LblStabi1.setCaption(percent(stability));
        if (ratio) {
            auto& fb = stabFigures_[1];
            fb.update(TChart1.Series(i + 1));
            if (fb.average() != 0) stability = (fb.max - fb.min) / (2 * fb.average());
            LblCurrentB.setCaption(platform::Format(*b, "000000"));
            LblVisibleMax.setCaption(platform::Format(fb.max, "00000"));
            LblVisibleMin.setCaption(platform::Format(fb.min, "00000"));
            LblVisibleAvg.setCaption(platform::Format(fb.average(), "#.000"));
            LblStabi2.setCaption(percent(stability));
        }
        // Fits the axes to all active curves on the chart, those of earlier runs included.
        AutoScaleChart();
        ++LngStabCount;
        BlnBusy = false;
    } catch (const std::exception&) {
        // Whatever failed ends this tick quietly; the next one tries again.
        BlnBusy = false;
    }
}

} // namespace moravel
