// The instrument parameter backup: what the program has read of the instrument
// saved into a .bak file, and such a file programmed back into an instrument.
#include "BackupFile.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"

#include "platform/forms/FileDialog.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

using platform::MsgBox;
using platform::vbInformation;
using platform::vbOKOnly;

namespace {

void formatNotCorrect() {
    MsgBox(Lang("文件的格式不正确！", "The file format is not correct."), vbInformation,
           std::string());
}

void saveFailed() {
    MsgBox(Lang("参数保存错误!", "Failed to save the parameters."), vbOKOnly);
}

const char* BakFilter = "Bak Files(*.bak)|*.bak";

// The backup file's name from the file dialog, in the program's folder;
// nothing when the user cancelled.
std::optional<std::string> askBackupFile(bool save, const std::string& proposed) {
    platform::forms::CommonDialog CommonDialog1;
    CommonDialog1.setInitDir(platform::AppPath());
    CommonDialog1.setFileName(proposed);
    CommonDialog1.setFilter(BakFilter);
    const bool chosen = save ? CommonDialog1.ShowSave() : CommonDialog1.ShowOpen();
    if (!chosen || CommonDialog1.FileName().empty()) return std::nullopt;
    return CommonDialog1.FileName();
}

long roundEven(double v) {
    return static_cast<long>(std::nearbyint(v));
}

} // namespace

std::optional<ParameterBackup> FrmSpectrograph::backupOfInstrument() {
    ParameterBackup b;
    b.gratingDesk = LngGratingDesk;
    b.specNo = LngSpecNo;
    b.gratingCounts = LngSpecGratingCounts;
    b.totalSteps = LngSpecTotalSteps;
    b.specModel = IntSpecModel;
    b.doubleOutType = IntDoubleOutStype;
    for (int g = 1; g <= 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        b.gratings[i - 1] = {BlnGratingValid[i], LngZeroPos[i], SngEmendation[i],
                             LngReticleCounts[i], LngBlazeWaveL[i]};
    }
    // The record as last read from the instrument: the conversion works on
    // copies, so that saving never changes what the page falls back to.
    b.powerOnMode = BlnOpenAtClosePos ? 0 : 1;
    const double switches[3] = {DblSwitchWaveL1, DblSwitchWaveL2, DblSwitchWaveL3};
    for (int g = 1; g <= 3; ++g) {
        double w = switches[g - 1];
        b.switchSteps[static_cast<std::size_t>(g - 1)] = WaveLenghToPos(g, w);
    }
    double open = DblOpenWaveL;
    b.powerOnStep = WaveLenghToPos(BytOpenGrating, open);
    b.wheelState = IntFilterWheelState;
    b.filterCount = LngFilterCount;
    b.firstFilterPos = LngFirstFilterPos;
    b.wheelSteps = LngFilterTotalSteps;
    // The page has start-wavelength boxes for five filters.
    const long inUse = LeadingLong(CboUseFilterNumber[0].Text());
    if (inUse < 0 || inUse > 5) return std::nullopt;
    for (int i = 1; i <= inUse; ++i)
        b.filterStarts.push_back(TxtP1[i].Text());
    b.mirrorAnchor = LngMirrorAnchor;
    b.switchWavelength = DblReadSwitchWL;
    return b;
}

void FrmSpectrograph::SaveParameter(const std::string& strFilePath) {
    if (!Module().BlnSpecConnected) {
        saveFailed();
        return;
    }
    const auto backup = backupOfInstrument();
    if (!backup || !WriteTextFile(FormatParameterBackup(*backup), strFilePath, false)) {
        saveFailed();
        return;
    }
    MsgBox(Lang("参数保存成功!", "Parameters saved successfully."), vbInformation,
           Lang("提示", "Prompt"));
}

void FrmSpectrograph::MnuBackupPara_Click() {
    if (Busy()) return;
    BusyScope busy(BlnBusy);
    try {
        const auto file = askBackupFile(true, "Cendrix" + std::to_string(IntSpecModel) + "-" +
                                                  std::to_string(LngSpecNo));
        if (file) SaveParameter(*file);
    } catch (const std::exception&) {
        // Nothing was written; the flag is cleared on the way out.
    }
}

void FrmSpectrograph::MnuRecoveryPara_Click() {
    if (Busy()) return;
    try {
        // Nothing goes to a port on which no instrument identified itself.
        if (RefusedInDemo()) return;
        if (MsgBox(Lang("警告！！！单色仪内已有的参数将被覆盖，请慎用！真的要继续吗？",
                        "Warning! The existing parameters in the monochromator or spectrometer "
                        "will be overwritten. Are you sure to continue?"),
                   platform::vbYesNo | vbInformation, Lang("提示", "Prompt")) != platform::vbYes)
            return;
        const auto file = askBackupFile(false, "");
        if (!file) return;
        FrmWaiting& box = FrmWaitingRef()();
        box.Label1.setCaption(Lang("正在恢复系统参数，请稍侯。",
                                   "The system parameters are being restored, please wait."));
        box.Show();
        LoadParameter(*file);
        if (FrmWaitingRef().loaded()) FrmWaitingRef().unload();
    } catch (const std::exception&) {
        if (FrmWaitingRef().loaded()) FrmWaitingRef().unload();
    }
    BlnBusy = false;
}

