// The data-acquisition unit: its protocol, its connects on its own port and
// through the monochromator link, and the showing of its settings.
#include "Kovrin.h"

#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>
#include <vector>

namespace moravel {

using platform::DoEvents;

// ---- Protocol ----

int ReadKovrinFields(const std::string& buffer, KovrinFields& fields) {
    // Text is appended, so the caller must clear the fields first. The result counts CRs, not
    // fields touched: "1", CR, "32", CR, "ab" returns 2 although the third field already holds
    // "ab". Characters after the last expected CR are ignored.
    int i = 0;
    for (char c : buffer) {
        if (i >= KovrinFieldCount) break;
        if (c == CR)
            ++i;
        else
            fields[static_cast<std::size_t>(i)] += c;
    }
    return i;
}

// Text that is not a number gives no status, which JudgeDASettings takes as a malformed reply, not
// as a unit that is not ready.
std::optional<double> KovrinStatus(const std::string& field0) {
    return platform::ParseNumber(field0);
}

std::optional<KovrinModeDigits> KovrinModeDigitsOf(const std::string& field4) {
    // Characters after the seventh are ignored, but one non-digit among the first seven rejects
    // the whole field, so no caller gets a partly filled set.
    if (field4.size() < 7) return std::nullopt;
    KovrinModeDigits d;
    for (std::size_t k = 0; k < 7; ++k) {
        const char c = field4[k];
        if (c < '0' || c > '9') return std::nullopt;
        d[k] = std::string(1, c);
    }
    return d;
}

namespace {
bool isErrorCode(std::string_view s) {
    return s.size() == 3 && s[0] == 'E' && s[1] == '0' && s[2] >= '1' && s[2] <= '8';
}
} // namespace

// The reply must be the code and its CR and nothing more; BeginsWithKovrinError also accepts text
// after them.
std::optional<std::string> KovrinErrorReply(const std::string& reply) {
    if (reply.size() == 4 && reply[3] == CR && isErrorCode(std::string_view(reply).substr(0, 3)))
        return reply.substr(0, 3);
    return std::nullopt;
}

// Needs the CR as well, so a code still arriving ("E02" alone) does not yet count and ReadKovrin
// goes on waiting.
bool BeginsWithKovrinError(const std::string& reply) {
    return reply.size() >= 4 && reply[3] == CR && isErrorCode(std::string_view(reply).substr(0, 3));
}

// The table has a row for every code isErrorCode accepts, E01 to E08. daErrorCodePath dereferences
// the result untested and relies on that, so a code added there needs a row here.
std::optional<std::string> KovrinErrorText(std::string_view code) {
    struct Text {
        const char* code;
        const char* english;
        const char* chinese;
    };
    static const Text texts[] = {
        {"E01", "E01: Failed to connect to the monochromator or spectrometer.", "E01：通讯未建立"},
        {"E02", "E02: Invalid control command or connection timeout.",
         "E02：发送了非法的控制命令或者通讯超时"},
        {"E03", "E03: Sampling times were not set.", "E03：未设置采样次数"},
        {"E04", "E04: Sample memory overflow.", "E04：采样存储器溢出"},
        {"E05", "E05: Not the outer signal trigger mode.", "E05：非外信号触发方式"},
        {"E06", "E06: Not the command trigger mode.", "E06：非命令触发方式"},
        {"E07", "E07: Unset parameters group was chosen.", "E07：选择了未设置的参数组"},
        {"E08", "E08: Data acquisition system failure.", "E08：数据采集器系统故障"},
    };
    for (const auto& t : texts)
        if (code == t.code) return Lang(t.chinese, t.english);
    return std::nullopt;
}

bool KovrinRatioMode(const KovrinModeDigits& params) {
    // The sixth digit decides: 0 is a single channel, any other value the ratio mode.
    return platform::Val(params[5]) != 0;
}

// Reads the count as a signed 16-bit number: 32767 stays, 32768 becomes -32768 and 65535 becomes
// -1. Larger raw values are also lowered by 65536 only once, so 100001 becomes 34465; takeReading
// therefore tests rawA, not A, against its limit.
long KovrinCount(long raw) {
    return raw > 32767 ? raw - 65536 : raw;
}

std::optional<KovrinSample> DecodeKovrinSample(const std::string& reply, bool ratio) {
    const std::size_t size = ratio ? 6 : 3;
    // The error test has to come before the decoding: the characters of a code are all below 128
    // and would pass as sample bytes.
    if (reply.size() < size || BeginsWithKovrinError(reply)) return std::nullopt;
    long raw[2] = {0, 0};
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(reply[i]);
        // A sample byte carries seven bits. One with the top bit set makes the whole reply no
        // reading, not just its channel.
        if (b > 127) return std::nullopt;
        // Low part first, three bytes to a channel: 1, 2, 3 give 1 + 256 + 49152 = 49409, which
        // KovrinCount turns into -16127. In ratio mode bytes 3 to 5 build the second channel the
        // same way.
        raw[i / 3] += static_cast<long>(b) << (7 * (i % 3));
    }
    KovrinSample s;
    s.rawA = raw[0];
    s.A = KovrinCount(raw[0]);
    if (ratio) {
        s.rawB = raw[1];
        s.B = KovrinCount(raw[1]);
    }
    return s;
}

