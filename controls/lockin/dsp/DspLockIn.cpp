#include "DspLockIn.h"

#include "DspInterface.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace controls::dsp {

using platform::activex::Variant;
namespace id = dispid;

namespace {
constexpr long ConnectedColour = 0x00FF00;    // RGB(0, 255, 0)
constexpr long NotConnectedColour = 0x008000; // RGB(0, 128, 0)

std::int16_t integerOr(const Variant& v, std::int16_t fallback) {
    return v.isMissing() ? fallback : v.asInteger();
}
double doubleOr(const Variant& v, double fallback) {
    return v.isMissing() ? fallback : v.asDouble();
}

bool refInAllowed(std::int16_t v) {
    return v >= 0 && v <= 2;
}
bool iModeAllowed(std::int16_t v) {
    return v >= 0 && v <= 2;
}
bool vModeAllowed(std::int16_t v) {
    return v == 0 || v == 1 || v == 3;
}
} // namespace

DspLockIn::DspLockIn(void* parentWidget, const Build& build)
    : ControlFrame(parentWidget, ReplyEnd::Cr), build_(build) {
    buildPanel();
    wirePanel();
    ShowConnectStatus(false);
    showIdle();
    defineMembers();
}

DspLockIn::~DspLockIn() {
    Timer1.setEnabled(false);
    CloseCom();
}

// ---- the link ---------------------------------------------------------------

void DspLockIn::showIdle() {
    LblBusy.setCaption(englishText() ? "Idle" : "待机");
}

bool DspLockIn::write(const std::string& cmd, double pauseTime) {
    LblBusy.setCaption(englishText() ? build_.writingEnglish : "写入...");
    Outgoing out{cmd, m_DblComInterval, 0, "\r", pauseTime, false};
    OnLink onLink(*this, out);
    sendOut(out);
    // The reply, if any, is not read.
    WaitTime(pauseTime);
    return true;
}

std::string DspLockIn::query(const std::string& cmd, double pauseTime) {
    LblBusy.setCaption(englishText() ? build_.readingEnglish : "读取...");
    Outgoing out{cmd, m_DblComInterval, 0, "\r", pauseTime, true};
    OnLink onLink(*this, out);
    sendOut(out);
    // Only a reply that came whole counts: a piece cut off by the time-out
    // ("1.234E-0" of "1.234E-05") would read as another number.
    if (WaitReply(pauseTime) && !m_StrRecv.empty())
        return m_StrRecv.substr(0, m_StrRecv.size() - 1);
    return "";
}

bool DspLockIn::WriteCom(const std::string& cmd, double pauseTime) {
    if (m_BlnBusy) return false;
    BusyScope busy(m_BlnBusy);
    bool ok = true;
    try {
        ok = write(cmd, pauseTime);
    } catch (...) {
        ok = false;
    }
    showIdle();
    return ok;
}

std::string DspLockIn::GetCom(const std::string& cmd, double pauseTime) {
    if (m_BlnBusy) return "";
    BusyScope busy(m_BlnBusy);
    std::string reply;
    try {
        reply = query(cmd, pauseTime);
    } catch (...) {
        reply.clear();
    }
    showIdle();
    return reply;
}

std::string DspLockIn::readingQuery(const std::string& cmd, double pauseTime) {
    if (!m_BlnBusy) return GetCom(cmd, pauseTime);
    // The exchange holding the link (the test display, a panel button) keeps
    // its label once this reading is done.
    const std::string label = LblBusy.Caption();
    std::string reply;
    try {
        stepPastHolder([&] { reply = query(cmd, pauseTime); });
    } catch (...) {
        reply.clear();
    }
    LblBusy.setCaption(label);
    return reply;
}

// ---- connect ----------------------------------------------------------------

void DspLockIn::OpenCom(std::int16_t comId) {
    m_IntComUsed = comId < 1 || comId > 16 ? 1 : comId;
    try {
        OpenPortFull(m_IntComUsed, "9600,E,7,1");
        WriteCom("RS 11 2", 0.3);
        if (LeadingNumber(GetCom("ID", 0.5)) != build_.model) {
            ClosePortQuietly();
            m_BlnConnectStatus = false;
            ShowConnectStatus(false);
            return;
        }
        if (LeadingNumber(GetCom("DD", 0.5)) != 44) WriteCom("DD 44", 0.3);
        m_BlnConnectStatus = true;
        ShowConnectStatus(true);
        CboCom.setText(NumberText(m_IntComUsed));
        WriteCom("AUTOMATIC" + NumberText(1), 0.3);
    } catch (...) {
        ClosePortQuietly();
        m_BlnConnectStatus = false;
        ShowConnectStatus(false);
    }
}

void DspLockIn::CloseCom() {
    ClosePortQuietly();
    m_BlnConnectStatus = false;
    m_BlnBusy = false;
    ShowConnectStatus(false);
}

// ---- members ----------------------------------------------------------------

