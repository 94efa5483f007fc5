#include "FrmSpectrograph.h"

#include "MainWindowTable.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

FormRef<FrmSpectrograph>& MainWindow() {
    static FormRef<FrmSpectrograph> ref;
    return ref;
}

FrmSpectrograph::FrmSpectrograph() : Form("FrmSpectrograph") {
    // The chart's design-time series.
    TChart1.AddSeries(platform::chart::scLine);
    platform::forms::applyDesign(*this, mainWindowTable());
    layoutAcquisition();
    layoutScan();
    designTexts();
    wireEvents();
    LoadHandler = [this] { Form_Load(); };
    UnloadHandler = [this] { Form_Unload(); };
    onCloseRequest = [] { MainWindow().unload(); };
}

FrmSpectrograph::~FrmSpectrograph() = default;

// What the window's table does not hold of its design.
void FrmSpectrograph::designTexts() {
    TxtDemo.setForeColor(vbRed);
    TxtDisplay.setLocked(true);
    OptAppointPos.setValue(true);
}

void FrmSpectrograph::wireEvents() {
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
    MSComm2.OnComm = [this] { MSComm2_OnComm(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    CmdStop.Click = [this] { CmdStop_Click(); };
    CmdStopTop.Click = [this] { CmdStopTop_Click(); };
    MnuChinese.Click = [this] { MnuChinese_Click(); };
    MnuEnglish.Click = [this] { MnuEnglish_Click(); };
    MnuExit.Click = [this] { MnuExit_Click(); };
    wireManualMotion();
    wireFilterWheel();
    wireExitMirror();
    wireParameters();
    wireScan();
    wireLockInFocus();
}

} // namespace moravel