// ---- The page ----

namespace {
std::string notConnected() {
    return Lang("联接失败", "Not Connected");
}
std::string connected() {
    return Lang("联接成功", "Connected");
}

// A reading that ends before its settings are complete has waited this long
// for them: the reply of a unit at 9600 baud takes well under 0.1 s.
constexpr double SettingsReplyTimeOut = 2.0;

bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}

// To two decimals, halves to the even neighbour.
double roundHalfEven2(double v) {
    // For example 0.125 gives 0.12 and 0.375 gives 0.38.
    return std::nearbyint(v * 100.0) / 100.0;
}

std::string gainText(const std::string& exponent) {
    // The unit reports the gain as a power of two: "3" shows as 8, and "0" as 1.
    const double g = std::pow(2.0, platform::Val(exponent));
    // An exponent of 1024 or more overflows a double. Both connects catch the error and then treat
    // the unit as not connected.
    if (!std::isfinite(g)) throw platform::VbError(platform::vberr::Overflow, "Overflow");
    return platform::StrDouble(g);
}
} // namespace

// DAReceiver chooses by the same setting. The two must agree, or a command would go out on one
// port while the reply is looked for in the other's buffer.
platform::comm::MSComm& FrmSpectrograph::DAPort() {
    return Module().IntDASerial == 1 ? MSComm2 : MSComm1;
}

std::string& FrmSpectrograph::DAReceiver() {
    return Module().IntDASerial == 1 ? StrReceiver2 : StrReceiver;
}

// The buffer is emptied and the reply mode set before sending, so that what stands in DAReceiver
// after the wait belongs to this command. Whether a reply came at all is left for the caller to
// find out.
void FrmSpectrograph::ExchangeDA(const std::string& command, double wait) {
    DAReceiver().clear();
    LngCom_Mode = ReplyMode::Query;
    DAPort().setOutput(command + CR);
    Delay(wait);
}

FrmSpectrograph::DASettings FrmSpectrograph::ReadDASettings(const std::string& buffer) {
    // ReadKovrinFields appends, so text from an earlier reply would otherwise run into the new
    // one.
    for (auto& f : StrDAField)
        f.clear();
    return JudgeDASettings(ReadKovrinFields(buffer, StrDAField));
}

// Both connects end here, each with its own way of filling StrDAField. The count is tested first,
// because the fields of a short reply may be empty or cut.
FrmSpectrograph::DASettings FrmSpectrograph::JudgeDASettings(int fieldsRead) {
    if (fieldsRead < KovrinFieldCount) return DASettings::Incomplete;
    const auto digits = KovrinModeDigitsOf(StrDAField[4]);
    const auto status = KovrinStatus(StrDAField[0]);
    if (!digits || !status) return DASettings::Malformed;
    // Stored before the status is judged: a unit that is not ready still updates the mode digits,
    // while an incomplete or malformed reply leaves the earlier ones.
    Module().StrDAParams = *digits;
    return *status == 1 ? DASettings::Ready : DASettings::NotReady;
}

