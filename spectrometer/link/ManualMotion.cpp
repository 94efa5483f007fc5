// The manual motion controls: grating and speed lists, increment and target
// moves, hold-to-move buttons and re-anchoring.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

using platform::MsgBox;
using platform::vbInformation;
using platform::vbOKOnly;

namespace {
// Multiplied by a grating's SngEmendation entry, this gives the upper end of its wavelength range.
// moveLimit and the hold-to-move press both depend on it.
constexpr double Sin58 = 0.848048096156426;

void prompt(const std::string& chinese, const std::string& english) {
    MsgBox(Lang(chinese, english), vbInformation, Lang("提示", "Prompt"));
}

void rangeOfIncrement(int g) {
    prompt("要运行波长已超出" + std::to_string(g) + "号光栅范围！",
           "The target wavelength exceeded the range of NO." + std::to_string(g) + "grating.");
}

void belowZero() {
    prompt("运行波长不能小于零！", "Operating wavelength cannot be less than zero.");
}

void notANumber() {
    MsgBox(Lang("请输入数字！", "Please enter a numerical value."), vbOKOnly, std::string());
}

bool isNumber(const std::string& text) {
    return platform::ParseNumber(text).has_value();
}
} // namespace

void FrmSpectrograph::wireManualMotion() {
    CboGrating.Click = [this] { CboGrating_Click(); };
    CboSpeed.Click = [this] { CboSpeed_Click(); };
    CmdMax.Click = [this] { CmdMax_Click(); };
    CmdMin.Click = [this] { CmdMin_Click(); };
    CmdRun.Click = [this] { CmdRun_Click(); };
    CmdGotoZero.Click = [this] { CmdGotoZero_Click(); };
    auto up = [this](int b, int s, float x, float y) { CmdMaxHand1_MouseDown(b, s, x, y); };
    auto down = [this](int b, int s, float x, float y) { CmdMinHand1_MouseDown(b, s, x, y); };
    auto release = [this](int b, int s, float x, float y) { CmdMaxHand1_MouseUp(b, s, x, y); };
    CmdMaxHand1.MouseDown = up;
    CmdMaxHand.MouseDown = up;
    CmdMinHand1.MouseDown = down;
    CmdMinHand.MouseDown = down;
    // All four hold buttons share one release handler, because the stop command does not depend on
    // the direction of travel.
    for (auto* b : {&CmdMaxHand1, &CmdMaxHand, &CmdMinHand1, &CmdMinHand})
        b->MouseUp = release;
}

// Reads the grating number from the instrument rather than trusting the list's text, so that the
// limit test and step conversion that follow use the grating in place. Callers treat a number
// outside 1 to 3 as unknown.
void FrmSpectrograph::QueryCurrentGrating() {
    QuerySpec("g");
    IntCurrentGrating = LeadingInteger(StrReceiver);
}

// Changes the grating, reads the result back through RefreshPosition, then makes a follow-up move
// that depends on the old and new grating. The range check has to come first: the parsed number is
// dereferenced below without another test.
void FrmSpectrograph::CboGrating_Click() {
    if (!CheckDataRange("1", "3", CboGrating.Text(), 1)) {
        CboGrating.SetFocus();
        return;
    }
    if (RefusedInDemo() || Busy()) return;
    try {
        // The list's text may be "2.4": the instrument gets the grating number
        // the range check accepted, never the raw text.
        const int newGrating =
            static_cast<int>(std::nearbyint(*platform::ParseNumber(CboGrating.Text())));
        EnableTrueOrFalse(false);
        BlnBusy = true;
        LngCom_Mode = ReplyMode::Motion;
        StrReceiver.clear();
        StrMoveBuffer.clear();
        SendSpec("G" + std::to_string(newGrating));
        setMousePointer(vbHourglass);
        Delay(100);
        setMousePointer(vbDefault);
        if (ChkSwitchWL.Value() == 1) {
            // The grating change ran in Motion mode, where text collects as step reports. This
            // exchange waits for a single reply, so the mode changes before the command goes out.
            LngCom_Mode = ReplyMode::Query;
            StrReceiver.clear();
            SendSpec("w0");
            setMousePointer(vbHourglass);
            Delay(100);
            setMousePointer(vbDefault);
        }
        DelaySecond(1);
        // Saved here because RefreshPosition overwrites IntCurrentGrating, and the branches below
        // need both the old and the new number.
        const int oldGrating = IntCurrentGrating;
        // RefreshPosition returns at once while Busy() holds, so the flag is dropped before the
        // call.
        BlnBusy = false;
        RefreshPosition();
        // From grating 3 to 2 the turret goes 100 down and comes back up: at 500 it moves to 400,
        // MoveStep re-reads the position, and the second move adds 100 to that reading. BlnBusy is
        // set before each move because MoveStep clears it.
        if (oldGrating == 3 && IntCurrentGrating == 2) {
            double below = DblCurrentWaveL - 100;
            LngTargetPos = WaveLenghToPos(2, below);
            BlnBusy = true;
            MoveStep(LngTargetPos);
            double above = DblCurrentWaveL + 100;
            LngTargetPos = WaveLenghToPos(IntCurrentGrating, above);
            BlnBusy = true;
            MoveStep(LngTargetPos);
        } else if (oldGrating != 1 && IntCurrentGrating == 1) {
            // Arriving at grating 1 from another number sends the same "H" as CmdGotoZero_Click.
            // The position read above predates it, so RefreshPosition runs a second time.
            LngCom_Mode = ReplyMode::Query;
            StrReceiver.clear();
            BlnBusy = true;
            SendSpec("H");
            Delay(1000);
            BlnBusy = false;
            RefreshPosition();
        }
    } catch (const std::exception&) {
        // A failing port: the interface is given back below.
        setMousePointer(vbDefault);
    }
    // Reached after success and after a caught exception alike, so a failed port does not leave
    // the controls locked.
    EnableTrueOrFalse(true);
    BlnBusy = false;
}

