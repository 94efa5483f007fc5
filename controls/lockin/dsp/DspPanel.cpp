// The panel of the 7225 control and its 7265 build: layout, captions in both
// languages, the refresh and the handlers.
#include "DspLockIn.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

namespace controls::dsp {

namespace forms = platform::forms;

namespace {
constexpr const char* Ini = "System.ini";
constexpr long DisplayBlue = 0xFF8000; // RGB(0, 128, 255)
constexpr long DisplayBack = 0x400000; // RGB(0, 0, 64)

const char* const voltageLabels[] = {"2nV",   "5nV",   "10nV",  "20nV",  "50nV",  "100nV", "200nV",
                                     "500nV", "1uV",   "2uV",   "5uV",   "10uV",  "20uV",  "50uV",
                                     "100uV", "200uV", "500uV", "1mV",   "2mV",   "5mV",   "10mV",
                                     "20mV",  "50mV",  "100mV", "200mV", "500mV", "1V"};
const char* const currentLabels[] = {"2fA",   "5fA",   "10fA",  "20fA",  "50fA",  "100fA", "200fA",
                                     "500fA", "1pA",   "2pA",   "5pA",   "10pA",  "20pA",  "50pA",
                                     "100pA", "200pA", "500pA", "1nA",   "2nA",   "5nA",   "10nA",
                                     "20nA",  "50nA",  "100nA", "200nA", "500nA", "1uA"};
const char* const timeConstants[] = {"5ms",   "10ms", "20ms", "50ms", "100ms", "200ms",
                                     "500ms", "1s",   "2s",   "5s",   "10s"};
const char* const displayQueries[] = {"MAG.", "PHA.", "MP.", "X. ", "Y. ", "XY.", "FRQ."};
// The time-constant list's first entry stands for the amplifier's code 7.
constexpr int FirstTimeConstantCode = 7;

int selectedIndex(forms::ControlArrayElements<forms::OptionButton>& group) {
    for (int i = group.LBound(); i <= group.UBound(); ++i)
        if (group[i].Value()) return i;
    return -1;
}

int indexOf(const forms::ComboBox& list, const std::string& label) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == label) return i;
    return -1;
}

// A whole number as the handlers take it from a text (halves to even).
std::int16_t wholeNumber(const std::string& text) {
    return platform::CInt(LeadingNumber(text));
}

using forms::Kind;