// Reads StrDAField and StrDAParams as they stand, so it may be called only after JudgeDASettings
// has accepted the same reply.
void FrmSpectrograph::ShowDASettings(const std::string& dcPattern) {
    const auto& d = Module().StrDAParams;
    CboIntegral.setText(StrDAField[2]);
    // The unit counts the delay in steps of 5: a field of 20000 shows as 100000.
    CboDelaytime.setText(platform::StrDouble(platform::Val(StrDAField[3]) * 5));

    // A digit with no button for its value leaves its group as it was.
    auto pick = [](const std::string& digit, std::initializer_list<OptionButton*> buttons) {
        // The button's place in the list is the digit it stands for, so the order of each list
        // matters: for the first digit, 2 selects OptFrequency50.
        int i = 0;
        for (OptionButton* b : buttons) {
            if (digit == std::to_string(i)) b->setValue(true);
            ++i;
        }
    };
    pick(d[0], {&OptFrequencyClose, &OptFrequency60, &OptFrequency50});
    pick(d[1], {&OptCommandTrigger, &OptSignalTrigger});
    pick(d[2], {&OptMonochromatorOut, &OptAcquisitionOut});
    pick(d[3], {&OptVoltageInputA, &OptElectricityInputA});
    pick(d[4], {&OptVoltageInputB, &OptElectricityInputB});
    // The sixth digit selects the mode and the seventh the button within it. The buttons of the
    // other mode are disabled.
    if (d[5] == "0") {
        OptSingleChannel.setValue(true);
        OptRatioMethodAB.setEnabled(false);
        OptRatioMethodBA.setEnabled(false);
        pick(d[6], {&OptSingleChannelA, &OptSingleChannelB});
    } else if (d[5] == "1") {
        OptRatioMethod.setValue(true);
        OptSingleChannelA.setEnabled(false);
        OptSingleChannelB.setEnabled(false);
        pick(d[6], {&OptRatioMethodAB, &OptRatioMethodBA});
    }

    // The range 0 to 4095 is shown as 0 to 10: 4095 gives 10.00 and 2048 gives 5.00.
    TxtDcOutA.setText(
        platform::Format(roundHalfEven2(platform::Val(StrDAField[7]) * 10 / 4095), dcPattern));
    TxtDcOutB.setText(
        platform::Format(roundHalfEven2(platform::Val(StrDAField[8]) * 10 / 4095), dcPattern));
    // The gains come last and can throw; the controls above have been changed by then.
    CboAGain.setText(gainText(StrDAField[9]));
    CboBGain.setText(gainText(StrDAField[10]));
}

// ---- Connect on the unit's own port ----

void FrmSpectrograph::waitTimer1(long milliseconds) {
    // The wait ends when Timer1 is switched off. Only an event run by DoEvents can do that here,
    // so events go on being handled during the wait and StrReceiver2 can fill.
    Timer1.setInterval(milliseconds);
    Timer1.setEnabled(true);
    while (Timer1.Enabled() && !quitting())
        DoEvents();
}

int FrmSpectrograph::readOwnPortSettings() {
    // Characters still arriving are read as well: yield after each one. A
    // reply that stops short (or never starts) ends at the time-out instead of
    // waiting for its next CR for ever; an error code that comes after the
    // first wait ends the reading at its CR, to be taken as the code it is.
    platform::Stopwatch started;
    // An index into a buffer that may grow at each DoEvents, which is why the size is asked again
    // on every pass.
    std::size_t p = 0;
    int i = 0;
    while (i < KovrinFieldCount) {
        if (p < StrReceiver2.size()) {
            const char c = StrReceiver2[p++];
            if (c == CR) {
                ++i;
                // The count is 1 at this point, and the caller recognises the code by the first
                // character of StrReceiver2.
                if (i == 1 && StrReceiver2[0] == 'E') break;
                continue;
            }
            StrDAField[static_cast<std::size_t>(i)] += c;
            DoEvents();
            continue;
        }
        // The time-out is looked at only when every received character has been used, so a reply
        // already in the buffer is read to its end.
        if (started.passed(SettingsReplyTimeOut) || quitting()) break;
        DoEvents();
    }
    // Counts completed fields as ReadKovrinFields does, so JudgeDASettings can take either result.
    return i;
}

void FrmSpectrograph::daConnectFailedBox() {
    platform::MsgBox(
        Lang("与数据采集器连接失败！", "Failed to connect to the data acquisition device."),
        platform::vbOKOnly, Lang("提示", "Prompt"));
}

void FrmSpectrograph::daErrorCodePath() {
    BlnBusy = false;
    CmdReConnect.setVisible(true);
    Module().BlnDAConnected = false;
    // Copied before the port is closed, so the code is judged from the text as it stood here.
    const std::string reply = StrReceiver2;
    MSComm2.setPortOpen(false);
    // Only a code followed by its CR and nothing else gets a box; any other text beginning with E
    // ends the connect without one.
    if (const auto code = KovrinErrorReply(reply))
        platform::MsgBox(*KovrinErrorText(*code), platform::vbOKOnly);
}

void FrmSpectrograph::daNotReadyOnOwnPort() {
    LblSampState.setCaption(notConnected());
    BlnBusy = false;
    CmdReConnect.setVisible(true);
    Module().BlnDAConnected = false;
    MSComm2.setPortOpen(false);
    daConnectFailedBox();
}

