/*
 * Drives a lock-in amplifier over a serial port and shows its magnitude on a small panel. Text
 * commands go through query, which GetCom guards with the busy flag and readingQuery can run while
 * another exchange holds the link. OpenCom must succeed before ReadResult gives anything but 0.
 * Each reading first asks for the sensitivity, which sets m_DblFullScale, and then scales the
 * averaged replies by it. The timer, the refresh button and outside callers share the one link,
 * and defineMembers publishes the operations by dispatch id.
 */
#include "PellamyLockIn.h"

#include "PellamyocxInterface.h"
#include "platform/forms/FormTable.h"
#include "platform/runtime/Vb.h"

#include <cmath>
#include <stdexcept>

namespace controls::pellamy {

using platform::activex::Variant;
namespace id = dispid;

namespace {
constexpr long ConnectedColour = 0x00FF00;    // RGB(0, 255, 0)
constexpr long NotConnectedColour = 0x00C800; // RGB(0, 200, 0)
constexpr long Green = 0x00FF00;
constexpr double CharacterGap = 0.1;

// The index is the code the amplifier answers to SEN, so the order must stay and the length must
// match the bound in sensitivityOf. Code 8, for example, is 1mV/nA with a full scale of 1e-3.
constexpr Sensitivity sensitivities[] = {
    {"100nV/fA", 100e-9}, {"300nV/fA", 300e-9}, {"1uV/pA", 1e-6},     {"3uV/pA", 3e-6},
    {"10uV/pA", 10e-6},   {"30uV/pA", 30e-6},   {"100uV/pA", 100e-6}, {"300uV/pA", 300e-6},
    {"1mV/nA", 1e-3},     {"3mV/nA", 3e-3},     {"10mV/nA", 10e-3},   {"30mV/nA", 30e-3},
    {"100mV/nA", 100e-3}, {"300mV/nA", 300e-3}, {"1V/uA", 1},         {"3V/uA", 3},
};

// A reply that must be a number as a whole (a time-out's "" is none).
std::optional<std::int16_t> wholeNumber(const std::string& reply) {
    const auto v = StrictNumber(reply);
    if (!v) return std::nullopt;
    try {
        // A number that does not convert to 16 bits makes the conversion throw, and the reply then
        // counts as no number.
        return platform::CInt(*v);
    } catch (...) {
        return std::nullopt;
    }
}
using platform::forms::Kind;

// The reading's labels stand on Label1, the display's black field.
const platform::forms::Row kPellamyPanel[] = {
    {Kind::Label, "Label1", -1, nullptr, {120, 120, 3135, 735}},
    {Kind::Label, "Label4", -1, nullptr, {240, 210, 2175, 555}, "+888888", {}, {}, {18}},
    {Kind::Label, "Label3", -1, nullptr, {2460, 390, 735, 375}, "V/uA"},
    {Kind::Label, "LblConnectStatus", -1, nullptr, {120, 960, 1455, 255}},
    {Kind::Label,
     "Label2",
     -1,
     nullptr,
     {120, 1380, 1035, 255},
     "串口选择：",
     {"串口选择：", "Serial Port:"}},
    {Kind::ComboBox, "CboCom", -1, nullptr, {1200, 1350, 735}},
    {Kind::CommandButton,
     "CmdRefresh",
     -1,
     nullptr,
     {2160, 1320, 1095, 375},
     "刷新",
     {"刷新", "Refresh"}},
};
} // namespace

platform::forms::Table panelTable() {
    return kPellamyPanel;
}

std::optional<Sensitivity> sensitivityOf(long long code) {
    // Codes outside 0 to 15 have no row, and without this test the index would run past the table.
    if (code < 0 || code > 15) return std::nullopt;
    return sensitivities[code];
}

PellamyLockIn::PellamyLockIn(void* parentWidget) : ControlFrame(parentWidget, ReplyEnd::CrLf) {
    surface.setSize(3375, 1875);
    Label1.setBackColor(platform::forms::vbBlack);
    Label4.setForeColor(Green);
    Label4.setBackColor(platform::forms::vbBlack);
    Label3.setForeColor(Green);
    Label3.setBackColor(platform::forms::vbBlack);
    LblConnectStatus.setAlignment(2);
    platform::forms::applyDesign(surface, kPellamyPanel);
    FillPortList(CboCom);
    CmdRefresh.Click = [this] {
        // The button and the timer take the same path, and both do nothing while the link is not
        // usable.
        if (usable()) showReading();
    };
    Timer1.setInterval(100);
    Timer1.onTimer = [this] {
        if (usable()) showReading();
    };
    // The live display runs only while the user works on the control.
    surface.EnterFocus = [this] {
        if (usable()) Timer1.setEnabled(true);
    };
    surface.ExitFocus = [this] { Timer1.setEnabled(false); };
    ShowConnectStatus(false);
    defineMembers();
}

PellamyLockIn::~PellamyLockIn() {
    // The timer and focus handlers capture this, so they are silenced before the object's parts
    // are torn down.
    Timer1.setEnabled(false);
    surface.EnterFocus = nullptr;
    surface.ExitFocus = nullptr;
}

// ---- the link ---------------------------------------------------------------

std::string PellamyLockIn::query(const std::string& cmd, double pauseTime) {
    Outgoing out{cmd, CharacterGap, m_DblComPause, "\r\n", pauseTime, true};
    OnLink onLink(*this, out);
    sendOut(out);
    // Only a reply that came whole counts: a piece cut off by the time-out
    // would read as another number.
    if (!WaitReply(pauseTime) || m_StrRecv.size() < 2) return "";
    return m_StrRecv.substr(0, m_StrRecv.size() - 2);
}

std::string PellamyLockIn::GetCom(const std::string& cmd, double pauseTime) {
    // A call made during another exchange is turned away with "", the same result as a time-out or
    // an exception, so callers cannot tell these apart.
    if (m_BlnBusy) return "";
    BusyScope busy(m_BlnBusy);
    try {
        return query(cmd, pauseTime);
    } catch (...) {
        return "";
    }
}

std::string PellamyLockIn::readingQuery(const std::string& cmd, double pauseTime) {
    // On a free link this is plain GetCom. On a busy one GetCom would refuse, so query is run
    // directly inside stepPastHolder, and an exception again ends as an empty reply.
    if (!m_BlnBusy) return GetCom(cmd, pauseTime);
    std::string reply;
    try {
        stepPastHolder([&] { reply = query(cmd, pauseTime); });
    } catch (...) {
        reply.clear();
    }
    return reply;
}

bool PellamyLockIn::WriteCom(const std::string& cmd, double pauseTime) {
    if (!usable()) return false;
    BusyScope busy(m_BlnBusy);
    try {
        // The command goes out in one write.
        Outgoing out{cmd, 0, m_DblComPause, "\r", pauseTime, true};
        OnLink onLink(*this, out);
        sendOut(out);
        // Success means only that a reply came in time; its text is not looked at. Unlike query,
        // the command ends in CR alone and has no gap between characters.
        return WaitReply(pauseTime);
    } catch (...) {
        return false;
    }
}

// ---- connect ----------------------------------------------------------------

void PellamyLockIn::notConnected() {
    ClosePortQuietly();
    m_BlnConnectStatus = false;
    ShowConnectStatus(false);
}

void PellamyLockIn::OpenCom(std::int16_t comId) {
    // A port outside 1 to 16 falls back to port 1, so 17 opens port 1, whereas setComUsed ignores
    // such a number.
    m_IntComUsed = comId < 1 || comId > 16 ? 1 : comId;
    try {
        OpenPortFull(m_IntComUsed, "9600,N,8,1");
        // The port opening is not enough: the answer to ID must start with the number 5210, or the
        // port is closed again.
        if (LeadingNumber(GetCom("ID", 0.5)) != 5210) return notConnected();
        // The flag has to be set before showReading, because ReadResult returns 0 without it. If a
        // later step throws, the catch takes it back through notConnected.
        m_BlnConnectStatus = true;
        ReadTimeConstant();
        ShowConnectStatus(true);
        showReading();
        CboCom.setText(NumberText(m_IntComUsed));
    } catch (...) {
        notConnected();
    }
}

void PellamyLockIn::ReadTimeConstant() {
    if (!usable()) return;
    const auto tc = wholeNumber(GetCom("TC", 0.5));
    // An amplifier that cannot tell its time constant is not connected.
    if (!tc) throw std::runtime_error("no time constant");
    m_IntTimeConstant = *tc;
}

void PellamyLockIn::CloseCom() {
    try {
        // The timer stops first so that no tick asks for a reading on a closing port; an exception
        // here must not keep the port from being closed.
        Timer1.setEnabled(false);
    } catch (...) {
    }
    ClosePortQuietly();
    m_BlnConnectStatus = false;
    // Clears the flag even if an exchange still held it, which notConnected does not do.
    m_BlnBusy = false;
    ShowConnectStatus(false);
}

// ---- readings ---------------------------------------------------------------

std::optional<std::string> PellamyLockIn::askSensitivity() {
    if (!usable()) return std::nullopt;
    return sensitivityFrom(GetCom("SEN", 0.5));
}

// Has three outcomes: nullopt when the reply is no number, an empty string when the code is not in
// the table, and otherwise the label, with m_DblFullScale updated.
std::optional<std::string> PellamyLockIn::sensitivityFrom(const std::string& reply) {
    const auto code = wholeNumber(reply);
    if (!code) return std::nullopt;
    const auto s = sensitivityOf(*code);
    if (!s) return std::string(); // the previous full scale stays
    m_DblFullScale = s->fullScale;
    return std::string(s->label);
}

std::string PellamyLockIn::GetSEN() {
    // Callers from outside get "" both for a failed query and for an unknown code.
    return askSensitivity().value_or("");
}

double PellamyLockIn::ReadResult(std::int32_t times) {
    // A link held by another exchange (the live display's) is no reason to
    // return 0, which a scan would plot as a measured point: the reading
    // steps past that exchange.
    if (!m_BlnConnectStatus) return 0;
    // The count of readings is a 16-bit counter.
    if (times > 32767) return 0;
    // Asked anew for every call, so a range changed on the amplifier is followed. An unknown code
    // still passes, since its empty string is a value, and the last full scale is used.
    if (!sensitivityFrom(readingQuery("SEN", 0.5))) return 0;
    const std::int32_t n = times < 1 ? 1 : times;
    double sum = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        sum += LeadingNumber(readingQuery("MAG", 0.5));
        // The pause falls only between readings: three readings wait twice, a single one not at
        // all.
        if (i < n) WaitTime(0.1);
    }
    // MAG counts in ten-thousandths of full scale: a mean of 5000 at 1e-3 gives 0.0005.
    return sum / n * m_DblFullScale / 10000;
}

