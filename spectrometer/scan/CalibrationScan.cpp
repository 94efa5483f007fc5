// The calibration dialog's scan: point by point over the dialog's range on one
// grating, the chosen collector read at every point (several times on grating
// 1, with gross errors rejected) into the dialog's chart.
#include "Kovrin.h"

#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}

// The most readings a point takes: the dialog offers up to 40; a typed count
// beyond this would hold the scan at one point for hours.
constexpr long MostReadings = 1000;

} // namespace

long FrmAdjust::FindThick(std::vector<double>& x) {
    const long L = 0;
    long u = static_cast<long>(x.size()) - 1;
    while (u - L >= 2) {
        const long n = u - L + 1;
        double sum = 0;
        for (long k = L; k <= u; ++k)
            sum += x[static_cast<std::size_t>(k)];
        const double mean = sum / static_cast<double>(n);
        // The most deviant reading; of equal deviations the first.
        long j = L;
        double largest = std::fabs(x[static_cast<std::size_t>(L)] - mean);
        for (long k = L + 1; k <= u; ++k) {
            const double dev = std::fabs(x[static_cast<std::size_t>(k)] - mean);
            if (dev > largest) {
                largest = dev;
                j = k;
            }
        }
        if (largest == 0) return u;
        double others = 0;
        for (long k = L; k <= u; ++k)
            if (k != j) others += x[static_cast<std::size_t>(k)];
        const double m = others / static_cast<double>(n - 1);
        double squares = 0;
        for (long k = L; k <= u; ++k)
            if (k != j) squares += std::pow(x[static_cast<std::size_t>(k)] - m, 2);
        const double s = std::sqrt(squares / static_cast<double>(n - 2));
        // A reading that is not a number, or sums that overflow, end the
        // rejection where it stands.
        if (!std::isfinite(mean) || !std::isfinite(s)) return u;
        // The factor for a set of n readings, the suspect among them.
        const double K =
            platform::Val(ReadIni("Kvalue", std::to_string(n), "data\\Reliability.ini"));
        const double d = x[static_cast<std::size_t>(j)] - m;
        if (-K * s <= d && d <= K * s) return u;
        std::rotate(x.begin() + j, x.begin() + j + 1, x.begin() + u + 1);
        --u;
    }
    return u;
}

void FrmAdjust::enableScanButtons(bool on) {
    auto& w = TheMainWindow();
    CmdStartScan.setEnabled(on);
    CmdStopScan.setEnabled(on);
    w.CmdStopTop.setEnabled(on);
    w.CmdStop.setEnabled(on);
}

void FrmAdjust::showWaiting(const std::string& chinese, const std::string& english) {
    auto& box = FrmWaitingRef()();
    box.Label1.setCaption(Lang(chinese, english));
    box.setLeft(5500);
    box.setTop(5500);
    box.Show();
}

void FrmAdjust::hideWaiting() {
    if (FrmWaitingRef().loaded()) FrmWaitingRef().unload();
}

std::optional<double> FrmAdjust::takeReading(bool stopTest, bool& ended) {
    auto& m = Module();
    auto& w = TheMainWindow();
    const int kind = m.IntCollecterSet;
    if (kind == 0 || kind == 5) {
        const auto s = w.ReadKovrin(false);
        if (stopTest && m.BlnStopScan) {
            m.BlnStopScan = false;
            ended = true;
            return std::nullopt;
        }
        // An error code, a short or a garbled reply is no reading.
        if (!s) return std::nullopt;
        if (s->rawA > 100000) {
            platform::MsgBox(Lang("采样大于100000,退出采样!",
                                  "The sampling value get from Kovrin is greater than 100000. "
                                  "The sampling is aborted."),
                             platform::vbInformation, std::string());
            ended = true;
            return std::nullopt;
        }
        return static_cast<double>(s->A);
    }
    // A lock-in that failed to answer, or no collector at all, gives no
    // reading: nothing is plotted that was not measured.
    return w.ReadLockIn(kind);
}

std::optional<std::pair<double, double>> FrmAdjust::takeRatioReading() {
    const auto s = TheMainWindow().ReadKovrin(true);
    if (!s) return std::nullopt;
    return std::pair<double, double>{static_cast<double>(s->A), static_cast<double>(s->B)};
}

