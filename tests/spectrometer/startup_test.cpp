// Start-up from System.ini to a connected window or demo mode, and shut-down.
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "sim/AcquisitionUnit.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace moravel;

// Runs the whole start-up against a System.ini written by the test and simulated instruments
// attached to COM ports. Loading the main window through start() reads the settings, tries to
// connect and returns only when the window is connected, in demo mode or closed. Ini files,
// simulators, faults and timed actions therefore have to be in place before that call. Results are
// read from the shared module state, the window's controls, the ini files written back, the lines
// the simulators received and the message boxes recorded by the fixture.
class Startup : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Module state is global and outlives a window, so settings left by an earlier test would
        // leak into this one.
        ResetModule();
    }
    void TearDown() override {
        // Some tests close the window themselves, so it is unloaded here only if it is still
        // there, and before the platform fixture is torn down.
        if (MainWindow().loaded()) MainWindow().unload();
        PlatformTest::TearDown();
    }
    std::shared_ptr<sim::Monochromator> attachMonochromator(int com = 1) {
        auto m = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        platform::comm::attachSimulator(com, m);
        return m;
    }
    // The second call yields the form itself, loading it if need be, so the whole start-up, waits
    // included, runs inside this expression.
    FrmSpectrograph& start() { return MainWindow()(); }
};