// The panel both builds share: every control in the order the control creates
// it, and the texts the two builds have in common. The sensitivity frame's OK
// button is named by the build.
const forms::Row kDspPanel[] = {
    // The link: the test display, the state, the port, the test's interval
    // and query. Each label stands clear of the list beside it, so that the
    // unit after an interval's blank shows in both languages.
    {Kind::Frame, "Frame1", -1, nullptr, {60, 0, 4095, 2475}},
    {Kind::Panel, "Picture1", -1, "Frame1", {120, 240, 3855, 735}},
    {Kind::Label, "LblResult", -1, "Picture1", {60, 60, 3735, 615}, "0", {}, {}, {20, true}},
    {Kind::Label, "LblConnectStatus", -1, "Frame1", {120, 1020, 1335, 255}},
    {Kind::Label, "LblBusy", -1, "Frame1", {1560, 1020, 975, 255}},
    {Kind::Label, "Label2", -1, "Frame1", {120, 1350, 1095, 255}},
    {Kind::ComboBox, "CboCom", -1, "Frame1", {1230, 1320, 735, 315}},
    {Kind::Label, "Label3", -1, "Frame1", {120, 1740, 1755, 255}},
    {Kind::ComboBox, "CboTime", -1, "Frame1", {1935, 1710, 855, 315}},
    {Kind::CommandButton, "CmdConnect", -1, "Frame1", {2100, 1290, 1215, 375}},
    {Kind::ComboBox, "CboDspType", -1, "Frame1", {120, 2100, 1095, 315}},
    // Its texts follow the test's state.
    {Kind::CommandButton, "CmdTest", -1, "Frame1", {1335, 2070, 975, 375}, "测试"},
    {Kind::Frame, "Frame4", -1, nullptr, {60, 2520, 1980, 1335}},
    {Kind::OptionButton, "OptIMode", 0, "Frame4", {60, 300, 1860, 255}},
    {Kind::OptionButton, "OptIMode", 1, "Frame4", {60, 630, 1860, 255}},
    {Kind::OptionButton, "OptIMode", 2, "Frame4", {60, 960, 1860, 255}},
    {Kind::Frame, "Frame5", -1, nullptr, {2070, 2520, 2085, 1335}},
    {Kind::OptionButton, "OptVMode", 1, "Frame5", {45, 300, 2010, 255}},
    {Kind::OptionButton, "OptVMode", 2, "Frame5", {45, 630, 2010, 255}},
    {Kind::OptionButton, "OptVMode", 3, "Frame5", {45, 960, 2010, 255}},
    {Kind::Label, "Label4", -1, nullptr, {4260, 120, 1455, 255}},
    {Kind::ComboBox, "CboTimeConst", -1, nullptr, {5760, 90, 1095, 315}},
    {Kind::Frame, "Frame6", -1, nullptr, {4260, 480, 4095, 615}},
    {Kind::OptionButton, "Opt50Hz", -1, "Frame6", {240, 270, 1215, 255}},
    {Kind::OptionButton, "Opt60Hz", -1, "Frame6", {1800, 270, 1215, 255}},
    {Kind::Frame, "Frame2", -1, nullptr, {4260, 1140, 4095, 1335}},
    {Kind::Label, "Label1", -1, "Frame2", {120, 330, 1035, 255}},
    {Kind::Label, "Label5", -1, "Frame2", {120, 780, 1035, 255}},
    {Kind::ComboBox, "Combo1", -1, "Frame2", {1200, 300, 1455, 315}},
    {Kind::ComboBox, "Combo2", -1, "Frame2", {1200, 750, 1455, 315}},
    {Kind::CommandButton, "CmdSEN", -1, "Frame2", {2880, 510, 975, 375}, "确定", {"确定", "OK"}},
    {Kind::CommandButton,
     "CmdReset",
     -1,
     nullptr,
     {4260, 2640, 1935, 375},
     "复位",
     {"复位", "Reset"}},
    {Kind::CommandButton,
     "CmdRefresh",
     -1,
     nullptr,
     {6300, 2640, 1935, 375},
     "刷新",
     {"刷新", "Refresh"}},
    {Kind::CommandButton, "CmdSetI", -1, nullptr, {4260, 3120, 1935, 375}},
    {Kind::CommandButton, "CmdSetV", -1, nullptr, {6300, 3120, 1935, 375}},
    // The reference input is kept, out of sight.
    {Kind::Frame,
     "Frame3",
     -1,
     nullptr,
     {60, 2520, 1980, 1335},
     "参考频率输入选择",
     {},
     {},
     {},
     true},
    {Kind::OptionButton, "OptRef", 0, "Frame3", {60, 300, 1860, 255}, "内部"},
    {Kind::OptionButton, "OptRef", 1, "Frame3", {60, 630, 1860, 255}, "后面板"},
    {Kind::OptionButton, "OptRef", 2, "Frame3", {60, 960, 1860, 255}, "前面板"},
};

// The 7265 build's own layout: the sensitivity below the display and the four
// buttons in two rows under it; the time constant, the line frequency and the
// two input frames in the right column.
const forms::Row kTessineLayout[] = {
    {Kind::Frame, "Frame2", -1, {}, {60, 2520, 4095, 1335}},
    {Kind::CommandButton, "CmdReset", -1, {}, {60, 3900, 1995, 375}},
    {Kind::CommandButton, "CmdRefresh", -1, {}, {2160, 3900, 1995, 375}},
    {Kind::CommandButton, "CmdSetI", -1, {}, {60, 4290, 1995, 375}},
    {Kind::CommandButton, "CmdSetV", -1, {}, {2160, 4290, 1995, 375}},
    {Kind::Label, "Label4", -1, {}, {4260, 120, 1575, 255}},
    {Kind::ComboBox, "CboTimeConst", -1, {}, {5880, 90, 1095, 315}},
    {Kind::Frame, "Frame4", -1, {}, {4260, 1140, 4095, 1335}},
    {Kind::OptionButton, "OptIMode", 0, {}, {120, 300, 3855, 255}},
    {Kind::OptionButton, "OptIMode", 1, {}, {120, 630, 3855, 255}},
    {Kind::OptionButton, "OptIMode", 2, {}, {120, 960, 3855, 255}},
    {Kind::Frame, "Frame5", -1, {}, {4260, 2520, 4095, 1335}},
    {Kind::OptionButton, "OptVMode", 1, {}, {120, 300, 3855, 255}},
    {Kind::OptionButton, "OptVMode", 2, {}, {120, 630, 3855, 255}},
    {Kind::OptionButton, "OptVMode", 3, {}, {120, 960, 3855, 255}},
};

