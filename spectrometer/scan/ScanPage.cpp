// The scan page, its stability panel and the acquisition settings page: what
// their design needs beyond the window's table, and the handlers.
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

namespace moravel {

// What the window's table does not hold of the page's design.
void FrmSpectrograph::layoutScan() {
    Timer2.setInterval(250);
    Timer3.setInterval(1000);
}

// The texts that follow the page's state rather than its table.
void FrmSpectrograph::languageScan() {
    // The button says what a press will do: a run that goes on through a
    // language switch can still be stopped by it.
    if (stabilityRunning()) CmdStability.setCaption(WindowLang("停止", "Stop"));
}

void FrmSpectrograph::wireScan() {
    CmdDASet.Click = [this] { CmdDASet_Click(); };
    CmdReConnect.Click = [this] { CmdReConnect_Click(); };
    CmdSamplingStart.Click = [this] { CmdSamplingStart_Click(); };
    CmdSamplingStop.Click = [this] { CmdSamplingStop_Click(); };
    CboSelectGs.Click = [this] { CboSelectGs_Click(); };
    CmdStability.Click = [this] { CmdStability_Click(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
}

} // namespace moravel
