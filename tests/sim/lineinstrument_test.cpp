// The line-instrument base, through a real MSComm on the virtual clock: a
// small instrument with a command table shows framing, timing, faults, line
// settings, pacing and the trace.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/Clock.h"
#include "sim/LineInstrument.h"
#include "sim/PtyServer.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::comm::MSComm;
using sim::Fault;

namespace {

// Answers "X?" with its value, takes "X" + value, "XY?" with "xy"; ends
// replies with CR LF; runs at 9600,E,7,1.
class Probe final : public sim::LineInstrument {
public:
    Probe() {
        setLineSettings("9600,E,7,1");
        setReplyTerminator("\r\n");
        on("X?", [this](const std::string&) { return std::optional<std::string>(x); });
        on("XY?", [](const std::string&) { return std::optional<std::string>("xy"); });
        on("X", [this](const std::string& a) {
            if (!a.empty()) x = a;
            return std::optional<std::string>();
        });
    }
    std::optional<std::string> unknown(const std::string&) override { return "?"; }
    std::string x = "0";
};

class LineInstrumentTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        probe = std::make_shared<Probe>();
        platform::comm::attachSimulator(1, probe);
        open("9600,E,7,1");
    }
    void TearDown() override {
        com.reset();
        PlatformTest::TearDown();
    }
    void open(const std::string& settings) {
        com.reset();
        com = std::make_unique<MSComm>();
        com->setCommPort(1);
        com->setSettings(settings);
        com->OnComm = [this] {
            pieces.push_back(com->Input());
            in += pieces.back();
        };
        com->setPortOpen(true);
    }
    // Writes `bytes` and collects what comes within `seconds`.
    std::string exchange(const std::string& bytes, double seconds = 1.0) {
        in.clear();
        pieces.clear();
        com->setOutput(bytes);
        pump(seconds);
        return in;
    }

    std::shared_ptr<Probe> probe;
    std::unique_ptr<MSComm> com;
    std::string in;
    std::vector<std::string> pieces;
};

} // namespace

TEST_F(LineInstrumentTest, TableFramingAndTerminator) {
    struct Case {
        const char* write;
        const char* reply;
    } cases[] = {
        {"X?\r", "0\r\n"},     {"X5\r", ""},     {"X?\r\n", "5\r\n"}, // CR LF is one end
        {"XY?\r", "xy\r\n"},   {"Q\r", "?\r\n"}, {"\nX?\r", "5\r\n"},
        {"X7\rX?\r", "7\r\n"}, // two commands in one write
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange(c.write), c.reply) << c.write;
    // A command in pieces is one command.
    EXPECT_EQ(exchange("X"), "");
    EXPECT_EQ(exchange("?\r"), "7\r\n");
}

TEST_F(LineInstrumentTest, FaultsShapeTheAnswer) {
    struct Case {
        Fault fault;
        std::string reply;
        std::vector<std::string> pieces;
        double first; // seconds from the write to the first piece
    } cases[] = {
        {Fault::silence(), "", {}, 0},
        {Fault::text("abc"), "abc\r\n", {"abc\r\n"}, 0.005},
        {Fault::answer("12"), "12", {"12"}, 0.005},
        {Fault::split(1, 0.3), "0\r\n", {"0", "\r\n"}, 0.005},
        {Fault::split(2, 0.3), "0\r\n", {"0\r", "\n"}, 0.005}, // CR and LF apart
        {Fault::late(0.4), "0\r\n", {"0\r\n"}, 0.405},
        {Fault::cut(2), "0\r", {"0\r"}, 0.005},
        {Fault::stray("junk\r"), "junk\r0\r\n", {"junk\r0\r\n"}, 0.005},
        {Fault::echoed(), "X?\r0\r\n", {"X?\r0\r\n"}, 0.005},
    };
    for (const auto& c : cases) {
        probe->clearFaults();
        probe->addFault("X?", c.fault);
        probe->clearTrace();
        EXPECT_EQ(exchange("X?\r"), c.reply);
        EXPECT_EQ(pieces, c.pieces) << c.reply;
        if (!c.pieces.empty()) {
            ASSERT_FALSE(probe->sent().empty());
            EXPECT_NEAR(probe->sent()[0].at - probe->trace()[0].at, c.first, 1e-9) << c.reply;
        }
    }
    // A set with a silent fault is not taken; a counted fault wears off.
    probe->clearFaults();
    probe->addFault("X", Fault::ignore().count(1));
    exchange("X9\r");
    EXPECT_EQ(probe->x, "0");
    exchange("X9\r");
    EXPECT_EQ(probe->x, "9");
}

