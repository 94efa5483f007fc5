/*
 * Lets the user choose the port of the monochromator and the one data collector in use, then
 * connects them and shows what was reached. The choice lives in Module(): ShowState turns it into
 * selected rows and combo entries, CmdOK_Click turns the controls back into it, and SaveComSet
 * writes it to System.ini. A new choice passes CheckComSet before any of it is stored. While the
 * connecting runs, connecting_ blocks a second start and puts off closing until CmdOK_Click has
 * finished.
 */
#include "FrmComSet.h"

#include "FrmSpectrograph.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/MsgBox.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

#include <cstdint>

namespace moravel {

using namespace platform; // MsgBox and its constants

namespace {
// The acquisition unit's combo: the sixteen serial ports, then this entry.
constexpr int ParallelEntry = 16;
// These two texts are more than captions: CmdOK_Click compares the combo's text with both of them
// to tell the parallel link from a serial port. The entry added to the combo must stay equal to
// one of them.
const char* const ParallelZh = "并口";
const char* const ParallelEn = "Parallel port";
// The combo of each row (the acquisition unit's is the last one).
constexpr int RowCombo[] = {4, 0, 1, 2, 3};

// The first index is the language (0 Chinese, 1 English), the second the state (0 off, 1 on).
// LanguageConversion finds a label's state by looking its caption up here, so ShowState must take
// its words from this table as well.
const char* const ConnectedWords[2][2] = {{"未连接", "已连接"}, {"Not connection", "Connection"}};

// Selects entry port - 1, or none when the port is not one of the sixteen: a
// stored port beyond them must not pick another entry (the seventeenth would
// read as the monochromator's link).
void selectPort(ComboBox& box, long port) {
    box.setListIndex(port >= 1 && port <= 16 ? static_cast<int>(port) - 1 : -1);
}
} // namespace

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
    {Kind::OptionButton, "OptCollecter", 5, "Frame2", {200, 3000, 4500, 300}, nullptr, {"不连接数据采集设备", "Not connect data acquisition device"}},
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
    // Com n sits at entry n - 1 in every combo, so a port is the list index plus one. The parallel
    // entry added after the loop lands at index 16, the value of ParallelEntry.
    for (int n = 1; n <= 16; ++n) {
        CboSpec.AddItem("Com" + std::to_string(n));
        for (int i = 0; i < 5; ++i)
            CboCollecter[i].AddItem("Com" + std::to_string(n));
    }
    CboCollecter[4].AddItem(ParallelZh);
    for (int r = 0; r < 6; ++r)
        OptCollecter[r].Click = [this] { OptCollecter_Click(); };
    LoadHandler = [this] { Form_Load(); };
    CmdOK.Click = [this] { CmdOK_Click(); };
    CmdCancel.Click = [this] { requestClose(); };
    onCloseRequest = [this] { requestClose(); };
    UnloadHandler = [] { Module().BlnComSetOpen = false; };
}

void FrmComSet::Form_Load() {
    Module().BlnComSetOpen = true;
    LanguageConversion();
    ShowState();
}

// CmdOK_Click goes on using the form's controls after its connect calls, so the form must not be
// unloaded under it. A close asked for in that time only hides the window and is remembered;
// CmdOK_Click does the unload at its end.
void FrmComSet::requestClose() {
    if (connecting_) {
        closeWhenConnected_ = true;
        Hide();
        return;
    }
    FrmComSetRef().unload();
}

void FrmComSet::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    // The combo is emptied and refilled below to change its last entry's language, which would
    // lose the selection. The index is enough to restore it, since the parallel entry is the
    // seventeenth in both languages.
    const int selected = CboCollecter[4].ListIndex();
    platform::forms::applyLanguage(*this, table(), en, FontOfLanguage(en));
    CboSpec.setSelLength(0);
    for (int i = 0; i < 5; ++i)
        CboCollecter[i].setSelLength(0);
    CboCollecter[4].Clear();
    for (int n = 1; n <= 16; ++n)
        CboCollecter[4].AddItem("Com" + std::to_string(n));
    CboCollecter[4].AddItem(en ? ParallelEn : ParallelZh);

    // The status words follow the language; their colours stay.
    Label* states[] = {&LblCompLight,    &LblSPec,         &LblCollecter[0], &LblCollecter[1],
                       &LblCollecter[2], &LblCollecter[3], &LblCollecter[4]};
    const int to = en ? 1 : 0;
    for (Label* l : states)
        for (int on = 0; on < 2; ++on)
            if (l->Caption() == ConnectedWords[1 - to][on]) l->setCaption(ConnectedWords[to][on]);
    CboCollecter[4].setListIndex(selected);
}

// Returns the first marked row counted from the top, or -1 when none is marked. Row 0 is the
// acquisition unit, rows 1 to 4 the lock-ins, row 5 no collector.
int FrmComSet::selectedRow() const {
    for (int r = 0; r < 6; ++r)
        if (OptCollecter[r].Value()) return r;
    return -1;
}

