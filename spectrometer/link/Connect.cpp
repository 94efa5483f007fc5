// Connecting to the monochromator: the port, the identification poll, the read
// of the whole instrument inside one read sequence, and demo mode when the
// instrument does not answer.
#include "Protocol.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWait.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace moravel {

namespace {

const std::string Section = "Spectrometer operating";
const std::string SystemIni = "System.ini";

// An instrument that answers "Q" with "E06" after every reset would keep the
// connect polling and resetting for ever; after this many resets it gives up.
constexpr int MaxRecoveries = 3;

bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}

void writeKey(const std::string& key, const std::string& value) {
    WriteIni(Section, key, value, SystemIni);
}

// The pieces of a text split at CR; the piece after a final CR is empty.
std::vector<std::string> splitAtCr(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t cr = text.find(CR, from);
        if (cr == std::string::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, cr - from));
        from = cr + 1;
    }
}

// The first `count` fields of a reply, each the characters up to the next CR.
// The scan stops at the end of the reply: fields that did not arrive are empty.
std::vector<std::string> takeFields(const std::string& reply, int count) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (int i = 0; i < count; ++i) {
        if (from >= reply.size()) {
            fields.emplace_back();
            continue;
        }
        const std::size_t cr = reply.find(CR, from);
        const std::size_t end = cr == std::string::npos ? reply.size() : cr;
        fields.push_back(reply.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

// A reply field as a whole number, rounded to the nearest. A field that is no
// number raises VbError 13, one that does not fit a Long VbError 6.
long wholeField(const std::string& field) {
    return platform::CLng(field);
}

// The first character of a reply as a digit; a missing or non-digit
// character counts as 0.
int firstDigit(const std::string& reply) {
    if (reply.empty() || !std::isdigit(static_cast<unsigned char>(reply[0]))) return 0;
    return reply[0] - '0';
}

void failIf(bool broken) {
    if (broken) throw platform::VbError(platform::vberr::TypeMismatch, "Type mismatch");
}

} // namespace

int FrmSpectrograph::PowerOnGrating(long gratings, long N, long p) {
    // The fractions of the turn are taken in single precision, the turn itself
    // in double precision; the rows are tried from the top.
    const double pos = static_cast<double>(p);
    const double n = static_cast<double>(N);
    const float fn = static_cast<float>(N);
    if (gratings == 2) {
        const float quarter = fn / 4.0f;
        const float threeQuarters = 3.0f * fn / 4.0f;
        if ((pos >= 0 && pos <= quarter) || (pos >= threeQuarters && pos < n)) return 1;
        if (pos > quarter && pos < threeQuarters) return 2;
        return 88;
    }
    if (gratings == 3) {
        const float sixth = fn / 6.0f;
        const float half = fn / 2.0f;
        const float fiveSixths = 5.0f * fn / 6.0f;
        if ((pos >= 0 && pos <= sixth) || (pos >= fiveSixths && pos < n)) return 1;
        if (pos > sixth && pos <= half) return 2;
        if (pos > half && pos < fiveSixths) return 3;
        return 88;
    }
    return 0;
}

FrmSpectrograph::InstrumentDescription FrmSpectrograph::describedInstrument() const {
    return {LngSpecNo,  LngSpecTotalSteps, LngSpecGratingCounts, LngGratingDesk, IntSpecModel,
            LngZeroPos, SngEmendation,     LngReticleCounts,     LngBlazeWaveL,  BlnGratingValid};
}

void FrmSpectrograph::endInDemoMode() {
    if (FrmWaitRef().loaded()) FrmWaitRef().unload();
    Module().BlnSpecConnected = false;
    TxtDemo.setVisible(true);
    BlnBusy = false;
}

void FrmSpectrograph::connectFailed(bool readSequenceOpen) {
    if (readSequenceOpen) {
        // An instrument left inside a read sequence refuses what comes next.
        try {
            QuerySpec("E");
        } catch (const std::exception&) {
            // The port itself is gone; there is nothing left to close.
        }
    }
    BlnBusy = false;
    Module().BlnSpecConnected = false;
    if (FrmWaitRef().loaded()) FrmWaitRef().unload();
    TxtDemo.setVisible(true);
    // What was read before the failure stays, in the description, the window
    // and System.ini alike: they must describe the same instrument.
    if (MessagesAreEnglish())
        platform::MsgBox("Failed to connect to the serial port.", platform::vbOKOnly,
                         std::string("Information"));
    else
        platform::MsgBox("串口通讯时出现错误!", platform::vbOKOnly, std::string("信息"));
}

bool FrmSpectrograph::identifyInstrument(const platform::Stopwatch& t0) {
    auto& m = Module();
    // Every "?" is answered sooner or later by an instrument that is only
    // slow: the answers still owed when one identifies it are let arrive and
    // dropped before the next command, or they would be read as its reply.
    int asked = 0;
    int answered = 0;
    for (;;) {
        platform::DoEvents();
        StrReceiver.clear();
        // A motion broken off earlier may have left the motion mode, in which
        // the reply would never reach StrReceiver.
        LngCom_Mode = ReplyMode::Query;
        StrCommand = std::string("?") + CR;
        BlnBusy = true;
        MSComm1.setOutput(StrCommand);
        ++asked;
        Timer1.setInterval(50);
        Timer1.setEnabled(true);
        while (Timer1.Enabled() && !quitting())
            platform::DoEvents();
        platform::DoEvents();

        // What the 50 ms check found is judged.
        const std::string reply = StrReceiver;
        const auto identified = [&] {
            dropLateAnswers(asked - answered - CompleteReplies(StrReceiver));
            return true;
        };
        if (reply.size() < 6) {
            ChkElectricDoubleOut.setEnabled(false);
            LblModul.setCaption(" Unknow");
            if (reply == ReplyOK) return identified();
        } else {
            const auto pieces = splitAtCr(reply);
            if (pieces.size() >= 3 && pieces[2] == "OK") {
                const std::string& model = pieces[0];
                const std::string last4 = model.size() > 4 ? model.substr(model.size() - 4) : model;
                IntSpecModel = LeadingInteger(last4);
                LblModul.setCaption(model.substr(0, 4) + std::to_string(IntSpecModel));
                IntDoubleOutStype = LeadingInteger(pieces[1]);
                if (IntDoubleOutStype != 1) {
                    ChkElectricDoubleOut.setEnabled(false);
                    Frame6.setEnabled(false);
                    Frame8.setEnabled(false);
                }
                return identified();
            }
        }

        // A failed attempt.
        if (quitting()) {
            endInDemoMode();
            return false;
        }
        const bool askAgain = reply == ErrorReply(2);
        // Shown once and left up: raising it at every attempt would take the
        // focus from the user twenty times a second.
        if (!askAgain && !(FrmWaitRef().loaded() && FrmWaitRef()().Visible()))
            FrmWaitRef()().Show();
        // A slow reply cut by the 50 ms check is one failed attempt, however
        // little of it came; its rest is let arrive now and dropped with it,
        // so that it is not taken for the answer to the next "?".
        if (!reply.empty() && !EndsInTerminator(reply)) Delay(0.5);
        answered += CompleteReplies(StrReceiver);
        if (t0.passed(3.0)) {
            FrmWait& box = FrmWaitRef()();
            box.Label1.setCaption(
                MessagesAreEnglish()
                    ? "Connection timeout, failed to establish communication with the spectrometer!"
                    : "连接超时,与光谱仪建立通讯失败！");
            if (!box.Visible()) box.Show();
            while (!t0.passed(5.0) && !quitting())
                platform::DoEvents();
            endInDemoMode();
            CboUseFilterNumber[0].setText("1");
            return false;
        }
        if (!askAgain && m.BlnDemoRequest) {
            endInDemoMode();
            return false;
        }
    }
}

int FrmSpectrograph::CompleteReplies(const std::string& text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == CR && EndsInTerminator(text.substr(0, i + 1))) ++n;
    return n;
}