TEST_F(LineInstrumentTest, WrongSettingsGarbleBothWays) {
    open("9600,N,8,1");
    const std::string got = exchange("X?\r");
    EXPECT_EQ(probe->lines(), std::vector<std::string>{}) << "no CR reached the instrument";
    EXPECT_EQ(got, "");
    // Bytes that do end a line (garbled CR) go unheard as commands too.
    probe->inject("0\r\n");
    pump(0.1);
    ASSERT_EQ(in.size(), 3u);
    EXPECT_NE(in, "0\r\n");
    open("9600,E,7,1");
    EXPECT_EQ(exchange("X?\r"), "0\r\n");
}

TEST_F(LineInstrumentTest, CharactersFasterThanThePacingAreLost) {
    probe->setPacing(0.005);
    // At once: each character follows the last by one byte time (about 1 ms).
    EXPECT_EQ(exchange("X5\r"), "");
    EXPECT_EQ(probe->lines().back(), "X") << "the 5 was lost";
    // One at a time, 10 ms apart: taken.
    for (char c : std::string("X?")) {
        com->setOutput(std::string(1, c));
        pump(0.01);
    }
    EXPECT_EQ(exchange("\r"), "0\r\n");
    EXPECT_NEAR(sim::LineInstrument::byteTime("9600,E,7,1"), 10.0 / 9600, 1e-12);
    EXPECT_NEAR(sim::LineInstrument::byteTime("9600,N,8,1"), 10.0 / 9600, 1e-12);
    EXPECT_NEAR(sim::LineInstrument::byteTime("19200,E,8,2"), 12.0 / 19200, 1e-12);
}

TEST_F(LineInstrumentTest, TraceTimesEveryByteEachWay) {
    probe->setLatency(0.05);
    const double t0 = now();
    exchange("X?\r");
    probe->inject("hello\r", 0.2);
    pump(0.5);
    const auto& t = probe->trace();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].toInstrument);
    EXPECT_EQ(t[0].bytes, "X?\r");
    EXPECT_NEAR(t[0].at, t0, 1e-9);
    EXPECT_FALSE(t[1].toInstrument);
    EXPECT_EQ(t[1].bytes, "0\r\n");
    EXPECT_NEAR(t[1].at, t0 + 0.05, 1e-9);
    EXPECT_EQ(t[2].bytes, "hello\r");
    EXPECT_NEAR(t[2].at, t0 + 1.0 + 0.2, 1e-9);
}

TEST_F(LineInstrumentTest, PseudoTerminalReportsTheProgramsSettings) {
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    auto probe2 = std::make_shared<Probe>();
    sim::PtyServer server(probe2, "9600,E,7,1");
    server.start();
    writeFile("Ports.ini", "[Ports]\nCOM3=" + server.slavePath() + "\n");
    for (const char* settings : {"9600,E,7,1", "4800,E,7,1"}) {
        MSComm c;
        std::string got;
        c.OnComm = [&] { got += c.Input(); };
        c.setCommPort(3);
        c.setSettings(settings);
        c.setPortOpen(true);
        c.setOutput("X?\r");
        const bool right = std::string(settings) == "9600,E,7,1";
        EXPECT_EQ(pumpUntil([&] { return got == "0\r\n"; }, right ? 1.0 : 0.3), right) << settings;
    }
}
