// Reading the turret's grating and position back, and publishing them in
// System.ini for the CCD program.
#include "Protocol.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

void FrmSpectrograph::RefreshPosition() {
    if (Busy()) return;
    QuerySpec("g");
    IntCurrentGrating = LeadingInteger(StrReceiver);
    CboGrating.setText(std::to_string(IntCurrentGrating));
    WriteIni("Spectrometer operating", "CurrentGrating", std::to_string(IntCurrentGrating),
             "System.ini");
    StrReceiver.clear();
    QuerySpec("b");
    LngCurrentPos = StepFromReply(StrReceiver).value_or(0);
    ShowWavelength(ChangeStepToWavelengh(LngCurrentPos));
    DblCurrentWaveL = platform::Val(LblDisplay.Caption());
    WriteIni("Spectrometer operating", "Currentwavelength", LblDisplay.Caption(), "System.ini");
    GetMirrorStatus();
    BlnBusy = false;
}

} // namespace moravel
