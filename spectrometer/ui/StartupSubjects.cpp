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

} // namespace moravel