void FrmSpectrograph::describeProgrammedInstrument(const ParameterBackup& b) {
    LngGratingDesk = b.gratingDesk;
    LngSpecTotalSteps = b.totalSteps;
    LngSpecGratingCounts = b.gratingCounts;
    for (int g = 1; g <= 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        const auto& r = b.gratings[i - 1];
        if (r.present) {
            LngZeroPos[i] = r.zeroStep;
            SngEmendation[i] = r.emendation;
            LngReticleCounts[i] = r.linesPerMm;
            LngBlazeWaveL[i] = r.blazeNm;
        } else if (g <= b.gratingCounts) {
            // The default record the instrument record wrote for it.
            const double twoPower = std::ldexp(1.0, g - 1);
            LngZeroPos[i] =
                static_cast<long>(static_cast<long long>(g - 1) * b.totalSteps / b.gratingCounts);
            SngEmendation[i] = static_cast<float>(std::trunc(twoPower * 1666666.6) / 1000.0);
            LngReticleCounts[i] = static_cast<long>(1200 / twoPower);
            LngBlazeWaveL[i] = 750;
        } else {
            LngZeroPos[i] = 0;
            SngEmendation[i] = 0;
            LngReticleCounts[i] = 0;
            LngBlazeWaveL[i] = 0;
        }
        BlnGratingValid[i] = r.present;
    }
}

void FrmSpectrograph::LoadParameter(const std::string& strFilePath) {
    auto& m = Module();
    // The whole file is checked before the port is touched: a file that is not
    // a backup puts nothing on the wire.
    const auto parsed = ParseParameterBackup(ReadTextFile(strFilePath));
    if (!parsed) {
        formatNotCorrect();
        return;
    }
    const ParameterBackup& b = *parsed;
    if (RefusedInDemo()) return;
    try {
        if (!MSComm1.PortOpen()) MSComm1.setPortOpen(true);
    } catch (const std::exception&) {
        // Not the file's fault: the box says what failed.
        MsgBox(Lang("串口通讯时出现错误!", "Failed to connect to the serial port."), vbOKOnly,
               Lang("信息", "Information"));
        return;
    }
    if (Busy()) return;
    BlnBusy = true;

    SetNewInstrument(b.gratingDesk, b.specNo, b.gratingCounts, b.totalSteps);
    SetInstrumentType(std::to_string(b.specModel), std::to_string(b.doubleOutType));
    // From here on the wavelengths are converted with the calibration just
    // programmed, not with the one the window held before.
    describeProgrammedInstrument(b);
    // Each grating goes to the group the instrument record names: an
    // instrument answers "N" for a grating of another group, which would
    // leave every grating absent and its switching step written as 0.
    for (int g = 1; g <= 3; ++g) {
        const auto& r = b.gratings[static_cast<std::size_t>(g - 1)];
        if (r.present)
            SetNewGrating(b.gratingDesk, g, r.zeroStep, RawEmendation(r.emendation, r.linesPerMm),
                          r.linesPerMm, r.blazeNm);
    }
    ChangePowerOnPos(static_cast<int>(b.powerOnMode), b.switchSteps[0], b.switchSteps[1],
                     b.switchSteps[2], b.powerOnStep);
    if (b.wheelState != 2) {
        SetNewFilterWheel(b.filterCount, b.firstFilterPos, b.wheelSteps,
                          EvenFilterPositions(b.filterCount, b.wheelSteps));
        const long n = static_cast<long>(b.filterStarts.size());
        CboUseFilterNumber[0].setText(std::to_string(n));
        std::vector<double> starts(static_cast<std::size_t>(n) + 1, 0.0);
        for (long i = 1; i <= n; ++i) {
            const std::string& text = b.filterStarts[static_cast<std::size_t>(i - 1)];
            TxtP1[static_cast<int>(i)].setText(text);
            starts[static_cast<std::size_t>(i)] = platform::Val(text);
        }
        SetFilterWorkWaveL(n, starts);
    }
    // A file without the exit's switching wavelength leaves the mirror alone;
    // the reconnect still shows what the instrument now holds.
    if (b.switchWavelength) {
        SetMirrorSwitchWL(static_cast<double>(roundEven(*b.switchWavelength)));
        SetMirrorAnchor(roundEven(static_cast<double>(b.mirrorAnchor)));
    }
    MSComm1.setPortOpen(false);
    BlnBusy = false;
    ConnectSpec();
    if (m.BlnSpecConnected)
        MsgBox(Lang("参数读取成功!", "Parameters read successfully."), vbInformation,
               Lang("提示", "Prompt"));
    BlnBusy = false;
}

} // namespace moravel
