// The main window's load and unload: the program's start-up and shut-down.
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Vb.h"

#include <cmath>
#include <limits>

namespace moravel {

namespace {
// The leading number of a setting, rounded to a whole number (halves to even);
// what does not fit its type counts as missing.
long wholeSetting(const std::string& key, const std::string& section, long fallbackWhenMissing,
                  bool sixteenBit) {
    const std::string v = ReadIni(section, key, "System.ini");
    if (v.empty()) return fallbackWhenMissing;
    return LeadingWhole(v, sixteenBit).value_or(fallbackWhenMissing);
}
} // namespace

void FrmSpectrograph::Form_Load() {
    auto& m = Module();
    using platform::chart::AxisKind;

    // 1. Language, before any text is shown.
    m.IntLanguageMode = static_cast<int>(wholeSetting("Language", "LanguageSet", 0, true));
    // The rest of the program knows only 0 and 1.
    if (m.IntLanguageMode != 0 && m.IntLanguageMode != 1) m.IntLanguageMode = 0;
    MnuChinese.setChecked(m.IntLanguageMode == 0);
    MnuEnglish.setChecked(m.IntLanguageMode != 0);
    LanguageConversion();

    // 2. Flags.
    BlnIgnoreClick = true;
    BlnScanCancelled = false;
    m.BlnReplyComplete = false;
    BlnCanntStopRun = false;
    startupHideExitDisplay();
    Frame6.setEnabled(false);
    Frame8.setEnabled(false);
    BlnDataSaved = true;
    BlnChartCleared = true;
    LngSeriesIndex = 0;
    m.BlnStopScan = false;

    // 3. The chart.
    if (TChart1.SeriesCount() > 0) TChart1.Series(0).Clear();
    DblXMin = 10000;
    DblYMin = 10000;
    DblXMax = -10000;
    DblYMax = -10000;
    TChart1.Axis(AxisKind::Bottom).SetMinMax(0, 100);
    TChart1.Axis(AxisKind::Left).SetMinMax(-100, 100);
    TChart1.setPanelColor(vbButtonFace);
    setupChartCompanions();

    // 4.
    DblPI = 4 * std::atan(1.0);
    BlnBusy = false;
    LngCom_Mode = ReplyMode::Query;

    // 5., 6. The speed and filter-count lists.
    CboSpeed.Clear();
    for (int v = 10; v <= 250; v += 10)
        CboSpeed.AddItem(std::to_string(v));
    CboSpeed.AddItem("255");
    startupFillFilterCounts();

    // 7. Port settings dialog presets (touching it loads it, unseen).
    FrmComSetRef()().CboSpec.setListIndex(0);
    for (int i = 0; i < 4; ++i)
        FrmComSetRef()().CboCollecter[i].setListIndex(1);

    // 8., 9. The filter page's first start wavelength, the scan table.
    TxtP1[0].setEnabled(false);
    startupScanTable();

    // 10. Ports and collector.
    m.LngWorkPort = wholeSetting("LngWorkPort", "SystemSet", 1, false);
    if (m.LngWorkPort < 1 || m.LngWorkPort > 16) m.LngWorkPort = 1;
    m.IntDASerial = static_cast<int>(wholeSetting("System_Kovrin", "SystemKovrinSet", 0, true));
    m.IntCollecterSet = static_cast<int>(wholeSetting("IntCollecterSet", "SystemSet", 0, true));
    m.LngWorkPort2 = wholeSetting("LngWorkPort2", "SystemSet", 0, false);
    if (m.IntCollecterSet != 0 && m.IntCollecterSet != -1) {
        m.LngCollecterPort = wholeSetting("LngCollecterPort", "SystemSet", 2, false);
        if (m.LngCollecterPort < 1 || m.LngCollecterPort > 16) m.LngCollecterPort = 2;
    }

    // 11. The waiting box.
    FrmWaitingRef()().Label1.setCaption(
        Lang("正在启动，请稍侯......", "Starting, please wait......"));
    FrmWaitingRef()().Show();

    // 12., 13. The acquisition unit on its own port, then the monochromator.
    // ConnectSpec reads the unit through the link only when the own-port flag
    // is not 1; the own-port connect here must use the same test, or a flag
    // of 2 would connect the unit twice.
    if (m.IntCollecterSet == 5 && m.IntDASerial == 1) ConnectDataAcquisition();
    ConnectSpec();

    // 14., 15. The light source looks for its device, silently.
    OCXHalvoran.call(dispid::halvoran::FindDev, {false});
    if (FrmWaitingRef().loaded()) FrmWaitingRef()().Hide();

    // 16. Not once the window has gone (closed during the connect): touching
    // the dialog would load it again after everything was unloaded.
    if (MainWindow().loaded()) FrmComSetRef()().ShowState();
}

void FrmSpectrograph::Form_Unload() {
    // Every other window goes with the main window; nothing is saved now.
    for (FormSlot* f : std::vector<FormSlot*>(Forms()))
        if (f != &MainWindow() && f->loaded()) f->unload(platform::forms::vbFormOwner);
    if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    if (MSComm2.PortOpen()) MSComm2.setPortOpen(false);
    platform::EventLoop::instance().requestQuit();
}

void FrmSpectrograph::MnuExit_Click() {
    if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    if (MSComm2.PortOpen()) MSComm2.setPortOpen(false);
    MainWindow().unload();
}

} // namespace moravel