void FrmAdjust::Sampling(int grating) {
    const int g = grating;
    if (g < 1 || g > 3) return;
    auto& m = Module();
    auto& w = TheMainWindow();

    // The caller has checked the leading numbers; the table needs the whole
    // texts, which it has checked too.
    const auto start = platform::ParseNumber(TxtStart.Text());
    const auto end = platform::ParseNumber(TxtEnd.Text());
    const auto interval0 = platform::ParseNumber(CboInterval.Text());
    if (!start || !end || !interval0) return;
    std::vector<double> W;
    try {
        W = FrmSpectrograph::ScanPoints(*start, *end, *interval0);
    } catch (const std::exception&) {
        return;
    }
    const std::size_t n = W.size() - 1;
    const double pauseSeconds = platform::Val(CboDelayTime.Text());
    long R = 0;
    if (g == 1) {
        const double r = platform::ParseNumber(CboRepeatTimes.Text()).value_or(0);
        R = platform::CLng(std::clamp(r, 0.0, static_cast<double>(MostReadings)));
    }

    using namespace dispid::halvoran;
    auto lampAutomatic = [&w] {
        return w.OCXHalvoran.get(ConnectStatus).toBool() && w.OCXHalvoran.get(AutoSwitch).toBool();
    };
    auto switchWaveLen = [&w] {
        return static_cast<double>(w.OCXHalvoran.get(AutoSwitchWaveLen).toInt());
    };
    auto exitSwitching = [&w] {
        return w.ChkSwitchWL.Value() == 1 && w.IntDoubleOutStype == 1 &&
               w.ChkElectricDoubleOut.Value() == 1;
    };
    auto stopped = [&m] {
        if (!m.BlnStopScan) return false;
        m.BlnStopScan = false;
        return true;
    };

    // However the scan ends, the buttons it held come back and its box goes.
    // The last point is fitted too: the end tests leave before the point's
    // own fitting.
    struct Restore {
        FrmAdjust& dialog;
        ~Restore() {
            dialog.enableScanButtons(true);
            dialog.hideWaiting();
            dialog.AutoScaleAdjustChart();
        }
    } restore{*this};
    // A move whose position cannot be read back leaves the turret where
    // nothing can be measured against: the scan ends as on a failed link,
    // with the caller's one box.
    auto moveTo = [&w, g](double& target) {
        if (!w.MoveWaveLength(g, target))
            throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
    };

    for (std::size_t i = 0; i <= n; ++i) {
        // 1. Speed: the approach and the first point fast, later points at
        // the dialog's speed.
        w.BlnBusy = true;
        w.QuerySpec(i == 0 ? std::string("V255") : "V" + CboSpeed.Text());
        if (i == 0) {
            if (lampAutomatic() && W[0] < switchWaveLen()) w.OCXHalvoran.call(SwitchToDemLamp);
            enableScanButtons(false);
            if (exitSwitching())
                showWaiting("正返回起始波长位置及转换出口，请稍等",
                            "Returning starting wavelength and converted for export, please wait");
            else
                showWaiting("正返回起始波长位置，请稍等",
                            "Starting wavelength positions being returned, please wait");
            // Every point is reached from below, the first one too.
            double below = W[0] - 100;
            moveTo(below);
            w.RefreshPosition();
            enableScanButtons(true);
            hideWaiting();
        }
        moveTo(W[i]);
        if (i >= 1 && lampAutomatic()) {
            const double sw = switchWaveLen();
            if (W[i] >= sw && sw > W[i - 1]) {
                w.OCXHalvoran.call(SwitchToTungstenLamp);
                w.Delay(2);
            }
        }
        for (int k = i == 0 ? 3 : 1; k > 0; --k)
            w.SamplingDelay();
        if (stopped() || quitting()) return;

        // 7. The reading.
        bool ended = false;
        std::optional<double> value;
        std::optional<double> valueB;
        const bool kovrin = m.IntCollecterSet == 0 || m.IntCollecterSet == 5;
        const bool ratio = kovrin && KovrinRatioMode(m.StrDAParams);
        if (ratio && g != 1) {
            if (const auto ab = takeRatioReading()) {
                value = ab->first;
                valueB = ab->second;
            }
        } else if (ratio) {
            // Two channels give no one value to test and average: the
            // point is measured as nothing rather than as zero.
        } else if (g == 1) {
            std::vector<double> readings;
            bool failed = false;
            for (long r = 0; r < R && !ended; ++r) {
                const auto v = takeReading(kovrin, ended);
                if (!v) {
                    failed = true;
                    continue;
                }
                readings.push_back(*v);
            }
            if (ended) return;
            if (R < 1) {
                value = 0;
            } else if (!failed) {
                const long k = FindThick(readings);
                double sum = 0;
                for (long r = 0; r <= k; ++r)
                    sum += readings[static_cast<std::size_t>(r)];
                value = sum / static_cast<double>(k + 1);
            }
        } else {
            value = takeReading(false, ended);
            if (ended) return;
        }

        // 8. The point.
        if (value) TChart1.Series(0).AddXY(W[i], *value, "", platform::chart::clTeeColor);
        if (valueB) TChart1.Series(0).AddXY(W[i], *valueB, "", platform::chart::clTeeColor);
        if (stopped() || quitting()) return;
        w.RefreshPosition();

        const double d = platform::Val(CboInterval.Text());
        // 11. Grating 1 ends where a further interval would pass the end. The
        // planned wavelength decides, not the position shown: the turret
        // stands a fraction of a step off the plan, which would end the scan
        // one point early.
        if (g == 1) {
            const double e = platform::Val(TxtEnd.Text());
            if (W[i] + d > e + 1e-9 * std::max(1.0, std::fabs(e))) return;
        }

        // 12. While the turret is near the exit's switching wavelength the
        // instrument converts its exit: the box says so.
        if (exitSwitching()) {
            const double mirror = platform::Val(w.TxtMirrorWL.Text());
            const double p = platform::Val(w.LblDisplay.Caption());
            if (mirror - d < p && p < mirror + d) {
                enableScanButtons(false);
                showWaiting("     正转换出口，请稍等", "Converting the export, please wait");
            } else {
                enableScanButtons(true);
                hideWaiting();
            }
        }

        // 13. The pause, as elapsed time.
        platform::Stopwatch pause;
        while (pauseSeconds > 0 && !pause.passed(pauseSeconds) && !quitting())
            platform::DoEvents();
        AutoScaleAdjustChart();
    }
}

} // namespace moravel
