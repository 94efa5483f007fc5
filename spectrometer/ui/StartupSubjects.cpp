// Start-up steps and texts of the pages that each subject lays out.
#include "FrmSpectrograph.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

#include "platform/runtime/Vb.h"

#include <initializer_list>

namespace moravel {

void FrmSpectrograph::startupScanTable() {
    // A text that is not a number falls back to 200, 650 and 10.
    const char* defaults[] = {"200", "650", "10"};
    const char* keys[] = {"Start", "End", "Interval"};
    ControlArray<TextBox>* rows[] = {&TxtSamp1, &TxtSamp2, &TxtSamp3};
    for (int g = 1; g <= 3; ++g)
        for (int i = 0; i < 3; ++i) {
            std::string v = ReadIni("ScanSet", keys[i] + std::to_string(g), "System.ini");
            if (!platform::ParseNumber(v)) v = defaults[i];
            (*rows[g - 1])[i].setText(v);
        }
}

void FrmSpectrograph::startupHideExitDisplay() {
    Label8.setVisible(false);
    Label12.setVisible(false);
}

void FrmSpectrograph::startupFillFilterCounts() {
    CboUseFilterNumber[0].Clear();
    for (int n = 1; n <= 5; ++n)
        CboUseFilterNumber[0].AddItem(std::to_string(n));
}
// The grid and the toolbar follow the chart; the toolbar offers zoom, move
// and copy, in that order.
void FrmSpectrograph::setupChartCompanions() {
    ChartGrid1.setChart(&TChart1);
    TeeCommander1.setChart(&TChart1);
    TeeCommander1.setButtons({8, 7, 9});
}
void FrmSpectrograph::layoutInstrumentHeadings() {
    Label17.Move(200, 500, 1450, 300);
    Label3[0].Move(200, 850, 1450, 300);
    Label3[2].Move(200, 1200, 1450, 300);
    Label3[8].Move(200, 1650, 850, 300);
    Label3[6].Move(3900, 1650, 1300, 300);
    Label3[7].Move(5300, 1650, 1300, 300);
    Label29.Move(200, 3150, 4000, 300);
    Label30.Move(3300, 3900, 2500, 300);
    Label32.Move(4050, 4180, 700, 300);
    for (int i : {1, 3, 4, 5})
        Label3[i].setVisible(false);
}

void FrmSpectrograph::languageInstrument() {
    const bool en = WindowIsEnglish();
    auto T = [en](const char* zh, const char* eng) { return std::string(en ? eng : zh); };
    Label17.setCaption(T("仪器型号：", "Type:"));
    Label3[0].setCaption(T("仪器编号：", "Instrument NO.:"));
    Label3[2].setCaption(T("仪器总步数：", "Total Steps:"));
    Label3[8].setCaption(T("光栅编号", "Grating"));
    Label3[6].setCaption(T("刻线数", "Density"));
    Label3[7].setCaption(T("闪耀波长", "Blaze"));
    Label29.setCaption(T("光栅切换位置", "Switch to Wavelength"));
    Label30.setCaption(T("开机位置", "Initial Wavelength"));
    OptClosePos.setCaption(T("上次正常关机位置", "Last position before shutdown."));
    OptAppointPos.setCaption(T("指定位置", "Appointed position"));
    Label32.setCaption(T("号光栅", "Graing"));
}

void FrmSpectrograph::languageConversionOfSubjects() {
    languageInstrument();
    languageFilterWheel();
    languageExitMirror();
    languageScan();
}

} // namespace moravel
