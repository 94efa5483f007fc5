// Moravel as a lab bench runs it: the simulated instrument behind a
// pseudo-terminal, COM1 mapped to it in Ports.ini, the real clock, and the
// whole start-up through the termios back end.
#include "platform/forms/Forms.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace moravel;

class Program : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        platform::setClock(std::make_shared<platform::RealClock>());
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(2));
        mono->setLatency(0.002);
        server = std::make_unique<sim::PtyServer>(mono);
        server->start();
        writeFile("Ports.ini", "[Ports]\r\nCOM1=" + server->slavePath() + "\r\n");
    }
    void TearDown() override {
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
    EXPECT_NEAR(w.DblCurrentWaveL, 546.07, 0.2);
    EXPECT_NE(readFile("System.ini").find("Currentwavelength=" + w.LblDisplay.Caption()),
              std::string::npos);
}
