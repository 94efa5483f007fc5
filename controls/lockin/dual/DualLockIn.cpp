#include "DualLockIn.h"

#include "DualInterface.h"
#include "LockIn810Interface.h"
#include "LockIn830Interface.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>

namespace controls::dual {

using platform::activex::Variant;
namespace id = dispid;

namespace {

// Settings read with "<mnemonic>?" and set with "<mnemonic><code>", read back.
struct CodeSetting {
    std::int32_t ask, set;
    const char* mnemonic;
    std::int16_t lowest, highest;
};
constexpr CodeSetting codeSettings[] = {
    {id::AskRefSource, id::SetRefSource, "FMOD", 0, 1},
    {id::AskExRefTrigger, id::SetExRefTrigger, "RSLP", 0, 2},
    {id::AskHarmonic, id::SetHarmonic, "HARM", 1, 19999},
    {id::AskInputType, id::SetInputType, "ISRC", 0, 3},
    {id::AskGrounding, id::SetGrounding, "IGND", 0, 1},
    {id::AskCoupling, id::SetCoupling, "ICPL", 0, 1},
    {id::AskNotchFilter, id::SetNotchFilter, "ILIN", 0, 3},
    {id::AskSensitivity, id::SetSensitivity, "SENS", 0, 26},
    {id::AskReserve, id::SetReserve, "RMOD", 0, 2},
    {id::AskTimeConstant, id::SetTimeConstant, "OFLT", 0, 19},
    {id::AskSlope, id::SetSlope, "OFSL", 0, 3},
    {id::AskSynxFilter, id::SetSynxFilter, "SYNC", 0, 1},
    {id::AskRs232GPIB, id::SetRs232GPIB, "OUTX", 0, 1},
    {id::AskKCLK, id::SetKCLK, "KCLK", 0, 1},
    {id::AskAlarm, id::SetAlarm, "ALRM", 0, 1},
    {id::AskSampleRate, id::SetSampleRate, "SRAT", 0, 14},
    {id::AskEndBufferMode, id::SetEndBufferMode, "SEND", 0, 1},
    {id::AskTriggerOnOff, id::SetTriggerOnOff, "TSTR", 0, 1},
};

// Settings in Doubles, read back.
struct ValueSetting {
    std::int32_t ask, set;
    const char* mnemonic;
    double lowest, highest;
};
constexpr ValueSetting valueSettings[] = {
    {id::AskFreq, id::SetFreq, "FREQ", 0.001, 102000},
    {id::AskAmplitude, id::SetAmplitude, "SLVL", 0.004, 5},
};

// Commands without an argument and without a reply.
struct Command {
    std::int32_t id;
    const char* text;
};
constexpr Command commands[] = {
    {id::AutoGain, "AGAN"},      {id::AutoReserve, "ARSV"},   {id::AutoPhase, "APHS"},
    {id::SoftTrigger, "TRIG"},   {id::SamplingStart, "STRT"}, {id::SamplingPause, "PAUS"},
    {id::SamplingReset, "REST"}, {id::ResetLockIn, "*RST"},
};

// Commands with one index, without a reply.
struct IndexCommand {
    std::int32_t id;
    const char* text;
    std::int16_t lowest, highest;
};
constexpr IndexCommand indexCommands[] = {
    {id::SaveParameter, "SSET", 1, 9},
    {id::RecallParameter, "RSET", 1, 9},
    {id::AutoOffSet, "AOFF", 1, 3},
};

bool within(double v, double lowest, double highest) {
    return v >= lowest && v <= highest;
}

Variant integer(std::int16_t v) {
    return Variant(v);
}
Variant integer(const std::optional<std::int16_t>& v) {
    return Variant(v ? *v : static_cast<std::int16_t>(Failed));
}
Variant number(const std::optional<double>& v) {
    return Variant(v ? *v : Failed);
}
Variant text(const std::optional<std::string>& v) {
    return Variant(v ? *v : std::string(FailedText));
}

} // namespace

DualLockIn::DualLockIn(void* parentWidget, bool singleChannel)
    : ControlFrame(parentWidget, ReplyEnd::CollectedCr), singleChannel_(singleChannel) {
    m_IntComUsed = 0;
    // Until the first OpenCom has run, every member refuses.
    m_BlnBusy = true;
    buildPanel();
    wirePanel();
    defineMembers();
}

// ---- the link ---------------------------------------------------------------

void DualLockIn::WaitReplyDual() {
    m_BlnRecvEnd = false;
    platform::Stopwatch sw;
    do {
        platform::DoEvents();
        if (m_BlnRecvEnd) break;
    } while (!sw.passed(2.0) && !platform::EventLoop::instance().quitRequested());
    m_BlnRecvEnd = false;
}

std::optional<std::string> DualLockIn::GetCom(const std::string& command) {
    m_StrRecv.clear();
    MSComm1.setOutput(command + "\r");
    awaiting_.push_back(platform::clock().monotonic() + 2.0);
    struct Done {
        std::vector<double>& list;
        ~Done() { list.pop_back(); }
    } done{awaiting_};
    WaitReplyDual();
    if (!m_StrRecv.empty() && m_StrRecv.back() == '\r') return m_StrRecv;
    return std::nullopt;
}

void DualLockIn::WriteCom(const std::string& command) {
    m_StrRecv.clear();
    try {
        MSComm1.setOutput(command + "\r");
    } catch (...) {
        // No caller uses the outcome: a closed port shows in the next query.
    }
    writing_.push_back(platform::clock().monotonic() + 0.01);
    struct Done {
        std::vector<double>& list;
        ~Done() { list.pop_back(); }
    } done{writing_};
    WaitTime(0.01);
}

std::optional<double> DualLockIn::askNumber(const std::string& command) {
    if (m_BlnBusy) return std::nullopt;
    BusyScope busy(m_BlnBusy);
    try {
        const auto reply = GetCom(command);
        return reply ? StrictNumber(*reply) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::int16_t> DualLockIn::askInteger(const std::string& command) {
    const auto v = askNumber(command);
    if (!v) return std::nullopt;
    try {
        return platform::CInt(*v);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> DualLockIn::askText(const std::string& command) {
    if (m_BlnBusy) return std::nullopt;
    BusyScope busy(m_BlnBusy);
    try {
        return GetCom(command);
    } catch (...) {
        return std::nullopt;
    }
}

double DualLockIn::setReadBack(const std::string& command, const std::string& ask, double expected,
                               double tolerance) {
    if (m_BlnBusy) return Failed;
    {
        BusyScope busy(m_BlnBusy);
        WriteCom(command);
    }
    // A read-back that fails is a failure, whatever value was asked for.
    const auto v = askNumber(ask);
    return v && std::fabs(*v - expected) < tolerance ? 1 : Failed;
}

double DualLockIn::setOnly(const std::string& command) {
    if (m_BlnBusy) return Failed;
    BusyScope busy(m_BlnBusy);
    WriteCom(command);
    return 1;
}

std::optional<std::string> DualLockIn::exchangeBesideWaiting(const std::string& command) {
    // A link held by another exchange gets a moment first.
    if (m_BlnBusy) WaitTime(0.01);
    if (!m_BlnBusy) {
        BusyScope busy(m_BlnBusy);
        return GetCom(command);
    }
    // Only an exchange that is waiting for its reply can be stepped past: once
    // that reply is in, it is put aside for its owner and this query runs.
    // Anything else (connecting, or a reply that never comes) is no link to use.
    if (awaiting_.empty()) {
        // A write awaits no reply: once its pause is over the line is free.
        if (writing_.empty()) throw LinkBusy();
        const double until = writing_.back();
        while (platform::clock().monotonic() < until) {
            if (platform::EventLoop::instance().quitRequested()) throw LinkBusy();
            platform::DoEvents();
        }
        const std::string theirs = m_StrRecv;
        struct Restore {
            DualLockIn& self;
            const std::string& text;
            ~Restore() { self.m_StrRecv = text; }
        } restore{*this, theirs};
        return GetCom(command);
    }
    const double deadline = awaiting_.back();
    while (!m_BlnRecvEnd) {
        if (platform::clock().monotonic() > deadline ||
            platform::EventLoop::instance().quitRequested())
            throw LinkBusy();
        platform::DoEvents();
    }
    const std::string theirs = m_StrRecv;
    struct Restore {
        DualLockIn& self;
        const std::string& reply;
        ~Restore() {
            self.m_StrRecv = reply;
            self.m_BlnRecvEnd = true;
        }
    } restore{*this, theirs};
    return GetCom(command);
}

// ---- connect ----------------------------------------------------------------

std::int16_t DualLockIn::OpenCom(std::int16_t comId) {
    CloseCom();
    try {
        m_IntComUsed = comId < 1 || comId > 16 ? 1 : comId;
        m_BlnBusy = true;
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        MSComm1.setCommPort(m_IntComUsed);
        MSComm1.setSettings("9600,N,8,1");
        // What the port's stored design gives: text, everything waiting, an
        // event for every arrival.
        MSComm1.setInputMode(0);
        MSComm1.setInputLen(0);
        MSComm1.setRThreshold(1);
        MSComm1.setPortOpen(true);
        WriteCom("OUTX0");
        const auto reply = GetCom("OUTX?");
        if (reply && *reply == "0\r") {
            for (auto* f : {&frameChannelOne, &frameChannelTwo, &frameReference, &frameTimeConstant,
                            &frameSignalin, &frameSensitivity, &frameReserve, &frameFilters,
                            &frameSetup, &frameAuto})
                f->setEnabled(true);
            m_BlnBusy = false;
            // Connected by the identifying answer only, not by whatever text
            // happens to end in CR (a late answer after a failed connect).
            m_BlnConnectStatus = true;
            RefreshPanel();
            Timer1.setEnabled(true);
            return 1;
        }
        m_BlnConnectStatus = false;
        m_BlnBusy = false;
        return 0;
    } catch (...) {
        m_BlnBusy = false;
        m_BlnConnectStatus = false;
        return 0;
    }
}

std::int16_t DualLockIn::CloseCom() {
    try {
        if (m_BlnConnectStatus) {
            MSComm1.setPortOpen(false);
            m_BlnConnectStatus = false;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// ---- readings ---------------------------------------------------------------

double DualLockIn::ReadOneValue(std::int16_t whichValue) {
    if (whichValue < 1 || whichValue > 4) return 0;
    try {
        const auto reply = exchangeBesideWaiting("OUTP?" + NumberText(whichValue));
        if (!reply) return Failed;
        return StrictNumber(*reply).value_or(0);
    } catch (...) {
        return 0;
    }
}

std::int16_t DualLockIn::AskInputType() {
    if (!m_BlnBusy) return askInteger("ISRC?").value_or(static_cast<std::int16_t>(Failed));
    try {
        const auto reply = exchangeBesideWaiting("ISRC?");
        const auto v = reply ? StrictNumber(*reply) : std::nullopt;
        return v ? platform::CInt(*v) : static_cast<std::int16_t>(Failed);
    } catch (...) {
        return static_cast<std::int16_t>(Failed);
    }
}

std::string DualLockIn::ReadDisplayValue(std::int16_t channel) {
    if (channel < 1 || channel > 2 || m_BlnBusy) return FailedText;
    BusyScope busy(m_BlnBusy);
    try {
        const std::string query = singleChannel_ ? "OUTR?" : "OUTR?" + NumberText(channel);
        double sum = 0;
        for (int i = 0; i < 5; ++i) {
            const auto reply = GetCom(query);
            const auto v = reply ? StrictNumber(*reply) : std::nullopt;
            // A reading that did not come is no value to average.
            if (!v) return FailedText;
            sum += *v;
        }
        return NumberText(sum / 5);
    } catch (...) {
        return FailedText;
    }
}

std::string DualLockIn::ReadManyValues(const std::vector<std::int16_t>& indices) {
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const bool optional = i >= 2;
        if (!(within(indices[i], 1, 11) || (optional && indices[i] == 99))) return FailedText;
    }
    std::string query = "SNAP?" + NumberText(indices[0]) + "," + NumberText(indices[1]);
    for (std::size_t i = 2; i < indices.size() && indices[i] != 99; ++i)
        query += "," + NumberText(indices[i]);
    return askText(query).value_or(FailedText);
}

std::string DualLockIn::ReadBufferData(std::int16_t channel, std::int32_t startPoint,
                                       std::int32_t numPoint) {
    if (channel < 1 || channel > 2 || startPoint < 0 || numPoint < 0) return FailedText;
    const auto stored = askInteger("SPTS?");
    // A count that failed tells nothing about what is stored.
    if (!stored || *stored < numPoint - startPoint) return FailedText;
    return askText("TRCA?" + NumberText(channel) + "," + NumberText(startPoint) + "," +
                   NumberText(numPoint))
        .value_or(FailedText);
}

// ---- the dispatch table -----------------------------------------------------

void DualLockIn::defineMembers() {
    property(id::ComUsed, [this] { return Variant(m_IntComUsed); });
    property(
        id::blnContinueRefresh, [this] { return Variant(m_BlnContinueRefresh); },
        [this](const Variant& v) {
            m_BlnContinueRefresh = v.asBool();
            Timer1.setEnabled(m_BlnContinueRefresh);
        });
    property(id::blnConnectStatus, [this] { return Variant(m_BlnConnectStatus); });
    method(id::OpenCom, 1, 0, [this](Args& a) { return integer(OpenCom(a[0].asInteger())); });
    method(id::CloseCom, 0, 0, [this](Args&) { return integer(CloseCom()); });

    for (const auto& s : codeSettings) {
        const std::string ask = std::string(s.mnemonic) + "?";
        if (s.ask == id::AskInputType)
            method(s.ask, 0, 0, [this](Args&) { return integer(AskInputType()); });
        else
            method(s.ask, 0, 0, [this, ask](Args&) { return integer(askInteger(ask)); });
        method(s.set, 1, 0, [this, s, ask](Args& a) {
            const std::int16_t v = a[0].asInteger();
            if (!within(v, s.lowest, s.highest)) return Variant(static_cast<std::int16_t>(Failed));
            return integer(static_cast<std::int16_t>(
                setReadBack(s.mnemonic + NumberText(v), ask, v, 0.00001)));
        });
    }
    for (const auto& s : valueSettings) {
        const std::string ask = std::string(s.mnemonic) + "?";
        method(s.ask, 0, 0, [this, ask](Args&) { return number(askNumber(ask)); });
        method(s.set, 1, 0, [this, s, ask](Args& a) {
            const double v = a[0].asDouble();
            if (!within(v, s.lowest, s.highest)) return Variant(static_cast<std::int16_t>(Failed));
            return integer(static_cast<std::int16_t>(
                setReadBack(s.mnemonic + NumberText(v), ask, v, 0.00001)));
        });
    }
    for (const auto& c : commands) {
        const std::string command = c.text;
        method(c.id, 0, 0, [this, command](Args&) {
            return integer(static_cast<std::int16_t>(setOnly(command)));
        });
    }
    for (const auto& c : indexCommands) {
        method(c.id, 1, 0, [this, c](Args& a) {
            const std::int16_t v = a[0].asInteger();
            if (!within(v, c.lowest, c.highest)) return Variant(static_cast<std::int16_t>(Failed));
            return integer(static_cast<std::int16_t>(setOnly(c.text + NumberText(v))));
        });
    }
    method(id::AskPhase, 0, 0, [this](Args&) { return number(askNumber("PHAS?")); });
    method(id::SetPhase, 1, 0, [this](Args& a) {
        const double v = a[0].asDouble();
        if (!within(v, -360, 730)) return Variant(static_cast<std::int16_t>(Failed));
        return integer(static_cast<std::int16_t>(setOnly("PHAS" + NumberText(v))));
    });
    method(id::AskStatus, 1, 0,
           [this](Args& a) { return integer(askInteger("LIAS?" + NumberText(a[0].asInteger()))); });
    method(id::AskOffset_Expand, 1, 0,
           [this](Args& a) { return text(askText("OEXP?" + NumberText(a[0].asInteger()))); });
    method(id::SetOffset_Expand, 3, 0, [this](Args& a) {
        const std::int16_t which = a[0].asInteger();
        const double offset = a[1].asDouble();
        const std::int16_t expand = a[2].asInteger();
        if (!within(which, 1, 3) || !within(offset, -105, 105) || !within(expand, 0, 2))
            return Variant(static_cast<std::int16_t>(Failed));
        return integer(static_cast<std::int16_t>(setOnly(
            "OEXP" + NumberText(which) + "," + NumberText(offset) + "," + NumberText(expand))));
    });
    auto aux = [](const Variant& v) {
        const std::int16_t n = v.asInteger();
        return within(n, 1, 4) ? std::optional<std::int16_t>(n) : std::nullopt;
    };
    method(id::ReadAuxInput, 1, 0, [this, aux](Args& a) {
        const auto n = aux(a[0]);
        return number(n ? askNumber("OAUX?" + NumberText(*n)) : std::nullopt);
    });
    method(id::AskAuxOutput, 1, 0, [this, aux](Args& a) {
        const auto n = aux(a[0]);
        return number(n ? askNumber("AUXV?" + NumberText(*n)) : std::nullopt);
    });
    method(id::SetAuxOutput, 2, 0, [this, aux](Args& a) {
        const auto n = aux(a[0]);
        const double v = a[1].asDouble();
        if (!n || !within(v, -10.5, 10.5)) return Variant(static_cast<std::int16_t>(Failed));
        return integer(static_cast<std::int16_t>(setReadBack(
            "AUXV" + NumberText(*n) + "," + NumberText(v), "AUXV?" + NumberText(*n), v, 0.002)));
    });

    if (singleChannel_) {
        method(id::AskDisplay, 0, 0, [this](Args&) { return text(askText("DDEF?")); });
        method(id::SetDisplay, 2, 0, [this](Args& a) {
            const std::int16_t d = a[0].asInteger(), r = a[1].asInteger();
            if (!within(d, 0, 4) || !within(r, 0, 2))
                return Variant(static_cast<std::int16_t>(Failed));
            return integer(
                static_cast<std::int16_t>(setOnly("DDEF" + NumberText(d) + "," + NumberText(r))));
        });
        method(id::AskCHOutput, 0, 0, [this](Args&) { return integer(askInteger("FPOP?")); });
        method(id::SetCHOutput, 1, 0, [this](Args& a) {
            const std::int16_t w = a[0].asInteger();
            if (!within(w, 0, 1)) return Variant(static_cast<std::int16_t>(Failed));
            return integer(
                static_cast<std::int16_t>(setReadBack("FPOP" + NumberText(w), "FPOP?", w, 1e-5)));
        });
        method(id::ReadDisplayValue, 0, 0, [this](Args&) { return Variant(ReadDisplayValue(1)); });
    } else {
        method(id::AskDisplay, 1, 0,
               [this](Args& a) { return text(askText("DDEF?" + NumberText(a[0].asInteger()))); });
        method(id::SetDisplay, 3, 0, [this](Args& a) {
            const std::int16_t c = a[0].asInteger(), d = a[1].asInteger(), r = a[2].asInteger();
            if (!within(c, 1, 2) || !within(d, 0, 4) || !within(r, 0, 2))
                return Variant(static_cast<std::int16_t>(Failed));
            return integer(static_cast<std::int16_t>(
                setOnly("DDEF" + NumberText(c) + "," + NumberText(d) + "," + NumberText(r))));
        });
        method(id::AskCHOutput, 1, 0, [this](Args& a) {
            const std::int16_t c = a[0].asInteger();
            if (!within(c, 1, 2)) return Variant(static_cast<std::int16_t>(Failed));
            return integer(askInteger("FPOP?" + NumberText(c)));
        });
        method(id::SetCHOutput, 2, 0, [this](Args& a) {
            const std::int16_t c = a[0].asInteger(), w = a[1].asInteger();
            if (!within(c, 1, 2) || !within(w, 0, 1))
                return Variant(static_cast<std::int16_t>(Failed));
            return integer(static_cast<std::int16_t>(setReadBack(
                "FPOP" + NumberText(c) + "," + NumberText(w), "FPOP?" + NumberText(c), w, 1e-5)));
        });
        method(id::ReadDisplayValue, 1, 0,
               [this](Args& a) { return Variant(ReadDisplayValue(a[0].asInteger())); });
    }

    method(id::ReadOneValue, 1, 0,
           [this](Args& a) { return Variant(ReadOneValue(a[0].asInteger())); });
    method(id::ReadManyValues, 2, 4, [this](Args& a) {
        std::vector<std::int16_t> indices;
        for (std::size_t i = 0; i < a.size(); ++i)
            indices.push_back(a[i].isMissing() ? static_cast<std::int16_t>(99) : a[i].asInteger());
        return Variant(ReadManyValues(indices));
    });
    method(id::ReadNumOfBuffer, 0, 0, [this](Args&) { return integer(askInteger("SPTS?")); });
    method(id::ReadBufferData, 3, 0, [this](Args& a) {
        return Variant(ReadBufferData(a[0].asInteger(), a[1].asInteger(), a[2].asInteger()));
    });
    method(id::AboutLockIn, 0, 0, [this](Args&) { return text(askText("*IDN?")); });
    method(id::Refresh, 0, 0, [this](Args&) { return integer(RefreshPanel()); });
    method(id::CmdAutoGain_Click, 0, 0, [this](Args&) {
        CmdAutoGain_Click();
        return Variant();
    });
    method(singleChannel_ ? lockin810::dispid::WaitTime : lockin830::dispid::WaitTime, 1, 0,
           [](Args& a) {
               WaitTime(a[0].asDouble());
               return Variant();
           });
}

} // namespace controls::dual
