#include "FrmAdjust.h"

#include "FrmSpectrograph.h"
#include "FrmWaiting.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

#include "platform/forms/FormTable.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <algorithm>
#include <cmath>

namespace moravel {

using platform::MsgBox;
using platform::chart::AxisKind;

FormRef<FrmAdjust>& FrmAdjustRef() {
    static FormRef<FrmAdjust> ref;
    return ref;
}

bool CalibrationScanRunning() {
    // Asked without loading the dialog.
    const FrmAdjust* d = FrmAdjustRef().get();
    return d && d->ScanRunning();
}

namespace {

void infoBox(const std::string& chinese, const std::string& english,
             std::optional<std::string> chineseTitle = std::string(),
             std::optional<std::string> englishTitle = std::string()) {
    const bool en = MessagesAreEnglish();
    MsgBox(en ? english : chinese, platform::vbInformation, en ? englishTitle : chineseTitle);
}

// A number as plain decimal text: 546.07 stays "546.07", 0 is "0".
std::string plainNumber(double v) {
    return platform::StrDouble(v);
}

} // namespace

FrmAdjust::FrmAdjust() : Form("FrmAdjust") {
    setBorderStyle(BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setKeyPreview(true);

    for (const char* v : {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", " 1", " 2", " 5", "10"})
        CboInterval.AddItem(v);
    for (const char* v : {" 1", " 2", " 5", "10", "20"})
        CboDelayTime.AddItem(v);
    for (const char* v :
         {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "20", "30", "40"})
        CboRepeatTimes.AddItem(v);
    for (int s = 10; s <= 250; s += 10)
        CboSpeed.AddItem(std::to_string(s));
    CboSpeed.AddItem("255");
    // After the lists: the design texts stand over their first entries.
    layout();

    TChart1.AddSeries(platform::chart::scLine);
    // The cross follows the mouse so that the peak can be read off the curve;
    // a click takes its X over as the current wavelength.
    TChart1.Tools(0).setActive(true);
    TChart1.OnCursorToolChange = [this](double x, double y) { TChart1_OnCursorToolChange(x, y); };
    TChart1.OnClick = [this] { TChart1_OnClick(); };

    LoadHandler = [this] { Form_Load(); };
    QueryUnloadHandler = [this](int& cancel) { Form_QueryUnload(cancel); };
    UnloadHandler = [this] { Form_Unload(); };
    onCloseRequest = [] { FrmAdjustRef().unload(vbFormControlMenu); };
    KeyUp = [this](int& keyCode, int shift) { Form_KeyUp(keyCode, shift); };
    CmdStartScan.Click = [this] { CmdStartScan_Click(); };
    CmdStopScan.Click = [this] { CmdStopScan_Click(); };
    CmdAdjust.Click = [this] { CmdAdjust_Click(); };
}

void FrmSpectrograph::MnuFrmadjustShow_Click() {
    FrmAdjustRef()().Show();
}

namespace {
using platform::forms::Kind;
using platform::forms::Row;
// kind, name, index, container, {left, top, width, height}, design caption,
// {Chinese, English} text
// clang-format off
const Row kFrmAdjust[] = {
    {Kind::Form, "FrmAdjust", -1, nullptr, {1500, 1200, 12300, 7900}, nullptr, {"波长校正", "Grating Calibration"}},
    {Kind::Custom, "TChart1", -1, nullptr, {120, 480, 7800, 6000}},
    {Kind::Label, "Label7", -1, nullptr, {2400, 120, 3600, 300}, nullptr, {"波长校正曲线", "Wavelength Calibration Curve"}},
    {Kind::Label, "Label1", -1, nullptr, {240, 6650, 900, 300}, nullptr, {" X  值：", "X Value:"}},
    {Kind::Label, "lblXValues", -1, nullptr, {1140, 6650, 1300, 300}},
    {Kind::Label, "Label2", -1, nullptr, {2800, 6650, 900, 300}, nullptr, {" Y  值：", "Y Value:"}},
    {Kind::Label, "lblYValues", -1, nullptr, {3700, 6650, 1300, 300}},
    {Kind::Label, "Label3", -1, nullptr, {5050, 6650, 800, 300}, "nA"},
    {Kind::Frame, "FrmScanSet", -1, nullptr, {8100, 120, 3960, 4900}, nullptr, {"扫描设置", "Scan Settings"}},
    {Kind::OptionButton, "OptGrating", 1, "FrmScanSet", {200, 320, 1800, 300}, nullptr, {" 一 号 光 栅", "NO.1 Grating"}},
    {Kind::OptionButton, "OptGrating", 2, "FrmScanSet", {200, 660, 1800, 300}, nullptr, {" 二 号 光 栅", "NO.2 Grating"}},
    {Kind::OptionButton, "OptGrating", 3, "FrmScanSet", {200, 1000, 1800, 300}, nullptr, {" 三 号 光 栅", "NO.3 Grating"}},
    {Kind::Label, "LblStart", 0, "FrmScanSet", {150, 1500, 3700, 300}, nullptr, {"      起  始  波  长           nm", "Starting Wavelength                   nm"}},
    {Kind::TextBox, "TxtStart", -1, "FrmScanSet", {1600, 1460, 650, 315}, "-10"},
    {Kind::Label, "LblEnd", 0, "FrmScanSet", {150, 1980, 3700, 300}, nullptr, {"      终  止  波  长           nm", "Termination Wavelength                   nm"}},
    {Kind::TextBox, "TxtEnd", -1, "FrmScanSet", {1600, 1940, 650, 315}, "10"},
    {Kind::Label, "Label18", -1, "FrmScanSet", {150, 2460, 3700, 300}, nullptr, {"      扫  描  间  隔           nm", "Scan Interval                                       nm"}},
    {Kind::ComboBox, "CboInterval", -1, "FrmScanSet", {1600, 2420, 650, 315}, "10"},
    {Kind::Label, "Label22", -1, "FrmScanSet", {150, 2940, 3700, 300}, nullptr, {" 延  迟  时  间           S", "Delay Time                                 S"}},
    {Kind::ComboBox, "CboDelayTime", -1, "FrmScanSet", {1310, 2900, 440, 315}, "10"},
    {Kind::Label, "Label21", -1, "FrmScanSet", {150, 3420, 3700, 300}, nullptr, {" 测  量  次  数", "Measurement Time"}},
    {Kind::ComboBox, "CboRepeatTimes", -1, "FrmScanSet", {2100, 3380, 650, 315}, "10"},
    {Kind::Label, "Label17", -1, "FrmScanSet", {150, 3900, 3700, 300}, nullptr, {" 扫  描  速  度", "Scan Speed"}},
    {Kind::ComboBox, "CboSpeed", -1, "FrmScanSet", {2100, 3860, 650, 315}, "255"},
    {Kind::CommandButton, "CmdStartScan", -1, "FrmScanSet", {500, 4340, 1300, 400}, "开始", {"开始", "Start"}},
    {Kind::CommandButton, "CmdStopScan", -1, "FrmScanSet", {2160, 4340, 1300, 400}, "停止", {"停止", "Stop"}},
    {Kind::Frame, "Frame1", -1, nullptr, {8100, 5160, 3960, 2200}, nullptr, {"校正设置", "Calibration Settings"}},
    {Kind::Label, "Label6", -1, "Frame1", {150, 400, 1950, 300}, nullptr, {"     当  前  波  长", "Current Wavelength"}},
    {Kind::TextBox, "TxtWaveLenCurr", -1, "Frame1", {2150, 360, 1500, 315}, "0"},
    {Kind::Label, "Label4", -1, "Frame1", {150, 900, 1950, 300}, nullptr, {"     校  正  波  长", "Calibration Wavelength"}},
    {Kind::ComboBox, "CboWaveLenObj", -1, "Frame1", {2150, 860, 1500, 315}},
    {Kind::CommandButton, "CmdAdjust", -1, "Frame1", {1300, 1500, 1300, 420}, "校正", {"校正", "Calibrate"}},
};
// clang-format on
} // namespace

platform::forms::Table FrmAdjust::table() {
    return kFrmAdjust;
}

void FrmAdjust::layout() {
    platform::forms::applyDesign(*this, table());
    Label7.setAlignment(2);
}

void FrmAdjust::Form_Load() {
    Module().BlnAdjustOpen = true;
    // A failure from here on ends the load quietly; the dialog shows what
    // was done.
    try {
        LanguageConversion();
        auto& w = TheMainWindow();
        LngGrating = w.IntCurrentGrating;
        // Without a known grating (demo mode) nothing is selected: a scan
        // then does nothing and a calibration names the grating 0.
        if (LngGrating >= 1 && LngGrating <= 3)
            OptGrating[static_cast<int>(LngGrating)].setValue(true);
        CboWaveLenObj.Clear();
        CboWaveLenObj.setText("");
        CboWaveLenObj.AddItem("0");
        TChart1.Axis(AxisKind::Left).SetMinMax(0, 100);
        TChart1.Axis(AxisKind::Bottom).SetMinMax(-10, 10);
        Label3.setCaption(w.Label36.Caption());
    } catch (const std::exception&) {
    }
}

void FrmAdjust::Form_QueryUnload(int& cancel) {
    const int mode = UnloadMode();
    // The scan is refused a close in its settle waits and pauses too, when
    // the link is idle: the turret would go on without the dialog's stop.
    if ((mode == vbFormControlMenu || mode == vbFormCode) &&
        (TheMainWindow().BlnBusy || scanRunning_)) {
        infoBox("请先停止扫描！", "Please stop scanning first.", "提示：", "Prompt");
        cancel = 1;
    }
}

void FrmAdjust::Form_Unload() {
    Module().BlnAdjustOpen = false;
}

void FrmAdjust::Form_KeyUp(int& keyCode, int) {
    if (keyCode == 27) FrmAdjustRef().unload();
}

void FrmAdjust::CmdStartScan_Click() {
    auto& m = Module();
    auto& w = TheMainWindow();
    // A second start would run a scan inside the one in progress.
    if (scanRunning_) return;
    if (w.BlnSampling) {
        // A scan or stability run of the main window holds the turret and the
        // collector.
        MsgBox(Lang("已经有一个采样在进行！", "another sampling is running!"), platform::vbOKOnly,
               std::string());
        return;
    }
    if (!m.BlnSpecConnected) {
        infoBox("光谱仪未正常连接,不能进行扫描!",
                "Please connect to the monochromator or spectrometer before scanning.", "警告!",
                "Warning");
        return;
    }
    const int kind = m.IntCollecterSet;
    if (kind == 4 || kind == 1 || kind == 0) {
        bool connected = false;
        try {
            connected = kind == 4   ? w.Tessaro.get(dispid::tessaro::BlnConnectStatus).toBool()
                        : kind == 1 ? w.LockIn830.get(dispid::lockin830::blnConnectStatus).toBool()
                                    : m.BlnDAConnected;
        } catch (const std::exception&) {
            connected = false; // a control that cannot answer is not connected
        }
        if (!connected) {
            if (kind == 4)
                infoBox("Tessaro 未正常连接,不能进行扫描!",
                        "Tessaro is not connecting properly and cannot be scanned!", "警告!",
                        "Warning");
            else if (kind == 1)
                infoBox("Arvenil 未正常连接,不能进行扫描!",
                        "Arvenil is not connecting properly and cannot be scanned!", "警告!",
                        "Warning");
            else
                infoBox("数据采集器 未正常连接,不能进行扫描!",
                        "Please connect to the data acquisition device before scanning.", "警告!",
                        "Warning");
            return;
        }
    }
    const double end = platform::Val(TxtEnd.Text());
    const double start = platform::Val(TxtStart.Text());
    if (!(end > start)) {
        infoBox("起始波长不能大于或者等于终止波长！",
                "The initial wavelength can't be equal or greater than the terminal wavelength.");
        return;
    }
    const double interval = platform::Val(CboInterval.Text());
    if (!(interval > 0 && end - start > interval)) {
        infoBox("扫描间隔输入有误！", "The scan interval entered is incorrect.");
        return;
    }
    int g = 4;
    for (int i = 1; i <= 3; ++i)
        if (OptGrating[i].Value()) {
            g = i;
            break;
        }
    // The range is read whole below; a text that is not a number as a whole
    // would scan a range other than the one shown, so it is refused here.
    const auto wholeStart = platform::ParseNumber(TxtStart.Text());
    const auto wholeEnd = platform::ParseNumber(TxtEnd.Text());
    const auto wholeInterval = platform::ParseNumber(CboInterval.Text());
    // Grating 1 reads each point as often as the measurement count says: a
    // count that is no number would plot zeros that were never measured.
    const bool countUnreadable = g == 1 && !platform::ParseNumber(CboRepeatTimes.Text());
    if (!wholeStart || !wholeEnd || !wholeInterval || countUnreadable) {
        infoBox("请确认输入的是数值！", "Please enter a numerical value.");
        return;
    }
    TChart1.Axis(AxisKind::Bottom).SetMinMax(*wholeStart, *wholeEnd);
    TChart1.Series(0).Clear();
    bool failed = false;
    {
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running{scanRunning_};
        try {
            Sampling(g);
        } catch (const std::exception&) {
            // The link failed under the scan (a lost device): the scan ends
            // with its one box.
            failed = true;
        }
    }
    w.BlnBusy = false;
    if (failed)
        infoBox("异常退出!!!", "Abnormal exit.", "提示", "Prompt");
    else
        infoBox("扫描采样结束!!!", "Sampling scan completed.", "提示", "Prompt");
}

void FrmAdjust::CmdStopScan_Click() {
    auto& w = TheMainWindow();
    if (!Module().BlnSpecConnected) {
        MsgBox(Lang("Demo模式下没有此功能！", "Can't use this function in demo mode."),
               platform::vbOKOnly, std::string());
        return;
    }
    if (w.BlnCanntStopRun) return;
    Module().BlnStopScan = true;
    w.BlnBusy = false;
    w.EnableTrueOrFalse(true);
}

void FrmAdjust::CmdAdjust_Click() {
    auto& w = TheMainWindow();
    // A calibration writes and reconnects the link a scan or a stability
    // run is using.
    if (w.BlnBusy || scanRunning_ || w.BlnSampling) return;
    if (!Module().BlnSpecConnected) {
        infoBox("光谱仪未连接成功！", "Failed to connect to the monochromator or spectrometer.");
        return;
    }
    const auto target = platform::ParseNumber(CboWaveLenObj.Text());
    const auto current = platform::ParseNumber(TxtWaveLenCurr.Text());
    if (!target || !current) {
        infoBox("请确认输入的是数值！", "Please enter a numerical value.");
        return;
    }
    CmdAdjust.setEnabled(false);
    try {
        const std::string grating = std::to_string(LngGrating);
        const bool zeroOrder = *target == 0;
        const std::string question =
            zeroOrder
                ? Lang("真的要校正" + grating + "号光栅的零级位置吗？",
                       "Are you sure to calibrate the zero-order position of NO." + grating +
                           " grating?")
                : Lang("真的要校正" + grating + "号光栅" + plainNumber(*target) + "处的波长吗？",
                       "Are you sure to calibrate the wavelength at " + plainNumber(*target) +
                           "nm of No." + grating + " grating?");
        const bool yes = MsgBox(question, platform::vbYesNo | platform::vbInformation,
                                std::string()) == platform::vbYes;
        bool written = false;
        if (yes) {
            const int g = static_cast<int>(LngGrating);
            // The instrument's own grating group: a grating of another group
            // is no grating of the instrument, and the write would change
            // nothing.
            const long group = w.LngGratingDesk;
            written = zeroOrder ? w.SetRealyZeroPos(group, g, *current)
                                : w.SetRealyEmendation(group, g, *target, *current);
            // A correction refused by its own box has written nothing:
            // there is nothing to read back, and the wavelength measured
            // stays for another try.
            if (written) {
                w.SpecClose();
                w.ConnectSpec();
            }
        }
        if (!yes || written) TxtWaveLenCurr.setText(CboWaveLenObj.Text());
        if (written) infoBox("校正完成！", "Calibration completed.");
    } catch (const std::exception&) {
    }
    w.BlnBusy = false;
    CmdAdjust.setEnabled(true);
}

void FrmAdjust::TChart1_OnCursorToolChange(double x, double y) {
    lblXValues.setCaption(platform::Format(x, "00000.00"));
    lblYValues.setCaption(platform::Format(y, "00000.00"));
}

void FrmAdjust::TChart1_OnClick() {
    TxtWaveLenCurr.setText(lblXValues.Caption());
}

void FrmAdjust::AutoScaleAdjustChart() {
    // Chart errors are passed over: each step goes on after a failure.
    double xhi = -65535, xlo = 65535, yhi = -65535, ylo = 65535;
    try {
        const auto& s = TChart1.Series(0);
        // Nothing to fit: the axes stay as they are, not inside out.
        if (s.XValues().Count() == 0) return;
        xhi = std::max(xhi, s.XValues().Maximum());
        xlo = std::min(xlo, s.XValues().Minimum());
        yhi = std::max(yhi, s.YValues().Maximum());
        ylo = std::min(ylo, s.YValues().Minimum());
    } catch (const std::exception&) {
    }
    try {
        if (xlo != xhi)
            TChart1.Axis(AxisKind::Bottom).SetMinMax(1.1 * xlo - 0.1 * xhi, 1.1 * xhi - 0.1 * xlo);
    } catch (const std::exception&) {
    }
    try {
        if (ylo != yhi)
            TChart1.Axis(AxisKind::Left).SetMinMax(ylo - (yhi - ylo) / 10, yhi + (yhi - ylo) / 10);
        else if (ylo == 0)
            TChart1.Axis(AxisKind::Left).SetMinMax(-1.1, 1.1);
        else // a steady signal: a span around its value, so the curve is on the chart
            TChart1.Axis(AxisKind::Left)
                .SetMinMax(ylo - std::abs(ylo) / 10, ylo + std::abs(ylo) / 10);
    } catch (const std::exception&) {
    }
}

void FrmAdjust::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    platform::forms::applyLanguage(*this, table(), en, FontOfLanguage(en));
    for (ComboBox* c : {&CboInterval, &CboDelayTime, &CboRepeatTimes, &CboSpeed})
        c->setSelLength(0);
    // The scan boxes stand in the blanks between a label's words and its
    // unit, which lie elsewhere in the English texts.
    const int boxLeft = en ? 2100 : 1600;
    for (Control* box : {static_cast<Control*>(&TxtStart), static_cast<Control*>(&TxtEnd),
                         static_cast<Control*>(&CboInterval)})
        box->setLeft(boxLeft);
    CboDelayTime.Move(en ? 2100 : 1310, CboDelayTime.Top(), en ? 600 : 440);
    // The chart's axis titles are the chart kit's, not controls of the form.
    TChart1.Axis(AxisKind::Left).setTitle(en ? "Signal Value" : "信号值");
    TChart1.Axis(AxisKind::Bottom).setTitle(en ? "Wavelength(nm)" : "波长(nm)");
}

} // namespace moravel
