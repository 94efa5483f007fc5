// The menu bar's own commands: the CCD program, the settings and calibration
// dialogs, and the key chord of the light source's parameter panel.
#include "FrmComSet.h"
#include "FrmSpectrograph.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Process.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

using namespace platform; // MsgBox and its constants

void FrmSpectrograph::MnuCCDRunFile_Click() {
    auto& m = Module();
    if (!m.BlnSpecConnected) {
        MsgBox(Lang("Demo模式下没有此功能！", "Can't use this function in demo mode."), vbOKOnly,
               "");
        return;
    }
    // The exit mirror's move would go out on a link that a scan or a motion is
    // using, and its end would unlock the window under the run.
    if (BlnSampling || Busy()) {
        MsgBox(Lang("请先停止扫描！", "Please stop scanning first."), vbInformation,
               Lang("提示", "Prompt"));
        return;
    }
    MsgBox(Lang("电动控制双出口的谱仪,出口将自动转到垂直出口(0出口)；手动控制出口的谱仪请手动将出口"
                "转换为垂直(0)出口。",
                "For the instrument with two motorized output ports, the exit port NO.0 will be "
                "set automatically the default exit port."),
           vbInformation);
    // Called as a procedure: not a click that code raised.
    if (IntDoubleOutStype == 1) {
        BlnIgnoreClick = false;
        OptOut_Click(0);
    }
    // The program's own folder, wherever the working folder is; no shell.
    const std::string folder = platform::joinPath(platform::AppPath(), "Lumivex");
    std::string why;
    if (!platform::StartProgram({platform::joinPath(folder, "Lumivex"), {}, folder}, &why))
        MsgBox(Lang("CCD应用软件无法启动：", "The CCD application could not be started:") + "\n" +
                   why,
               vbExclamation, Lang("提示", "Prompt"));
}

void FrmSpectrograph::MnuComSet_Click() {
    FrmComSetRef()().LanguageConversion();
    FrmComSetRef()().Show();
}

void FrmSpectrograph::Form_KeyDown(int KeyCode, int Shift) {
    if (KeyCode == dispid::halvoran::ParSetKeyCode && Shift == dispid::halvoran::ParSetShift)
        OCXHalvoran.call(dispid::halvoran::ParSetWindowShow, {true});
}

} // namespace moravel
