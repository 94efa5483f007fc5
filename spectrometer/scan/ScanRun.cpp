// The scan run of the scan page: its checks, the loop over the chosen
// gratings with their chart series and stored rows, its stop and its end; the
// rows enabled by the grating set; the run clock.
#include "Kovrin.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace moravel {

using platform::chart::AxisKind;

namespace {

// The collector's warning when the run cannot start.
void notConnectedBox(int kind) {
    struct Text {
        const char* chinese;
        const char* english;
    };
    static const Text texts[] = {
        {"Kovrin数据采集没有连接成功！无法启用该项功能！！！",
         "Can't enable this function due to the failure of connection to Kovrin."},
        {"Arvenil没有连接成功！无法启用该项功能！！！",
         "Can't enable this function due to the failure of connection to Arvenil."},
        {"Arvesto没有连接成功！无法启用该项功能！！！",
         "Arvesto did not connect successfully, you cannot enable this feature!"},
        {"Pellamy没有连接成功！无法启用该项功能！！！",
         "Pellamy did not connect successfully, you cannot enable this feature!"},
        {"Tessaro没有连接成功！无法启用该项功能！！！",
         "Tessaro did not connect successfully, you cannot enable this feature!"},
    };
    const Text& t = texts[kind == 0 || kind == 5 ? 0 : kind];
    platform::MsgBox(Lang(t.chinese, t.english), platform::vbExclamation,
                     Lang("警告！！！", "Warning"));
}

std::string elapsedText(double seconds) {
    const long s = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}
} // namespace

void FrmSpectrograph::CmdSamplingStart_Click() {
    auto& m = Module();
    if (!m.BlnSpecConnected) {
        ShowDemoMessage();
        return;
    }
    // Nor inside the calibration dialog's scan, whose waits leave the link idle.
    if (BlnSampling || CalibrationScanRunning()) return;
    // Every kind that reads something must be connected: a unit behind the
    // link that is not there answers "I" with an error code at every point.
    const int kind = m.IntCollecterSet;
    if (kind >= 0 && kind <= 5 && !CollecterConnected(kind)) {
        notConnectedBox(kind);
        return;
    }
    try {
        TChart1.Tools(1).asAnnotation().setText("");
    } catch (const std::exception&) {
    }
    TeeCommander1.setEnabled(false);
    // A refusal leaves an exchange of someone else's alone: it ends the run
    // only when the link is idle.
    auto refuse = [this] {
        if (Busy())
            TeeCommander1.setEnabled(true);
        else
            EndSampling();
    };
    if (!CheckDataRange("1", "123", CboSelectGs.Text(), 1)) {
        CboSelectGs.SetFocus();
        refuse();
        return;
    }
    ControlArray<TextBox>* rows[] = {&TxtSamp1, &TxtSamp2, &TxtSamp3};
    for (auto* row : rows)
        for (int i = 0; i < 3; ++i)
            if (!CheckDataRange("0", "50000", (*row)[i].Text(), 4)) {
                if ((*row)[i].Enabled()) (*row)[i].SetFocus();
                refuse();
                return;
            }
    for (auto* row : rows) {
        const double s = platform::Val((*row)[0].Text());
        const double e = platform::Val((*row)[1].Text());
        const double d = platform::Val((*row)[2].Text());
        if (!(e - s > d && e > s)) {
            platform::MsgBox(Lang("请确认数据的正确性", "The data is not correct. Please confirm."),
                             platform::vbOKOnly, std::string());
            refuse();
            return;
        }
    }
    if (!CheckDataRange("0", "50000", TxtDelay.Text(), 3)) {
        TxtDelay.SetFocus();
        refuse();
        return;
    }
    if (Busy()) {
        TeeCommander1.setEnabled(true);
        return;
    }

    EnableTrueOrFalse(false);
    BlnSampling = true;
    scanRunning_ = true;
    m.BlnStopScan = false;
    // A stop of an earlier run must not end this one.
    BlnScanCancelled = false;
    try {
        DatScanStart = platform::Timer();
        scanStartMono_ = platform::clock().monotonic();
        Label44.setCaption(elapsedText(0));
        Timer3.setEnabled(true);
        const std::string set = CboSelectGs.Text();
        for (char c : set)
            if (!scanGrating(c)) break;
        DatScanEnd = platform::Timer();
        Timer3.setEnabled(false);
        BlnDataSaved = false;
        BlnChartCleared = false;
        platform::MsgBox(Lang("扫描采样结束!!!", "Sampling scan completed."),
                         platform::vbInformation, Lang("提示", "Prompt"));
        EndSampling();
    } catch (const std::exception&) {
        platform::MsgBox(Lang("异常退出!!!", "Abnormal exit."), platform::vbInformation,
                         Lang("提示", "Prompt"));
        EndSampling();
    }
}

