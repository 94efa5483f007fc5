// The port and collector settings dialog: its checks, the Connect sequence
// and what it stores, and the state it shows.
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/FakeLightSource.h"
#include "tests/support/FakeLockIn.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <sstream>

namespace {

using namespace moravel;
using testing_support::FakeLightSource;
using testing_support::FakeLockIn;
using Lines = std::vector<std::string>;

// The calls of every fake in one order.
struct OrderLog {
    // Entries read name.call, such as "LockIn830.OpenCom(3)".
    Lines calls;
};
// A lock-in fake that also copies its calls, marked with its name, into a log shared by the four
// controls. Its own list shows what one control received, the shared one shows the order across
// controls.
class LoggedLockIn final : public FakeLockIn {
public:
    LoggedLockIn(Family f, OrderLog& log, std::string name)
        : FakeLockIn(f), log_(log), name_(std::move(name)) {}
    platform::activex::Variant invoke(std::int32_t id, platform::activex::InvokeKind kind,
                                      std::vector<platform::activex::Variant>& args) override {
        // Marks where the entries of this call begin. The base may record none, one or several;
        // with 2 before and 3 after, entry 2 alone is copied, so nothing gets into the shared log
        // twice.
        const std::size_t before = calls.size();
        auto r = FakeLockIn::invoke(id, kind, args);
        for (std::size_t i = before; i < calls.size(); ++i)
            log_.calls.push_back(name_ + "." + calls[i]);
        return r;
    }

private:
    // Not owned: it refers to the fixture's log, which must outlive the control.
    OrderLog& log_;
    std::string name_;
};

// Fixture with a simulated monochromator on port 1. The main window and its fake devices come into
// being only with start(), and the dialog with the first dlg().
class ComSet : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        // Port 1 is what entry 0 of CboSpec stands for, so tests that run Connect to its end
        // choose that entry to reach this simulator.
        platform::comm::attachSimulator(1, mono);
    }
    void TearDown() override {
        // The window may already be gone here, because the ShowState table unloads it after each
        // row.
        if (MainWindow().loaded()) MainWindow().unload();
        PlatformTest::TearDown();
    }
    // Loads the main window and puts new fakes behind its controls. The single-channel control
    // also uses the Dual family and is told apart by its log name. The shared log is not emptied
    // here, so a test that compares it in full clears it first.
    FrmSpectrograph& start() {
        auto& w = MainWindow()();
        light = std::make_shared<FakeLightSource>();
        dual = std::make_shared<LoggedLockIn>(FakeLockIn::Family::Dual, log, "LockIn830");
        single = std::make_shared<LoggedLockIn>(FakeLockIn::Family::Dual, log, "LockIn810");
        pellamy = std::make_shared<LoggedLockIn>(FakeLockIn::Family::Pellamy, log, "Pellamy");
        tessaro = std::make_shared<LoggedLockIn>(FakeLockIn::Family::Tessaro, log, "Tessaro");
        // All four start unconnected; a test that needs a connected control sets the flag itself.
        for (auto* l : {dual.get(), single.get(), pellamy.get(), tessaro.get()})
            l->connected = false;
        w.OCXHalvoran.setObject(light);
        w.LockIn830.setObject(dual);
        w.LockIn810.setObject(single);
        w.Pellamy.setObject(pellamy);
        w.Tessaro.setObject(tessaro);
        return w;
    }
    // Fetches the dialog anew each time, so a test can go on with a fresh one after the dialog has
    // closed.
    FrmComSet& dlg() { return FrmComSetRef()(); }
    // The lines of one section of System.ini, in the file's order.
    Lines section(const std::string& name) {
        Lines out;
        std::istringstream in(readFile("System.ini"));
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            // getline removes only the line feed of a CRLF end. With the carriage return left on,
            // "[SystemSet]\r" would never match the header below.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') {
                // Any header decides anew, so the wanted section ends where the next one begins.
                inside = line == "[" + name + "]";
                continue;
            }
            if (inside && !line.empty()) out.push_back(line);
        }
        return out;
    }
    std::string leftTitle() {
        return MainWindow()().TChart1.Axis(platform::chart::AxisKind::Left).Title();
    }
    // Puts the dialog on the screen, so that the focus can be read.
    void showDialog() {
        dlg().Show();
        // A widget reports the focus only inside the active window, and showing the dialog does
        // not by itself make it active.
        QApplication::setActiveWindow(dlg().CboSpec.widget()->window());
    }

    std::shared_ptr<sim::Monochromator> mono;
    std::shared_ptr<FakeLightSource> light;
    // Declared before the fakes that refer to it: members are destroyed in reverse order, so the
    // fixture lets go of the fakes first.
    OrderLog log;
    std::shared_ptr<LoggedLockIn> dual, single, pellamy, tessaro;
};

