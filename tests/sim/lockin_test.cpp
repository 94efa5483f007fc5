// The simulated lock-in amplifiers through a real MSComm: in process on the
// virtual clock, and one exchange each over a pseudo-terminal.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/Clock.h"
#include "sim/DualLockIn.h"
#include "sim/PtyServer.h"
#include "sim/Registry.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::comm::MSComm;
using sim::DualLockIn;
using sim::Fault;

namespace {

// A port to an in-process instrument on COM1 that collects what comes back.
class LockInTest : public testing_support::PlatformTest {
protected:
    void TearDown() override {
        com.reset();
        PlatformTest::TearDown();
    }
    void attach(std::shared_ptr<platform::comm::SimPeer> peer, const std::string& settings) {
        com.reset();
        platform::comm::detachSimulator(1);
        platform::comm::attachSimulator(1, std::move(peer));
        com = std::make_unique<MSComm>();
        com->setCommPort(1);
        com->setSettings(settings);
        com->OnComm = [this] {
            pieces.push_back(com->Input());
            in += pieces.back();
        };
        com->setPortOpen(true);
    }
    // Writes the bytes at once and collects what comes in `seconds`.
    std::string exchange(const std::string& bytes, double seconds = 0.5) {
        in.clear();
        pieces.clear();
        com->setOutput(bytes);
        pump(seconds);
        return in;
    }
    // One character at a time, `gap` seconds apart, then `end`.
    std::string paced(const std::string& command, double gap, const std::string& end,
                      double seconds = 0.5) {
        in.clear();
        pieces.clear();
        for (char c : command) {
            com->setOutput(std::string(1, c));
            pump(gap);
        }
        com->setOutput(end);
        pump(seconds);
        return in;
    }

    std::unique_ptr<MSComm> com;
    std::string in;
    std::vector<std::string> pieces;
};

struct Step {
    const char* command; // without CR
    const char* reply;   // what comes back ("" nothing)
};

} // namespace