void FrmSpectrograph::ConnectDataAcquisition() {
    auto& m = Module();
    try {
        // The unit on its own port connects in demo mode too: neither BlnBusy
        // nor BlnSpecConnected is tested.
        if (MSComm2.PortOpen()) MSComm2.setPortOpen(false);
        // MSComm refuses a new port number while its port is open, hence the close before this.
        MSComm2.setCommPort(platform::CInt(static_cast<double>(m.LngWorkPort2)));
        MSComm2.setSettings("9600,n,8,1");
        MSComm2.setPortOpen(true);
        // Setting the counts to 0 empties the control's buffers, so characters left from earlier
        // cannot be taken for the answer to "q".
        MSComm2.setInBufferCount(0);
        MSComm2.setOutBufferCount(0);
        BlnBusy = true;

        StrReceiver2.clear();
        LngCom_Mode = ReplyMode::Query;
        MSComm2.setOutput(std::string("q") + CR);
        waitTimer1(500);
        // The whole buffer must equal the expected reply. A late answer or an extra character
        // counts as a failed connection.
        if (StrReceiver2 != ReplyOK) {
            BlnBusy = false;
            CmdReConnect.setVisible(true);
            m.BlnDAConnected = false;
            daConnectFailedBox();
            MSComm2.setPortOpen(false);
            return;
        }

        StrReceiver2.clear();
        LngCom_Mode = ReplyMode::Query;
        MSComm2.setOutput(std::string("a") + CR);
        waitTimer1(50);
        // readOwnPortSettings appends to the fields, so they must start empty.
        for (auto& f : StrDAField)
            f.clear();
        if (!StrReceiver2.empty() && StrReceiver2[0] == 'E') {
            daErrorCodePath();
            return;
        }
        const int fields = readOwnPortSettings();
        // The code may have arrived during the reading. Without this second test JudgeDASettings
        // would see one field and report an incomplete reply instead of the unit's own error.
        if (!StrReceiver2.empty() && StrReceiver2[0] == 'E') {
            daErrorCodePath();
            return;
        }
        switch (JudgeDASettings(fields)) {
        case DASettings::Incomplete:
            // No settings came: keep none of a half reply.
            for (auto& f : StrDAField)
                f.clear();
            daNotReadyOnOwnPort();
            return;
        case DASettings::Malformed:
            // Goes to the catch below, which clears the connected flag and closes the port.
            throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
        // The reply was complete, so its fields are kept, unlike those of an incomplete one.
        case DASettings::NotReady:
            daNotReadyOnOwnPort();
            return;
        case DASettings::Ready:
            LblSampState.setCaption(connected());
            CmdReConnect.setVisible(false);
            // Set before the settings are shown; if showing them throws, the catch below takes it
            // back.
            m.BlnDAConnected = true;
            ShowDASettings("#.00");
            BlnBusy = false;
            return; // MSComm2 stays open for the readings
        }
    } catch (const std::exception&) {
        // Whatever failed, the unit is not connected now: a reconnect that
        // fails must not leave an earlier connection standing, with its port
        // closed or its reply unread.
        BlnBusy = false;
        CmdReConnect.setVisible(true);
        m.BlnDAConnected = false;
        MSComm2.setPortOpen(false);
        platform::MsgBox(Lang("串口" + std::to_string(m.LngWorkPort2) + "无法打开",
                              "Can't open serial port " + std::to_string(m.LngWorkPort2) + "."),
                         platform::vbInformation);
    }
}

// ---- Connect through the monochromator link ----

bool FrmSpectrograph::ConnectDataAcquisitionViaSpec() {
    auto& m = Module();
    try {
        // This path names the first port and its buffer directly instead of using DAPort, so it
        // does not depend on IntDASerial.
        StrReceiver.clear();
        LngCom_Mode = ReplyMode::Query;
        MSComm1.setOutput(std::string("a") + CR);
    } catch (const std::exception&) {
        BlnBusy = false;
        // False is returned only when the command could not be sent. True says nothing about the
        // unit itself: the caller has to look at BlnDAConnected.
        return false;
    }
    Delay(2);
    // Only this exact reply takes the early way out, which leaves the caption, the reconnect
    // button and StrDAField as they were.
    if (StrReceiver == ErrorReply(8)) {
        // The monochromator's word that nothing answers behind it.
        m.BlnDAConnected = false;
        BlnBusy = false;
        return true;
    }
    bool ready = false;
    try {
        ready = ReadDASettings(StrReceiver) == DASettings::Ready;
        if (ready) {
            LblSampState.setCaption(connected());
            CmdReConnect.setVisible(false);
            m.BlnDAConnected = true;
            ShowDASettings("#.00");
        }
    } catch (const std::exception&) {
        // An error while the settings are shown comes after the flag and caption were set;
        // clearing ready lets the block below undo both.
        ready = false;
    }
    if (!ready) {
        // Another status, another error code, a mute, cut or garbled reply:
        // the unit is not connected; the monochromator's connect stands.
        LblSampState.setCaption(notConnected());
        CmdReConnect.setVisible(true);
        m.BlnDAConnected = false;
        // Here the fields are cleared for every failure, including a complete reply from a unit
        // that is not ready.
        for (auto& f : StrDAField)
            f.clear();
    }
    BlnBusy = false;
    return true;
}