void FrmSpectrograph::CboSpeed_Click() {
    if (!CheckDataRange("0", "255", CboSpeed.Text(), 1)) {
        CboSpeed.SetFocus();
        return;
    }
    if (RefusedInDemo() || Busy()) return;
    try {
        EnableTrueOrFalse(false);
        const double v = *platform::ParseNumber(CboSpeed.Text());
        // Fractions are cut, not rounded: 99.7 is sent as 99.
        const long speed = v >= 255 ? 255 : static_cast<long>(std::trunc(v));
        QuerySpec("V" + std::to_string(speed));
        // The speed is read back after it is set, so the list and LngCurrentSpeed show what the
        // instrument reports, not what was typed.
        QuerySpec("v");
        LngCurrentSpeed = LeadingLong(StrReceiver);
        StrReceiver.clear();
        CboSpeed.setText(std::to_string(LngCurrentSpeed));
    } catch (const std::exception&) {
    }
    BlnBusy = false;
    EnableTrueOrFalse(true);
}

namespace {
// The upper limit of the increment and target moves for grating g.
double moveLimit(const std::array<float, 4>& K, int g) {
    switch (g) {
    case 1:
        return K[1] * Sin58;
    case 2:
        // Grating 2 ends 100 short of its computed range: with K[2] = 1000 the limit is 848.05 -
        // 100 = 748.05.
        return K[2] * Sin58 - 100;
    case 3:
        return K[3] * Sin58;
    default:
        // A limit of 0 refuses the move, since callers test target >= limit with targets that are
        // never negative by then.
        return 0;
    }
}
} // namespace

void FrmSpectrograph::CmdMax_Click() {
    IncrementMove(true);
}
void FrmSpectrograph::CmdMin_Click() {
    IncrementMove(false);
}

// Shared by the up and down buttons: moves by the typed increment from the last wavelength read
// back. The sign comes from the button, so a negative increment is refused. The grating is queried
// first because limit and step both depend on it.
void FrmSpectrograph::IncrementMove(bool up) {
    if (!isNumber(CboDistance.Text())) {
        CboDistance.SetFocus();
        notANumber();
        return;
    }
    if (RefusedInDemo() || Busy()) return;
    try {
        BlnBusy = true;
        QueryCurrentGrating();
        const double d = platform::Val(CboDistance.Text());
        if (d < 0) {
            MsgBox(Lang("输入增量必须为正数！", "Please enter a positive number."), vbInformation,
                   std::string());
        } else {
            EnableTrueOrFalse(false);
            BlnBusy = true;
            const double base = static_cast<float>(DblCurrentWaveL);
            const int g = IntCurrentGrating;
            bool move = false;
            if (up) {
                // A sum at or below zero becomes 0: from -5 with an increment of 3 the target is
                // 0, not -2.
                DblTargetWaveL = base + d <= 0 ? 0 : base + d;
                if (DblTargetWaveL >= moveLimit(SngEmendation, g))
                    rangeOfIncrement(g);
                else
                    move = true;
            } else if (base - d < 0) {
                // The downward target must not pass zero: from 8 an increment of 10 is refused,
                // while 8 itself gives a move to 0.
                belowZero();
            } else if (g < 1 || g > 3) {
                // Without a known grating there is no step to go to; step 0
                // would send the turret to the start of its turn.
                rangeOfIncrement(g);
            } else {
                DblTargetWaveL = base - d;
                move = true;
            }
            if (move) {
                LngTargetPos = WaveLenghToPos(g, DblTargetWaveL);
                MoveStep(LngTargetPos);
            }
        }
    } catch (const std::exception&) {
    }
    EnableTrueOrFalse(true);
    BlnBusy = false;
}

