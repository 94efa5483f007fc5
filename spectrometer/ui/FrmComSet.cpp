#include "FrmComSet.h"

#include "FrmSpectrograph.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

namespace {
using platform::forms::Kind;
using platform::forms::Row;
// The port of each device on its row; the acquisition unit's (CboCollecter
// (4)) heads the collectors, the lock-ins' follow.
// clang-format off
const Row kFrmComSet[] = {
    {Kind::Form, "FrmComSet", -1, nullptr, {3000, 2000, 7200, 6600}, nullptr, {"串口设置", "Serial Port Settings"}},
    {Kind::Frame, "Frame3", -1, nullptr, {120, 120, 6800, 800}, nullptr, {"复合光源", "Composite Light Source"}},
    {Kind::Label, "Label2", -1, "Frame3", {200, 350, 3600, 300}, nullptr, {"Halvoran复合光源", "Halvoran composite light source"}},
    {Kind::Label, "LblCompLight", -1, "Frame3", {5000, 350, 1600, 300}},
    {Kind::Frame, "Frame1", -1, nullptr, {120, 1000, 6800, 800}, nullptr, {"光谱仪", "Spectrometer"}},
    {Kind::Label, "Label1", -1, "Frame1", {200, 350, 3000, 300}, nullptr, {"Cendrix光谱仪", "Cendrix spectrometer"}},
    {Kind::ComboBox, "CboSpec", -1, "Frame1", {3300, 300, 1400, 315}},
    {Kind::Label, "LblSPec", -1, "Frame1", {5000, 350, 1600, 300}},
    {Kind::Frame, "Frame2", -1, nullptr, {120, 1900, 6800, 3600}, nullptr, {"数据采集设备", "Data Acquisition Device"}},
    {Kind::OptionButton, "OptCollecter", 0, "Frame2", {200, 300, 3000, 300}, nullptr, {"Kovrin数据采集", "Kovrin data acquisition"}},
    {Kind::OptionButton, "OptCollecter", 1, "Frame2", {200, 840, 3000, 300}, nullptr, {"Arvenil锁相放大器", "Arvenil lock-in amplifier"}},
    {Kind::OptionButton, "OptCollecter", 2, "Frame2", {200, 1380, 3000, 300}, nullptr, {"Arvesto锁相放大器", "Arvesto lock-in amplifier"}},
    {Kind::OptionButton, "OptCollecter", 3, "Frame2", {200, 1920, 3000, 300}, nullptr, {"Pellamy锁相放大器", "5210 lock-in amplifier"}},
    {Kind::OptionButton, "OptCollecter", 4, "Frame2", {200, 2460, 3000, 300}, nullptr, {"Tessaro锁相放大器", "7225 lock-in amplifier"}},
    {Kind::OptionButton, "OptCollecter", 5, "Frame2", {200, 3000, 3000, 300}, nullptr, {"不连接数据采集设备", "Not connect data acquisition device"}},
    {Kind::ComboBox, "CboCollecter", 0, "Frame2", {3300, 820, 1400, 315}},
    {Kind::ComboBox, "CboCollecter", 1, "Frame2", {3300, 1360, 1400, 315}},
    {Kind::ComboBox, "CboCollecter", 2, "Frame2", {3300, 1900, 1400, 315}},
    {Kind::ComboBox, "CboCollecter", 3, "Frame2", {3300, 2440, 1400, 315}},
    {Kind::ComboBox, "CboCollecter", 4, "Frame2", {3300, 280, 1400, 315}},
    {Kind::Label, "LblCollecter", 0, "Frame2", {5000, 300, 1600, 300}},
    {Kind::Label, "LblCollecter", 1, "Frame2", {5000, 840, 1600, 300}},
    {Kind::Label, "LblCollecter", 2, "Frame2", {5000, 1380, 1600, 300}},
    {Kind::Label, "LblCollecter", 3, "Frame2", {5000, 1920, 1600, 300}},
    {Kind::Label, "LblCollecter", 4, "Frame2", {5000, 2460, 1600, 300}},
    {Kind::CommandButton, "CmdOK", -1, nullptr, {2600, 5700, 1400, 450}, nullptr, {"连接", "Connect"}},
    {Kind::CommandButton, "CmdCancel", -1, nullptr, {4400, 5700, 1400, 450}, nullptr, {"退出", "Exit"}},
};
// clang-format on
} // namespace

platform::forms::Table FrmComSet::table() {
    return kFrmComSet;
}

FormRef<FrmComSet>& FrmComSetRef() {
    static FormRef<FrmComSet> ref;
    return ref;
}

FrmComSet::FrmComSet() : Form("FrmComSet") {
    setBorderStyle(BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    platform::forms::applyDesign(*this, table());
    for (int i = 0; i < 5; ++i)
        LblCollecter[i].setAlignment(2);
    LblCompLight.setAlignment(2);
    LblSPec.setAlignment(2);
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

void FrmComSet::Form_Load() {
    Module().BlnComSetOpen = true;
    LanguageConversion();
    ShowState();
}

void FrmComSet::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    platform::forms::applyLanguage(*this, table(), en, FontOfLanguage(en));
    // The acquisition unit's last entry: reached through the monochromator.
    const int selected = CboCollecter[4].ListIndex();
    CboCollecter[4].RemoveItem(16);
    CboCollecter[4].AddItem(en ? "Parallel port" : "并口");
    if (selected == 16) CboCollecter[4].setListIndex(16);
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
