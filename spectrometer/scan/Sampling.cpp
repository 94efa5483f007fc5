// The scan of one grating: the point list, the approach from below, the lamp
// and exit-port rules, and one reading per point into the chart.
#include "Kovrin.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>

namespace moravel {

namespace {
// More points than any scan of the instrument's range can want: a tiny
// interval typed by mistake must not exhaust the memory.
constexpr double MostPoints = 10'000'000;
constexpr int OutOfMemory = 7;

// Quotients that are whole but for the rounding of decimal fractions
// (546 to 547.1 by 0.1 gives 11.000000000000227) count as whole.
bool nearlyWhole(double q) {
    return std::fabs(q - std::nearbyint(q)) <= 1e-9 * std::max(1.0, std::fabs(q));
}

bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}
} // namespace

std::vector<double> FrmSpectrograph::ScanPoints(double start, double end, double interval) {
    if (interval == 0) throw platform::VbError(platform::vberr::DivisionByZero, "Division by zero");
    const double q = (end - start) / interval;
    if (!std::isfinite(q) || q < 0) throw platform::VbError(platform::vberr::Overflow, "Overflow");
    if (q > MostPoints) throw platform::VbError(OutOfMemory, "Out of memory");
    const auto last =
        static_cast<std::size_t>(nearlyWhole(q) ? std::nearbyint(q) : std::floor(q) + 1);
    std::vector<double> w(last + 1);
    w[0] = start;
    for (std::size_t k = 1; k < last; ++k)
        w[k] = w[k - 1] + interval;
    w[last] = end;
    return w;
}

void FrmSpectrograph::SamplingDelay() {
    platform::Stopwatch start;
    for (;;) {
        // The box is read again on every pass: an edit takes effect at once.
        const double seconds = platform::Val(TxtDelay.Text()) / 1000;
        if (seconds <= 0 || start.passed(seconds) || quitting()) return;
        platform::DoEvents();
    }
}

void FrmSpectrograph::Sampling(int intCurGrating) {
    const int g = intCurGrating;
    if (g < 1 || g > 3) return;
    auto& m = Module();
    auto& row = g == 1 ? TxtSamp1 : g == 2 ? TxtSamp2 : TxtSamp3;
    const std::vector<double> w = ScanPoints(
        platform::Val(row[0].Text()), platform::Val(row[1].Text()), platform::Val(row[2].Text()));
    const std::size_t N = w.size() - 1;
    using namespace dispid::halvoran;
    auto lampAutomatic = [this] {
        return OCXHalvoran.get(ConnectStatus).toBool() && OCXHalvoran.get(AutoSwitch).toBool();
    };
    auto switchWaveLen = [this] {
        return static_cast<double>(OCXHalvoran.get(AutoSwitchWaveLen).toInt());
    };
    auto enableScanButtons = [this](bool on, bool start) {
        if (start) CmdSamplingStart.setEnabled(on);
        CmdSamplingStop.setEnabled(on);
        CmdStopTop.setEnabled(on);
        CmdStop.setEnabled(on);
    };
    auto exitSwitching = [this] {
        return IntDoubleOutStype == 1 && ChkSwitchWL.Value() == 1 &&
               ChkElectricDoubleOut.Value() == 1;
    };
    auto moveTo = [this, g](double target) {
        if (!MoveWaveLength(g, target))
            throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
    };

    for (std::size_t k = 0; k <= N; ++k) {
        BlnBusy = true;
        if (k == 0) {
            // The approach: fast, from 100 nm below, so that every point is
            // reached in the same direction.
            QuerySpec("V255");
            if (lampAutomatic() && w[0] < switchWaveLen()) OCXHalvoran.call(SwitchToDemLamp);
            enableScanButtons(false, true);
            auto& box = FrmWaitingRef()();
            box.Label1.setCaption(
                exitSwitching()
                    ? Lang("正返回起始波长位置及转换出口，请稍等",
                           "Returning starting wavelength and converted for export, please wait")
                    : Lang("正返回起始波长位置，请稍等",
                           "Starting wavelength positions being returned, please wait"));
            box.setLeft(5500);
            box.setTop(5500);
            box.Show();
            moveTo(w[0] - 100);
            RefreshPosition();
            enableScanButtons(true, false);
            FrmWaitingRef().unload();
        } else {
            QuerySpec("V" + std::to_string(LngCurrentSpeed));
        }
        moveTo(w[k]);
        if (k >= 1 && lampAutomatic()) {
            const double W = switchWaveLen();
            if (w[k] >= W && w[k - 1] < W) {
                OCXHalvoran.call(SwitchToTungstenLamp);
                Delay(2);
            }
        }
        for (int i = k == 0 ? 3 : 1; i > 0; --i)
            SamplingDelay();
        if (m.BlnStopScan) {
            m.BlnStopScan = false;
            return;
        }

        // The reading.
        const int kind = m.IntCollecterSet;
        std::optional<double> a;
        std::optional<double> b;
        if (kind == 0 || kind == 5) {
            const bool ratio = KovrinRatioMode(m.StrDAParams);
            const auto s = ReadKovrin(ratio);
            if (g == 1 && m.BlnStopScan) {
                m.BlnStopScan = false;
                return;
            }
            // An error code, a short or a garbled reply is no reading.
            if (!s) throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
            if (!ratio && s->rawA > 100000) {
                platform::MsgBox(Lang("采样大于100000,退出采样!",
                                      "The sampling value get from Kovrin is greater than 100000. "
                                      "The sampling is aborted."),
                                 platform::vbInformation, std::string());
                return;
            }
            a = static_cast<double>(s->A);
            if (ratio) b = static_cast<double>(s->B);
        } else {
            // A lock-in that failed to answer, or no collector at all, gives
            // no point: nothing is plotted that was not measured.
            a = ReadLockIn(kind);
        }
        if (a) TChart1.Series(static_cast<int>(LngSeriesIndex)).AddXY(w[k], *a);
        if (b) TChart1.Series(static_cast<int>(LngSeriesIndex) + 1).AddXY(w[k], *b);
        ChartGrid1.setChart(&TChart1);
        ChartGrid1.setTopRow(static_cast<int>(k) + 2);
        ChartGrid1.setRow(ChartGrid1.RowCount() - 1);
        if (m.BlnStopScan) {
            m.BlnStopScan = false;
            return;
        }
        RefreshPosition();

        // Grating 1 ends where a further interval would pass the end. The
        // planned wavelength decides, not the position shown: the turret
        // stands a step's fraction off the plan, which would end the scan
        // one point early.
        const double d = platform::Val(row[2].Text());
        if (g == 1) {
            const double e = platform::Val(TxtSamp1[1].Text());
            if (w[k] + d > e + 1e-9 * std::max(1.0, std::fabs(e))) return;
        }

        // While the next move may cross the exit's switching wavelength the
        // instrument converts its exit: the box says so.
        if (exitSwitching()) {
            const double mirror = platform::Val(TxtMirrorWL.Text());
            const double p = platform::Val(LblDisplay.Caption());
            if (mirror - d < p && p < mirror + d) {
                enableScanButtons(false, true);
                auto& box = FrmWaitingRef()();
                box.Label1.setCaption(
                    Lang("     正转换出口，请稍等", "Converting the export, please wait"));
                box.setLeft(5500);
                box.setTop(5500);
                box.Show();
            } else {
                enableScanButtons(true, true);
                FrmWaitingRef().unload();
            }
        }
        AutoScaleChart();
    }
}

} // namespace moravel
