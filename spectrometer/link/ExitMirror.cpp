// The motorised exit mirror: enabling the dual exit, choosing the exit,
// automatic switching and its wavelength, the mirror's anchor, and the
// read-backs of all of them into the window.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace moravel {

using platform::MsgBox;
using platform::vbInformation;
using platform::vbOKOnly;

namespace {

// A box with the program's title.
void programBox(const std::string& chinese, const std::string& english) {
    MsgBox(Lang(chinese, english), vbInformation);
}

// One exchange that leaves BlnBusy as the caller has it (the read-backs run
// inside their callers' exchanges).
void ask(FrmSpectrograph& f, const std::string& text, double wait = 2) {
    f.StrReceiver.clear();
    f.LngCom_Mode = ReplyMode::Query;
    f.SendSpec(text);
    f.Delay(wait);
}

// The exit display and the two frames follow the dual exit's state.
void showDualExit(FrmSpectrograph& f, bool on) {
    f.Label8.setVisible(on);
    f.Label12.setVisible(on);
    f.Frame6.setEnabled(on);
    f.Frame8.setEnabled(on);
}
} // namespace

void FrmSpectrograph::ShowExitInUse() {
    if (IntMirrorStatus == 0 || IntMirrorStatus == 1) {
        SetValueInCode(OptOut[IntMirrorStatus], true);
    } else {
        OptOut[0].setValue(false);
        OptOut[1].setValue(false);
    }
}

void FrmSpectrograph::ReadUnitChannelMode() {
    const int collector = Module().IntCollecterSet;
    if (collector == 0 || collector == 5) GetChannelMode();
}

void FrmSpectrograph::ChkElectricDoubleOut_Click() {
    try {
        if (RefusedInDemo()) {
            BlnIgnoreClick = true;
            return;
        }
        if (BlnIgnoreClick) {
            BlnIgnoreClick = false;
            BlnBusy = false;
            return;
        }
        if (Busy()) return;
        if (IntDoubleOutStype != 1) {
            programBox("未配备电动双出口电机无法进行设置操作！",
                       "Can't set automatic switching due to lack of motorized output ports.");
            return;
        }
        if (ChkElectricDoubleOut.Value() == 1) {
            showDualExit(*this, true);
            QuerySpec("D1");
            if (StrReceiver != ReplyOK) {
                programBox("设置双出口启动未成功。", "Failed to enable the dual output ports.");
                showDualExit(*this, false);
                BlnBusy = false;
                return;
            }
            QuerySpec("t", 1000);
            const double port = platform::Val(StrReceiver.substr(0, 1));
            if (port == 0 || port == 1) SetValueInCode(OptOut[static_cast<int>(port)], true);
            QuerySpec("Q");
            QuerySpec("W");
            // An anchor that is no whole number of the instrument's range is
            // not taken.
            const double anchor = std::nearbyint(platform::Val(StrReceiver));
            if (anchor >= -2147483648.0 && anchor <= 2147483647.0)
                LngMirrorAnchor = static_cast<long>(anchor);
            QuerySpec("E");
            programBox("设置双出口启动成功。", "Setting up double export started successfully.");
            BlnBusy = false;
        } else {
            showDualExit(*this, false);
            SetValueInCode(ChkSwitchWL, 0);
            QuerySpec("D0");
            if (StrReceiver != ReplyOK) {
                programBox("设置双出口禁止未成功。", "Failed to disable the dual output ports.");
                showDualExit(*this, true);
                BlnBusy = false;
                return;
            }
            programBox("设置双出口禁止成功。", "Disable the dual output ports successfully.");
            BlnBusy = false;
        }
    } catch (const std::exception&) {
        BlnBusy = false;
    }
}

void FrmSpectrograph::OptOut_UserClick(int Index) {
    if (BlnIgnoreClick) {
        BlnIgnoreClick = false;
        return;
    }
    // An exit command sent now would cut into the exchange that is running
    // (its reply wait yields to this click), and in demo mode there is no
    // mirror: the buttons go back to the exit last read.
    if (RefusedInDemo()) {
        ShowExitInUse();
        return;
    }
    if (Busy()) {
        ShowExitInUse();
        return;
    }
    OptOut_Click(Index);
}