void PellamyLockIn::showReading() {
    Label4.setCaption(NumberText(ReadResult(1)));
}

// ---- the panel --------------------------------------------------------------

void PellamyLockIn::ShowConnectStatus(bool connected) {
    const bool en = m_IntLanguage != 0;
    LblConnectStatus.setCaption(connected ? (en ? "Connected" : "已连接")
                                          : (en ? "Not connected" : "未连接"));
    LblConnectStatus.setForeColor(connected ? ConnectedColour : NotConnectedColour);
    // The port can be chosen only while there is no connection.
    CboCom.setEnabled(!connected);
}

void PellamyLockIn::LanguageConversion() {
    const bool en = m_IntLanguage != 0;
    platform::forms::applyLanguage(surface, kPellamyPanel, en, FontFor(m_IntLanguage));
    // The port's text is shown without a selection.
    CboCom.setSelLength(0);
    // The status text depends on the connection and has no caption in the panel table, so it is
    // set again here in the new language.
    ShowConnectStatus(m_BlnConnectStatus);
}

void PellamyLockIn::setLanguage(std::int16_t language) {
    m_IntLanguage = language;
    LanguageConversion();
}

void PellamyLockIn::setComUsed(std::int16_t port) {
    // The port list has no entry beyond COM1..COM16: such a port is refused.
    if (port < 1 || port > 16) return;
    m_IntComUsed = port;
    // The list counts from 0, so port 3 is entry 2. This only selects the port; OpenCom opens it.
    CboCom.setListIndex(port - 1);
}

