// The link to the monochromator: sending, the receive handlers, the waits that
// yield, the motion stream and the UI lock.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

namespace moravel {

using platform::DoEvents;
using platform::Stopwatch;

namespace {
bool quitting() {
    return platform::EventLoop::instance().quitRequested();
}

// Counts the link's waits in progress, for Busy().
struct WaitScope {
    // A count rather than a flag, because waits nest: DoEvents inside one wait can run a handler
    // that starts another. The destructor takes the count back on every way out, exceptions
    // included.
    explicit WaitScope(int& n) : n_(n) { ++n_; }
    ~WaitScope() { --n_; }
    int& n_;
};
} // namespace

void FrmSpectrograph::ShowWavelength(double w) {
    LblDisplay.setCaption(platform::Format(w, "0.00"));
    TxtDisplay.setText(LblDisplay.Caption());
}

void FrmSpectrograph::SendSpec(const std::string& text) {
    StrCommand = text + CR;
    MSComm1.setOutput(StrCommand);
}

// BlnBusy stays set on return, so that a caller can chain several exchanges and clear it after the
// last. A timeout raises no error: StrReceiver then holds whatever arrived, possibly nothing, and
// the caller has to check it.
void FrmSpectrograph::QuerySpec(const std::string& text, double wait) {
    StrReceiver.clear();
    LngCom_Mode = ReplyMode::Query;
    BlnBusy = true;
    SendSpec(text);
    Delay(wait);
}

void FrmSpectrograph::MSComm1_OnComm() {
    if (MSComm1.CommEvent() != platform::comm::comEvReceive) return;
    auto& m = Module();
    if (LngCom_Mode == ReplyMode::Motion) {
        // The instrument sends its reports in bursts; letting a burst finish
        // keeps the number of receive events (and display refreshes) low.
        platform::Sleep(100);
        StrMoveBuffer += MSComm1.Input();
        // The new bytes are only queued here; decodeMotion, run from Delay, turns them into steps.
        // The wavelength shown is that of the last decoded position.
        LngCurrentPos = WrapPosition(LngCurrentPos, LngSpecTotalSteps);
        DblCurrentWaveL = ChangeStepToWavelengh(LngCurrentPos);
        ShowWavelength(DblCurrentWaveL);
        // Assigned, not just set: a further burst without a terminator takes back an earlier
        // completion.
        m.BlnReplyComplete = EndsInTerminator(StrMoveBuffer);
    } else if (LngCom_Mode == ReplyMode::Query) {
        StrReceiver += MSComm1.Input();
        m.BlnReplyComplete = EndsInTerminator(StrReceiver);
    }
    // Mode 3: the text stays in the port until the next exchange reads it.
}

void FrmSpectrograph::MSComm2_OnComm() {
    if (MSComm2.CommEvent() != platform::comm::comEvReceive) return;
    if (LngCom_Mode == ReplyMode::Query) {
        StrReceiver2 += MSComm2.Input();
        if (EndsInTerminator(StrReceiver2)) Module().BlnReplyComplete = true;
    } else if (LngCom_Mode == ReplyMode::Motion) {
        // A late reply of the acquisition unit during a motion belongs to the
        // unit's own buffer (emptied by its next exchange); it must neither
        // replace the motion stream nor end the motion's wait.
        StrReceiver2 += MSComm2.Input();
    }
}

// Switches the lamp only when a step crosses the switching wavelength W. With W = 350, going from
// 349.9 to 350.1 selects tungsten and the way back the other lamp. Landing exactly on 350 switches
// nothing; the next step beyond it does, since previous may equal W.
void FrmSpectrograph::lampRule(double previous, double w) {
    using namespace dispid::halvoran;
    if (!(OCXHalvoran.get(ConnectStatus).toBool() && OCXHalvoran.get(AutoSwitch).toBool())) return;
    const double W = OCXHalvoran.get(AutoSwitchWaveLen).toInt();
    if (previous < w && w > W && previous <= W)
        OCXHalvoran.call(SwitchToTungstenLamp);
    else if (previous > w && w < W && previous >= W)
        OCXHalvoran.call(SwitchToDemLamp);
}

void FrmSpectrograph::decodeMotion(double& previous, Stopwatch& lastReport, bool& endMarkWaiting) {
    auto& m = Module();
    while (!StrMoveBuffer.empty()) {
        const auto c = static_cast<unsigned char>(StrMoveBuffer.front());
        if (c == 0) {
            // Four bytes are the shortest complete end: the zero and the three of "OK" CR.
            if (StrMoveBuffer.size() >= 4 &&
                StrMoveBuffer.compare(StrMoveBuffer.size() - 3, 3, ReplyOK) == 0) {
                m.BlnReplyComplete = true;
                return;
            }
            // An end mark whose "OK" CR is still on its way: keep it and wait
            // for the rest, rather than reading "OK" CR as three step reports.
            const std::string rest = StrMoveBuffer.substr(1);
            // An empty rest matches too, so a lone zero at the end of the buffer is held back as
            // well.
            if (rest.size() < ReplyOK.size() && ReplyOK.compare(0, rest.size(), rest) == 0) {
                // The silence clock restarts only when the mark is first seen. Restarting it on
                // each pass of Delay's loop would keep the one-second limit from ever ending the
                // wait for a lost "OK".
                if (!endMarkWaiting) lastReport.restart();
                endMarkWaiting = true;
                return;
            }
            // A zero followed by anything else is no end mark; it is dropped without moving the
            // position.
            endMarkWaiting = false;
            StrMoveBuffer.erase(0, 1);
            lastReport.restart();
            continue;
        }
        // One byte is one relative move: 1 to 64 count forward, larger values backward from 64. So
        // 10 adds 10 steps, 65 takes off 1 and 74 takes off 10.
        LngCurrentPos += c <= 64 ? c : 64 - static_cast<long>(c);
        StrMoveBuffer.erase(0, 1);
        LngCurrentPos = WrapPosition(LngCurrentPos, LngSpecTotalSteps);
        DblCurrentWaveL = ChangeStepToWavelengh(LngCurrentPos);
        if (DblCurrentWaveL != previous) {
            const double p = previous;
            previous = DblCurrentWaveL;
            lampRule(p, DblCurrentWaveL);
        }
        ShowWavelength(DblCurrentWaveL);
        lastReport.restart();
    }
}

void FrmSpectrograph::Delay(double DblTime) {
    WaitScope scope(linkWaits_);
    auto& m = Module();
    m.BlnReplyComplete = false;
    Stopwatch start;
    Stopwatch lastReport;
    double previous = 0;
    bool endMarkWaiting = false;
    for (;;) {
        // The limit covers the whole wait, a motion included. Reports not yet decoded are
        // discarded, so that they can't be added to the position in a later motion.
        if (start.passed(DblTime) || quitting()) {
            StrMoveBuffer.clear();
            return;
        }
        // Decoding comes before the completion test, so that steps received together with the end
        // of the motion still reach the position.
        if (LngCom_Mode == ReplyMode::Motion) decodeMotion(previous, lastReport, endMarkWaiting);
        if (m.BlnReplyComplete) {
            m.BlnReplyComplete = false;
            return;
        }
        // A motion also ends after one second without a report, however long DblTime is.
        if (LngCom_Mode == ReplyMode::Motion && lastReport.passed(1.0)) return;
        DoEvents();
    }
}

void FrmSpectrograph::WaitReply() {
    WaitScope scope(linkWaits_);
    auto& m = Module();
    try {
        // Events already pending are handled before the flag is cleared, so a completion they
        // bring does not end this wait.
        DoEvents();
        m.BlnReplyComplete = false;
        Stopwatch start;
        while (!m.BlnReplyComplete && !start.passed(2.0) && !quitting())
            DoEvents();
        m.BlnReplyComplete = false;
    } catch (const std::exception&) {
        ProcedureErrorBox("Delay", ErrorWording::Short);
    }
}

void FrmSpectrograph::Timer1_Timer() {
    // Makes the timer fire once per start; the inner loop of Delay_data waits for this switch-off.
    Timer1.setEnabled(false);
}

// Has no time limit: only a complete reply or the program's end leaves the loop. The reply is
// looked for once per 50 ms tick.
void FrmSpectrograph::Delay_data() {
    WaitScope scope(linkWaits_);
    auto& m = Module();
    m.BlnReplyComplete = false;
    while (!m.BlnReplyComplete && !quitting()) {
        Timer1.setInterval(50);
        Timer1.setEnabled(true);
        while (Timer1.Enabled() && !quitting())
            DoEvents();
    }
    m.BlnReplyComplete = false;
}

// A plain pause: it leaves BlnReplyComplete alone and is not counted in linkWaits_.
void FrmSpectrograph::DelaySecond(double dblSecond) {
    try {
        Stopwatch start;
        DoEvents();
        while (!start.passed(dblSecond) && !quitting())
            DoEvents();
    } catch (...) {
        // A pause that fails just ends.
    }
}

// Locks are not counted: a single call with true enables every control listed, whoever disabled
// it. OptOut_Click relies on this to undo its own, shorter lock.
void FrmSpectrograph::EnableTrueOrFalse(bool Status) {
    CmdStability.setEnabled(Status);
    ChkElectricDoubleOut.setEnabled(Status);
    MnuBackupPara.setEnabled(Status);
    MnuRecoveryPara.setEnabled(Status);
    CboGrating.setEnabled(Status);
    CboSpeed.setEnabled(Status);
    CmdMinHand.setEnabled(Status);
    CmdMaxHand.setEnabled(Status);
    CmdMinHand1.setEnabled(Status);
    CmdMaxHand1.setEnabled(Status);
    CboTarget.setEnabled(Status);
    CmdRun.setEnabled(Status);
    CmdMin.setEnabled(Status);
    CmdMax.setEnabled(Status);
    CboDistance.setEnabled(Status);
    CmdSysParaOK.setEnabled(Status);
    ChkUseFilter.setEnabled(Status);
    CmdSamplingStart.setEnabled(Status);
    CmdDASet.setEnabled(Status);
    CmdReConnect.setEnabled(Status);
    CmdSetMirrorWL.setEnabled(Status);
    TxtMirrorWL.setEnabled(Status);
    ChkSwitchWL.setEnabled(Status);
    OptOut[0].setEnabled(Status);
    OptOut[1].setEnabled(Status);
    CmdSamplingStop.setEnabled(Status);
    CmdStopTop.setEnabled(Status);
    CmdGotoZero.setEnabled(Status);
    CmdStop.setEnabled(Status);
    CmdFilterSet.setEnabled(Status);
    OCXHalvoran.put(dispid::halvoran::Enabled, Status);
}

} // namespace moravel