TEST_F(ComSet, CheckComSetRefusesPortsInUseAndUnknownTextsWithTheFocusOnTheCombo) {
    start();
    auto& d = dlg();
    showDialog();
    struct Case {
        const char* name;
        // The OptCollecter index: 0 is the acquisition unit, 1 to 4 are the lock-ins, 5 is no
        // collector.
        int row;
        // Entry n stands for port n + 1, so entry 2 is Com3. With -1 the typed text goes into this
        // combo instead of the collector's.
        int spec;  // CboSpec entry
        int combo; // the row's combo entry (-1: typed text below)
        const char* typed;
        bool ok;
        ComboBox* focus;
    } cases[] = {
        {"parallel entry on the monochromator's port", 0, 2, 16, nullptr, true, nullptr},
        {"unit's Com3 on the monochromator's Com3", 0, 2, 2, nullptr, false, &d.CboCollecter[4]},
        {"unit on Com4", 0, 2, 3, nullptr, true, nullptr},
        {"lock-in on the monochromator's port", 2, 5, 5, nullptr, false, &d.CboCollecter[1]},
        {"lock-in's unknown typed port", 4, 0, -1, "Com99", false, &d.CboCollecter[3]},
        {"monochromator's unknown typed port", 1, -1, 1, "COMx", false, &d.CboSpec},
        {"no collector: combos not checked", 5, 0, 0, nullptr, true, nullptr},
    };
    // One dialog serves all rows, so a combo that a row does not set keeps its earlier entry: the
    // first lock-in row runs with the unit's combo still on Com4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.OptCollecter[c.row].setValue(true);
        // The unit has combo 4, lock-in row n has combo n - 1; row 2 thus uses combo 1. Row 5 has
        // no combo of its own and borrows combo 0 so that the reference can be bound.
        ComboBox& combo =
            c.row == 0 ? d.CboCollecter[4] : d.CboCollecter[c.row == 5 ? 0 : c.row - 1];
        if (c.spec >= 0) d.CboSpec.setListIndex(c.spec);
        if (c.combo >= 0) combo.setListIndex(c.combo);
        if (c.typed) {
            ComboBox& target = c.spec < 0 ? d.CboSpec : combo;
            // A real entry is chosen first, so the -1 expected below can only come from the typed
            // text.
            target.setListIndex(0);
            target.userReplace(c.typed);
            EXPECT_EQ(target.ListIndex(), -1);
        }
        boxes_->clear();
        const std::string t = d.CboCollecter[4].Text();
        // The argument is 0 while the unit's combo shows the parallel entry, in either language,
        // and 1 for a port. That is why the first row passes with entry 16 and the second is
        // refused with Com3.
        EXPECT_EQ(d.CheckComSet(t == "并口" || t == "Parallel port" ? 0 : 1), c.ok);
        if (c.ok) {
            EXPECT_TRUE(boxes_->shown.empty());
        } else {
            ASSERT_EQ(boxes_->prompts(), Lines{"串口设置有误！"});
            EXPECT_EQ(boxes_->shown[0].title, std::optional<std::string>("提示"));
            // The focus pointer is null in the rows that pass and may be followed in this branch
            // only.
            EXPECT_TRUE(c.focus->widget()->hasFocus());
        }
    }
}