void PellamyLockIn::setContinueRefresh(bool on) {
    m_BlnContinueRefresh = on;
    // Without a connection only the flag changes and the timer is left as it is.
    if (m_BlnConnectStatus) Timer1.setEnabled(on);
}

// ---- the dispatch table -----------------------------------------------------

void PellamyLockIn::defineMembers() {
    // Puts the default in place of an omitted optional argument. The handlers below capture it by
    // value because they outlive this function.
    auto doubleOr = [](const Variant& v, double fallback) {
        return v.isMissing() ? fallback : v.asDouble();
    };
    // A property given only a getter, like the next three, can be read but not set.
    property(
        id::IntComUsed, [this] { return Variant(m_IntComUsed); },
        [this](const Variant& v) { setComUsed(v.asInteger()); });
    property(id::BlnConnectStatus, [this] { return Variant(m_BlnConnectStatus); });
    property(id::IntTimeConstant, [this] { return Variant(m_IntTimeConstant); });
    property(id::BlnBusy, [this] { return Variant(m_BlnBusy); });
    method(id::CloseCom, 0, 0, [this](Args&) {
        CloseCom();
        return Variant();
    });
    // The two numbers are the required and the optional arguments. Here the port may be left out
    // and is then 1.
    method(id::OpenCom, 0, 1, [this](Args& a) {
        OpenCom(a[0].isMissing() ? static_cast<std::int16_t>(1) : a[0].asInteger());
        return Variant();
    });
    method(id::WriteCom, 1, 1, [this, doubleOr](Args& a) {
        return Variant(WriteCom(a[0].asString(), doubleOr(a[1], 0.5)));
    });
    method(id::WaitTime, 1, 0, [](Args& a) {
        WaitTime(a[0].asDouble());
        return Variant();
    });
    method(id::GetCom, 1, 1, [this, doubleOr](Args& a) {
        return Variant(GetCom(a[0].asString(), doubleOr(a[1], 0.5)));
    });
    method(id::GetSEN, 0, 0, [this](Args&) { return Variant(GetSEN()); });
    method(id::ReadResult, 0, 1,
           [this](Args& a) { return Variant(ReadResult(a[0].isMissing() ? 1 : a[0].asLong())); });
    property(
        id::BlnContinueRefresh, [this] { return Variant(m_BlnContinueRefresh); },
        [this](const Variant& v) { setContinueRefresh(v.asBool()); });
    // The null getter makes the language write-only; setting it redraws the captions at once.
    property(id::IntLanguage, nullptr, [this](const Variant& v) { setLanguage(v.asInteger()); });
}

} // namespace controls::pellamy
