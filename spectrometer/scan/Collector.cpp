// The collector: connecting each kind, the connected test, one reading in the
// chart's unit, and the chart's label for the Tessaro amplifier's input mode.
#include "Kovrin.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/runtime/Vb.h"

namespace moravel {

using platform::activex::Variant;

namespace {
// What the lock-in controls' reading members return when they are busy or
// get no answer: a word of the control, never a measured value.
constexpr double LockInFailure = 8888;

// The last two characters of a UTF-8 text ("10µA" gives "µA").
std::string lastTwoCharacters(const std::string& text) {
    std::size_t start = text.size();
    for (int n = 0; n < 2 && start > 0; ++n) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
    }
    return text.substr(start);
}

bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}
} // namespace

void FrmSpectrograph::ConnectCollecter() {
    auto& m = Module();
    const auto port =
        static_cast<std::int16_t>(platform::CInt(static_cast<double>(m.LngCollecterPort)));
    switch (m.IntCollecterSet) {
    case 0:
        CmdDASet_Click();
        break;
    case 1:
    case 2: {
        auto& site = m.IntCollecterSet == 1 ? LockIn830 : LockIn810;
        site.call(dispid::lockin830::OpenCom, {port});
        site.put(dispid::lockin830::blnContinueRefresh, false);
        break;
    }
    case 3: {
        std::vector<Variant> args{port};
        Pellamy.callRef(dispid::pellamy::OpenCom, args);
        Pellamy.put(dispid::pellamy::BlnContinueRefresh, false);
        break;
    }
    case 4: {
        std::vector<Variant> args{port};
        Tessaro.callRef(dispid::tessaro::OpenCom, args);
        break;
    }
    case 5:
        ConnectDataAcquisition();
        break;
    default:
        break;
    }
}

bool FrmSpectrograph::CollecterConnected(int kind) {
    try {
        switch (kind) {
        case 0:
        case 5:
            return Module().BlnDAConnected;
        case 1:
            return LockIn830.get(dispid::lockin830::blnConnectStatus).toBool();
        case 2:
            return LockIn810.get(dispid::lockin810::blnConnectStatus).toBool();
        case 3:
            return Pellamy.get(dispid::pellamy::BlnConnectStatus).toBool();
        case 4:
            return Tessaro.get(dispid::tessaro::BlnConnectStatus).toBool();
        default:
            return false;
        }
    } catch (const std::exception&) {
        return false; // a control that fails to answer is not connected
    }
}

std::optional<double> FrmSpectrograph::ReadLockIn(int kind) {
    switch (kind) {
    case 1:
    case 2: {
        auto& site = kind == 1 ? LockIn830 : LockIn810;
        // The input type is asked at every reading: the user may change it on
        // the control's panel between two points. 8888 is the controls' word
        // for busy or no answer, from either member: not a reading.
        const double type = site.call(dispid::lockin830::AskInputType).toInt();
        if (type == LockInFailure) return std::nullopt;
        const double r = site.call(dispid::lockin830::ReadOneValue, {std::int16_t{3}}).toDouble();
        if (r == LockInFailure) return std::nullopt;
        return r * (type > 1 ? 1e9 : 1e3);
    }
    case 3:
    case 4: {
        // The failure value is tested as the control returns it, before the
        // scale: 8888 V is no reading of either amplifier.
        const double r = kind == 3 ? Pellamy.call(dispid::pellamy::ReadResult).toDouble()
                                   : Tessaro.call(dispid::tessaro::ReadResult).toDouble();
        if (r == LockInFailure) return std::nullopt;
        return kind == 3 ? r * 1e9 : r;
    }
    default:
        return std::nullopt;
    }
}

std::optional<KovrinSample> FrmSpectrograph::ReadKovrin(bool ratio) {
    auto& m = Module();
    BlnBusy = true;
    DAReceiver().clear();
    LngCom_Mode = ReplyMode::Query;
    m.BlnReplyComplete = false;
    DAPort().setOutput(std::string("I") + CR);
    // A sample byte may be CR and the one before it "N" or "K": the reply
    // flag can rise inside the sample. The wait ends only once the sample's
    // bytes are in and the text after them ends in an end mark, or on an
    // error code, or at the time-out.
    const std::size_t size = ratio ? 6 : 3;
    ++linkWaits_;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{linkWaits_};
    platform::Stopwatch start;
    for (;;) {
        const std::string& reply = DAReceiver();
        if (BeginsWithKovrinError(reply)) break;
        if (reply.size() >= size && EndsInTerminator(reply.substr(size))) break;
        if (start.passed(2) || quitting()) break;
        platform::DoEvents();
    }
    m.BlnReplyComplete = false;
    return DecodeKovrinSample(DAReceiver(), ratio);
}

void FrmSpectrograph::GetTessaroMode() {
    const std::string reply =
        Tessaro.call(dispid::tessaro::GetCom, {std::string("IMODE")}).toString();
    const long mode = LeadingLong(reply);
    std::string section, word;
    if (mode == 0) {
        section = "SenV";
        word = Lang("电压", "Voltage");
    } else if (mode == 1 || mode == 2) {
        section = "SenI";
        word = Lang("电流", "Current");
    } else {
        return;
    }
    TChart1.Axis(platform::chart::AxisKind::Left)
        .setTitle(word + lastTwoCharacters(ReadIni(section, "Text", "System.ini")));
    Label36.setCaption(lastTwoCharacters(ReadIni(section, "Text", "System.ini")));
}

} // namespace moravel