void FrmSpectrograph::dropLateAnswers(int owed) {
    while (owed > 0 && !quitting()) {
        StrReceiver.clear();
        LngCom_Mode = ReplyMode::Query;
        Delay(0.5);
        const int came = CompleteReplies(StrReceiver);
        // Silence, or a reply that stops short: nothing more is coming.
        if (came == 0 || !EndsInTerminator(StrReceiver)) break;
        owed -= came;
    }
    StrReceiver.clear();
}

void FrmSpectrograph::ConnectSpec() {
    auto& m = Module();
    bool readOpen = false;
    try {
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        MSComm1.setCommPort(static_cast<int>(m.LngWorkPort));
        MSComm1.setSettings("9600,N,8,1");
        MSComm1.setPortOpen(true);

        m.BlnDemoRequest = false;
        // The time-outs count from the first "?", also across E06 recoveries.
        const platform::Stopwatch t0;
        int recoveries = 0;
        for (;;) {
            if (!identifyInstrument(t0)) return;

            if (FrmWaitRef().loaded()) FrmWaitRef().unload();
            m.BlnSpecConnected = true;
            TxtDemo.setVisible(false);
            CboGrating.Clear();
            CboOpenGratingID.Clear();
            CboSelectGs.Clear();
            CboSelectGs.setText("1");

            // The motorised dual exit.
            if (IntDoubleOutStype == 1) {
                QuerySpec("d");
                const int enabled = firstDigit(StrReceiver);
                if (enabled == 0 || enabled == 1) {
                    SetValueInCode(ChkElectricDoubleOut, enabled);
                    if (enabled == 1) {
                        Frame6.setEnabled(true);
                        Frame8.setEnabled(true);
                    }
                    OptOut_Click(0);
                    if (enabled == 1) {
                        QuerySpec("c");
                        const int automatic = firstDigit(StrReceiver);
                        if (automatic == 0 || automatic == 1) {
                            SetValueInCode(ChkSwitchWL, automatic);
                        }
                    }
                }
            }

            // Open the read sequence.
            QuerySpec("Q");
            BlnBusy = false;
            if (StrReceiver == ReplyOK) break;
            if (StrReceiver == ErrorReply(3)) {
                if (MessagesAreEnglish())
                    platform::MsgBox("The monochromator or spectrometer parameters are not found.",
                                     platform::vbOKOnly, std::string("Prompt"));
                else
                    platform::MsgBox("未找到光谱仪参数，请与厂家联系！", platform::vbOKOnly,
                                     std::string("提示"));
                return;
            }
            if (StrReceiver != ErrorReply(6)) {
                // No answer, or not one of the three: the instrument may
                // have opened its read sequence all the same, and the window
                // must not look connected to an instrument it cannot read.
                connectFailed(true);
                return;
            }
            // The instrument must be reset: an empty write sequence, then
            // identify it again.
            if (++recoveries > MaxRecoveries) {
                connectFailed(false);
                return;
            }
            for (const char* command : {"S", "f0", "E01"}) {
                StrReceiver.clear();
                LngCom_Mode = ReplyMode::Query;
                SendSpec(command);
                Delay(2);
            }
        }
        readOpen = true;

        // The instrument description.
        QuerySpec("L");
        const auto f = takeFields(StrReceiver, 4);
        const long specNo = wholeField(f[0]);
        const long gratings = wholeField(f[1]);
        const long totalSteps = wholeField(f[2]);
        const long desk = wholeField(f[3]);
        LngSpecNo = specNo;
        LblL[0].setCaption(platform::Format(static_cast<double>(specNo), "0000000"));
        LngSpecGratingCounts = gratings;
        LblL[1].setCaption(std::to_string(gratings));
        writeKey("InstrumentRasterCounts", std::to_string(gratings));
        LngSpecTotalSteps = totalSteps;
        LblL[2].setCaption(std::to_string(totalSteps));
        writeKey("TotalStep", std::to_string(totalSteps));
        LngGratingDesk = desk;
        LblL[3].setCaption(std::to_string(desk));

        StrReceiver.clear();
        // Only what this instrument reports counts as present: a grating of an
        // instrument connected before must not be taken for one of this one.
        BlnGratingValid.fill(false);
        GetGratingParameter(1);
        GetGratingParameter(2);
        if (LngSpecGratingCounts == 3) GetGratingParameter(3);
        showGratings();

        // Switch and power-on positions.
        QuerySpec("P");
        failIf(!ApplyPowerOnReply(StrReceiver));

        // The exit's switching step, when the instrument switches by itself.
        if (ChkSwitchWL.Value() == 1) {
            QuerySpec("A");
            failIf(StrReceiver.empty());
            // The leading number of the first field: a field that starts
            // otherwise reads as step 0 rather than failing the whole connect.
            const long step = LeadingLong(splitAtCr(StrReceiver)[0]);
            TxtMirrorWL.setText(platform::StrDouble(StepToWavelengh(1, step)));
        }

        // The exit mirror's anchor.
        QuerySpec("W");
        BlnBusy = false;
        if (StrReceiver.size() >= ReplyOK.size() &&
            StrReceiver.compare(StrReceiver.size() - ReplyOK.size(), ReplyOK.size(), ReplyOK) == 0)
            LngMirrorAnchor = LeadingWhole(StrReceiver, false).value_or(LngMirrorAnchor);

        // Close the read sequence.
        QuerySpec("E");
        BlnBusy = false;
        readOpen = false;

        GetMirrorSwitchWL();
        RefreshPosition();
        GetFilterWheelSet();

        QuerySpec("v");
        LngCurrentSpeed = LeadingLong(StrReceiver);
        StrReceiver.clear();
        CboSpeed.setText(std::to_string(LngCurrentSpeed));
        BlnBusy = true;

        if (m.IntDASerial != 1) {
            // It clears BlnBusy at its end.
            if (!ConnectDataAcquisitionViaSpec()) connectFailed(false);
            return;
        }
        BlnBusy = false;
    } catch (const std::exception&) {
        connectFailed(readOpen);
    }
}