// Moves to a typed wavelength. A negative one is refused before the instrument is queried, and its
// box is emptied; one at or above the grating's limit is refused after the query.
void FrmSpectrograph::CmdRun_Click() {
    if (!isNumber(CboTarget.Text())) {
        CboTarget.SetFocus();
        notANumber();
        return;
    }
    if (RefusedInDemo() || Busy()) return;
    try {
        EnableTrueOrFalse(false);
        BlnBusy = true;
        // A typed target beyond the Single's range stays beyond every limit:
        // it gets the range box (or the non-negative one), never a move.
        DblTargetWaveL = platform::SingleOrInfinity(*platform::ParseNumber(CboTarget.Text()));
        if (DblTargetWaveL < 0) {
            MsgBox(Lang("输入值不能为负!", "Please enter a positive number."), vbInformation,
                   std::string());
            CboTarget.setText("");
        } else {
            BlnBusy = true;
            QueryCurrentGrating();
            const int g = IntCurrentGrating;
            // The limit itself is already out of range. An unknown grating has limit 0, so it too
            // ends here and never reaches WaveLenghToPos.
            if (DblTargetWaveL >= moveLimit(SngEmendation, g)) {
                prompt("目标波长超出" + std::to_string(g) + "号光栅范围！",
                       "The target wavelength exceeded the range of NO." + std::to_string(g) +
                           " grating.");
            } else {
                LngTargetPos = WaveLenghToPos(g, DblTargetWaveL);
                MoveStep(LngTargetPos);
            }
        }
    } catch (const std::exception&) {
    }
    EnableTrueOrFalse(true);
    BlnBusy = false;
}

// Starts one long move towards the top of the range; holding the button lets it run and
// CmdMaxHand1_MouseUp cuts it short with "*". Without a release the move ends at its target.
void FrmSpectrograph::CmdMaxHand1_MouseDown(int Button, int, float, float) {
    if (Button != 1) return;
    if (RefusedInDemo() || Busy()) return;
    // Both flags are set before the grating query, because the release can arrive while that query
    // is still waiting and has to find them in place.
    BlnHoldReleased = false;
    BlnHoldPressing = true;
    try {
        BlnBusy = true;
        QueryCurrentGrating();
        const int g = IntCurrentGrating;
        const bool known = g >= 1 && g <= 3;
        const double shown = platform::Val(LblDisplay.Caption());
        if (known) {
            double target = SngEmendation[static_cast<std::size_t>(g)] * Sin58 - (g == 2 ? 90 : 0);
            StrCommand = "B" + std::to_string(WaveLenghToPos(g, target)) + CR;
        }
        const double limit =
            g >= 1 && g <= 3 ? SngEmendation[static_cast<std::size_t>(g)] * Sin58 : 0;
        // With an unknown grating the limit is 0, so a displayed wavelength of 0 or more gets the
        // range box.
        if (shown >= limit) {
            rangeOfIncrement(g);
        } else if (known && !BlnHoldReleased) {
            // A release during the grating query (a quick click) means no move;
            // an unknown grating gives no move command either.
            LngCom_Mode = ReplyMode::Motion;
            StrReceiver.clear();
            Module().BlnStopScan = false;
            StrMoveBuffer.clear();
            // The mode is already Motion here, which tells the release handler that there is a
            // move to stop. Both buffers are emptied first, so old text cannot mix with this
            // move's reports.
            MSComm1.setOutput(StrCommand);
            Delay(1000);
        }
    } catch (const std::exception&) {
    }
    endHoldPress();
}