// The texts of each build: its design caption and both languages. The line
// frequencies have no English: the language leaves them as they are.
const forms::Row kTessaroTexts[] = {
    {Kind::Label, "Label2", -1, {}, {}, " 串口选择：", {"  串口选择：", "Serial Port:"}},
    {Kind::Label,
     "Label3",
     -1,
     {},
     {},
     "刷  新：       毫秒",
     {"刷  新：       毫秒", "Refresh:              ms"}},
    {Kind::Frame,
     "Frame4",
     -1,
     {},
     {},
     "B通道电流输入设置",
     {"B通道电流输入设置", "B Channel Current Input"}},
    {Kind::OptionButton, "OptIMode", 0, {}, {}, "关闭", {"关闭", "Close"}},
    {Kind::OptionButton, "OptIMode", 1, {}, {}, "高带宽", {"宽频带", "Wide-band"}},
    {Kind::OptionButton, "OptIMode", 2, {}, {}, "低噪声", {"低噪声", "Low noise"}},
    {Kind::Frame,
     "Frame5",
     -1,
     {},
     {},
     "电压输入通道设置",
     {"电压输入通道设置", "Voltage Input Channel"}},
    {Kind::OptionButton, "OptVMode", 1, {}, {}, "A通道输入", {"A通道输入", "A Channel Input"}},
    {Kind::OptionButton, "OptVMode", 2, {}, {}, "-B通道输入", {"-B通道输入", "B Channel Input"}},
    {Kind::OptionButton,
     "OptVMode",
     3,
     {},
     {},
     "A-B差动输入",
     {"A-B差动输入", "A-B Differential Input"}},
    {Kind::Label, "Label4", -1, {}, {}, "时 间 常 数 ：", {"时 间 常 数 ：", "Time Constant:"}},
    {Kind::Frame, "Frame6", -1, {}, {}, "供电频率设置", {"供电频率设置", "Power Frequency"}},
    {Kind::OptionButton, "Opt50Hz", -1, {}, {}, "50Hz"},
    {Kind::OptionButton, "Opt60Hz", -1, {}, {}, "60Hz"},
    {Kind::Frame, "Frame2", -1, {}, {}, "灵敏度选择", {"灵敏度选择", "Sensitivity"}},
    {Kind::Label, "Label1", -1, {}, {}, " 电 压：", {" 电 压：", "Voltage:"}},
    {Kind::Label, "Label5", -1, {}, {}, " 电 流：", {" 电 流：", "Current:"}},
    {Kind::CommandButton, "CmdSetI", -1, {}, {}, "测电流", {"测电流", "Measure Current"}},
    {Kind::CommandButton, "CmdSetV", -1, {}, {}, "测电压", {"测电压", "Measure Voltage"}},
};
const forms::Row kTessineTexts[] = {
    {Kind::Label, "Label2", -1, {}, {}, "串口设置", {"串口设置", "Serial port"}},
    {Kind::Label,
     "Label3",
     -1,
     {},
     {},
     "刷新时间         ms",
     {"刷新时间         ms", "Refresh         ms"}},
    {Kind::Frame,
     "Frame4",
     -1,
     {},
     {},
     "B通道电流输入设置",
     {"B通道电流输入设置", "B-channel current input"}},
    {Kind::OptionButton, "OptIMode", 0, {}, {}, "关 闭", {"关 闭", "Close"}},
    {Kind::OptionButton, "OptIMode", 1, {}, {}, "高 带 宽", {"宽 频 带", "Broad band"}},
    {Kind::OptionButton, "OptIMode", 2, {}, {}, "低 噪 声", {"低 噪 声", "Low noise"}},
    {Kind::Frame,
     "Frame5",
     -1,
     {},
     {},
     "电压输入通道设置",
     {"电压输入通道设置", "Voltage input channel"}},
    {Kind::OptionButton,
     "OptVMode",
     1,
     {},
     {},
     " A 通 道 输 入",
     {" A 通 道 输 入", " A channel input"}},
    {Kind::OptionButton,
     "OptVMode",
     2,
     {},
     {},
     "-B 通 道 输 入",
     {" B 通 道 输 入", " B channel input"}},
    {Kind::OptionButton,
     "OptVMode",
     3,
     {},
     {},
     "A-B 差 动 输 入",
     {"A-B 差 动 输 入", "A-B differential input"}},
    {Kind::Label, "Label4", -1, {}, {}, "时  间  常  数:", {"时  间  常  数", "Time constant"}},
    {Kind::Frame, "Frame6", -1, {}, {}, "供电频率设置", {"供电频率设置", "Power supply frequency"}},
    {Kind::OptionButton, "Opt50Hz", -1, {}, {}, "50HZ"},
    {Kind::OptionButton, "Opt60Hz", -1, {}, {}, "60HZ"},
    {Kind::Frame, "Frame2", -1, {}, {}, "灵敏度选择", {"灵敏度选择", "Sensitivity selection"}},
    {Kind::Label, "Label1", -1, {}, {}, "电压:", {"电压", "Voltage"}},
    {Kind::Label, "Label5", -1, {}, {}, "电流:", {"电流", "Current"}},
    {Kind::CommandButton, "CmdSetI", -1, {}, {}, "测电流", {"测电流", "Measuring current"}},
    {Kind::CommandButton, "CmdSetV", -1, {}, {}, "测电压", {"测电压", "Measuring voltage"}},
};
} // namespace