bool FrmSpectrograph::scanGrating(char gratingChar) {
    QuerySpec("g");
    IntCurrentGrating = LeadingInteger(StrReceiver);
    if (gratingChar < '0' || gratingChar > '9')
        throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
    const int g = gratingChar - '0';
    if (g != IntCurrentGrating) {
        for (CommandButton* b : {&CmdSamplingStart, &CmdSamplingStop, &CmdStopTop, &CmdStop})
            b->setEnabled(false);
        auto& box = FrmWaitingRef()();
        box.Label1.setCaption(Lang("     正转换光栅，请稍等", "Converting grating, please wait!"));
        box.Label1.setForeColor(vbBlack);
        box.setLeft(5500);
        box.setTop(5500);
        box.Show();
        ChangeGrating(g);
        FrmWaitingRef().unload();
        for (CommandButton* b : {&CmdSamplingStart, &CmdSamplingStop, &CmdStopTop, &CmdStop})
            b->setEnabled(true);
    }
    const int prepared = prepareScanSeries();
    if (prepared > 0) {
        Sampling(g);
        LngSeriesIndex += prepared;
    }
    if (LngSeriesIndex > LastSeries) LngSeriesIndex = LastSeries;
    if (g >= 1 && g <= 3) {
        auto& row = g == 1 ? TxtSamp1 : g == 2 ? TxtSamp2 : TxtSamp3;
        const char* keys[] = {"Start", "End", "Interval"};
        for (int i = 0; i < 3; ++i) {
            std::string key = keys[i];
            key += static_cast<char>('0' + g);
            WriteIni("ScanSet", key, row[i].Text(), "System.ini");
        }
    }
    if (BlnScanCancelled) return false;
    AutoScaleChart();
    return true;
}

int FrmSpectrograph::prepareScanSeries() {
    auto& m = Module();
    auto& left = TChart1.Axis(AxisKind::Left);
    int count = 1;
    switch (m.IntCollecterSet) {
    case 1:
    case 2: {
        auto& site = m.IntCollecterSet == 1 ? LockIn830 : LockIn810;
        left.setTitle(site.call(dispid::lockin830::AskInputType).toInt() > 1
                          ? Lang("电流(nA)", "Current(nA)")
                          : Lang("电压(mV)", "Voltage(mV)"));
        break;
    }
    case 3:
        left.setTitle(Lang("信号值(nV/fA)", "Signal value(nV/fA)"));
        break;
    case 4:
        GetTessaroMode();
        break;
    default:
        left.setTitle("Signal value");
        if (m.StrDAParams[5].empty()) m.StrDAParams[5].push_back('0');
        {
            const double mode = platform::Val(m.StrDAParams[5]);
            count = mode == 0 ? 1 : mode == 1 ? 2 : 0;
        }
        break;
    }
    if (count == 0) return 0;
    // At the last series a run would add its points to another run's curve
    // (or clear it unsaved): the run ends here instead, and says why.
    if (lastSeriesTaken(count)) {
        chartFullBox();
        BlnScanCancelled = true;
        return 0;
    }
    const int i = static_cast<int>(LngSeriesIndex);
    // Enough series for this grating, also when the chart holds fewer than
    // the index expects (a file opened with fewer series).
    while (TChart1.SeriesCount() < i + count)
        TChart1.AddSeries(platform::chart::scLine);
    for (int s = i; s < i + count; ++s) {
        if (CboSelectGs.Text().size() == 1) TChart1.Series(s).Clear();
        TChart1.Series(s).setCursor(platform::chart::crHandPoint);
    }
    ChartGrid1.setChart(&TChart1);
    return count;
}

