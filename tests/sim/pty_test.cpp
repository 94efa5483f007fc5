// Every simulated instrument behind a pseudo-terminal, reached through
// Ports.ini and the termios back end at the settings its port runs at.
#include "platform/comm/MSComm.h"
#include "platform/runtime/Clock.h"
#include "sim/AcquisitionUnit.h"
#include "sim/DualLockIn.h"
#include "sim/LineInstrument.h"
#include "sim/PellamyLockIn.h"
#include "sim/PtyServer.h"
#include "sim/Registry.h"
#include "sim/TessaroLockIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using platform::comm::MSComm;

namespace {

// Checks the whole way from MSComm to a simulated instrument and back. A test starts a PtyServer,
// or the simulator program as a child, and writes its slave path to Ports.ini before it opens a
// port on it. Replies arrive through OnComm, which appends them to a string while pumpUntil waits
// for the expected text. The other end runs on its own threads or in its own process, so each test
// installs the real clock first and puts the former one back at its end.
class PtyTest : public testing_support::PlatformTest {};

} // namespace

TEST_F(PtyTest, EachInstrumentAnswersAtItsOwnSettingsAndOnlyThere) {
    struct RealTime {
        // setClock hands back the clock it replaces, which is kept here for the destructor.
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        // A destructor does this so that the former clock also returns when an ASSERT leaves the
        // test early.
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    const struct {
        const char* name;
        std::function<std::shared_ptr<sim::LineInstrument>()> make;
        const char* settings; // as the program sets its port
        // The 7265 row keeps 9600 baud and differs in the stop bits, 2 instead of 1.
        const char* wrong;    // a baud rate the instrument does not run at
        const char* command;
        const char* reply;
    } cases[] = {
        {"dual", [] { return std::make_shared<sim::DualLockIn>(); }, "9600,N,8,1", "19200,N,8,1",
         "OFLT?\r", "10\r"},
        {"7225", [] { return std::make_shared<sim::TessaroLockIn>(7225); }, "9600,E,7,1",
         "4800,E,7,1", "ID\r", "7225\r"},
        {"7265", [] { return std::make_shared<sim::TessaroLockIn>(7265); }, "9600,E,7,1",
         "9600,E,7,2", "ID\r", "7265\r"},
        {"5210", [] { return std::make_shared<sim::PellamyLockIn>(); }, "9600,N,8,1", "4800,N,8,1",
         "ID\r\n", "5210\r\n"},
        {"acquisition unit", [] { return std::make_shared<sim::AcquisitionUnit>(); }, "9600,n,8,1",
         "2400,n,8,1", "q\r", "OK\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = c.make();
        // Pacing is a matter of the virtual clock's tests: here the command
        // goes in one write, whatever the machine's load does to its timing.
        peer->setPacing(0.0);
        sim::PtyServer server(peer, peer->lineSettings());
        server.start();
        writeFile("Ports.ini", "[Ports]\nCOM3=" + server.slavePath() + "\n");
        // The right settings go first, so the first line the instrument records below comes from
        // them. Each round has a new port and an empty reply.
        for (const char* settings : {c.settings, c.wrong}) {
            MSComm com;
            std::string got;
            com.OnComm = [&] { got += com.Input(); };
            com.setCommPort(3);
            com.setSettings(settings);
            com.setPortOpen(true);
            com.setOutput(c.command);
            // This compares pointers, not text: the loop variable is a copy of one of the two
            // pointers in the row.
            const bool right = settings == c.settings;
            // At the right settings the wait ends as soon as the whole reply matches. At the wrong
            // ones it has to run out without a match, so its limit is kept short.
            EXPECT_EQ(pumpUntil([&] { return got == c.reply; }, right ? 2.0 : 0.3), right)
                << settings << ": " << got;
        }
        // What the instrument heard, at the right settings.
        server.stop();
        // An empty record must end the test here, as front() needs at least one line.
        ASSERT_FALSE(peer->lines().empty());
        std::string first = c.command;
        // The record holds lines without their ending, so "ID\r\n" is cut to "ID". Every command
        // in the table needs a '\r', or erase would throw.
        first.erase(first.find('\r'));
        EXPECT_EQ(peer->lines().front(), first);
    }
}

TEST_F(PtyTest, OneBenchOnSeveralTerminalsSharesItsLight) {
    // As instrument-sim serves it: the bench's monochromator and a lock-in,
    // each on its own thread under one lock.
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    std::shared_ptr<platform::comm::SimPeer> mono, amp;
    for (auto& s : sim::benchSimulators()) {
        if (s.name == "monochromator") mono = s.make();
        if (s.name == "pellamy") amp = s.make();
    }
    ASSERT_TRUE(mono && amp);
    // Pacing is off because magnitude() sends its command in one write.
    std::dynamic_pointer_cast<sim::LineInstrument>(amp)->setPacing(0.0);
    auto lock = std::make_shared<std::mutex>();
    sim::PtyServer monoServer(mono), ampServer(amp);
    // Both servers get the same mutex before either starts, so neither thread ever runs without
    // it.
    monoServer.shareLock(lock);
    ampServer.shareLock(lock);
    monoServer.start();
    ampServer.start();
    writeFile("Ports.ini",
              "[Ports]\nCOM1=" + monoServer.slavePath() + "\nCOM2=" + ampServer.slavePath() + "\n");
    MSComm m, a;
    std::string fromMono, fromAmp;
    m.OnComm = [&] { fromMono += m.Input(); };
    a.OnComm = [&] { fromAmp += a.Input(); };
    m.setCommPort(1);
    m.setPortOpen(true);
    a.setCommPort(2);
    a.setPortOpen(true);
    // Asks for one fresh reading. The wait wants more than the two end characters, which are then
    // cut off: "517\r\n" gives 517. A reply that is no number gives -1, which fails the
    // comparisons below.
    auto magnitude = [&] {
        fromAmp.clear();
        a.setOutput("MAG\r\n");
        EXPECT_TRUE(pumpUntil([&] { return fromAmp.size() > 2 && fromAmp.back() == '\n'; }, 2.0));
        return sim::parseNumber(fromAmp.substr(0, fromAmp.size() - 2)).value_or(-1);
    };
    const double off = magnitude();
    // Grating 1 (1200 lines/mm, zero order at step 0, 36000 steps a turn)
    // to 546.1 nm, the bench lamp's strongest line: 0.1 s of motion.
    const double pi = 4.0 * std::atan(1.0);
    // 1666.667 nm is twice the groove spacing of 1200 lines/mm, and the wavelength is that times
    // the sine of the turret angle. Here asin(0.32766) is 0.33383 rad, or 1912.7 steps, rounded to
    // 1913.
    const long step = std::lround(std::asin(546.1 / 1666.667) * 36000 / (2 * pi));
    m.setOutput("B" + std::to_string(step) + "\r");
    // The second reading must wait for the OK that ends the motion. Only the end is matched, so
    // text sent ahead of it does no harm.
    EXPECT_TRUE(pumpUntil([&] { return fromMono.size() >= 3 && fromMono.ends_with("OK\r"); }, 3.0));
    const double on = magnitude();
    EXPECT_GT(off, 0);
    EXPECT_GT(on, 20 * off) << off << " " << on;
}

namespace {

using testing_support::Child;

} // namespace

TEST_F(PtyTest, InstrumentSimServesTheNamedBenchUntilItsInputCloses) {
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    {
        // A valid name ahead of the unknown one does not help: nothing is listed and the exit code
        // is 2.
        Child bad({INSTRUMENT_SIM, "monochromator", "nosuch"});
        ASSERT_GT(bad.pid, 0);
        EXPECT_EQ(bad.read(5), "");
        EXPECT_EQ(bad.exitWithin(5.0), 2) << "an unknown name is refused";
    }
    Child sim({INSTRUMENT_SIM, "--latency-ms", "0", "monochromator", "arvenil"});
    ASSERT_GT(sim.pid, 0);
    const std::string listed = sim.read(2);
    // Finds the path after "name=" up to the line end: "arvenil=/dev/pts/4" gives "/dev/pts/4". A
    // name that is not listed gives an empty string.
    const auto path = [&](const std::string& name) {
        const auto at = listed.find(name + "=/dev/");
        if (at == std::string::npos) return std::string();
        const auto begin = at + name.size() + 1;
        return listed.substr(begin, listed.find('\n', begin) - begin);
    };
    ASSERT_FALSE(path("monochromator").empty()) << listed;
    ASSERT_FALSE(path("arvenil").empty()) << listed;
    writeFile("Ports.ini",
              "[Ports]\nCOM1=" + path("monochromator") + "\nCOM2=" + path("arvenil") + "\n");
    const struct {
        int port;
        const char* command;
        const char* reply;
    } asks[] = {
        {1, "?\r", "CDX 0750\r1\rOK\r"},
        {2, "*IDN?\r", "Arvenil,830,s/n10830,ver1.07\r"},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.command);
        MSComm com;
        std::string got;
        com.OnComm = [&] { got += com.Input(); };
        com.setCommPort(a.port);
        com.setPortOpen(true);
        com.setOutput(a.command);
        EXPECT_TRUE(pumpUntil([&] { return got == a.reply; }, 2.0)) << got;
    }
    ::close(sim.in);
    // The descriptor is closed already, and its number may be reused, so it must not be closed
    // again through this field.
    sim.in = -1;
    EXPECT_EQ(sim.exitWithin(5.0), 0);
}

TEST_F(PtyTest, ALineOfSevenBitsWithParityOpensEveryTimeAfterAnyOtherSettings) {
    // A pseudo-terminal keeps 8 bits without parity whatever it is asked;
    // the port must open at 7 bits with parity all the same, however often,
    // also after a program that opened it at 8 bits (a device search).
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    auto peer = std::make_shared<sim::TessaroLockIn>(7225);
    peer->setPacing(0.0);
    sim::PtyServer server(peer, peer->lineSettings());
    server.start();
    writeFile("Ports.ini", "[Ports]\nCOM4=" + server.slavePath() + "\n");
    // The order covers 8 bits to 7, 7 to the same 7, back to 8, and even to odd parity, all on one
    // terminal. The baud rate stays at 9600, and a reply is expected every time, since the
    // terminal does not keep the differences in bits and parity.
    for (const char* settings :
         {"9600,N,8,1", "9600,E,7,1", "9600,E,7,1", "9600,N,8,1", "9600,E,7,1", "9600,O,7,1"}) {
        SCOPED_TRACE(settings);
        MSComm com;
        std::string got;
        com.OnComm = [&] { got += com.Input(); };
        com.setCommPort(4);
        com.setSettings(settings);
        ASSERT_NO_THROW(com.setPortOpen(true));
        com.setOutput("ID\r");
        EXPECT_TRUE(pumpUntil([&] { return got == "7225\r"; }, 2.0)) << got;
    }
}