bool DspLockIn::setMode(const char* query, std::int16_t itype, bool (*allowed)(std::int16_t)) {
    if (!usable() || !allowed(itype)) return false;
    try {
        const std::string reply = GetCom(query, 0.5);
        // A query that got no answer tells nothing about the present mode: it
        // is a failure, not mode 0.
        if (reply.empty()) return false;
        if (LeadingNumber(reply) == itype) return true;
        WriteCom(std::string(query) + " " + NumberText(itype), 0.3);
        return true;
    } catch (...) {
        return false;
    }
}

bool DspLockIn::SetRefIn(std::int16_t itype) {
    return setMode("IE", itype, refInAllowed);
}
bool DspLockIn::SetIMode(std::int16_t itype) {
    return setMode("IMODE", itype, iModeAllowed);
}
bool DspLockIn::SetVMode(std::int16_t itype) {
    return setMode("VMODE", itype, vModeAllowed);
}

bool DspLockIn::SetSEN(std::int16_t itype) {
    if (!usable()) return false;
    if (itype >= 1 && itype <= 27) {
        WriteCom("SEN" + NumberText(itype), 0.3);
        return true;
    }
    platform::MsgBox(englishText() ? "Set sensitivity error!" : "灵敏度设置错误!",
                     platform::vbExclamation);
    return false;
}

double DspLockIn::GetTimeConst() {
    if (!usable()) return 0;
    return LeadingNumber(GetCom("TC.", 0.5));
}

double DspLockIn::ReadResult(std::int32_t times) {
    // A link held by another exchange is no reason to return 0, which a scan
    // would plot as a measured point: the reading steps past that exchange.
    if (!m_BlnConnectStatus) return 0;
    const std::int32_t n = times < 1 ? 1 : times;
    double sum = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        sum += LeadingNumber(readingQuery("MAG.", 0.5));
        if (i < n) WaitTime(0.1);
    }
    return sum / n;
}

// ---- the panel --------------------------------------------------------------

void DspLockIn::ShowConnectStatus(bool connected) {
    const bool en = englishText();
    LblConnectStatus.setCaption(connected ? (en ? "Connected" : "已连接")
                                          : (en ? "Not connected" : "未连接"));
    CmdConnect.setCaption(connected ? (en ? "Disconnect" : "断开") : (en ? "Connect" : "连接"));
    const long colour = connected ? ConnectedColour : NotConnectedColour;
    LblConnectStatus.setForeColor(colour);
    LblBusy.setForeColor(colour);
    CboCom.setEnabled(!connected);
}

void DspLockIn::setLanguage(std::int16_t language) {
    m_IntLanguage = language;
    LanguageConversion();
}

// ---- the dispatch table -----------------------------------------------------

void DspLockIn::defineMembers() {
    method(id::OpenCom, 0, 1, [this](Args& a) {
        OpenCom(integerOr(a[0], 1));
        return Variant();
    });
    method(id::CloseCom, 0, 0, [this](Args&) {
        CloseCom();
        return Variant();
    });
    method(id::WriteCom, 1, 1,
           [this](Args& a) { return Variant(WriteCom(a[0].asString(), doubleOr(a[1], 0.3))); });
    method(id::GetCom, 1, 1,
           [this](Args& a) { return Variant(GetCom(a[0].asString(), doubleOr(a[1], 0.5))); });
    method(id::SetRefIn, 0, 1, [this](Args& a) { return Variant(SetRefIn(integerOr(a[0], 1))); });
    method(id::SetIMode, 0, 1, [this](Args& a) { return Variant(SetIMode(integerOr(a[0], 1))); });
    method(id::SetVMode, 0, 1, [this](Args& a) { return Variant(SetVMode(integerOr(a[0], 1))); });
    // Left out, the sensitivity is 0, which the member refuses.
    method(id::SetSEN, 0, 1, [this](Args& a) { return Variant(SetSEN(integerOr(a[0], 0))); });
    method(id::GetTimeConst, 0, 0, [this](Args&) { return Variant(GetTimeConst()); });
    method(id::RefreshDsp, 0, 0, [this](Args&) {
        RefreshDsp();
        return Variant();
    });
    method(id::WaitTime, 1, 0, [](Args& a) {
        WaitTime(a[0].asDouble());
        return Variant();
    });
    method(id::ReadResult, 0, 1,
           [this](Args& a) { return Variant(ReadResult(a[0].isMissing() ? 1 : a[0].asLong())); });
    property(id::IntComUsed, [this] { return Variant(m_IntComUsed); });
    property(id::BlnConnectStatus, [this] { return Variant(m_BlnConnectStatus); });
    property(id::BlnBusy, [this] { return Variant(m_BlnBusy); });
    property(
        id::DblComInterval, [this] { return Variant(m_DblComInterval); },
        [this](const Variant& v) {
            const double seconds = v.asDouble();
            m_DblComInterval = seconds >= 0.001 ? seconds : 0.001;
        });
    property(id::IntLanguage, nullptr, [this](const Variant& v) { setLanguage(v.asInteger()); });
}

} // namespace controls::dsp