std::vector<forms::Row> panelTable(const Build& b) {
    std::vector<forms::Row> rows =
        forms::withChanges(kDspPanel, b.tessine ? forms::Table(kTessineTexts) : kTessaroTexts);
    if (b.tessine) rows = forms::withChanges(rows, kTessineLayout);
    for (forms::Row& r : rows)
        if (std::string_view(r.name) == "CmdSEN") r.name = b.sensitivityOkName;
    return rows;
}

void DspLockIn::buildPanel() {
    surface.setSize(8415, 4695);
    Picture1.setBackColor(DisplayBack);
    LblResult.setForeColor(DisplayBlue);
    LblResult.setBackColor(DisplayBack);
    if (build_.tessine) LblResult.setAlignment(1);

    FillPortList(CboCom);
    for (int ms = 1; ms < 10; ++ms)
        CboTime.AddItem(NumberText(ms));
    for (int ms = 10; ms < 100; ms += 10)
        CboTime.AddItem(NumberText(ms));
    for (int ms = 100; ms <= 1000; ms += 100)
        CboTime.AddItem(NumberText(ms));
    CboTime.setText("100");
    LblResult.setCaption("0");
    for (const char* q : displayQueries)
        CboDspType.AddItem(q);
    CboDspType.setListIndex(0);
    for (const char* t : timeConstants)
        CboTimeConst.AddItem(t);
    CboTimeConst.setText("100ms");
    for (const char* l : voltageLabels)
        Combo1.AddItem(l);
    for (const char* l : currentLabels)
        Combo2.AddItem(l);
    // After the lists: the design texts stand over their first entries.
    forms::applyDesign(surface, table_);

    // The last sensitivities chosen. A label the fixed list does not have
    // leaves it without a choice.
    const std::string senV = ReadIni("SenV", "Text", Ini);
    const std::string senI = ReadIni("SenI", "Text", Ini);
    if (build_.tessine) {
        Combo1.setText(senV);
        Combo2.setText(senI);
    } else {
        if (!senV.empty() && indexOf(Combo1, senV) >= 0) Combo1.setListIndex(indexOf(Combo1, senV));
        if (!senI.empty() && indexOf(Combo2, senI) >= 0) Combo2.setListIndex(indexOf(Combo2, senI));
    }
}

