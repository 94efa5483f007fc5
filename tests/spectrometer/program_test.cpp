// Moravel as a lab bench runs it: the simulated instrument behind a
// pseudo-terminal, COM1 mapped to it in Ports.ini, the real clock, and the
// whole start-up through the termios back end.
#include "platform/forms/Forms.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Vb.h"
#include "sim/Monochromator.h"
#include "sim/PtyServer.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>

using namespace moravel;

// Runs the main window against a simulated instrument served over a pseudo-terminal. Each fixture
// starts the server, then writes its terminal path to Ports.ini as COM1; the test's first
// MainWindow()() call loads the window, which finds the port there and connects, so the file must
// exist by then. One fixture checks identification, the published System.ini and a move; the other
// a backup and restore on grating group 1, sharing a mutex with the server because the test
// changes the simulator's state while the server runs.
class Program : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        // Bytes cross the pseudo-terminal in real time, so waits and timeouts have to run on the
        // real clock too.
        platform::setClock(std::make_shared<platform::RealClock>());
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(2));
        mono->setLatency(0.002);
        server = std::make_unique<sim::PtyServer>(mono);
        server->start();
        writeFile("Ports.ini", "[Ports]\r\nCOM1=" + server->slavePath() + "\r\n");
    }
    void TearDown() override {
        // The window goes first, while the server still stands behind its port; the server is
        // dropped only after the unloaded forms are collected.
        if (MainWindow().loaded()) MainWindow().unload();
        platform::forms::CollectUnloadedForms();
        server.reset();
        PlatformTest::TearDown();
    }
    std::shared_ptr<sim::Monochromator> mono;
    std::unique_ptr<sim::PtyServer> server;
};

TEST_F(Program, IdentifiesTheInstrumentOverAPseudoTerminalAndPublishesIt) {
    auto& w = MainWindow()();
    EXPECT_TRUE(Module().BlnSpecConnected);
    EXPECT_FALSE(w.TxtDemo.Visible());
    EXPECT_EQ(w.LblL[2].Caption(), "36000");
    const std::string ini = readFile("System.ini");
    for (const char* key : {"[Spectrometer operating]", "InstrumentRasterCounts=2",
                            "TotalStep=36000", "ReticleCounts1=1200", "BlazeWaveLengh2=",
                            "Emendation2=3333.333", "CurrentGrating=1", "Currentwavelength=500.0"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;

    // And the turret moves from the window.
    w.CboTarget.setText("546.07");
    w.CmdRun.click();
    // The turret stops on whole steps, so the wavelength reached is near the target rather than
    // equal to it.
    EXPECT_NEAR(w.DblCurrentWaveL, 546.07, 0.2);
    EXPECT_NE(readFile("System.ini").find("Currentwavelength=" + w.LblDisplay.Caption()),
              std::string::npos);
}

// A restore through the program's own menus, on an instrument of grating group
// 1 behind a pseudo-terminal: its own backup gives back its gratings and its
// power-on record, on the wire and on the page.
class ProgramRestore : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        platform::setClock(std::make_shared<platform::RealClock>());
        auto c = sim::standardMonochromator(3);
        c.gratingGroup = 1;
        c.powerOnMode = 1;
        c.powerOnStep = c.gratings[1].switchStep;
        mono = std::make_shared<sim::Monochromator>(c);
        mono->setLatency(0.002);
        server = std::make_unique<sim::PtyServer>(mono);
        // Shared before start(), so the server is already using this mutex when it begins to
        // serve.
        server->shareLock(lock);
        server->start();
        writeFile("Ports.ini", "[Ports]\r\nCOM1=" + server->slavePath() + "\r\n");
        // Selects English before the window loads; the prompt checked after the restore is the
        // English one.
        writeFile("System.ini", "[LanguageSet]\r\nLanguage=1\r\n");
    }
    void TearDown() override {
        if (MainWindow().loaded()) MainWindow().unload();
        platform::forms::CollectUnloadedForms();
        server.reset();
        PlatformTest::TearDown();
    }
    std::shared_ptr<sim::Monochromator> mono;
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::unique_ptr<sim::PtyServer> server;
};

TEST_F(ProgramRestore, AGroupOneInstrumentsOwnBackupComesBackThroughTheMenus) {
    auto& w = MainWindow()();
    ASSERT_TRUE(Module().BlnSpecConnected);
    ASSERT_EQ(w.LngGratingDesk, 1);
    std::vector<std::string> page;
    for (int i = 0; i < 4; ++i)
        page.push_back(w.TxtSwitchPos[i].Text());
    // Each grating is selected at 500 nm.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(platform::Val(page[static_cast<std::size_t>(i)]), 500, 0.2) << i;

    fileDialogs_->answer(path("own.bak"));
    w.MnuBackupPara.click();
    const std::string file = readFile("own.bak");
    // rfind with position 0 tests the prefix alone: the first field of the file is the grating
    // group, here 1.
    ASSERT_EQ(file.rfind("1\t", 0), 0u) << file;
    std::array<std::int32_t, 3> switches{};
    {
        // Held for this block only. The restore needs the server to answer, so keeping the lock
        // through the click would leave the window waiting for replies.
        std::lock_guard<std::mutex> hold(*lock);
        for (std::size_t g = 0; g < 3; ++g) {
            switches[g] = mono->state().gratings[g].switchStep;
            mono->state().gratings[g].switchStep = 0;
        }
        mono->clearTrace();
    }
    boxes_->clear();
    boxes_->answers = {platform::vbYes};
    fileDialogs_->answer(path("own.bak"));

    w.MnuRecoveryPara.click();

    EXPECT_EQ(boxes_->prompts().back(), "Parameters read successfully.");
    // sent refers to the simulator's own trace, so the lock stays held for as long as it is read.
    std::lock_guard<std::mutex> hold(*lock);
    const auto& sent = mono->lines();
    const auto l = std::find(sent.begin(), sent.end(), "l1");
    ASSERT_NE(l, sent.end());
    ASSERT_GE(sent.end() - l, 5);
    // l + 4 is exclusive, so this compares the three switching steps and leaves out the power-on
    // step that follows them.
    EXPECT_EQ(std::vector<std::string>(l + 1, l + 4),
              (std::vector<std::string>{std::to_string(switches[0]), std::to_string(switches[1]),
                                        std::to_string(switches[2])}));
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_TRUE(mono->state().gratings[g].present) << g;
        EXPECT_EQ(mono->state().gratings[g].switchStep, switches[g]) << g;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.TxtSwitchPos[i].Text(), page[static_cast<std::size_t>(i)]) << i;
    EXPECT_FALSE(w.BlnBusy);
}