void FrmSpectrograph::GetGratingParameter(int g) {
    if (g < 1 || g > 3) return;
    QuerySpec("T" + std::to_string(LngGratingDesk) + std::to_string(g));
    // An absent grating keeps what an earlier connection read.
    if (StrReceiver == ReplyN) return;
    const auto f = takeFields(StrReceiver, 4);
    const long zero = wholeField(f[0]);
    const long raw = wholeField(f[1]);
    const long lines = wholeField(f[2]);
    const long blaze = wholeField(f[3]);
    const auto i = static_cast<std::size_t>(g);
    const std::string n = std::to_string(g);
    BlnGratingValid[i] = true;
    LngZeroPos[i] = zero;
    writeKey("ZeroPos" + n, std::to_string(zero));
    LngReticleCounts[i] = lines;
    writeKey("ReticleCounts" + n, std::to_string(lines));
    LngBlazeWaveL[i] = blaze;
    writeKey("BlazeWaveLengh" + n, std::to_string(blaze));
    // Coarse gratings carry their emendation in hundredths, the others in
    // thousandths of a nanometre.
    SngEmendation[i] =
        static_cast<float>(static_cast<double>(raw) / (lines < 150 ? 100.0 : 1000.0));
    writeKey("Emendation" + n, platform::StrSingle(SngEmendation[i]));
    // BlnBusy stays set; the caller clears it.
}