// The downward counterpart of CmdMaxHand1_MouseDown: its target is the grating's own zero step
// from LngZeroPos, and a display already at 0 is refused.
void FrmSpectrograph::CmdMinHand1_MouseDown(int Button, int, float, float) {
    if (Button != 1) return;
    if (RefusedInDemo() || Busy()) return;
    BlnHoldReleased = false;
    BlnHoldPressing = true;
    try {
        BlnBusy = true;
        QueryCurrentGrating();
        const int g = IntCurrentGrating;
        const bool known = g >= 1 && g <= 3;
        if (known) StrCommand = "B" + std::to_string(LngZeroPos[static_cast<std::size_t>(g)]) + CR;
        if (platform::Val(LblDisplay.Caption()) == 0) {
            belowZero();
        } else if (known && !BlnHoldReleased) {
            LngCom_Mode = ReplyMode::Motion;
            StrReceiver.clear();
            Module().BlnStopScan = false;
            StrMoveBuffer.clear();
            MSComm1.setOutput(StrCommand);
            Delay(1000);
        }
    } catch (const std::exception&) {
    }
    endHoldPress();
}

// Ends both kinds of press, whether they moved, were refused or failed. BlnHoldPressing is cleared
// last, so a release during the position query is still recognised as belonging to the press and
// sends no stop.
void FrmSpectrograph::endHoldPress() {
    BlnBusy = false;
    try {
        RefreshPosition();
    } catch (const std::exception&) {
        // A port that failed during the hold: no box, and the link is free
        // again for the next control.
    }
    BlnBusy = false;
    BlnHoldPressing = false;
}

// Handles the release for all four hold buttons. It acts only for the left button, on a connected
// instrument, while the link is busy; after a finished press there is nothing to stop.
void FrmSpectrograph::CmdMaxHand1_MouseUp(int Button, int, float, float) {
    if (Button != 1 || !Module().BlnSpecConnected || !BlnBusy) return;
    if (BlnHoldPressing && LngCom_Mode != ReplyMode::Motion) {
        // The press is asking for the grating (it will then not move at all)
        // or reading the position back after its move: a stop now would only
        // empty the reply of that query.
        BlnHoldReleased = true;
        return;
    }
    // The mode leaves Motion before "*" goes out, so the answer to the stop collects in
    // StrReceiver as a single reply.
    LngCom_Mode = ReplyMode::Query;
    StrReceiver.clear();
    try {
        MSComm1.setOutput(std::string("*") + CR);
    } catch (const std::exception&) {
        // The port is gone: the press's own wait ends on its time-out.
    }
}

// Re-anchors the turret with "H" and then reads grating and position back. The controls stay
// locked until that reading is done.
void FrmSpectrograph::CmdGotoZero_Click() {
    if (RefusedInDemo() || Busy()) return;
    try {
        EnableTrueOrFalse(false);
        BlnBusy = true;
        // While this is set CmdStopTop_Click returns without sending anything, so the re-anchoring
        // cannot be broken off. Both exits below clear it; otherwise the stop buttons would stay
        // dead.
        BlnCanntStopRun = true;
        LblDisplay.setCaption("Zero ...");
        // The lamp is chosen before "H" goes out: its switch yields to the event
        // loop, and a re-anchoring that completed meanwhile would be missed by
        // the wait below, leaving the window locked for its whole time-out.
        {
            using namespace dispid::halvoran;
            if (OCXHalvoran.get(ConnectStatus).toBool() && OCXHalvoran.get(AutoSwitch).toBool()) {
                // The turret is heading for zero, so the switching wavelength is compared with 0:
                // a setting of -5 selects the tungsten lamp, 300 the other one.
                if (OCXHalvoran.get(AutoSwitchWaveLen).toInt() < 0)
                    OCXHalvoran.call(SwitchToTungstenLamp);
                else
                    OCXHalvoran.call(SwitchToDemLamp);
            }
        }
        StrReceiver.clear();
        LngCom_Mode = ReplyMode::Query;
        SendSpec("H");
        Delay(1000);
        BlnBusy = false;
        RefreshPosition();
        BlnBusy = false;
        EnableTrueOrFalse(true);
        BlnCanntStopRun = false;
    } catch (const std::exception&) {
        BlnBusy = false;
        BlnCanntStopRun = false;
        EnableTrueOrFalse(true);
        ProcedureErrorBox("ReAnchor", ErrorWording::Calling);
    }
}

} // namespace moravel