bool DspLockIn::handlerMayRun() {
    if (!m_BlnConnectStatus) return false;
    if (m_BlnBusy) {
        platform::MsgBox(englishText() ? "Device is busy!" : "设备忙!");
        return false;
    }
    return true;
}

void DspLockIn::enableModeFrames(int imode) {
    const bool voltage = imode == 0;
    Frame5.setEnabled(voltage);
    for (int i = 1; i <= 3; ++i)
        OptVMode[i].setEnabled(voltage);
    Combo1.setEnabled(voltage);
    Combo2.setEnabled(!voltage);
}

void DspLockIn::wirePanel() {
    CmdConnect.Click = [this] {
        if (m_BlnConnectStatus) {
            CloseCom();
            return;
        }
        const double port = std::round(LeadingNumber(CboCom.Text()));
        OpenCom(static_cast<std::int16_t>(std::fabs(port) > 32767 ? 0 : port));
        RefreshDsp();
    };
    for (int i = 0; i < 3; ++i)
        OptIMode[i].MouseUp = [this, i](int, int, float, float) {
            if (!handlerMayRun()) return;
            enableModeFrames(i);
            if (LeadingNumber(GetCom("IMODE", 0.5)) != i) WriteCom("IMODE " + NumberText(i), 0.3);
        };
    for (int i = 1; i <= 3; ++i)
        OptVMode[i].MouseUp = [this, i](int, int, float, float) {
            if (!handlerMayRun()) return;
            if (LeadingNumber(GetCom("VMODE", 0.5)) != i) WriteCom("VMODE" + NumberText(i), 0.3);
        };
    Opt50Hz.Click = [this] {
        if (handlerMayRun()) WriteCom("LF 3 1", 0.3);
    };
    Opt60Hz.Click = [this] {
        if (handlerMayRun()) WriteCom("LF 3 0", 0.3);
    };
    CboTimeConst.Click = [this] {
        if (!handlerMayRun()) return;
        const int code = CboTimeConst.ListIndex() + FirstTimeConstantCode;
        if (LeadingNumber(GetCom("TC", 0.5)) != code) WriteCom("TC " + NumberText(code), 0.3);
    };
    CmdSEN.Click = [this] { CmdSEN_Click(); };
    CmdReset.Click = [this] {
        if (!usable()) return;
        CmdReset.setEnabled(false);
        WriteCom("ADF 1", 0.5);
        RefreshDsp();
        CmdReset.setEnabled(true);
    };
    CmdRefresh.Click = [this] { RefreshDsp(); };
    CmdSetI.Click = [this] {
        SetRefIn(2);
        SetIMode(1);
        RefreshDsp();
    };
    CmdSetV.Click = [this] {
        SetRefIn(2);
        SetIMode(0);
        SetVMode(1);
        RefreshDsp();
    };
    CmdTest.Click = [this] { CmdTest_Click(); };
    Timer1.onTimer = [this] { LblResult.setCaption(GetCom(CboDspType.Text(), 0.5)); };
}

void DspLockIn::CmdTest_Click() {
    const bool en = englishText();
    if (!testRunning_) {
        testRunning_ = true;
        CmdTest.setCaption(en ? "Stop" : "停止");
        // A text that is no number gives interval 0: the display never ticks.
        const double ms = LeadingNumber(CboTime.Text());
        Timer1.setInterval(ms > 0 && ms < 2147483647.0 ? static_cast<long>(ms) : 0);
        Timer1.setEnabled(true);
    } else {
        testRunning_ = false;
        Timer1.setEnabled(false);
        CmdTest.setCaption(en ? "Test" : "测试");
    }
}

