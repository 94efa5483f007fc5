// Programming the instrument's own description: the instrument record with
// default gratings, one grating's record, the model and exit type, and the
// power-on record with the system-parameter page that shows it.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>
#include <cstdint>

namespace moravel {

using platform::MsgBox;
using platform::vbInformation;
using platform::vbOKOnly;

namespace {

std::string str(long v) {
    return std::to_string(v);
}

// (i - 1) x N as the instrument's 32-bit arithmetic forms it; a product that
// does not fit is an overflow.
long product32(long a, long b) {
    const long long p = static_cast<long long>(a) * static_cast<long long>(b);
    if (p < INT32_MIN || p > INT32_MAX)
        throw platform::VbError(platform::vberr::Overflow, "Overflow");
    return static_cast<long>(p);
}

} // namespace

void FrmSpectrograph::SetNewInstrument(long LngGratingDeskNO, long SpecNo, long SpecGratingCounts,
                                       long SpecTotalSteps) {
    try {
        QuerySpec("S");
        QuerySpec("N" + str(SpecNo));
        QuerySpec(str(SpecGratingCounts));
        QuerySpec(str(SpecTotalSteps));
        // The default records space the gratings evenly round the turret.
        for (long i = 1; i <= SpecGratingCounts; ++i) {
            QuerySpec("T" + str(LngGratingDeskNO) + str(i));
            QuerySpec(str(product32(i - 1, SpecTotalSteps) / SpecGratingCounts));
            const double twoPower = std::ldexp(1.0, static_cast<int>(i - 1));
            QuerySpec(str(static_cast<long>(std::trunc(twoPower * 1666666.6))));
            QuerySpec(str(static_cast<long>(1200 / twoPower)));
            QuerySpec("750");
        }
        QuerySpec("E" + str(LngGratingDeskNO) + "1");
        BlnBusy = false;
    } catch (const std::exception&) {
        BlnBusy = false;
        ProcedureErrorBox("SetNewInstrument", ErrorWording::Calling);
    }
}

void FrmSpectrograph::SetNewGrating(long LngGratingDeskNO, int GratingNO, long LngZeropos,
                                    long EmendationParameter, long GratingLines,
                                    long GratingBlazeWaveL) {
    BlnBusy = true;
    try {
        if (GratingNO < 0 || GratingNO > 3)
            throw platform::VbError(platform::vberr::InvalidProcedureCall,
                                    "Subscript out of range");
        const std::string grating = "T" + str(LngGratingDeskNO) + std::to_string(GratingNO);
        QuerySpec("S");
        QuerySpec(grating);
        QuerySpec(str(LngZeropos));
        QuerySpec(str(EmendationParameter));
        QuerySpec(str(GratingLines));
        QuerySpec(str(GratingBlazeWaveL));
        QuerySpec("E" + str(LngGratingDeskNO) + "1");
        // Does the instrument now report the grating?
        QuerySpec("Q");
        QuerySpec(grating);
        BlnGratingValid[static_cast<std::size_t>(GratingNO)] = StrReceiver != ReplyN;
        QuerySpec("E");
        BlnBusy = false;
    } catch (const std::exception&) {
        BlnBusy = false;
        ProcedureErrorBox("SetNewGrating", ErrorWording::Calling);
    }
}

void FrmSpectrograph::SetInstrumentType(const std::string& Instument, const std::string& Types) {
    if (Busy()) return;
    BlnBusy = true;
    try {
        QuerySpec("~" + Instument);
        // Only the three exit types the instrument knows have a line.
        const long type = LeadingLong(Types);
        if (type >= 0 && type <= 2) QuerySpec(str(type));
        BlnBusy = false;
    } catch (const std::exception&) {
        BlnBusy = false;
        MsgBox(Lang("错误", "Error"), vbOKOnly);
    }
}

void FrmSpectrograph::ChangePowerOnPos(int mode, long s1, long s2, long s3, long p) {
    try {
        // A grating the instrument does not have switches at step 0.
        long steps[4] = {s1, s2, s3, p};
        for (int g = 1; g <= 3; ++g)
            if (!BlnGratingValid[static_cast<std::size_t>(g)]) steps[g - 1] = 0;
        QuerySpec("l" + std::to_string(mode));
        for (long step : steps)
            QuerySpec(str(step));
        DelaySecond(0.1);
        BlnBusy = false;
    } catch (const std::exception&) {
        BlnBusy = false;
        ProcedureErrorBox("ChangePowerOnPos", ErrorWording::Calling);
    }
}

void FrmSpectrograph::ShowPowerOnFields() {
    TxtSwitchPos[0].setText(platform::Format(DblSwitchWaveL1, "0.00"));
    TxtSwitchPos[1].setText(platform::Format(DblSwitchWaveL2, "0.00"));
    TxtSwitchPos[2].setText(platform::Format(DblSwitchWaveL3, "0.00"));
    if (BlnOpenAtClosePos)
        setOptionInCode(OptClosePos);
    else
        setOptionInCode(OptAppointPos);
    CboOpenGratingID.setText(std::to_string(BytOpenGrating));
    TxtSwitchPos[3].setText(platform::Format(DblOpenWaveL, "0.00"));
}

void FrmSpectrograph::setOptionInCode(OptionButton& option) {
    // The page's option handlers refuse in demo mode; a selection made by the
    // program itself is no user's choice.
    const bool was = powerOnOptionByCode_;
    powerOnOptionByCode_ = true;
    option.setValue(true);
    powerOnOptionByCode_ = was;
}

void FrmSpectrograph::CmdSysParaOK_Click() {
    if (!CheckDataRange("1", "3", CboOpenGratingID.Text(), 1)) {
        CboOpenGratingID.SetFocus();
        return;
    }
    // The boxes of the present gratings and the power-on wavelength; a one-
    // grating instrument checks its one box too.
    std::vector<int> checked;
    if (LngSpecGratingCounts == 2)
        checked = {0, 1, 3};
    else if (LngSpecGratingCounts == 3)
        checked = {0, 1, 2, 3};
    else if (LngSpecGratingCounts == 1)
        checked = {0, 3};
    for (int i : checked)
        if (!CheckDataRange("0", "50000", TxtSwitchPos[i].Text(), 4)) {
            TxtSwitchPos[i].SetFocus();
            return;
        }
    if (RefusedInDemo()) return;
    if (Busy()) return;
    if (MsgBox(Lang("真的要更改参数吗？", "Are you sure to change the parameters?"),
               platform::vbOKCancel, Lang("提示", "Prompt")) == platform::vbCancel) {
        ShowPowerOnFields();
        return;
    }
    // Every step is worked out before the first line goes out, so that the
    // instrument is never left waiting for the rest of its record. A hidden box
    // that holds no number keeps the position last read from the instrument.
    const double stored[4] = {DblSwitchWaveL1, DblSwitchWaveL2, DblSwitchWaveL3, DblOpenWaveL};
    long steps[4];
    for (int i = 0; i < 4; ++i) {
        double w = platform::ParseNumber(TxtSwitchPos[i].Text()).value_or(stored[i]);
        const int grating = i < 3 ? i + 1 : static_cast<int>(LeadingLong(CboOpenGratingID.Text()));
        steps[i] = WaveLenghToPos(grating, w);
    }
    BusyScope busy(BlnBusy);
    try {
        QuerySpec(OptClosePos.Value() ? "l0" : "l1");
        for (long step : steps)
            QuerySpec(str(step));
        // Read the record back as the instrument now holds it.
        QuerySpec("Q");
        QuerySpec("T01");
        QuerySpec("P");
        const std::string reply = StrReceiver;
        ApplyPowerOnReply(reply);
        QuerySpec("E");
    } catch (const std::exception&) {
        ProcedureErrorBox("CmdSysParaOK_Click", ErrorWording::Calling);
    }
}

void FrmSpectrograph::wireParameters() {
    CmdSysParaOK.Click = [this] { CmdSysParaOK_Click(); };
    OptClosePos.Click = [this] { OptClosePos_Click(); };
    MnuBackupPara.Click = [this] { MnuBackupPara_Click(); };
    MnuRecoveryPara.Click = [this] { MnuRecoveryPara_Click(); };
    MnuFrmadjustShow.Click = [this] { MnuFrmadjustShow_Click(); };
}

void FrmSpectrograph::OptClosePos_Click() {
    if (powerOnOptionByCode_ || Module().BlnSpecConnected) return;
    ShowDemoMessage();
    setOptionInCode(OptAppointPos);
}

} // namespace moravel