// What each row stores, and System.ini's keys in their order.
TEST_F(ComSet, ConnectStoresTheChoiceAndWritesItsKeysInOrder) {
    struct Case {
        const char* name;
        int row;
        int combo;   // the row's combo entry
        int daCombo; // CboCollecter(4) entry (16: the parallel entry)
        // Row 0 stores kind 5 on a port of its own and kind 0 through the link; rows 1 to 4 store
        // their own number and row 5 stores -1. Ports are the entry plus one: entry 6 gives port
        // 7.
        long kind, collectorPort, port2, daSerial;
        // LngWorkPort2 is written only where daSerial is 1. The row with daCombo 8 shows this: the
        // key is there although its value is 0.
        Lines keys;
    } cases[] = {
        {"unit on its own port",
         0,
         6,
         6,
         5,
         0,
         7,
         1,
         {"LngWorkPort=1", "IntCollecterSet=5", "LngCollecterPort=0", "LngWorkPort2=7"}},
        {"unit through the link",
         0,
         16,
         16,
         0,
         0,
         0,
         0,
         {"LngWorkPort=1", "IntCollecterSet=0", "LngCollecterPort=0"}},
        {"Arvenil",
         1,
         2,
         16,
         1,
         3,
         0,
         0,
         {"LngWorkPort=1", "IntCollecterSet=1", "LngCollecterPort=3"}},
        {"Arvesto",
         2,
         3,
         16,
         2,
         4,
         0,
         0,
         {"LngWorkPort=1", "IntCollecterSet=2", "LngCollecterPort=4"}},
        {"Pellamy",
         3,
         4,
         16,
         3,
         5,
         0,
         0,
         {"LngWorkPort=1", "IntCollecterSet=3", "LngCollecterPort=5"}},
        // The disabled unit combo still decides the attachment.
        {"Tessaro with the unit's combo on a port",
         4,
         5,
         8,
         4,
         6,
         0,
         1,
         {"LngWorkPort=1", "IntCollecterSet=4", "LngCollecterPort=6", "LngWorkPort2=0"}},
        {"no collector",
         5,
         0,
         16,
         -1,
         0,
         0,
         0,
         {"LngWorkPort=1", "IntCollecterSet=-1", "LngCollecterPort=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a new window, simulator and module state. The pairs stay balanced: the
        // first TearDown ends the framework's own SetUp, and the last SetUp is ended by the
        // framework.
        TearDown();
        SetUp();
        auto& w = start();
        auto& d = dlg();
        auto& m = Module();
        // Set beforehand so that the last row can show Connect clearing it.
        m.BlnDAConnected = true;
        d.OptCollecter[c.row].setValue(true);
        d.CboCollecter[4].setListIndex(c.daCombo);
        // Rows 0 and 5 have no lock-in combo; row - 1 would be out of range for row 0.
        if (c.row >= 1 && c.row <= 4) d.CboCollecter[c.row - 1].setListIndex(c.combo);
        d.CboSpec.setListIndex(0);
        boxes_->clear();
        d.CmdOK_Click();
        // The connects may report their own failures; the choice itself passed.
        for (const auto& p : boxes_->prompts())
            EXPECT_NE(p, "串口设置有误！");
        EXPECT_EQ(m.IntCollecterSet, c.kind);
        EXPECT_EQ(m.LngCollecterPort, c.collectorPort);
        EXPECT_EQ(m.LngWorkPort2, c.port2);
        EXPECT_EQ(m.IntDASerial, c.daSerial);
        EXPECT_EQ(section("SystemSet"), c.keys);
        EXPECT_EQ(section("SystemKovrinSet"), Lines{"System_Kovrin=" + std::to_string(c.daSerial)});
        if (c.row == 5) {
            EXPECT_FALSE(m.BlnDAConnected);
            EXPECT_EQ(w.LblSampState.Caption(), "联接失败");
        }
        // The button has to be usable again after the sequence, whatever the devices reported.
        EXPECT_TRUE(d.CmdOK.Enabled());
    }
}

TEST_F(ComSet, ConnectRunsItsStepsInOrder) {
    start();
    auto& d = dlg();
    d.OptCollecter[1].setValue(true);
    d.CboCollecter[0].setListIndex(2);
    d.CboSpec.setListIndex(0);
    // ShowState addresses connected controls, so without this mark the sensitivity and input type
    // calls at the end would not be sure to appear.
    dual->connected = true;
    // Loading the window and choosing entries may already have reached the devices. The three
    // records are emptied last so that they hold Connect's own traffic.
    mono->clearTrace();
    log.calls.clear();
    light->calls.clear();
    d.CmdOK_Click();
    // The light source's search, the monochromator's reconnect, the
    // collector's open, then ShowState (sensitivity and input type).
    ASSERT_FALSE(light->calls.empty());
    EXPECT_EQ(light->calls.front(), "FindDev(False)");
    EXPECT_FALSE(mono->lines().empty());
    const Lines want = {"LockIn830.OpenCom(3)", "LockIn830.blnContinueRefresh=False",
                        "LockIn830.dispid " + std::to_string(dispid::lockin830::SetSensitivity),
                        "LockIn830.AskInputType"};
    // The full comparison also proves that the other three controls received no call.
    EXPECT_EQ(log.calls, want);
    EXPECT_FALSE(section("SystemSet").empty());
}

// A refused choice changes nothing: not even the attachment of the unit.
TEST_F(ComSet, ARefusedConnectChangesNothing) {
    start();
    auto& d = dlg();
    auto& m = Module();
    // Accepting a port for the unit would turn this into 1, as the first row of the storing table
    // shows.
    m.IntDASerial = 0;
    d.OptCollecter[0].setValue(true);
    d.CboSpec.setListIndex(3);
    d.CboCollecter[4].setListIndex(3); // the monochromator's port
    d.CmdOK_Click();
    EXPECT_EQ(boxes_->prompts(), Lines{"串口设置有误！"});
    EXPECT_EQ(m.IntDASerial, 0);
    // Still the old port, although the combo now shows entry 3, which is port 4.
    EXPECT_EQ(m.LngWorkPort, 1);
    EXPECT_TRUE(section("SystemSet").empty());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(ComSet, ShowStateShowsEveryDeviceAndTheLaterCollectorLabelsTheChart) {
    struct Case {
        const char* name;
        bool da, dual, single, pellamy, tessaro;
        // The value the lock-in gives for its input type: in this table 0 labels the chart with
        // voltage, 2 and 8888 with current.
        int inputType;
        const char* title;
        const char* unit;
    } cases[] = {
        {"nothing connected keeps the title", false, false, false, false, false, 0, "keep", ""},
        {"acquisition unit", true, false, false, false, false, 0, "Signal value", ""},
        {"Arvenil, voltage", false, true, false, false, false, 0, "电压(mV)", "mV"},
        {"Arvenil, current", false, true, false, false, false, 2, "电流(nA)", "nA"},
        {"Arvesto's failure counts as current", false, false, true, false, false, 8888, "电流(nA)",
         "nA"},
        {"Pellamy after the unit", true, false, false, true, false, 0, "电压/电流(nV/nA)",
         "nV / nA"},
        {"Tessaro last of all", true, true, false, true, true, 0, "电压mV", "mV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = start();
        auto& m = Module();
        m.BlnDAConnected = c.da;
        dual->connected = c.dual;
        single->connected = c.single;
        pellamy->connected = c.pellamy;
        tessaro->connected = c.tessaro;
        // Both controls give the same answer, but no row connects both, so it is clear which one
        // labelled the chart.
        dual->inputType = single->inputType = c.inputType;
        tessaro->imode = "0";
        w.TChart1.Axis(platform::chart::AxisKind::Left).setTitle("keep");
        // The unit is rewritten even with nothing connected, unlike the title: in the first row
        // "old" becomes empty while "keep" stays.
        w.Label36.setCaption("old");
        WriteIni("SenV", "Text", "10mV", "System.ini");
        log.calls.clear();
        dlg().ShowState();
        EXPECT_EQ(leftTitle(), c.title);
        EXPECT_EQ(w.Label36.Caption(), c.unit);
        // In the order of the LblCollecter indexes, so that i addresses the same device on both
        // sides.
        const bool on[] = {c.da, c.dual, c.single, c.pellamy, c.tessaro};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(dlg().LblCollecter[i].Caption(), on[i] ? "已连接" : "未连接") << i;
            EXPECT_EQ(dlg().LblCollecter[i].ForeColor(), on[i] ? vbGreen : vbRed) << i;
        }
        // Sensitivity 25 goes to every connected dual-channel control.
        const std::string sens = "dispid " + std::to_string(dispid::lockin830::SetSensitivity);
        // Asks whether the command was sent, not how often.
        EXPECT_EQ(std::count(dual->calls.begin(), dual->calls.end(), sens) > 0, c.dual);
        MainWindow().unload();
        // The unloaded forms are really destroyed here, and the quit request that closing the main
        // window can leave is cleared, so that start() builds a new window on a running event
        // loop.
        platform::forms::CollectUnloadedForms();
        platform::EventLoop::instance().resetQuit();
    }
}

// The stored choice by kind, with ports outside the sixteen.
TEST_F(ComSet, ShowStateSelectsTheStoredRowAndNeverAnotherPort) {
    struct Case {
        long kind, port2, collectorPort;
        int daSerial;
        // Kinds 5 and 0 both select row 0, kind 2 selects row 2 and kind -1 selects row 5.
        int row;          // selected option
        int enabledCombo; // -1 none
        // A stored unit port p selects entry p - 1, so 3 gives 2; 17 and 0 lie outside the sixteen
        // and give -1. With daSerial 0 the parallel entry, 16, is chosen, except for kind 2, which
        // leaves the combo as it was.
        int daIndex;      // CboCollecter(4)
    } cases[] = {
        {5, 3, 0, 1, 0, 4, 2},    {5, 17, 0, 1, 0, 4, -1}, {5, 0, 0, 1, 0, 4, -1},
        {0, 3, 0, 0, 0, 4, 16},   {2, 0, 9, 0, 2, 1, 0},   {-1, 4, 0, 1, 5, -1, 3},
        {-1, 4, 0, 0, 5, -1, 16},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.port2));
        auto& m = Module();
        m.IntCollecterSet = static_cast<int>(c.kind);
        m.LngWorkPort2 = c.port2;
        m.LngCollecterPort = c.collectorPort;
        m.IntDASerial = c.daSerial;
        // Makes an untouched combo recognisable: the kind 2 row expects just this 0, while a port
        // that is not in the list has to give -1.
        dlg().CboCollecter[4].setListIndex(0);
        dlg().ShowState();
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(dlg().OptCollecter[r].Value(), r == c.row) << r;
        // With enabledCombo -1 no index matches, so all five combos must be disabled.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(dlg().CboCollecter[i].Enabled(), i == c.enabledCombo) << i;
        EXPECT_EQ(dlg().CboCollecter[4].ListIndex(), c.daIndex);
        if (c.kind == 2) {
            EXPECT_EQ(dlg().CboCollecter[1].ListIndex(), 8);
        }
    }
}

TEST_F(ComSet, LanguageSwapsTheStatusWordsAndKeepsTheUnitsEntry) {
    start();
    auto& d = dlg();
    // The entry's text changes with the language, so the choice has to survive by its index and
    // not by its words.
    d.CboCollecter[4].setListIndex(16);
    // The caption itself carries the state through the change: this word becomes "Connection", the
    // label left alone becomes "Not connection" and stays red.
    d.LblCollecter[2].setCaption("已连接");
    Module().IntLanguageMode = 2; // any mode but 0 is English here
    d.LanguageConversion();
    EXPECT_EQ(d.Caption(), "Serial Port Settings");
    EXPECT_EQ(d.CboCollecter[4].ListIndex(), 16);
    EXPECT_EQ(d.CboCollecter[4].Text(), "Parallel port");
    EXPECT_EQ(d.LblCollecter[2].Caption(), "Connection");
    EXPECT_EQ(d.LblCollecter[0].Caption(), "Not connection");
    EXPECT_EQ(d.LblCollecter[0].ForeColor(), vbRed);
}

// Closing the dialog while Connect runs waits for the sequence's end; a
// Connect during a scan is refused.
TEST_F(ComSet, CloseDuringConnectWaitsAndConnectDuringARunIsRefused) {
    auto& w = start();
    auto& d = dlg();
    d.Show();
    d.OptCollecter[5].setValue(true);
    d.CboSpec.setListIndex(0);
    bool closedDuring = false;
    light->currentWavelength = nullptr;
    // The close box while the monochromator's reconnect waits.
    platform::RunAfter(0.01, [&] {
        d.onCloseRequest();
        // True means that the dialog was still loaded right after the request, so the close was
        // held back.
        closedDuring = FrmComSetRef().loaded();
    });
    d.CmdOK_Click();
    EXPECT_TRUE(closedDuring);
    // The held request has now been carried out. From here d refers to a closed dialog; the next
    // step goes through dlg() again.
    EXPECT_FALSE(FrmComSetRef().loaded());
    EXPECT_FALSE(Module().BlnComSetOpen);
    // The settings were stored all the same, so the waiting close did not cut the sequence short.
    EXPECT_FALSE(section("SystemSet").empty());

    w.BlnSampling = true;
    dlg().CmdOK_Click();
    EXPECT_EQ(boxes_->prompts().back(), "请先停止扫描！");
    w.BlnSampling = false;
}

} // namespace