void FrmComSet::OptCollecter_Click() {
    const int row = selectedRow();
    if (row < 0) return;
    for (int r = 0; r < 6; ++r)
        if (r != row && OptCollecter[r].Value()) OptCollecter[r].setValue(false);
    // Only the chosen row's combo stays enabled, and CheckComSet goes by that to know which ports
    // matter. Row 2 enables combo 1; row 5 matches no r in this loop, so all five are disabled.
    for (int r = 0; r < 5; ++r)
        CboCollecter[RowCombo[r]].setEnabled(r == row);
}

// Checks that each port in use is a real serial entry and that the collector does not share the
// monochromator's. Disabled combos are passed over. On the first failure it shows the message,
// puts the focus on the combo at fault and returns false; it changes no setting itself.
bool FrmComSet::CheckComSet(int daSerial) {
    auto refuse = [](ComboBox& at) {
        MsgBox(Lang("串口设置有误！", "Settings of serial port are not correct."), vbInformation,
               Lang("提示", "Prompt"));
        at.SetFocus();
        return false;
    };
    // Refuses both -1, where nothing is selected, and 16, the parallel entry.
    auto serial = [](const ComboBox& b) { return b.ListIndex() >= 0 && b.ListIndex() <= 15; };
    // The acquisition unit's combo counts only when its row is chosen and its link is serial. Over
    // the parallel link it holds entry 16, which the serial test would refuse.
    const bool daOwnPort = daSerial == 1 && CboCollecter[4].Enabled();
    if (!serial(CboSpec)) return refuse(CboSpec);
    for (int k = 0; k < 4; ++k)
        if (CboCollecter[k].Enabled() && !serial(CboCollecter[k])) return refuse(CboCollecter[k]);
    if (daOwnPort && !serial(CboCollecter[4])) return refuse(CboCollecter[4]);
    // The ranges were checked first, so two combos without a selection, both at -1, are never
    // reported here as a shared port.
    for (int k = 0; k < 4; ++k)
        if (CboCollecter[k].Enabled() && CboCollecter[k].ListIndex() == CboSpec.ListIndex())
            return refuse(CboCollecter[k]);
    if (daOwnPort && CboCollecter[4].ListIndex() == CboSpec.ListIndex())
        return refuse(CboCollecter[4]);
    return true;
}

void FrmComSet::CmdOK_Click() {
    auto& m = Module();
    // The loaded test comes before FrmSpectrographInstance(), because touching a main window that
    // has gone would load it again.
    if (connecting_ || !MainWindow().loaded()) return;
    auto& w = FrmSpectrographInstance();
    // Reopening the monochromator's port under a scan or a motion would cut
    // its exchange.
    if (w.BlnSampling || w.Busy()) {
        MsgBox(Lang("请先停止扫描！", "Please stop scanning first."), vbInformation,
               Lang("提示", "Prompt"));
        return;
    }
    const std::string text = CboCollecter[4].Text();
    const int daSerial = text == ParallelEn || text == ParallelZh ? 0 : 1;
    // A refused choice changes nothing, the attachment included.
    if (!CheckComSet(daSerial)) return;
    // The connect calls below take no arguments; the choice is put into Module() before they run.
    m.IntDASerial = daSerial;
    m.LngWorkPort = CboSpec.ListIndex() + 1;
    const int row = selectedRow();
    // A lock-in's row is also its stored code, and its combo is one lower. Row 2 with Com7
    // selected, index 6 in combo 1, gives IntCollecterSet 2 and LngCollecterPort 7.
    if (row >= 1 && row <= 4) {
        m.IntCollecterSet = row;
        m.LngCollecterPort = 1 + CboCollecter[row - 1].ListIndex();
    } else if (row == 0) {
        // Row 0 has two codes: 5 for the serial link, with its port in LngWorkPort2, and 0 for the
        // parallel one. Code 5 is not row 5, which is stored as -1.
        if (m.IntDASerial == 1) {
            m.IntCollecterSet = 5;
            m.LngWorkPort2 = CboCollecter[4].ListIndex() + 1;
        } else {
            m.IntCollecterSet = 0;
        }
    } else if (row == 5) {
        m.IntCollecterSet = -1;
        m.BlnDAConnected = false;
        w.LblSampState.setCaption(WindowLang("联接失败", "Not Connected"));
    }
    connecting_ = true;
    CmdOK.setEnabled(false);
    w.OCXHalvoran.call(dispid::halvoran::FindDev, {false});
    w.ConnectSpec();
    w.ConnectCollecter();
    // The choice is saved whether or not the devices answered: no result of the connect calls is
    // looked at here.
    SaveComSet();
    ShowState();
    CmdOK.setEnabled(true);
    connecting_ = false;
    // This comes last because the unload may end the form; nothing after it touches a member. The
    // mark is cleared first so that it cannot close a later session.
    if (closeWhenConnected_) {
        closeWhenConnected_ = false;
        FrmComSetRef().unload();
    }
}