TEST_F(Startup, SettingsFromSystemIni) {
    struct Case {
        const char* name;
        std::string ini;
        // Expected values after start-up, in the order of the checks below. An unusable work port
        // becomes 1 (17, 0 and "abc" all do), while "3.5" is rounded to 4. The collector port
        // depends on the collector kind: with kind 2 an out-of-range 20 becomes 2, with kind -1
        // even a valid 5 becomes 0.
        long port, kind, daSerial, port2, collectorPort;
    } cases[] = {
        {"no SystemSet", "[LanguageSet]\r\nLanguage=0\r\n", 1, 0, 0, 0, 0},
        {"ports out of range",
         "[SystemSet]\r\nLngWorkPort=17\r\nIntCollecterSet=2\r\nLngCollecterPort=20\r\n", 1, 2, 0,
         0, 2},
        {"port 0", "[SystemSet]\r\nLngWorkPort=0\r\nIntCollecterSet=3\r\nLngCollecterPort=4\r\n", 1,
         3, 0, 0, 4},
        {"no collector", "[SystemSet]\r\nIntCollecterSet=-1\r\nLngCollecterPort=5\r\n", 1, -1, 0, 0,
         0},
        {"not numbers",
         "[SystemSet]\r\nLngWorkPort=abc\r\nIntCollecterSet=x\r\nLngWorkPort2=3.5\r\n", 1, 0, 0, 4,
         0},
        {"own-port unit",
         "[SystemSet]\r\nLngWorkPort=2\r\nIntCollecterSet=5\r\nLngWorkPort2=7\r\n"
         "[SystemKovrinSet]\r\nSystem_Kovrin=1\r\n",
         2, 5, 1, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each case needs its own reset before the window
        // loads.
        ResetModule();
        writeFile("System.ini", c.ini);
        start();
        auto& m = Module();
        EXPECT_EQ(m.LngWorkPort, c.port);
        EXPECT_EQ(m.IntCollecterSet, c.kind);
        EXPECT_EQ(m.IntDASerial, c.daSerial);
        EXPECT_EQ(m.LngWorkPort2, c.port2);
        EXPECT_EQ(m.LngCollecterPort, c.collectorPort);
        // No simulator is attached in this test, so no case can end connected.
        EXPECT_FALSE(m.BlnSpecConnected);
        // Unloading the main window requests the end of the program. The unloaded form is
        // collected and the quit flag cleared so that the next case starts with a fresh window and
        // a running event loop.
        MainWindow().unload();
        platform::forms::CollectUnloadedForms();
        platform::EventLoop::instance().resetQuit();
    }
}

TEST_F(Startup, ScanTableAndListsFallBackToTheirDefaults) {
    // Row 1 gets a valid start, row 2 a non-numeric end, row 3 an empty interval and a fractional
    // start. The digit in the control name is the row; the index is 0 for start, 1 for end and 2
    // for interval. Missing, non-numeric and empty values all take the default, 650 for an end and
    // 10 for an interval.
    writeFile("System.ini",
              "[ScanSet]\r\nStart1=300\r\nEnd2=abc\r\nInterval3=\r\nStart3=250.5\r\n");
    auto& w = start();
    EXPECT_EQ(w.TxtSamp1[0].Text(), "300");
    EXPECT_EQ(w.TxtSamp1[1].Text(), "650");
    EXPECT_EQ(w.TxtSamp2[1].Text(), "650");
    EXPECT_EQ(w.TxtSamp3[2].Text(), "10");
    EXPECT_EQ(w.TxtSamp3[0].Text(), "250.5");
    // 25 entries from 10 to 250 in steps of 10, then 255 as an extra last one, which breaks the
    // step.
    ASSERT_EQ(w.CboSpeed.ListCount(), 26);
    EXPECT_EQ(w.CboSpeed.List(0), "10");
    EXPECT_EQ(w.CboSpeed.List(24), "250");
    EXPECT_EQ(w.CboSpeed.List(25), "255");
    ASSERT_EQ(w.CboUseFilterNumber[0].ListCount(), 5);
    EXPECT_FALSE(w.TxtP1[0].Enabled());
    EXPECT_EQ(w.TChart1.Axis(platform::chart::AxisKind::Bottom).Minimum(), 0);
    EXPECT_EQ(w.TChart1.Axis(platform::chart::AxisKind::Left).Minimum(), -100);
    EXPECT_EQ(w.TeeCommander1.Buttons(), (std::vector<int>{8, 7, 9}));
    EXPECT_TRUE(w.BlnIgnoreClick);
    EXPECT_EQ(w.LngCom_Mode, 9);
}

TEST_F(Startup, ConnectsTheInstrumentAndPublishesItsState) {
    auto mono = attachMonochromator();
    writeFile("System.ini", "[LanguageSet]\r\nLanguage=1\r\n");
    auto& w = start();
    auto& m = Module();
    EXPECT_TRUE(m.BlnSpecConnected);
    EXPECT_FALSE(w.TxtDemo.Visible());
    EXPECT_EQ(w.Caption(), "Moravel Spectrometer Control System V1.6.5");
    EXPECT_TRUE(MainWindow()().MnuEnglish.Checked());
    EXPECT_FALSE(MainWindow()().MnuChinese.Checked());
    EXPECT_EQ(mono->lines().front(), "?");
    // The file written above held only the language, so every key found here was added by start-up
    // from what the instrument reported.
    const std::string ini = readFile("System.ini");
    for (const char* key : {"TotalStep=36000", "CurrentGrating=1",
                            "Currentwavelength=", "ZeroPos1=0", "Emendation1=1666.667"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    // The waiting box is hidden but stays loaded; the settings dialog is loaded, unseen.
    EXPECT_TRUE(FrmWaitingRef().loaded());
    EXPECT_FALSE(FrmWaitingRef()().Visible());
    EXPECT_TRUE(m.BlnComSetOpen);
    EXPECT_FALSE(FrmComSetRef()().Visible());
    EXPECT_EQ(FrmComSetRef()().LblSPec.Caption(), "Connection");
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(Startup, FallsBackToDemoModeWhenNothingAnswers) {
    auto mono = attachMonochromator();
    sim::Fault silent;
    silent.reply = "";
    mono->addFault("", silent);
    const double t0 = now();
    auto& w = start();
    // The connect gives up only after its timeout, and start() does not return before that.
    EXPECT_GT(now() - t0, 5.0);
    EXPECT_FALSE(Module().BlnSpecConnected);
    EXPECT_TRUE(w.TxtDemo.Visible());
    EXPECT_EQ(w.LblModul.Caption(), " Unknow"); // what an empty answer to "?" shows
    // Every instrument command then answers with its message.
    w.CboTarget.setText("500");
    w.CmdRun.click();
    // The whole list is compared, so this also proves that falling back to demo mode raised no box
    // of its own.
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Demo模式下没有此功能！"});
}

TEST_F(Startup, APortThatDoesNotExistEndsInDemoModeWithItsMessage) {
    // Maps COM1, the work port used when System.ini names none, to a device that cannot be opened.
    writeFile("Ports.ini", "[Ports]\r\nCOM1=/dev/no-such-serial-port\r\n");
    start();
    EXPECT_FALSE(Module().BlnSpecConnected);
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"串口通讯时出现错误!"});
}

namespace {
// Notes when an instrument first heard from the program.
class FirstHeard : public platform::comm::SimPeer {
public:
    explicit FirstHeard(std::shared_ptr<platform::comm::SimPeer> inner)
        : inner_(std::move(inner)) {}
    // Calls are passed on unchanged, so the wrapped instrument behaves as if it were attached
    // directly.
    void opened(platform::comm::SimLine& l) override { inner_->opened(l); }
    void closed() override { inner_->closed(); }
    void received(platform::comm::SimLine& l, const std::string& b) override {
        // Only the first arrival is kept, and it is noted before the instrument gets to handle the
        // bytes.
        if (at < 0) at = l.now();
        inner_->received(l, b);
    }
    // Line time of the first bytes received; -1 as long as nothing has arrived.
    double at = -1;

private:
    std::shared_ptr<platform::comm::SimPeer> inner_;
};
} // namespace

TEST_F(Startup, TheUnitOnItsOwnPortIsConnectedBeforeTheMonochromator) {
    auto mono = std::make_shared<FirstHeard>(
        std::make_shared<sim::Monochromator>(sim::standardMonochromator(3)));
    auto unit = std::make_shared<sim::AcquisitionUnit>();
    auto unitPort = std::make_shared<FirstHeard>(unit);
    platform::comm::attachSimulator(1, mono);
    platform::comm::attachSimulator(3, unitPort);
    // No work port is given, so the monochromator is expected on COM1, while the unit has COM3 to
    // itself.
    writeFile("System.ini", "[SystemSet]\r\nIntCollecterSet=5\r\nLngWorkPort2=3\r\n"
                            "[SystemKovrinSet]\r\nSystem_Kovrin=1\r\n");
    start();
    // Both must have been heard first: an instrument never addressed keeps -1, which would pass
    // the comparison below as the earlier one.
    ASSERT_GE(unitPort->at, 0);
    ASSERT_GE(mono->at, 0);
    EXPECT_LT(unitPort->at, mono->at);
    EXPECT_TRUE(Module().BlnDAConnected);
}

// An own-port flag other than 0 or 1 must not connect the unit twice: the
// link reads it when the flag is not 1, so start-up does not.
TEST_F(Startup, AnOddOwnPortFlagConnectsTheUnitOnce) {
    auto mono = attachMonochromator(1);
    auto unit = std::make_shared<sim::AcquisitionUnit>();
    platform::comm::attachSimulator(3, unit);
    writeFile("System.ini", "[SystemSet]\r\nIntCollecterSet=5\r\nLngWorkPort2=3\r\n"
                            "[SystemKovrinSet]\r\nSystem_Kovrin=2\r\n");
    start();
    // The unit's own port stays silent; the single "a" counted below went out over the
    // monochromator's link instead.
    EXPECT_TRUE(unit->lines().empty());
    int viaLink = 0;
    for (const auto& l : mono->lines())
        viaLink += l == "a";
    EXPECT_EQ(viaLink, 1);
}

TEST_F(Startup, ClosingTheWindowDuringALongWaitEndsTheProgramCleanly) {
    auto mono = attachMonochromator();
    mono->state().speed = 0; // a slow drive: the move takes minutes
    auto& w = start();
    ASSERT_TRUE(Module().BlnSpecConnected);
    // Shows the settings dialog so that closing the main window has a second visible form to take
    // down.
    FrmComSetRef()().Show();
    w.CboTarget.setText("900");
    // Has to be scheduled before the click: click() returns only when the move ends or is
    // abandoned, and this runs from the event loop while it waits.
    platform::RunAfter(0.5, [] {
        ASSERT_NE(MainWindow().get(), nullptr);
        MainWindow()().onCloseRequest();
    });
    const double t0 = now();
    w.CmdRun.click();
    // The move alone would take minutes, so a quick return shows that the wait was broken off by
    // the close.
    EXPECT_LT(now() - t0, 5.0);
    EXPECT_TRUE(platform::EventLoop::instance().quitRequested());
    EXPECT_FALSE(MainWindow().loaded());
    EXPECT_FALSE(FrmComSetRef().loaded());
    EXPECT_FALSE(Module().BlnComSetOpen);
    EXPECT_TRUE(boxes_->shown.empty());
    // Nothing is saved at shut-down.
    EXPECT_EQ(readFile("System.ini").find("[SystemSet]"), std::string::npos);
}

// Closing while the connect still waits: the procedures below the closed
// window unwind without touching it for good and without boxes nobody could
// answer (here the connect's failure box after the unanswered "L").
TEST_F(Startup, ClosingDuringTheConnectShowsNoBoxAndEnds) {
    auto mono = attachMonochromator();
    sim::Fault silent;
    silent.reply = "";
    mono->addFault("L", silent);
    // Set before start() because the connect runs inside it; at 0.3 seconds the program is still
    // waiting for the answer to "L".
    platform::RunAfter(0.3, [] { MainWindow().unload(); });
    // The window is already unloaded when this returns, so the reference must not be used.
    auto& w = start();
    (void)w;
    EXPECT_TRUE(platform::EventLoop::instance().quitRequested());
    EXPECT_FALSE(MainWindow().loaded());
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(Startup, TheLanguageMenusSwitchEveryTextAndRememberTheChoice) {
    // A second file holds the language as well; the menu has to rewrite it along with System.ini.
    writeFile("Lumivex/SystemPar.ini", "[Language setting]\r\nLanguage=0\r\n");
    auto& w = start();
    EXPECT_EQ(w.Frame10.Caption(), "手动方式");
    w.MnuEnglish.click();
    EXPECT_EQ(w.Caption(), "Moravel Spectrometer Control System V1.6.5");
    EXPECT_EQ(w.Frame10.Caption(), "Manual Mode");
    // Nothing is attached, so the status label shows the failed connect, now in the new language.
    EXPECT_EQ(w.LblSampState.Caption(), "Not Connected");
    EXPECT_TRUE(w.MnuEnglish.Checked());
    EXPECT_FALSE(w.MnuChinese.Checked());
    for (platform::forms::Control* c : std::initializer_list<platform::forms::Control*>{
             &w.TxtSamp1[0], &w.LblGrating1[0], &w.CboGrating, &w.OptOut[1], &w.CmdRun})
        EXPECT_EQ(c->FontName(), "Arial") << c->Name();
    EXPECT_NE(readFile("System.ini").find("Language=1"), std::string::npos);
    EXPECT_EQ(readFile("Lumivex/SystemPar.ini"), "[Language setting]\r\nLanguage=1\r\n");
    // The open settings dialog follows.
    EXPECT_EQ(FrmComSetRef()().Caption(), "Serial Port Settings");
    w.MnuChinese.click();
    EXPECT_EQ(w.TxtSamp1[0].FontName(), "宋体");
    EXPECT_EQ(FrmComSetRef()().Caption(), "串口设置");
}