void FrmSpectrograph::OptOut_Click(int Index) {
    if (BlnIgnoreClick) {
        BlnIgnoreClick = false;
        return;
    }
    if (Index != 0 && Index != 1) return;
    OptOut[1 - Index].setEnabled(false);
    // Selected in code: the Click this raises must not turn the mirror twice.
    SetValueInCode(OptOut[Index], true);
    // The lock of the whole window, except the exit buttons and the light source.
    for (Control* c : std::initializer_list<Control*>{&CmdStability,   &ChkElectricDoubleOut,
                                                      &CboGrating,     &CboSpeed,
                                                      &CmdMinHand,     &CmdMaxHand,
                                                      &CmdMinHand1,    &CmdMaxHand1,
                                                      &CboTarget,      &CmdRun,
                                                      &CmdMin,         &CmdMax,
                                                      &CboDistance,    &CmdSysParaOK,
                                                      &ChkUseFilter,   &CmdSamplingStart,
                                                      &CmdDASet,       &CmdReConnect,
                                                      &CmdSetMirrorWL, &TxtMirrorWL,
                                                      &ChkSwitchWL,    &CmdSamplingStop,
                                                      &CmdStopTop,     &CmdGotoZero,
                                                      &CmdStop,        &CmdFilterSet})
        c->setEnabled(false);
    MnuBackupPara.setEnabled(false);
    MnuRecoveryPara.setEnabled(false);
    SetMirrorOutlet(Index);
    EnableTrueOrFalse(true);
}

void FrmSpectrograph::SetMirrorOutlet(int Index) {
    try {
        QuerySpec(Index == 0 ? "w0" : "w1", 1000);
        BlnBusy = false;
        GetMirrorStatus();
    } catch (const std::exception&) {
        BlnBusy = false;
    }
}

void FrmSpectrograph::GetMirrorStatus() {
    try {
        ask(*this, "d");
        if (platform::Val(StrReceiver) != 1) return;
        ask(*this, "t");
        const double exit = std::nearbyint(platform::Val(StrReceiver));
        if (exit != 0 && exit != 1) {
            IntMirrorStatus = 2;
            OptOut[0].setValue(false);
            OptOut[1].setValue(false);
            return;
        }
        IntMirrorStatus = static_cast<int>(exit);
        SetValueInCode(OptOut[IntMirrorStatus], true);
        Label12.setCaption(std::to_string(IntMirrorStatus));
        Label12.setForeColor(platform::forms::vbRed);
        ReadUnitChannelMode();
    } catch (const std::exception&) {
        // The exit display keeps what it showed.
    }
}

void FrmSpectrograph::ChkSwitchWL_Click() {
    if (Busy()) return;
    if (BlnIgnoreClick) {
        BlnIgnoreClick = false;
        return;
    }
    EnableTrueOrFalse(false);
    IntAutoSwitchOut = ChkSwitchWL.Value();
    SetSwitchWL(IntAutoSwitchOut);
    ApplyMirrorSwitchWL();
    EnableTrueOrFalse(true);
}

void FrmSpectrograph::SetSwitchWL(int Status) {
    // BlnBusy is clear on every way out: the grating change hands its own
    // exchange's flag over to this procedure to clear.
    try {
        if (Status == 1) {
            QuerySpec("C1", 1000);
            if (StrReceiver.empty()) InfoBox("StrReceiver为空", "Function Strreceiver is null. ");
            if (StrReceiver != ReplyOK) {
                BlnBusy = false;
                return;
            }
            SetValueInCode(ChkSwitchWL, 1);
            IntAutoSwitchOut = 1;
        } else {
            QuerySpec("C0", 1000);
            if (StrReceiver != ReplyOK) {
                BlnBusy = false;
                return;
            }
            SetValueInCode(ChkSwitchWL, 0);
            IntAutoSwitchOut = 0;
        }
        BlnBusy = false;
        GetMirrorStatus();
        ReadUnitChannelMode();
    } catch (const std::exception&) {
        BlnBusy = false;
        ProcedureErrorBox("SetSwitchWL", ErrorWording::Calling);
    }
}

void FrmSpectrograph::GetSwitchStatus() {
    const auto failed = [this] {
        BlnBusy = false;
        ProcedureErrorBox("GetSwitchStatus", ErrorWording::Calling);
    };
    try {
        QuerySpec("c", 1000);
        const double state = std::nearbyint(platform::Val(StrReceiver));
        // Only a value the check box can show is taken.
        if (state < 0 || state > 2) {
            failed();
            return;
        }
        IntAutoSwitchOut = static_cast<int>(state);
        SetValueInCode(ChkSwitchWL, IntAutoSwitchOut);
        BlnBusy = false;
    } catch (const std::exception&) {
        failed();
    }
}