// ---- The channel mode alone ----

void FrmSpectrograph::GetChannelMode() {
    // Splits the reply into its own pieces and sets only the channel buttons; StrDAField and
    // StrDAParams keep their values.
    ExchangeDA("a");
    // Starting with one piece makes pieces[0] exist even for an empty reply. Each CR opens
    // another, so a reply ending in CR has an empty last piece.
    std::vector<std::string> pieces(1);
    for (char c : DAReceiver()) {
        if (c == CR)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    // An empty reply or an error code has no leading number and counts as 0, so the buttons stay
    // as they are.
    if (platform::Val(pieces[0]) != 1) return;
    constexpr int SubscriptOutOfRange = 9;
    // Five pieces are needed to reach the mode digits. Nothing here catches this error or those of
    // digit, so they go to the caller.
    if (pieces.size() < 5) throw platform::VbError(SubscriptOutOfRange, "Subscript out of range");
    const std::string& mode = pieces[4];
    auto digit = [&mode](std::size_t i) {
        const auto v = i < mode.size() ? platform::ParseNumber(mode.substr(i, 1)) : std::nullopt;
        if (!v) throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
        return *v;
    };
    // Both digits are read before any control is touched, so a bad one leaves the page unchanged.
    const double c6 = digit(5);
    const double c7 = digit(6);
    // Each branch enables its own pair of buttons and disables the other, so the page can change
    // mode in either direction. For both digits anything but 0 counts as 1.
    if (c6 == 0) {
        OptSingleChannel.setValue(true);
        OptSingleChannelA.setEnabled(true);
        OptSingleChannelB.setEnabled(true);
        OptRatioMethodAB.setEnabled(false);
        OptRatioMethodBA.setEnabled(false);
        (c7 == 0 ? OptSingleChannelA : OptSingleChannelB).setValue(true);
    } else {
        OptRatioMethod.setValue(true);
        OptRatioMethodAB.setEnabled(true);
        OptRatioMethodBA.setEnabled(true);
        OptSingleChannelA.setEnabled(false);
        OptSingleChannelB.setEnabled(false);
        (c7 == 0 ? OptRatioMethodAB : OptRatioMethodBA).setValue(true);
    }
}

// ---- Layout ----

void FrmSpectrograph::layoutAcquisition() {
    // As the page starts, before any reading (again, when called again).
    CboIntegral.Clear();
    // Without clearing, a second call would add every entry again.
    CboDelaytime.Clear();
    CboAGain.Clear();
    CboBGain.Clear();
    for (const char* v : {"1", "4", "8", "16", "32"})
        CboIntegral.AddItem(v);
    CboIntegral.setText("32");
    for (int v = 10000; v <= 80000; v += 10000)
        CboDelaytime.AddItem(std::to_string(v));
    CboDelaytime.setText("100000");
    // Offers 1, 2, 4 up to 256, the values gainText gives for exponents 0 to 8.
    for (int g = 1; g <= 256; g *= 2) {
        CboAGain.AddItem(std::to_string(g));
        CboBGain.AddItem(std::to_string(g));
    }
    CboAGain.setText("1");
    CboBGain.setText("1");
    TxtDcOutA.setText("0");
    TxtDcOutB.setText("0");
    // These defaults match seven mode digits of 0: the first button of every list in
    // ShowDASettings, with a single channel, A.
    OptFrequencyClose.setValue(true);
    OptCommandTrigger.setValue(true);
    OptMonochromatorOut.setValue(true);
    OptVoltageInputA.setValue(true);
    OptVoltageInputB.setValue(true);
    OptSingleChannel.setValue(true);
    OptSingleChannelA.setValue(true);
    OptSingleChannelA.setEnabled(true);
    OptSingleChannelB.setEnabled(true);
    OptRatioMethodAB.setEnabled(false);
    OptRatioMethodBA.setEnabled(false);
    // The data path follows the unit's own report; the user never sets it here.
    Frame3[2].setVisible(false);
}

} // namespace moravel
