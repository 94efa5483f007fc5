#include "FrmComSet.h"

#include "FrmSpectrograph.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

FormRef<FrmComSet>& FrmComSetRef() {
    static FormRef<FrmComSet> ref;
    return ref;
}

FrmComSet::FrmComSet() : Form("FrmComSet") {
    setBorderStyle(BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    layout();
    for (int n = 1; n <= 16; ++n) {
        CboSpec.AddItem("Com" + std::to_string(n));
        for (int i = 0; i < 5; ++i)
            CboCollecter[i].AddItem("Com" + std::to_string(n));
    }
    CboCollecter[4].AddItem("并口");
    LoadHandler = [this] { Form_Load(); };
    CmdCancel.Click = [] { FrmComSetRef().unload(); };
    onCloseRequest = [] { FrmComSetRef().unload(); };
    UnloadHandler = [] { Module().BlnComSetOpen = false; };
}

void FrmComSet::layout() {
    Move(3000, 2000, 7200, 6600);
    Frame3.Move(120, 120, 6800, 800);
    Label2.Move(200, 350, 3600, 300);
    LblCompLight.Move(5000, 350, 1600, 300);
    Frame1.Move(120, 1000, 6800, 800);
    Label1.Move(200, 350, 3000, 300);
    CboSpec.Move(3300, 300, 1400, 315);
    LblSPec.Move(5000, 350, 1600, 300);
    Frame2.Move(120, 1900, 6800, 3600);
    const int rowCombo[] = {4, 0, 1, 2, 3};
    for (int r = 0; r < 6; ++r) {
        OptCollecter[r].Move(200, 300 + r * 540, 3000, 300);
        if (r < 5) {
            CboCollecter[rowCombo[r]].Move(3300, 280 + r * 540, 1400, 315);
            LblCollecter[r].Move(5000, 300 + r * 540, 1600, 300);
            LblCollecter[r].setAlignment(2);
        }
    }
    LblCompLight.setAlignment(2);
    LblSPec.setAlignment(2);
    CmdOK.Move(2600, 5700, 1400, 450);
    CmdCancel.Move(4400, 5700, 1400, 450);
}

void FrmComSet::Form_Load() {
    Module().BlnComSetOpen = true;
    LanguageConversion();
    ShowState();
}

void FrmComSet::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    setFontName(FontOfLanguage(en));
    setCaption(en ? "Serial Port Settings" : "串口设置");
    Frame3.setCaption(en ? "Composite Light Source" : "复合光源");
    Label2.setCaption(en ? "Halvoran composite light source" : "Halvoran复合光源");
    Frame1.setCaption(en ? "Spectrometer" : "光谱仪");
    Label1.setCaption(en ? "Cendrix spectrometer" : "Cendrix光谱仪");
    Frame2.setCaption(en ? "Data Acquisition Device" : "数据采集设备");
    const char* zh[] = {"Kovrin数据采集",    "Arvenil锁相放大器", "Arvesto锁相放大器",
                        "Pellamy锁相放大器", "Tessaro锁相放大器", "不连接数据采集设备"};
    const char* enC[] = {"Kovrin data acquisition",   "Arvenil lock-in amplifier",
                         "Arvesto lock-in amplifier", "5210 lock-in amplifier",
                         "7225 lock-in amplifier",    "Not connect data acquisition device"};
    for (int r = 0; r < 6; ++r)
        OptCollecter[r].setCaption(en ? enC[r] : zh[r]);
    CmdOK.setCaption(en ? "Connect" : "连接");
    // The acquisition unit's last entry: reached through the monochromator.
    const int selected = CboCollecter[4].ListIndex();
    CboCollecter[4].RemoveItem(16);
    CboCollecter[4].AddItem(en ? "Parallel port" : "并口");
    if (selected == 16) CboCollecter[4].setListIndex(16);
    CmdCancel.setCaption(en ? "Exit" : "退出");
}

void FrmComSet::ShowState() {
    auto& m = Module();
    const bool en = MessagesAreEnglish();
    auto state = [en](Label& l, bool on) {
        l.setCaption(on ? (en ? "Connection" : "已连接") : (en ? "Not connection" : "未连接"));
        l.setForeColor(on ? vbGreen : vbRed);
    };
    if (m.LngWorkPort >= 1 && m.LngWorkPort <= 16)
        CboSpec.setListIndex(static_cast<int>(m.LngWorkPort) - 1);
    // The stored collector: its row and its port.
    const int kind = m.IntCollecterSet;
    if (kind == 0 || kind == 5) {
        OptCollecter[0].setValue(true);
        if (kind == 0)
            CboCollecter[4].setListIndex(16);
        else if (m.LngWorkPort2 >= 1 && m.LngWorkPort2 <= 16)
            CboCollecter[4].setListIndex(static_cast<int>(m.LngWorkPort2) - 1);
    } else if (kind >= 1 && kind <= 4) {
        OptCollecter[kind].setValue(true);
        if (m.LngCollecterPort >= 1 && m.LngCollecterPort <= 16)
            CboCollecter[kind - 1].setListIndex(static_cast<int>(m.LngCollecterPort) - 1);
    } else if (kind == -1) {
        OptCollecter[5].setValue(true);
    }
    state(LblSPec, m.BlnSpecConnected);
    state(LblCollecter[0], m.BlnDAConnected);
    if (!MainWindow().loaded()) return;
    auto& w = MainWindow()();
    state(LblCollecter[1], w.LockIn830.get(dispid::lockin830::blnConnectStatus).toBool());
    state(LblCollecter[2], w.LockIn810.get(dispid::lockin810::blnConnectStatus).toBool());
    state(LblCollecter[3], w.Pellamy.get(dispid::pellamy::BlnConnectStatus).toBool());
    state(LblCollecter[4], w.Tessaro.get(dispid::tessaro::BlnConnectStatus).toBool());
    state(LblCompLight, w.OCXHalvoran.get(dispid::halvoran::ConnectStatus).toBool());
}

} // namespace moravel
