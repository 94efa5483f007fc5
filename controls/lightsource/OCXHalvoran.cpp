/*
 * Drives a two-lamp light source over a serial port and ties the panel, the tool window and the
 * container's members to the same exchanges. A search opens the listed ports in turn and probes
 * each; once one answers, lamp switches and shutter-time transfers send a command and judge the
 * reply left in m_StrRecv. The busy flag keeps exchanges from overlapping, and a lamp asked for
 * meanwhile is remembered and switched afterwards. The constructor loads the saved switching
 * settings before m_BlnLoaded lets the panel's handlers react to changes.
 */
#include "OCXHalvoran.h"

#include "OCXHalvoranInterface.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace controls::lightsource {

using platform::activex::Variant;
namespace id = controls::halvoran::dispid;

namespace {

constexpr int PromptStyle = platform::vbCancelTryContinue; // no icon
constexpr int ErrorStyle = platform::vbCritical;

struct Text {
    const char* en;
    const char* zh;
};

void box(int english, Text text, Text title, int style) {
    platform::MsgBox(english ? text.en : text.zh, style,
                     std::string(english ? title.en : title.zh));
}

constexpr Text Prompt{"Prompt", "提示"};
constexpr Text Error{"Error", "错误"};
constexpr Text NotFound{
    "Composite light source device is not found, please make sure the device is connected!",
    "未找到复合光源设备，请确认设备是否已连接!"};
constexpr Text CloseFailed{"Close the shutter failed!", "关闭快门失败!"};
constexpr Text OpenFailed{"Open the shutter failed!", "开启快门失败!"};
constexpr Text ConnectFirst{"Please connect the composite light source!", "请先连接复合光源!"};
constexpr Text WaveLenRange{"Switching wavelength out of range(-32768-32767nm)!",
                            "切换波长超出范围(-32768-32767nm)!"};
constexpr Text NotConnected{"The device is not connected!", "设备未连接!"};
constexpr Text Warning{"Warning", "警告"};
constexpr Text OpenRange{"Open the shutter time out of range(0-99ms)!",
                         "开启快门时间超出范围(0-99ms)!"};
constexpr Text CloseRange{"Close the shutter time out of range(0-99ms)!",
                          "关闭快门时间超出范围(0-99ms)!"};

// The boxes of a download's reply classes.
struct ReplyClass {
    // The value DownloadOneTime returns: 1 to 4 for E1 to E4 in the reply, 100 for an empty or
    // unfinished reply, 0 for success.
    int code;
    Text text;
    Text title;
    int style;
};
constexpr ReplyClass ReplyClasses[] = {
    {100, {"Communication timeout!", "通讯超时!"}, Error, ErrorStyle},
    {1, {"Start flag error, download failure!", "起始符不符,下传失败!"}, Error, ErrorStyle},
    {2, {"Command error, download failed!", "命令字不符,下传失败!"}, Error, ErrorStyle},
    {3, {"Time format error, download failed!", "时间格式错误,下传失败!"}, Error, ErrorStyle},
    {4, {"Data range error, download failed!", "数据范围错误,下传失败!"}, Error, ErrorStyle},
    {0, {"Download successful!", "下传成功!"}, {"Infomation", "信息"}, PromptStyle},
};

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A typed time as the device takes it: a number gets at least two digits (5
// gives "05"); any other text goes as it stands, for the device to refuse.
std::string TwoDigits(const std::string& text) {
    const auto v = StrictNumber(text);
    if (!v) return text;
    // Rounds the magnitude, halves upward, and puts the sign back afterwards: 9.5 gives 10 and
    // -2.5 gives -3.
    const double r = std::floor(std::fabs(*v) + 0.5);
    const long long n = static_cast<long long>(*v < 0 ? -r : r);
    std::string digits = std::to_string(n < 0 ? -n : n);
    // The padding counts digits without the sign, so -3 becomes "-03" and 0.4, rounded to 0,
    // becomes "00".
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

using platform::forms::Kind;

// The panel. The frames' captions and the units have no English.
const platform::forms::Row kHalvoranPanel[] = {
    {Kind::Frame, "Frame4", -1, nullptr, {0, 0, 4335, 3405}},
    {Kind::CommandButton,
     "CmdConnect",
     -1,
     "Frame4",
     {120, 120, 1935, 420},
     "连接复合光源",
     {"连接复合光源", "Connect"}},
    {Kind::CommandButton,
     "CmdDisconnect",
     -1,
     "Frame4",
     {2280, 120, 1935, 420},
     "断开复合光源",
     {"断开复合光源", "Disconnect"}},
    {Kind::Frame, "Frame2", -1, "Frame4", {120, 660, 4095, 795}, "手动方式"},
    {Kind::OptionButton,
     "Option1",
     -1,
     "Frame2",
     {240, 300, 1695, 375},
     "  氘  灯",
     {"  氘  灯", "Deuterium lamp"}},
    {Kind::OptionButton,
     "Option2",
     -1,
     "Frame2",
     {2160, 300, 1695, 375},
     "  钨  灯",
     {"  钨  灯", "Tungsten lamp"}},
    {Kind::Frame, "Frame3", -1, "Frame4", {120, 1560, 4095, 1725}, "自动方式"},
    {Kind::CheckBox,
     "ChkAuto",
     -1,
     "Frame3",
     {240, 300, 3615, 375},
     "启用自动切换方式",
     {"启用自动切换方式", "Enable automatic switch mode"}},
    {Kind::Label,
     "Label2",
     -1,
     "Frame3",
     {240, 810, 1815, 255},
     "切  换  波  长 ：",
     {"切  换  波  长 ：", "Switching wavelength:"}},
    {Kind::TextBox, "TxtWaveLen", -1, "Frame3", {2100, 750, 1095, 345}},
    {Kind::Label, "Label3", -1, "Frame3", {3300, 810, 495, 255}, "nm"},
    {Kind::CommandButton, "CmdSave", -1, "Frame3", {2100, 1200, 1095, 375}, "确定", {"确定", "OK"}},
    // Never shown: the search's list of ports and its caption, below the frames.
    {Kind::ComboBox, "cboComm", -1, nullptr, {1680, 3480, 1095, 300}, nullptr, {}, {}, {}, true},
    {Kind::Label, "Label1", -1, nullptr, {120, 3510, 1455, 255}, "请选择串口号", {}, {}, {}, true},
};

// The shutter times' tool window.
const platform::forms::Row kParSetWindow[] = {
    {Kind::Form,
     "ParSetWindow",
     -1,
     nullptr,
     {0, 480, 4200, 2040},
     nullptr,
     {"参数设置", "Parameter Settings"}},
    {Kind::Label,
     "Label4",
     -1,
     nullptr,
     {120, 180, 1935, 255},
     "   开 启 快 门 时 间",
     {"   开 启 快 门 时 间", "   Open shutter time"}},
    {Kind::TextBox, "Text1", -1, nullptr, {2100, 120, 735, 345}, "10"},
    {Kind::Label, "Label5", -1, nullptr, {2940, 180, 1095, 255}, "ms(0-99)"},
    {Kind::Label,
     "Label6",
     -1,
     nullptr,
     {120, 660, 1935, 255},
     "   关 闭 快 门 时 间",
     {"   关 闭 快 门 时 间", "   Close shutter time"}},
    {Kind::TextBox, "Text2", -1, nullptr, {2100, 600, 735, 345}, "10"},
    {Kind::Label, "Label7", -1, nullptr, {2940, 660, 1095, 255}, "ms(0-99)"},
    {Kind::CommandButton,
     "cmdReadSet",
     -1,
     nullptr,
     {240, 1140, 1695, 420},
     "读取设置",
     {"上传设置", "Upload Settings"}},
    {Kind::CommandButton,
     "cmdDownSet",
     -1,
     nullptr,
     {2160, 1140, 1695, 420},
     "下传设置",
     {"下传设置", "Download Settings"}},
};
} // namespace

platform::forms::Table panelTable() {
    return kHalvoranPanel;
}
platform::forms::Table parSetWindowTable() {
    return kParSetWindow;
}

ParSetToolWindow::ParSetToolWindow() : Form("ParSetWindow") {
    setBorderStyle(platform::forms::BorderStyle::FixedToolWindow);
    setShowInTaskbar(false);
    setCaption("参数设置");
}

OCXHalvoran::OCXHalvoran(void* parentWidget) : ControlFrame(parentWidget, ReplyEnd::Cr) {
    m_IntComUsed = 0;
    layout();
    CmdConnect.Click = [this] { FindDev(true); };
    CmdDisconnect.Click = [this] {
        // The port closes first; the buttons then allow a new connection, and both lamp frames
        // stay disabled until FindDev succeeds again.
        CloseCom();
        CmdConnect.setEnabled(true);
        CmdDisconnect.setEnabled(false);
        Frame2.setEnabled(false);
        Frame3.setEnabled(false);
    };
    Option1.Click = [this] {
        // MarkQuietly raises marking_ while it sets an option. Without this test, showing the
        // result of a switch could send the shutter command a second time. Option2 follows the
        // same rule.
        if (!marking_) SwitchToDemLamp();
    };
    Option2.Click = [this] {
        if (!marking_) SwitchToTungstenLamp();
    };
    ChkAuto.Click = [this] {
        // The tick changes the setting in memory; the file is written when CmdSave is pressed.
        if (m_BlnLoaded) m_BlnAutoSwitch = ChkAuto.Value() == 1;
    };
    TxtWaveLen.Change = [this] {
        if (m_BlnLoaded) CmdSave.setEnabled(true);
    };
    CmdSave.Click = [this] { CmdSave_Click(); };
    cmdReadSet.Click = [this] { ReadShutterTimes(); };
    cmdDownSet.Click = [this] { DownloadShutterTimes(); };
    ParSetWindow.onCloseRequest = [this] { ParSetWindowShow(false); };
    surface.KeyDown = [this](int keyCode, int shift) { SurfaceKeyDown(keyCode, shift); };
    defineMembers();

    // The start: the settings of the last save, the panel hidden.
    m_BlnLoaded = false;
    m_BlnEnabled = true;
    CmdDisconnect.setEnabled(false);
    // Runs while m_BlnLoaded is false, so a Change raised by filling the wavelength box does not
    // enable CmdSave, and a Click raised by setting ChkAuto below does not count as the user's.
    LoadAutoSwitchSet();
    SetShowSwitchWaveLen(m_BlnShowSwitchWaveLen);
    ChkAuto.setValue(m_BlnAutoSwitch ? 1 : 0);
    ParSetWindowShow(false);
    m_BlnLoaded = true;
}

OCXHalvoran::~OCXHalvoran() {
    // The surface belongs to the base class and outlives this class's members. Its handler
    // captures this, so it is removed before those members are destroyed; the tool window's
    // handler goes for the same reason.
    surface.KeyDown = nullptr;
    ParSetWindow.onCloseRequest = nullptr;
}

void OCXHalvoran::layout() {
    surface.setSize(4335, 3405);
    // The frames draw no border; the lamp frames' captions are blue italic.
    Frame4.setBorderStyle(0);
    for (platform::forms::Frame* f : {&Frame2, &Frame3}) {
        f->setBorderStyle(0);
        f->setForeColor(platform::forms::vbBlue);
        f->setFontItalic(true);
    }
    platform::forms::applyDesign(surface, kHalvoranPanel);
    platform::forms::applyDesign(ParSetWindow, kParSetWindow);
}

void OCXHalvoran::defineMembers() {
    // Reads the flag that OpenCom and CloseCom keep; asking for it sends nothing to the device.
    property(id::ConnectStatus, [this] { return Variant(m_BlnConnectStatus); });
    property(
        id::AutoSwitchWaveLen, [this] { return Variant(m_IntAutoSwitchWaveLen); },
        [this](const Variant& v) { setAutoSwitchWaveLen(v.asInteger()); });
    property(
        id::AutoSwitch, [this] { return Variant(m_BlnAutoSwitch); },
        [this](const Variant& v) { setAutoSwitch(v.asBool()); });
    // No getter is supplied here, nor for intLanguage below: the container can set these two, and
    // the reading side is left empty.
    property(id::ShowSwitchWaveLen, {},
             [this](const Variant& v) { SetShowSwitchWaveLen(v.asBool()); });
    property(
        id::Enabled, [this] { return Variant(m_BlnEnabled); },
        [this](const Variant& v) { setEnabled(v.asBool()); });
    property(id::intLanguage, {}, [this](const Variant& v) { setIntLanguage(v.asInteger()); });
    method(id::FindDev, 1, 0, [this](Args& a) { return Variant(FindDev(a[0].asBool())); });
    method(id::SwitchToDemLamp, 0, 0, [this](Args&) { return Variant(SwitchToDemLamp()); });
    method(id::SwitchToTungstenLamp, 0, 0,
           [this](Args&) { return Variant(SwitchToTungstenLamp()); });
    method(id::FreeDev, 0, 0, [this](Args&) {
        FreeDev();
        return Variant();
    });
    method(id::ParSetWindowShow, 1, 0, [this](Args& a) {
        ParSetWindowShow(a[0].asBool());
        return Variant();
    });
}

// ---- public members ---------------------------------------------------------

void OCXHalvoran::setEnabled(bool on) {
    // The flag does more than mirror the frame: SurfaceKeyDown tests it, so a disabled control
    // also ignores the chord for the shutter-time window.
    m_BlnEnabled = on;
    Frame4.setEnabled(on);
}

void OCXHalvoran::setIntLanguage(std::int16_t language) {
    m_IntLanguage = language;
    LanguageConversion();
}

void OCXHalvoran::setAutoSwitch(bool on) {
    // The field is set before the box, so a Click raised by setValue finds the same state and
    // writes the same value back.
    m_BlnAutoSwitch = on;
    ChkAuto.setValue(on ? 1 : 0);
}

void OCXHalvoran::setAutoSwitchWaveLen(std::int16_t nm) {
    m_IntAutoSwitchWaveLen = nm;
    TxtWaveLen.setText(NumberText(nm));
}

void OCXHalvoran::SetShowSwitchWaveLen(bool show) {
    m_BlnShowSwitchWaveLen = show;
    Frame3.setVisible(show);
}

void OCXHalvoran::FreeDev() {
    try {
        // Nothing is closed without a connection, and an error on the way stays here, so the
        // container can call this repeatedly.
        if (m_BlnConnectStatus) CloseCom();
    } catch (...) {
    }
}

// ---- the device search --------------------------------------------------------

bool OCXHalvoran::FindDev(bool bShowTip) {
    // A search already running (a second press of Connect, a call of the
    // main program during it) is left to finish: it reports for both.
    if (m_BlnConnectStatus || searching_) return false;
    // Stays set through the whole search, whose waits can let other calls in. It is reset after
    // the catch below, so an error cannot leave later searches blocked.
    searching_ = true;
    const int pointer = Frame4.MousePointer();
    Frame4.setMousePointer(platform::forms::vbHourglass);
    bool found = false;
    try {
        ListComPorts();
        for (int i = 0; i < cboComm.ListCount() && !found; ++i) {
            cboComm.setListIndex(i);
            // Skips the three letters of the list entry: "COM12" leaves "12" and gives port 12.
            const int port = static_cast<int>(LeadingNumber(cboComm.List(i).substr(3)));
            ConnectCom(port);
            try {
                MSComm1.setInBufferCount(0);
            } catch (...) {
                // The port was closed again: nothing waits.
            }
            // ConnectCom has already closed a port that did not answer the probe, so the loop can
            // go straight to the next one.
            if (!m_BlnConnectStatus) continue;
            // Has to follow the connection, since without one it shows a box instead of reading.
            // It releases the busy flag before it returns, which the option below needs to send
            // its command. A lamp asked for during the reading may already have marked an option,
            // and the default is then skipped.
            ReadShutterTimes();
            // The deuterium option's own switch sends the close command.
            if (!Option1.Value() && !Option2.Value()) Option1.setValue(true);
            Frame4.setEnabled(true);
            Frame2.setEnabled(true);
            Frame3.setEnabled(true);
            found = true;
        }
        // The box appears after the whole list has failed, not once for each port.
        if (!found && bShowTip) box(boxLanguage(), NotFound, Prompt, PromptStyle);
    } catch (...) {
        found = false;
    }
    Frame4.setMousePointer(pointer);
    searching_ = false;
    return found;
}

void OCXHalvoran::ListComPorts() {
    cboComm.Clear();
    for (int n = 1; n <= 16; ++n) {
        // The control's own open port is listed untested, because a second attempt to open it
        // would fail although the port exists.
        if (MSComm1.PortOpen() && MSComm1.CommPort() == n) {
            cboComm.AddItem("COM" + std::to_string(n));
            continue;
        }
        // A port of its own for the test, so that the control's port keeps
        // its state.
        platform::comm::MSComm probe;
        // Opening and closing again shows that the port can be used. Errors other than the one
        // tested below leave the number off the list, so gaps in the numbering are normal.
        try {
            probe.setCommPort(n);
            probe.setPortOpen(true);
            probe.setPortOpen(false);
            cboComm.AddItem("COM" + std::to_string(n));
        } catch (const platform::VbError& e) {
            // In use elsewhere: it exists, and the connect will find it busy.
            if (e.Number() == platform::vberr::PortAlreadyOpen)
                cboComm.AddItem("COM" + std::to_string(n));
        } catch (...) {
        }
    }
}

void OCXHalvoran::ConnectCom(int port) {
    try {
        OpenCom(port);
        // Goes by the flag and not by OpenCom's return value; both tell the same.
        if (m_BlnConnectStatus) {
            CmdConnect.setEnabled(false);
            CmdDisconnect.setEnabled(true);
        } else {
            // A port may have opened and still have failed the probe. It is closed here, so that
            // it is not held for nothing and the search can move MSComm1 to another port.
            ClosePortQuietly();
            CmdConnect.setEnabled(true);
            CmdDisconnect.setEnabled(false);
        }
    } catch (...) {
    }
}

std::int16_t OCXHalvoran::OpenCom(int port) {
    m_IntComUsed = static_cast<std::int16_t>(port);
    m_BlnConnecting = true;
    try {
        // The settings mean 9600 baud, no parity, eight data bits and one stop bit.
        OpenPortFull(port, "9600,N,8,1");
        // An open port is not yet a connection: the status rises only when the device has answered
        // the probe, which keeps other serial equipment from being taken for the light source.
        if (ProbeDevice()) m_BlnConnectStatus = true;
        m_BlnConnecting = false;
        return m_BlnConnectStatus ? 1 : 0;
    } catch (...) {
        m_BlnConnectStatus = false;
        m_BlnConnecting = false;
        return 0;
    }
}

bool OCXHalvoran::ProbeDevice() {
    if (m_BlnBusy) return false;
    BusyScope busy(m_BlnBusy);
    try {
        SendCommand("$?L");
        // The result of the wait is not used, because the text itself is tested below; an empty
        // reply fails the length test.
        WaitReply(SwitchWait);
        const std::string reply = m_StrRecv;
        const std::string head = reply.substr(0, 4);
        // Wants the echo, a digit from 0 to 2 and at least one more character: "$?L1" alone has
        // four characters and fails, as does a reply that begins with "$?L3".
        const bool ok = reply.size() >= 5 && (head == "$?L0" || head == "$?L1" || head == "$?L2");
        m_StrRecv.clear();
        return ok;
    } catch (...) {
        return false;
    }
}

void OCXHalvoran::CloseCom() {
    m_BlnConnecting = true;
    try {
        if (m_BlnConnectStatus) {
            MSComm1.setPortOpen(false);
            // Lowered after the port has closed; an error from the closing skips this line, and
            // the status then stays as it was.
            m_BlnConnectStatus = false;
        }
    } catch (...) {
    }
    m_BlnConnecting = false;
}

// Callers hold the busy flag, since the reply text and its end flag are shared by all exchanges
// and a second command would wipe the first one's answer.
void OCXHalvoran::SendCommand(const std::string& command) {
    m_StrRecv.clear();
    // Only a reply to this command completes its wait, not one that came
    // late to the command before.
    m_BlnRecvEnd = false;
    MSComm1.setOutput(command + "\r");
}

// ---- the lamps ------------------------------------------------------------------

bool OCXHalvoran::ShutterCommand(const std::string& command, const char* failedAnswer,
                                 bool discardFirst) {
    if (!m_BlnConnectStatus) return false;
    // A second exchange would take the first one's reply.
    if (m_BlnBusy) return false;
    BusyScope busy(m_BlnBusy);
    try {
        // Drops bytes already waiting in the port, which SendCommand does not do: it clears just
        // the text collected so far.
        if (discardFirst) MSComm1.setInBufferCount(0);
        SendCommand(command);
        // A shutter that did not answer has not been seen to switch.
        if (!WaitReply(SwitchWait)) return false;
        const std::string head = m_StrRecv.substr(0, 3);
        if (head == failedAnswer) return false;
        // A digit above 0 in third place also counts as a failure: "$T2" gives 2 and returns
        // false.
        return !(head.size() >= 3 && LeadingNumber(head.substr(2, 1)) > 0);
    } catch (...) {
        return false;
    }
}

bool OCXHalvoran::CloseShutter() {
    // The answer that means failure depends on the direction: "$T0" when closing, "$T1" when
    // opening.
    return ShutterCommand("$TC", "$T0", true);
}

bool OCXHalvoran::OpenShutter() {
    return ShutterCommand("$TO", "$T1", false);
}

void OCXHalvoran::MarkQuietly(platform::forms::OptionButton& option) {
    // Set around the assignment alone, so a click by the user before or after it still switches
    // the lamp.
    marking_ = true;
    option.setValue(true);
    marking_ = false;
}

void OCXHalvoran::SwitchPendingLamp() {
    const Lamp lamp = pendingLamp_;
    // Cleared before the switch, because the switch methods call this one again at their end and
    // would otherwise repeat the same lamp without end. There is one slot and the last request
    // wins: deuterium, then tungsten, during one exchange leaves tungsten.
    pendingLamp_ = Lamp::None;
    if (lamp == Lamp::Deuterium) SwitchToDemLamp();
    if (lamp == Lamp::Tungsten) SwitchToTungstenLamp();
}

bool OCXHalvoran::SwitchToDemLamp() {
    if (!m_BlnConnectStatus) return false;
    if (m_BlnBusy) {
        // The exchange that waits beneath this call ends only after it
        // returns: the lamp is switched then, and nothing failed yet.
        pendingLamp_ = Lamp::Deuterium;
        return false;
    }
    const bool switched = CloseShutter();
    if (switched)
        MarkQuietly(Option1);
    else
        box(boxLanguage(), CloseFailed, Error, ErrorStyle);
    // Serves a lamp asked for during this exchange. The value returned below still tells of the
    // deuterium switch alone, even if tungsten has followed it.
    SwitchPendingLamp();
    return switched;
}

bool OCXHalvoran::SwitchToTungstenLamp() {
    // Postpones only when connected and busy. Without a connection the call goes on to
    // OpenShutter, which returns false without sending, and the failure box is shown;
    // SwitchToDemLamp returns silently in that case.
    if (m_BlnConnectStatus && m_BlnBusy) {
        pendingLamp_ = Lamp::Tungsten;
        return false;
    }
    const bool switched = OpenShutter();
    if (switched)
        MarkQuietly(Option2);
    else
        box(boxLanguage(), OpenFailed, Error, ErrorStyle);
    SwitchPendingLamp();
    return switched;
}

// ---- language -------------------------------------------------------------------

void OCXHalvoran::LanguageConversion() {
    const bool en = m_IntLanguage == 1;
    if (en) {
        for (platform::forms::Control* c : std::initializer_list<platform::forms::Control*>{
                 &CmdConnect, &CmdDisconnect, &Option1, &Option2, &ChkAuto, &Label2, &TxtWaveLen,
                 &Label3, &CmdSave, &Label1, &Label4, &Text1, &Label5, &Label6, &Text2, &Label7,
                 &cmdReadSet, &cmdDownSet})
            c->setFontName("Arial");
    }
    // The fonts are the design's until English is chosen; the frames keep theirs.
    platform::forms::applyLanguage(surface, kHalvoranPanel, en, "");
    platform::forms::applyLanguage(ParSetWindow, kParSetWindow, en, "");
}

// ---- automatic switching ----------------------------------------------------------

void OCXHalvoran::LoadAutoSwitchSet() {
    // A number other than 0 turns the flag on, so a hand-written 2 counts like the 1 that
    // SaveAutoSwitchSet writes.
    m_BlnShowSwitchWaveLen = LeadingNumber(ReadIni("Par", "ShowAutoSwitch", ParameterFile)) != 0;
    m_BlnAutoSwitch = LeadingNumber(ReadIni("Par", "AutoSwitch", ParameterFile)) != 0;
    try {
        // A wavelength outside the 16-bit range ends the reading: it stays 0
        // and the box empty.
        m_IntAutoSwitchWaveLen =
            platform::CInt(LeadingNumber(ReadIni("Par", "WaveLen", ParameterFile)));
        TxtWaveLen.setText(NumberText(m_IntAutoSwitchWaveLen));
    } catch (...) {
    }
}

void OCXHalvoran::SaveAutoSwitchSet() {
    // Writes all three settings together, so pressing CmdSave for a new wavelength also stores the
    // current tick of ChkAuto and whether the frame is shown.
    WriteIni("Par", "ShowAutoSwitch", m_BlnShowSwitchWaveLen ? "1" : "0", ParameterFile);
    WriteIni("Par", "AutoSwitch", m_BlnAutoSwitch ? "1" : "0", ParameterFile);
    WriteIni("Par", "WaveLen", NumberText(m_IntAutoSwitchWaveLen), ParameterFile);
}

void OCXHalvoran::CmdSave_Click() {
    if (!m_BlnConnectStatus) {
        box(boxLanguage(), ConnectFirst, Prompt, PromptStyle);
        return;
    }
    std::int16_t nm = 0;
    try {
        // Text after the number is ignored, so "500 nm" gives 500, while 40000 does not fit 16
        // bits and ends in the catch.
        nm = platform::CInt(LeadingNumber(TxtWaveLen.Text()));
    } catch (...) {
        // No wavelength outside the 16-bit range reaches the setting or the
        // file: the typed text stays for the user to mend.
        box(boxLanguage(), WaveLenRange, Prompt, PromptStyle);
        TxtWaveLen.SetFocus();
        return;
    }
    // Reached only with a value that fits, so the field and the file change together or, after a
    // refusal, not at all.
    m_IntAutoSwitchWaveLen = nm;
    SaveAutoSwitchSet();
    // Stays off until the wavelength text changes, when the Change handler turns it on again.
    CmdSave.setEnabled(false);
}

// ---- the shutter-time panel ---------------------------------------------------------

void OCXHalvoran::ParSetWindowShow(bool bShow) {
    if (!bShow) {
        ParSetWindow.Hide();
        return;
    }
    ParSetWindow.Show(0);
    ParSetWindow.setDockStyle(5);
    // Put back to the design's top at each showing, even if the user has moved the window; the
    // left edge is not touched.
    ParSetWindow.setTop(480);
    // Show brings the window to the front of the others.
    ParSetWindow.Show(0);
}

void OCXHalvoran::SurfaceKeyDown(int keyCode, int shift) {
    // The shift state must match exactly, so the chord with a further modifier key held down does
    // nothing.
    if (m_BlnEnabled && keyCode == controls::halvoran::ParSetKeyCode &&
        shift == controls::halvoran::ParSetShift)
        ParSetWindowShow(true);
}

void OCXHalvoran::ReadOneTime(const std::string& command, platform::forms::TextBox& box,
                              std::int16_t& field, bool discardFirst) {
    if (discardFirst) MSComm1.setInBufferCount(0);
    SendCommand(command);
    // A wait that runs out is not an error here: whatever has arrived is used, and an empty reply
    // leaves the field and the box as they were.
    WaitReply(TimeWait);
    if (m_StrRecv.empty()) return;
    // The device puts the time as two digits after its three-character echo.
    const std::string digits = m_StrRecv.size() > 3 ? m_StrRecv.substr(3, 2) : std::string();
    // For "$?O25" the digits are "25" and the field becomes 25. Two characters cannot exceed 99,
    // so the 16-bit field has room. A reply of three characters or fewer empties the box.
    field = platform::CInt(LeadingNumber(digits));
    box.setText(digits);
}

void OCXHalvoran::ReadShutterTimes() {
    if (!m_BlnConnectStatus) {
        box(boxLanguage(), NotConnected, Warning, PromptStyle);
        return;
    }
    if (m_BlnBusy) return;
    {
        // The inner block ends the busy state before SwitchPendingLamp runs. Inside it, the lamp
        // switch would find the device busy and merely put the request back.
        BusyScope busy(m_BlnBusy);
        try {
            // An error in this read skips the second one as well, since both share the try.
            ReadOneTime("$?O", Text1, m_IntOpenShutterTime, false);
            ReadOneTime("$?C", Text2, m_IntCloseShutterTime, true);
        } catch (...) {
        }
    }
    SwitchPendingLamp();
}

int OCXHalvoran::DownloadOneTime(const std::string& command) {
    SendCommand(command);
    const bool complete = WaitReply(TimeWait);
    // Upper case makes "e3" count as E3 in the search below.
    const std::string reply = upper(m_StrRecv);
    m_StrRecv.clear();
    // Runs before the test for completeness, so an error code is reported even when the reply
    // lacks its end. "$SOE3" gives 3; with several codes in one reply the lowest wins.
    for (int code = 1; code <= 4; ++code)
        if (reply.find("E" + std::to_string(code)) != std::string::npos) return code;
    // Without its CR the answer is not the device's word that it took the time.
    return reply.empty() || !complete ? 100 : 0;
}

void OCXHalvoran::DownloadShutterTimes() {
    const int english = boxLanguage();
    // Both times are checked before anything is sent, so a closing time out of range cannot leave
    // a new opening time on the device by itself.
    const double open = LeadingNumber(Text1.Text());
    if (open < 0 || open > 99) {
        box(english, OpenRange, Prompt, PromptStyle);
        Text1.SetFocus();
        return;
    }
    const double close = LeadingNumber(Text2.Text());
    if (close < 0 || close > 99) {
        box(english, CloseRange, Prompt, PromptStyle);
        Text2.SetFocus();
        return;
    }
    if (!m_BlnConnectStatus || m_BlnBusy) return;
    // An error on the way (the port gone) ends the download without a box.
    std::optional<int> code;
    try {
        BusyScope busy(m_BlnBusy);
        // A typed 5 is sent as "$SO05".
        code = DownloadOneTime("$SO" + TwoDigits(Text1.Text()));
        // The closing time goes out only after the opening time was accepted. If it is then
        // refused, its code is the one shown, and the opening time has already been sent.
        if (*code == 0) code = DownloadOneTime("$SC" + TwoDigits(Text2.Text()));
    } catch (...) {
        // The first download may have left a 0 here; without the reset, an error during the second
        // would show the success box.
        code.reset();
    }
    // Comes before the result box, so a postponed lamp does not wait for the user to dismiss it.
    SwitchPendingLamp();
    if (!code) return;
    // The codes in the table are distinct, so one download shows one box.
    for (const auto& c : ReplyClasses)
        if (c.code == *code) box(english, c.text, c.title, c.style);
}

} // namespace controls::lightsource