bool FrmSpectrograph::lastSeriesTaken(int count) {
    const int i = static_cast<int>(LngSeriesIndex);
    if (i < LastSeries) return false;
    for (int s = i; s < i + count && s < TChart1.SeriesCount(); ++s)
        if (TChart1.Series(s).Count() > 0) return true;
    return false;
}

void FrmSpectrograph::chartFullBox() {
    platform::MsgBox(Lang("图表曲线已满，请先保存数据并清除图表！",
                          "The chart is full. Please save the data and clear the chart first."),
                     platform::vbExclamation, Lang("警告！！！", "Warning"));
}

void FrmSpectrograph::CmdSamplingStop_Click() {
    auto& m = Module();
    if (!m.BlnSpecConnected) {
        ShowDemoMessage();
        return;
    }
    if (BlnCanntStopRun) return;
    m.BlnStopScan = true;
    BlnScanCancelled = true;
    DatScanEnd = platform::Timer();
    Timer3.setEnabled(false);
    // While a scan runs, its point may still be moving or reading: the run
    // ends at its next stop test and unlocks the window then. Clearing the
    // busy flag now would let a click start a second exchange into this one.
    if (scanRunning_) {
        CmdSamplingStop.setEnabled(false);
        return;
    }
    BlnBusy = false;
    EnableTrueOrFalse(true);
}

void FrmSpectrograph::EndSampling() {
    // Every step is taken whatever the one before it met: a run that ends
    // because the link went away must still stop its clock, unlock the
    // window and take its box down, and its own box is the only one shown.
    const auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([this] {
        DatScanEnd = platform::Timer();
        Timer3.setEnabled(false);
    });
    step([this] { EnableTrueOrFalse(true); });
    BlnSampling = false;
    scanRunning_ = false;
    BlnBusy = false;
    BlnScanCancelled = false;
    step([this] { TeeCommander1.setEnabled(true); });
    // A run that ends inside the exit's band must not leave its box up.
    step([] { FrmWaitingRef().unload(); });
    step([this] { RefreshPosition(); });
    // A position that could not be read back leaves no exchange outstanding.
    BlnBusy = false;
    step([this] { DatScanEnd = platform::Timer(); });
}

void FrmSpectrograph::CboSelectGs_Click() {
    ControlArray<TextBox>* rows[] = {&TxtSamp1, &TxtSamp2, &TxtSamp3};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 3; ++i)
            (*rows[r])[i].setEnabled(true);
        Label5[r].setEnabled(true);
        Label6[r].setEnabled(true);
    }
    const std::string set = CboSelectGs.Text();
    static const char* const sets[] = {"1", "2", "3", "12", "13", "23"};
    bool known = false;
    for (const char* s : sets)
        known = known || set == s;
    if (!known) return;
    for (int r = 0; r < 3; ++r) {
        if (set.find(static_cast<char>('1' + r)) != std::string::npos) continue;
        for (int i = 0; i < 3; ++i)
            (*rows[r])[i].setEnabled(false);
        Label5[r].setEnabled(false);
        Label6[r].setEnabled(false);
    }
}

void FrmSpectrograph::Timer3_Timer() {
    DatScanEnd = platform::Timer();
    // Elapsed time, not the difference of two times of day: a run that
    // passes midnight keeps counting up.
    Label44.setCaption(elapsedText(platform::clock().monotonic() - scanStartMono_));
}

} // namespace moravel
