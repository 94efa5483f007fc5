#include "FrmSpectrograph.h"

#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

FormRef<FrmSpectrograph>& MainWindow() {
    static FormRef<FrmSpectrograph> ref;
    return ref;
}

FrmSpectrograph::FrmSpectrograph() : Form("FrmSpectrograph") {
    // The chart's design-time series.
    TChart1.AddSeries(platform::chart::scLine);
    layout();
    layoutInstrument();
    layoutInstrumentHeadings();
    layoutFilterWheel();
    layoutExitMirror();
    layoutAcquisition();
    layoutScan();
    designTexts();
    wireEvents();
    LoadHandler = [this] { Form_Load(); };
    UnloadHandler = [this] { Form_Unload(); };
    onCloseRequest = [] { MainWindow().unload(); };
}

FrmSpectrograph::~FrmSpectrograph() = default;

// What the window shows before its load handler runs.
void FrmSpectrograph::designTexts() {
    TxtDemo.setCaption("Demo");
    TxtDemo.setForeColor(vbRed);
    CboTarget.setText("546.07");
    CboDistance.setText("10");
    CmdMinHand.setCaption("-");
    CmdMaxHand.setCaption("+");
    CmdMinHand1.setCaption("<<");
    CmdMaxHand1.setCaption(">>");
    CmdMin.setCaption("<");
    CmdMax.setCaption(">");
    CmdStopTop.setCaption("Stop");
    LblDisplay.setCaption("0.00");
    TxtDisplay.setText("0.00");
    TxtDisplay.setLocked(true);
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
}

// Positions in twips. The window keeps one fixed layout: the tab pages on the
// left, the chart on the right, the grating and speed choice along the top.
void FrmSpectrograph::layout() {
    Move(600, 400, 18000, 12600);
    Toolbar1.Move(0, 0, 18000, 540);
    Text4.Move(120, 150, 1000, 300);
    CboGrating.Move(1150, 100, 900, 315);
    Text5.Move(2250, 150, 1000, 300);
    CboSpeed.Move(3280, 100, 900, 315);
    CmdMinHand.Move(4400, 60, 450, 400);
    CmdMaxHand.Move(4900, 60, 450, 400);
    CmdStopTop.Move(5500, 60, 1000, 400);
    TxtDemo.Move(6700, 120, 1200, 300);

    SSTab1.Move(60, 600, 7300, 11200);
    TeeCommander1.Move(7450, 600, 10400, 420);
    TChart1.Move(7450, 1080, 10400, 7900);
    ChartGrid1.Move(7450, 9060, 10400, 2740);
    Label2[4].Move(200, 80, 6000, 300);
    Label2[1].Move(200, 4370, 3000, 250);
    Label22.Move(200, 470, 2400, 300);
    LblDisplay.Move(2700, 440, 1700, 360);
    TxtDisplay.Move(4600, 420, 1800, 360);
    Frame10.Move(120, 900, 6900, 1000);
    CmdMinHand1.Move(1200, 300, 2000, 500);
    CmdMaxHand1.Move(3700, 300, 2000, 500);
    Frame11.Move(120, 2000, 6900, 850);
    CboTarget.Move(200, 350, 2500, 315);
    CmdRun.Move(3000, 300, 1500, 420);
    Frame12.Move(120, 2950, 6900, 850);
    CboDistance.Move(200, 350, 2500, 315);
    CmdMin.Move(3000, 300, 1500, 420);
    CmdMax.Move(4700, 300, 1500, 420);
    CmdGotoZero.Move(200, 3900, 2000, 420);
    CmdStop.Move(2400, 3900, 2000, 420);
    SSTab2.Move(120, 4640, 6900, 6000);

    CmdSysParaOK.Move(4800, 5000, 1500, 420);
    ChkUseFilter.Move(200, 200, 3000, 300);
    CmdFilterSet.Move(4800, 5000, 1500, 420);
    ChkElectricDoubleOut.Move(200, 200, 4000, 300);
    Frame6.Move(200, 650, 6300, 1000);
    OptOut[0].Move(300, 400, 2500, 300);
    OptOut[1].Move(3300, 400, 2500, 300);
    Frame8.Move(200, 1800, 6300, 1600);
    ChkSwitchWL.Move(300, 350, 4000, 300);
    TxtMirrorWL.Move(300, 850, 2000, 315);
    CmdSetMirrorWL.Move(2500, 800, 1800, 420);

    SSTab4.Move(120, 200, 6900, 10400);
    Frame2.Move(120, 200, 6600, 6000);
    CboSelectGs.Move(1200, 400, 1400, 315);
    for (int i = 0; i < 3; ++i) {
        TxtSamp1[i].Move(1200 + i * 1600, 900, 1400, 315);
        TxtSamp2[i].Move(1200 + i * 1600, 1350, 1400, 315);
        TxtSamp3[i].Move(1200 + i * 1600, 1800, 1400, 315);
    }
    CmdSamplingStart.Move(1000, 5200, 1500, 450);
    CmdSamplingStop.Move(3000, 5200, 1500, 450);
    Frame7.Move(120, 6300, 6600, 3600);
    CmdStability.Move(200, 3000, 1500, 420);
    CmdDASet.Move(4800, 5000, 1500, 420);
    CmdReConnect.Move(3000, 5000, 1500, 420);
    LblSampState.Move(200, 5050, 2500, 300);
}

} // namespace moravel
