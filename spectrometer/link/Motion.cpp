// Moves of the turret, the grating change, the drive speed and the stop buttons.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

// Sends the turret to an absolute step, waits, then reads the position back. It checks no limits,
// so callers do that first. It returns with BlnBusy cleared, because RefreshPosition would
// otherwise do nothing; a caller making a second move must set the flag again. Port exceptions
// pass to the caller.
void FrmSpectrograph::MoveStep(long lngStep) {
    LngCom_Mode = ReplyMode::Motion;
    StrCommand = "B" + std::to_string(lngStep) + CR;
    Module().BlnStopScan = false;
    StrReceiver.clear();
    StrMoveBuffer.clear();
    MSComm1.setOutput(StrCommand);
    Delay(1000);
    BlnBusy = false;
    RefreshPosition();
}

// Moves to a wavelength and reports whether the position could be read back. Unlike MoveStep it
// queries only the step, leaves the grating alone and writes nothing to System.ini.
bool FrmSpectrograph::MoveWaveLength(int intGrating, double& dblWavelen) {
    BlnBusy = true;
    LngCom_Mode = ReplyMode::Hold;
    LngTargetPos = WaveLenghToPos(intGrating, dblWavelen);
    const long C = LngSpecGratingCounts;
    // Gratings 2 and 3, when fitted, are kept within an eighth of a turn of their zero step. With
    // 80000 steps and zero at 40000 the range is 30000 to 50000, so a target of 52000 becomes
    // 50000. Grating 1 is not limited here.
    if ((intGrating == 2 && (C == 2 || C == 3)) || (intGrating == 3 && C == 3)) {
        const double eighth = static_cast<double>(LngSpecTotalSteps) / 8.0;
        const double Z = static_cast<double>(LngZeroPos[static_cast<std::size_t>(intGrating)]);
        if (static_cast<double>(LngTargetPos) > Z + eighth)
            LngTargetPos = static_cast<long>(std::nearbyint(Z + eighth));
        if (static_cast<double>(LngTargetPos) < Z - eighth)
            LngTargetPos = static_cast<long>(std::nearbyint(Z - eighth));
    }
    LngCom_Mode = ReplyMode::Motion;
    StrCommand = "B" + std::to_string(LngTargetPos) + CR;
    BlnBusy = true;
    StrReceiver.clear();
    StrMoveBuffer.clear();
    MSComm1.setOutput(StrCommand);
    Delay(1000);

    QuerySpec("b");
    const auto pos = StepFromReply(StrReceiver);
    StrReceiver.clear();
    if (!pos) return false; // BlnBusy stays set; the caller's error path takes over
    LngCurrentPos = *pos;
    ShowWavelength(ChangeStepToWavelengh(LngCurrentPos));
    DblCurrentWaveL = platform::Val(LblDisplay.Caption());
    TxtDisplay.setText(LblDisplay.Caption());
    BlnBusy = false;
    return true;
}

// Turns to another grating, with the stop buttons disabled until the new grating has been read
// back. An invalid number sends no command, but the grating and position are still refreshed.
void FrmSpectrograph::ChangeGrating(long NewGrating) {
    if (NewGrating < 1 || NewGrating > 3) {
        platform::MsgBox(Lang("选择切换的光栅不属于1、2、3号光栅",
                              "Please choose from grating NO.1, NO.2 and NO.3."),
                         platform::vbOKOnly, Lang("错误！", "Error"));
    } else {
        BlnBusy = true;
        LngCom_Mode = ReplyMode::Motion;
        StrReceiver.clear();
        StrMoveBuffer.clear();
        CmdSamplingStop.setEnabled(false);
        CmdStopTop.setEnabled(false);
        CmdStop.setEnabled(false);
        SendSpec("G" + std::to_string(NewGrating));
        Delay(1000);
    }
    TxtMirrorWL.setLocked(true);
    QuerySpec("g");
    // The number comes from the instrument, not from NewGrating, so a change that did not happen
    // shows up in the list.
    IntCurrentGrating = LeadingInteger(StrReceiver);
    CboGrating.setText(std::to_string(IntCurrentGrating));
    CmdSamplingStop.setEnabled(true);
    CmdStopTop.setEnabled(true);
    CmdStop.setEnabled(true);
    QuerySpec("b");
    LngCurrentPos = StepFromReply(StrReceiver).value_or(0);
    ShowWavelength(ChangeStepToWavelengh(LngCurrentPos));
    DblCurrentWaveL = platform::Val(LblDisplay.Caption());
    StrReceiver.clear();
    SetSwitchWL(IntAutoSwitchOut);
    TxtMirrorWL.setLocked(false);
}

void FrmSpectrograph::ChangeRunSpeed(int speed) {
    if (Busy()) return;
    try {
        BusyScope busy(BlnBusy);
        QuerySpec("V" + std::to_string(speed));
        // Only an exact "OK" reply updates the stored speed; after an error reply the old value
        // stays.
        if (StrReceiver == ReplyOK) LngCurrentSpeed = speed;
    } catch (const std::exception&) {
        ProcedureErrorBox("ChangeRunSpeed", ErrorWording::Short);
    }
}

// Has no Busy() test, so it can act in the middle of a move or scan. BlnStopScan is raised before
// "*" is sent, so it stands even when the port fails.
void FrmSpectrograph::CmdStopTop_Click() {
    if (RefusedInDemo()) return;
    if (BlnCanntStopRun) return;
    Module().BlnStopScan = true;
    StrReceiver.clear();
    try {
        MSComm1.setOutput(std::string("*") + CR);
    } catch (const std::exception&) {
        // A link that has gone away takes no stop command; the stop still
        // unlocks the window, ends the run and stops its clock.
    }
    BlnBusy = false;
    EnableTrueOrFalse(true);
    BlnScanCancelled = true;
    DatScanEnd = platform::Timer();
    Timer3.setEnabled(false);
}

void FrmSpectrograph::CmdStop_Click() {
    CmdStopTop_Click();
}

} // namespace moravel
