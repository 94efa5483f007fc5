#include "FrmSpectrograph.h"

#include "MainWindowTable.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

FormRef<FrmSpectrograph>& MainWindow() {
    static FormRef<FrmSpectrograph> ref;
    return ref;
}

namespace {
FrmSpectrograph* existing = nullptr;
} // namespace

FrmSpectrograph& TheMainWindow() {
    return existing ? *existing : MainWindow()();
}

// Each page lies in containers of the pages before it (the Form cast picks the
// page's own constructor over its copy).
FrmSpectrograph::FrmSpectrograph()
    : Form("FrmSpectrograph"), MenuBar(static_cast<Form&>(*this)),
      TopBar(static_cast<Form&>(*this)), ChartArea(static_cast<Form&>(*this)),
      MainPage(static_cast<Form&>(*this)), InstrumentPage(SSTab2.page(0), SSTab2.page(1)),
      FilterWheelPage(SSTab2.page(1)), DualExitPage(SSTab2.page(2)),
      LightSourcePage(SSTab2.page(3)), ScanPage(SSTab1.page(1)), AcquisitionPage(SSTab4.page(1)),
      LockInPages(SSTab4),
      ChartCommandsPage(static_cast<Form&>(*this), TeeCommander1, SSTab4.page(0), Frame2) {
    existing = this;
    // The chart's design-time series.
    TChart1.AddSeries(platform::chart::scLine);
    platform::forms::applyDesign(*this, mainWindowTable());
    // The two lock-in panels that share a tab stand one above the other.
    Pellamy.Move(120, 120);
    Tessaro.Move(120, 120 + Pellamy.Height() + 120);
    layoutAcquisition();
    layoutScan();
    layoutChart();
    designTexts();
    wireEvents();
    LoadHandler = [this] { Form_Load(); };
    UnloadHandler = [this] { Form_Unload(); };
    onCloseRequest = [] { MainWindow().unload(vbFormControlMenu); };
}

FrmSpectrograph::~FrmSpectrograph() {
    if (existing == this) existing = nullptr;
}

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
    wireChart();
    MnuCCDRunFile.Click = [this] { MnuCCDRunFile_Click(); };
    MnuComSet.Click = [this] { MnuComSet_Click(); };
    KeyDown = [this](int key, int shift) { Form_KeyDown(key, shift); };
    wireLockInFocus();
}

} // namespace moravel