void FrmSpectrograph::showGratings() {
    ControlArray<Label>* rows[4] = {nullptr, &LblGrating1, &LblGrating2, &LblGrating3};
    for (int g = 1; g <= 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        ControlArray<Label>& row = *rows[g];
        row[0].setCaption(std::to_string(LngZeroPos[i]));
        row[1].setCaption(platform::StrSingle(SngEmendation[i]));
        row[2].setCaption(std::to_string(LngReticleCounts[i]));
        row[3].setCaption(std::to_string(LngBlazeWaveL[i]));
    }
    bool present[4] = {false, false, false, false};
    for (int g = 1; g <= 3; ++g) {
        const bool on = LngBlazeWaveL[static_cast<std::size_t>(g)] != 0;
        present[g] = on;
        ControlArray<Label>& row = *rows[g];
        Label9[g - 1].setVisible(on);
        row[2].setVisible(on);
        row[3].setVisible(on);
        Label21[7 + g].setVisible(on);
        TxtSwitchPos[g - 1].setVisible(on);
        if (g == 3) Label39.setVisible(on);
        if (on) {
            const std::string n = std::to_string(g);
            CboOpenGratingID.AddItem(n);
            CboGrating.AddItem(n);
            CboSelectGs.AddItem(n);
        }
    }
    if (present[1] && present[2] && !present[3]) CboSelectGs.AddItem("12");
    if (present[1] && present[3] && !present[2]) CboSelectGs.AddItem("13");
    if (present[2] && present[3] && !present[1]) CboSelectGs.AddItem("23");
    if (present[1] && present[2] && present[3])
        for (const char* set : {"12", "23", "13", "123"})
            CboSelectGs.AddItem(set);
}

bool FrmSpectrograph::ApplyPowerOnReply(const std::string& reply) {
    const auto f = takeFields(reply, 5);
    long v[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        if (f[static_cast<std::size_t>(i)].empty()) continue;
        const auto number = platform::ParseNumber(f[static_cast<std::size_t>(i)]);
        if (!number || std::fabs(*number) > 2147483647.0) return false;
        v[i] = static_cast<long>(std::nearbyint(*number));
    }
    const long mode = v[0];
    const long p = v[4];
    const int G = PowerOnGrating(LngSpecGratingCounts, LngSpecTotalSteps, p);
    const double w1 = ChangeStepToWavelengh(v[1]);
    const double w2 = ChangeStepToWavelengh(v[2]);
    const double w3 = ChangeStepToWavelengh(v[3]);
    const double wp = ChangeStepToWavelengh(p);
    TxtSwitchPos[0].setText(platform::Format(w1, "0.00"));
    TxtSwitchPos[1].setText(platform::Format(w2, "0.00"));
    TxtSwitchPos[2].setText(platform::Format(w3, "0.00"));
    DblSwitchWaveL1 = platform::Round2(w1);
    DblSwitchWaveL2 = platform::Round2(w2);
    DblSwitchWaveL3 = platform::Round2(w3);
    if (mode != 0) {
        OptAppointPos.setValue(true);
        CboOpenGratingID.setText(std::to_string(G));
        TxtSwitchPos[3].setText(platform::Format(wp, "0.00"));
        BlnOpenAtClosePos = false;
        BytOpenGrating = static_cast<unsigned char>(G);
        DblOpenWaveL = static_cast<double>(static_cast<float>(platform::Round2(wp)));
    } else {
        OptClosePos.setValue(true);
        BlnOpenAtClosePos = true;
    }
    return true;
}

} // namespace moravel