void FrmComSet::SaveComSet() {
    auto& m = Module();
    WriteIni("SystemSet", "LngWorkPort", std::to_string(m.LngWorkPort), "System.ini");
    WriteIni("SystemSet", "IntCollecterSet", std::to_string(m.IntCollecterSet), "System.ini");
    WriteIni("SystemSet", "LngCollecterPort", std::to_string(m.LngCollecterPort), "System.ini");
    // Over the parallel link the second port is not written, so the file keeps the entry it had.
    if (m.IntDASerial == 1)
        WriteIni("SystemSet", "LngWorkPort2", std::to_string(m.LngWorkPort2), "System.ini");
    WriteIni("SystemKovrinSet", "System_Kovrin", std::to_string(m.IntDASerial), "System.ini");
}

// Brings the dialog in line with Module() and the device controls: first the stored choice, then
// the status words, and last the signal axis title and unit in the main window. It runs on load
// and again after connecting.
void FrmComSet::ShowState() {
    auto& m = Module();
    const bool en = MessagesAreEnglish();
    auto state = [en](Label& l, bool on) {
        l.setCaption(ConnectedWords[en ? 1 : 0][on ? 1 : 0]);
        l.setForeColor(on ? vbGreen : vbRed);
    };
    // The argument is a combo index, not a row: the acquisition unit is 4 and lock-in code k is k
    // - 1. Passing -1 disables all five.
    auto enableOnly = [this](int combo) {
        for (int i = 0; i < 5; ++i)
            CboCollecter[i].setEnabled(i == combo);
    };
    selectPort(CboSpec, m.LngWorkPort);
    const int kind = m.IntCollecterSet;
    if (kind == 0 || kind == 5) {
        OptCollecter[0].setValue(true);
        enableOnly(4);
        if (kind == 5)
            selectPort(CboCollecter[4], m.LngWorkPort2);
        else
            CboCollecter[4].setListIndex(ParallelEntry);
    } else if (kind >= 1 && kind <= 4) {
        OptCollecter[kind].setValue(true);
        enableOnly(kind - 1);
        selectPort(CboCollecter[kind - 1], m.LngCollecterPort);
    } else if (kind == -1) {
        OptCollecter[5].setValue(true);
        enableOnly(-1);
        // The combo is disabled on this row but still filled, because CmdOK_Click reads the link
        // from its text whichever row is chosen. Showing the stored link here lets IntDASerial
        // survive an OK without a collector.
        if (m.IntDASerial == 1)
            selectPort(CboCollecter[4], m.LngWorkPort2);
        else
            CboCollecter[4].setListIndex(ParallelEntry);
    }

    state(LblSPec, m.BlnSpecConnected);
    state(LblCollecter[0], m.BlnDAConnected);
    // Touching the main window would load it again once it has gone.
    if (!MainWindow().loaded()) return;
    auto& w = FrmSpectrographInstance();
    auto& title = w.TChart1.Axis(platform::chart::AxisKind::Left);
    // The unit is emptied first, so none is left over from an earlier device. The blocks below
    // write title and unit in turn, and when more than one device reports a connection the later
    // one stands.
    w.Label36.setCaption("");
    state(LblCompLight, w.OCXHalvoran.get(dispid::halvoran::ConnectStatus).toBool());
    if (m.BlnDAConnected) {
        title.setTitle("Signal value");
        w.Label36.setCaption("");
    }
    // The dual-channel controls, in the order Arvenil, Arvesto.
    platform::activex::ControlSite* duals[] = {&w.LockIn830, &w.LockIn810};
    for (int d = 0; d < 2; ++d) {
        auto& site = *duals[d];
        // Both controls are driven through the lockin830 ids, which is what lets one loop serve
        // the two. Entry d belongs to status label 1 + d, label 0 being the acquisition unit's.
        const bool on = site.get(dispid::lockin830::blnConnectStatus).toBool();
        state(LblCollecter[1 + d], on);
        if (!on) continue;
        site.call(dispid::lockin830::SetSensitivity, {static_cast<std::int16_t>(25)});
        // The failure value 8888 counts as a current input too.
        const auto input =
            static_cast<std::int16_t>(site.call(dispid::lockin830::AskInputType).toInt());
        // An input type of 0 or 1 is read as voltage and shown in mV; 2 and above as current in
        // nA.
        const bool current = input > 1;
        title.setTitle(current ? Lang("电流(nA)", "Current(nA)") : Lang("电压(mV)", "Voltage(mV)"));
        w.Label36.setCaption(current ? "nA" : "mV");
    }
    const bool pellamy = w.Pellamy.get(dispid::pellamy::BlnConnectStatus).toBool();
    state(LblCollecter[3], pellamy);
    if (pellamy) {
        title.setTitle(Lang("电压/电流(nV/nA)", "Voltage/Current(nV/nA)"));
        w.Label36.setCaption("nV / nA");
    }
    const bool tessaro = w.Tessaro.get(dispid::tessaro::BlnConnectStatus).toBool();
    state(LblCollecter[4], tessaro);
    // For this device neither title nor unit is written here; that step is left to GetTessaroMode
    // in the main window.
    if (tessaro) w.GetTessaroMode();
}

} // namespace moravel