void DspLockIn::CmdSEN_Click() {
    if (!m_BlnConnectStatus) return;
    const bool en = englishText();
    if (m_BlnBusy) {
        platform::MsgBox(en ? build_.okBusyEnglish : "设备忙,稍候再试。");
        return;
    }
    try {
        WriteCom("AUTOMATIC" + NumberText(1), 0.3);
        const double m = LeadingNumber(GetCom("IMODE", 0.5));
        // The label is recorded only for a sensitivity the amplifier was
        // given: the main program labels its chart's unit by it.
        if (m == 0) {
            if (SetSEN(wholeNumber(ReadIni("SetSen0", Combo1.Text(), Ini))))
                WriteIni("SenV", "Text", Combo1.Text(), Ini);
        } else if (m == 1 || m == 2) {
            const char* section = m == 1 ? "SetSen1" : "SetSen2";
            if (SetSEN(wholeNumber(ReadIni(section, Combo2.Text(), Ini))))
                WriteIni("SenI", "Text", Combo2.Text(), Ini);
        }
    } catch (...) {
        platform::MsgBox(en ? "Setting sensitivity is incorrect, cancel the operation."
                            : build_.okErrorChinese,
                         platform::vbExclamation);
    }
}

void DspLockIn::refreshSensitivity(int imode) {
    enableModeFrames(imode);
    const bool voltage = imode == 0;
    forms::ComboBox& list = voltage ? Combo1 : Combo2;
    const std::string n = NumberText(imode);
    if (!build_.tessine) {
        // The panel's chosen label wins: it is sent, whatever the amplifier had.
        // A list with no label chosen, or a label the input mode has no code
        // for, leaves the amplifier's sensitivity as it is rather than sending
        // a code it has not got.
        const auto code = wholeNumber(ReadIni("SetSen" + n, list.Text(), Ini));
        if (code >= 1 && code <= 27) WriteCom("SEN" + NumberText(code), 0.3);
        return;
    }
    // The 7265 build shows the amplifier's own sensitivity and records it.
    const auto code =
        NumberText(static_cast<long long>(std::lround(LeadingNumber(GetCom("SEN", 0.5)))));
    list.setText(ReadIni("GetSen" + n, code, Ini));
    WriteIni(voltage ? "SenV" : "SenI", "Text", list.Text(), Ini);
}

void DspLockIn::RefreshDsp() {
    if (!usable()) return;
    try {
        const std::string lf = GetCom("LF", 0.5);
        if (lf.empty() || !std::isdigit(static_cast<unsigned char>(lf.back()))) return;
        (lf.back() == '1' ? Opt50Hz : Opt60Hz).setValue(true);
        // A code the panel has no option for ends the refresh there.
        auto choose = [this](forms::ControlArrayElements<forms::OptionButton>& group,
                             const char* query) {
            const long n = std::lround(LeadingNumber(GetCom(query, 0.5)));
            if (n < group.LBound() || n > group.UBound()) return false;
            group[static_cast<int>(n)].setValue(true);
            return true;
        };
        if (!choose(OptRef, "IE") || !choose(OptIMode, "IMODE") || !choose(OptVMode, "VMODE"))
            return;
        refreshSensitivity(selectedIndex(OptIMode));
        const double tc = LeadingNumber(GetCom("TC.", 0.5));
        CboTimeConst.setText(NumberText(tc * 1000) + "ms");
        CboCom.setText(NumberText(m_IntComUsed));
    } catch (...) {
        // What was already set stays.
    }
}

void DspLockIn::LanguageConversion() {
    const bool en = englishText();
    forms::applyLanguage(surface, table_, en, FontFor(m_IntLanguage));
    // The lists' texts are shown without a selection (the 7265 build leaves them).
    if (!build_.tessine)
        for (forms::ComboBox* list : {&CboCom, &CboTime, &CboTimeConst, &CboDspType})
            list->setSelLength(0);
    ShowConnectStatus(m_BlnConnectStatus);
    // During an exchange the busy label keeps its text until the exchange ends.
    if (!m_BlnBusy) showIdle();
    CmdTest.setCaption(testRunning_ ? (en ? "Stop" : "停止") : (en ? "Test" : "测试"));
}

} // namespace controls::dsp