void FrmSpectrograph::CmdSetMirrorWL_Click() {
    const auto showAccepted = [this] {
        TxtMirrorWL.setText(platform::StrDouble(DblMirrorSwitchWL));
    };
    if (Busy()) {
        showAccepted();
        return;
    }
    const auto typed = platform::ParseNumber(TxtMirrorWL.Text());
    if (typed && std::fabs(*typed) <= 5000) {
        EnableTrueOrFalse(false);
        DblMirrorSwitchWL = *typed;
        SetMirrorSwitchWL(*typed);
        EnableTrueOrFalse(true);
        return;
    }
    if (typed)
        InfoBox("切换出口波长不能大于5000！", "The switching wavelength can't be more then 5000.");
    else
        InfoBox("输入非法数字！", "Invalid numerical value.");
    showAccepted();
    EnableTrueOrFalse(true);
}

void FrmSpectrograph::ApplyMirrorSwitchWL() {
    if (Busy()) {
        TxtMirrorWL.setText(platform::StrDouble(DblMirrorSwitchWL));
        return;
    }
    if (const auto typed = platform::ParseNumber(TxtMirrorWL.Text())) {
        DblMirrorSwitchWL = *typed;
        SetMirrorSwitchWL(*typed);
    } else {
        InfoBox("输入非法数字！", "Invalid numerical value.");
        TxtMirrorWL.setText(platform::StrDouble(DblMirrorSwitchWL));
    }
}

void FrmSpectrograph::SetMirrorSwitchWL(double dblWavelen) {
    if (Busy()) return;
    try {
        BusyScope busy(BlnBusy);
        QuerySpec("S");
        // One switching step per grating with an emendation, the first line
        // carrying the letter. Each grating converts the wavelength as given:
        // the conversion limits its own copy to that grating's range.
        bool first = true;
        for (int g = 1; g <= 3; ++g) {
            if (SngEmendation[static_cast<std::size_t>(g)] == 0) continue;
            double w = dblWavelen;
            const long step = WaveLenghToPos(g, w);
            QuerySpec((first ? "A" : "") + std::to_string(step));
            first = false;
        }
        Delay(2);
        QuerySpec("E01");
        GetMirrorSwitchWL();
    } catch (const std::exception&) {
    }
}

void FrmSpectrograph::GetMirrorSwitchWL() {
    try {
        // The grating with the smallest emendation is the reference.
        int ref = 1;
        float least = 99999.0f;
        for (int g = 1; g <= 3; ++g) {
            const float k = SngEmendation[static_cast<std::size_t>(g)];
            if (k != 0 && k < least) {
                least = k;
                ref = g;
            }
        }
        ask(*this, "Q");
        ask(*this, "A");
        // A reply without the reference grating's step changes nothing.
        const auto fields = ReplyFields(StrReceiver);
        if (fields.size() < static_cast<std::size_t>(ref)) return;
        const auto step = platform::ParseNumber(fields[static_cast<std::size_t>(ref - 1)]);
        if (!step) return;
        const double whole = std::nearbyint(*step);
        if (whole < -2147483648.0 || whole > 2147483647.0) return;
        DblReadSwitchWL = StepToWavelengh(ref, static_cast<long>(whole));
        TxtMirrorWL.setText(platform::StrDouble(DblReadSwitchWL));
        ask(*this, "E");
    } catch (const std::exception&) {
        // The read-back keeps its values.
    }
}

void FrmSpectrograph::SetMirrorAnchor(long lngPos) {
    try {
        BlnBusy = true;
        QuerySpec("S");
        QuerySpec("W" + std::to_string(std::llabs(static_cast<long long>(lngPos))));
        QuerySpec("E" + std::to_string(LngGratingDesk) + "1");
        BlnBusy = false;
        GetMirrorSwitchWL();
    } catch (const std::exception&) {
        BlnBusy = false;
        ProcedureErrorBox("SetMirrorAnchor", ErrorWording::Short);
    }
}

void FrmSpectrograph::wireExitMirror() {
    ChkElectricDoubleOut.Click = [this] { ChkElectricDoubleOut_Click(); };
    for (int i = 0; i < 2; ++i)
        OptOut[i].Click = [this, i] { OptOut_UserClick(i); };
    ChkSwitchWL.Click = [this] { ChkSwitchWL_Click(); };
    CmdSetMirrorWL.Click = [this] { CmdSetMirrorWL_Click(); };
}

} // namespace moravel