TEST_F(LockInTest, DualAnswersQueriesWithCrOnlyAndNeverWrites) {
    auto amp = std::make_shared<DualLockIn>();
    amp->setSignal([] { return 0.002; });
    attach(amp, "9600,N,8,1");
    const Step steps[] = {
        {"OUTX0", ""},
        {"OUTX?", "0\r"},
        {"SENS?", "22\r"},
        {"SENS26", ""},
        {"SENS?", "26\r"},
        {"SENS27", ""}, // out of range: kept
        {"SENS?", "26\r"},
        {"FREQ0.001", ""},
        {"FREQ?", "0.001\r"},
        {"PHAS-90", ""},
        {"OUTP?3", "0.002\r"},
        {"OUTP?2", "0.002\r"}, // X and Y turn with the phase
        {"OUTP?5", ""},
        {"DDEF1,1,0", ""},
        {"DDEF?1", "1,0\r"},
        {"DDEF?", ""}, // the 830 wants the channel
        {"FPOP2,1", ""},
        {"FPOP?2", "1\r"},
        {"OEXP2,-12.5,1", ""},
        {"OEXP?2", "-12.5,1\r"},
        {"AUXV3,10.4994", ""},
        {"AUXV?3", "10.499\r"},
        {"SNAP?1,3,9", "0,0.002,0.001\r"},
        {"ISRC2", ""},
        {"ISRC?", "2\r"},
        {"SPTS?", "0\r"},
        {"TRCA?1,0,1", ""},
        {"*IDN?", "Arvenil,830,s/n10830,ver1.07\r"},
        {"AGAN", ""},
        {"SENS?", "18\r"}, // the smallest range above 2 mV: 5 mV
        {"XYZ?", ""},
        {"OUTX1", ""},
        {"SENS?", ""}, // replies go to the other interface now
        {"OUTX0", ""},
        {"*RST", ""},
        {"SENS?", "22\r"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(exchange(std::string(s.command) + "\r"), s.reply) << s.command;
    EXPECT_EQ(amp->setting("ISRC"), 0) << "reset";
    EXPECT_EQ(amp->writes().front(), (std::pair<std::string, std::string>("OUTX", "0")));
}

TEST_F(LockInTest, SingleChannelBuildTakesNoChannel) {
    auto amp = std::make_shared<DualLockIn>(DualLockIn::Model::Single810);
    amp->setSignal([] { return 0.5; });
    attach(amp, "9600,N,8,1");
    const Step steps[] = {
        {"DDEF1,0", ""},  {"DDEF?", "1,0\r"},
        {"DDEF?1", ""},   {"FPOP1", ""},
        {"FPOP?", "1\r"}, {"OUTR?", "0.5\r"},
        {"OUTR?1", ""},   {"*IDN?", "Arvesto,810,s/n10810,ver1.07\r"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(exchange(std::string(s.command) + "\r"), s.reply) << s.command;
}

TEST_F(LockInTest, DualKnobsAndWrongSettings) {
    struct Case {
        const char* name;
        std::function<void(DualLockIn&)> arrange;
        std::string settings;
        std::vector<std::string> pieces;
    } cases[] = {
        {"silent", [](DualLockIn& a) { a.addFault("OUTP?", Fault::silence()); }, "9600,N,8,1", {}},
        {"in pieces",
         [](DualLockIn& a) { a.addFault("OUTP?", Fault::split(2, 0.1)); },
         "9600,N,8,1",
         {"0.", "001\r"}},
        {"not a number",
         [](DualLockIn& a) { a.addFault("OUTP?", Fault::text("OVLD")); },
         "9600,N,8,1",
         {"OVLD\r"}},
        {"echo",
         [](DualLockIn& a) { a.addFault("OUTP?", Fault::echoed()); },
         "9600,N,8,1",
         {"OUTP?3\r0.001\r"}},
        {"stray text",
         [](DualLockIn& a) { a.addFault("", Fault::stray("-ERR\r")); },
         "9600,N,8,1",
         {"-ERR\r0.001\r"}},
        {"wrong identity",
         [](DualLockIn& a) { a.setIdentity("Other,1,0,0"); },
         "9600,N,8,1",
         {"0.001\r"}},
        {"wrong parity", [](DualLockIn&) {}, "9600,E,7,1", {}},
        {"wrong baud", [](DualLockIn&) {}, "4800,N,8,1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto amp = std::make_shared<DualLockIn>();
        amp->setSignal([] { return 0.001; });
        c.arrange(*amp);
        attach(amp, c.settings);
        exchange("OUTP?3\r");
        EXPECT_EQ(pieces, c.pieces);
    }
    // A late reply, and a setting the amplifier ignores.
    auto amp = std::make_shared<DualLockIn>();
    attach(amp, "9600,N,8,1");
    amp->addFault("SENS?", Fault::late(1.5).count(1));
    EXPECT_EQ(exchange("SENS?\r", 1.0), "");
    pump(1.0);
    EXPECT_EQ(in, "22\r");
    amp->addFault("SENS", Fault::ignore());
    exchange("SENS3\r");
    EXPECT_EQ(amp->setting("SENS"), 22);
    // Every byte each way, with its time.
    const auto& t = amp->trace();
    ASSERT_GE(t.size(), 3u);
    EXPECT_TRUE(t[0].toInstrument);
    EXPECT_EQ(t[0].bytes, "SENS?\r");
    EXPECT_FALSE(t[1].toInstrument);
    EXPECT_NEAR(t[1].at - t[0].at, 1.5 + amp->latency(), 1e-9);
}

TEST_F(LockInTest, RegisteredForPortsIniAndServedOnAPseudoTerminal) {
    sim::registerAll();
    writeFile("Ports.ini", "[Ports]\nCOM2=sim:arvenil\nCOM4=sim:arvesto\n");
    for (int port : {2, 4}) {
        MSComm c;
        std::string got;
        c.OnComm = [&] { got += c.Input(); };
        c.setCommPort(port);
        c.setPortOpen(true);
        c.setOutput("*IDN?\r");
        pump(0.5);
        EXPECT_EQ(got.substr(0, 8), port == 2 ? "Arvenil," : "Arvesto,");
    }

    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    auto amp = std::make_shared<DualLockIn>();
    sim::PtyServer server(amp, "9600,N,8,1");
    server.start();
    writeFile("Ports.ini", "[Ports]\nCOM3=" + server.slavePath() + "\n");
    MSComm c;
    std::string got;
    c.OnComm = [&] { got += c.Input(); };
    c.setCommPort(3);
    c.setSettings("9600,N,8,1");
    c.setPortOpen(true);
    c.setOutput("OFLT?\r");
    EXPECT_TRUE(pumpUntil([&] { return got == "10\r"; }, 1.0)) << got;
}
