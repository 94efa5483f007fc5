// The simulated acquisition unit, driven through a real MSComm on its own port
// and through the simulated monochromator, on the virtual clock.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/EventLoop.h"
#include "sim/AcquisitionUnit.h"
#include "sim/Monochromator.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::comm::MSComm;
using sim::AcquisitionUnit;
using sim::UnitFault;

namespace {

bool complete(const std::string& s) {
    auto ends = [&](const std::string& t) {
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    if (ends("OK\r") || ends("N\r")) return true;
    for (char d = '1'; d <= '8'; ++d)
        if (ends(std::string("E0") + d + "\r")) return true;
    return false;
}

std::string enc(long v) {
    return AcquisitionUnit::encodeCount(v);
}

const std::vector<std::string> configuration = {"A1", "16", "12",   "2101011", "+1",
                                                "+1", "X0", "3",    "X1",      "8",
                                                "D1", "O0", "2048", "O1",      "4095"};

class AcquisitionUnitTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        unit = std::make_shared<AcquisitionUnit>();
        platform::comm::attachSimulator(2, unit);
        open(2);
    }
    void TearDown() override {
        com_.reset();
        PlatformTest::TearDown();
    }
    void open(int port) {
        com_ = std::make_unique<MSComm>();
        com_->setCommPort(port);
        com_->OnComm = [this] {
            pieces.push_back(com_->Input());
            in += pieces.back();
        };
        com_->setPortOpen(true);
    }
    // One command and what comes back, up to a terminator or `limit`.
    std::string exchange(const std::string& command, double limit = 2.0) {
        in.clear();
        pieces.clear();
        com_->setOutput(command + "\r");
        pumpUntil([this] { return complete(in); }, limit);
        return in;
    }

    std::shared_ptr<AcquisitionUnit> unit;
    std::unique_ptr<MSComm> com_;
    std::string in;
    std::vector<std::string> pieces;
};

} // namespace

TEST_F(AcquisitionUnitTest, AnswersItsCommandsOnItsOwnPort) {
    struct Step {
        const char* command;
        std::string reply;
    } steps[] = {
        {"q", "OK\r"},          {"a", "1\r0\r32\r20000\r0000000\r0\r0\r0\r0\r0\r0\rOK\r"},
        {"I", enc(0) + "OK\r"}, {"x", "E02\r"},
        {"A", "E02\r"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(exchange(s.command), s.reply) << s.command;
    EXPECT_EQ(unit->lines(), (std::vector<std::string>{"q", "a", "I", "x", "A"}));
    EXPECT_EQ(unit->readings(), 1);
}

TEST_F(AcquisitionUnitTest, ReadingsFollowTheModeDigits) {
    struct Case {
        const char* mode;
        long a, b;
        std::string sample;
    } cases[] = {
        {"0000000", 5, -1, enc(5)},
        {"0000001", 5, -1, enc(-1)},
        {"0000010", 5, -1, enc(5) + enc(-1)},
        {"0000011", 5, -1, enc(-1) + enc(5)},
        {"0000000", 100000, 0, std::string("\x20\x0d\x06", 3)},
        {"0000000", -32768, 0, std::string("\0\0\2", 3)},
        {"0000000", 32767, 0, std::string("\x7f\x7f\1", 3)},
    };
    for (const auto& c : cases) {
        unit->settings().mode = c.mode;
        unit->setSample(c.a, c.b);
        EXPECT_EQ(exchange("I"), c.sample + "OK\r") << c.mode << " " << c.a;
    }
    unit->settings().mode = "0000000";
    unit->setSampleSource([](int n) { return std::pair<long, long>{10 * n, 0}; });
    EXPECT_EQ(exchange("I"), enc(70) + "OK\r"); // the eighth reading
}

TEST_F(AcquisitionUnitTest, ConfigurationSequenceChangesTheSettings) {
    for (const auto& line : configuration)
        EXPECT_EQ(exchange(line), "OK\r") << line;
    EXPECT_EQ(exchange("a"), "1\r0\r16\r12\r2101011\r0\r0\r2048\r4095\r3\r8\rOK\r");
    EXPECT_EQ(unit->settings().channelCommand, "D1");

    // A value that does not fit is refused; the sequence goes on.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"A1", "OK\r"},    {"0", "E02\r"}, {"12", "OK\r"},  {"21010", "E02\r"},
        {"+2", "E02\r"},   {"+1", "OK\r"}, {"X0", "OK\r"},  {"3", "OK\r"},
        {"X1", "OK\r"},    {"8", "OK\r"},  {"D2", "E02\r"}, {"O0", "OK\r"},
        {"4096", "E02\r"}, {"O1", "OK\r"}, {"0", "OK\r"},   {"q", "OK\r"}};
    for (const auto& [line, reply] : bad)
        EXPECT_EQ(exchange(line), reply) << line;
    EXPECT_EQ(unit->settings().integrationCount, 16);
    EXPECT_EQ(unit->settings().mode, "2101011");
    EXPECT_EQ(unit->settings().dcOutI, 2048);
    EXPECT_EQ(unit->settings().dcOutII, 0);
}

TEST_F(AcquisitionUnitTest, FaultsAndTiming) {
    const std::string settings = unit->settingsReply();
    // Latency: the first byte arrives this long after the CR.
    unit->setLatency(0.02);
    double t0 = now();
    EXPECT_EQ(exchange("q"), "OK\r");
    EXPECT_NEAR(now() - t0, 0.02, 1e-9);

    // An error code in place of the reply, once.
    unit->addFault("a", UnitFault::answer("E03\r").count(1));
    EXPECT_EQ(exchange("a"), "E03\r");
    EXPECT_EQ(exchange("a"), settings);

    // A mute reply, a cut one, a late one, one in two pieces.
    unit->addFault("a", UnitFault::mute().count(1));
    EXPECT_EQ(exchange("a", 1.0), "");
    unit->addFault("a", UnitFault::cut(7).count(1));
    EXPECT_EQ(exchange("a", 1.0), settings.substr(0, 7));
    auto late = UnitFault::late(0.3).count(1);
    unit->addFault("I", late);
    t0 = now();
    EXPECT_EQ(exchange("I"), enc(0) + "OK\r");
    EXPECT_NEAR(now() - t0, 0.32, 1e-9);
    UnitFault split;
    split.splitAt = 5;
    split.splitGap = 0.1;
    unit->addFault("a", split.count(1));
    EXPECT_EQ(exchange("a"), settings);
    EXPECT_EQ(pieces, (std::vector<std::string>{settings.substr(0, 5), settings.substr(5)}));

    // At 9600 baud the bytes come one by one.
    unit->setByteTime(0.001);
    t0 = now();
    EXPECT_EQ(exchange("a"), settings);
    EXPECT_NEAR(now() - t0, 0.02 + 0.001 * static_cast<double>(settings.size() - 1), 1e-9);
    EXPECT_EQ(pieces.size(), settings.size());
}

TEST_F(AcquisitionUnitTest, NotConnectedIsSilentOnItsOwnPort) {
    unit->setConnected(false);
    for (const char* c : {"q", "a", "I"})
        EXPECT_EQ(exchange(c, 1.0), "") << c;
    EXPECT_EQ(unit->lines(), (std::vector<std::string>{"q", "a", "I"}));
    unit->setConnected(true);
    EXPECT_EQ(exchange("q"), "OK\r");
}

TEST_F(AcquisitionUnitTest, BehindTheMonochromator) {
    com_.reset();
    auto mono = std::make_shared<sim::Monochromator>();
    platform::comm::attachSimulator(1, mono);
    open(1);
    mono->setChainedUnit(unit);
    unit->setLatency(0.01);

    double t0 = now();
    EXPECT_EQ(exchange("a"), unit->settingsReply());
    EXPECT_NEAR(now() - t0, mono->latency() + 0.01, 1e-9);
    for (const auto& line : configuration)
        EXPECT_EQ(exchange(line), "OK\r") << line;
    EXPECT_EQ(unit->settings().mode, "2101011");
    unit->setSample(7, -7);
    EXPECT_EQ(exchange("I"), enc(-7) + enc(7) + "OK\r"); // ratio, B first
    EXPECT_EQ(exchange("g"), "1\rOK\r");                 // the monochromator's own

    std::vector<std::string> expected = {"a"};
    expected.insert(expected.end(), configuration.begin(), configuration.end());
    expected.push_back("I");
    EXPECT_EQ(unit->lines(), expected);

    // A unit switched off: the monochromator answers for it.
    unit->setConnected(false);
    for (const char* c : {"a", "I"})
        EXPECT_EQ(exchange(c), "E08\r") << c;

    // The line-level answer serves the function form of the hook too.
    unit->setConnected(true);
    unit->settings().mode = "0000000";
    mono->setChainedUnit([u = unit](const std::string& line) { return u->answer(line); });
    EXPECT_EQ(exchange("a"), unit->settingsReply());
    EXPECT_EQ(exchange("I"), enc(7) + "OK\r");
    unit->addFault("a", UnitFault::answer("E07\r"));
    EXPECT_EQ(exchange("a"), "E07\r");
}

TEST_F(AcquisitionUnitTest, ReadingKnobsShapeWhatTheProgramGets) {
    // At 9600 baud, so that a reply test that fires early shows.
    unit->setByteTime(0.001);
    const std::string crNul = std::string("\r\0\0", 3);
    const std::string nCr = std::string("N\r\1", 3);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string gets;                // up to the reply test, or all of it after 2 s
        std::vector<std::string> pieces; // when it matters how it came
    } cases[] = {
        {"error code", [&] { unit->addFault("I", UnitFault::answer("E02\r")); }, "E02\r", {}},
        {"sample holding CR and NUL",
         [&] { unit->setSample(AcquisitionUnit::countOf(crNul)); },
         crNul + "OK\r",
         {}},
        // The reply test sees "N" CR after two bytes and stops there.
        {"sample ending N CR after two",
         [&] { unit->setSample(AcquisitionUnit::countOf(nCr)); },
         "N\r",
         {}},
        {"cut reply", [&] { unit->addFault("I", UnitFault::cut(2)); }, enc(300).substr(0, 2), {}},
        {"silence", [&] { unit->addFault("I", UnitFault::mute()); }, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit->clearFaults();
        unit->setSample(300);
        c.arrange();
        EXPECT_EQ(exchange("I"), c.gets);
        pump(1.0); // what is still on its way
    }

    // Split at any byte of a ratio reading: the program gets it whole, in two pieces.
    unit->setByteTime(0.0);
    unit->settings().mode = "0000010";
    unit->setSample(5, -1);
    const std::string whole = enc(5) + enc(-1) + "OK\r";
    for (std::size_t at = 1; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        unit->clearFaults();
        unit->addFault("I", UnitFault::split(at, 0.2));
        EXPECT_EQ(exchange("I"), whole);
        EXPECT_EQ(pieces, (std::vector<std::string>{whole.substr(0, at), whole.substr(at)}));
    }
    EXPECT_EQ(AcquisitionUnit::encodeCount(AcquisitionUnit::countOf(nCr)), nCr);
}

TEST_F(AcquisitionUnitTest, ConfigurationPassesTheMonochromatorWithoutTouchingTheDualExit) {
    com_.reset();
    auto mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3, false, true));
    platform::comm::attachSimulator(1, mono);
    open(1);
    mono->setChainedUnit(unit);
    // The unit's channel command is the dual exit's on/off command of the
    // monochromator: inside the configuration it is the unit's.
    const struct {
        const char* channel;
        bool exitOn;
    } cases[] = {{"D0", true}, {"D1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        mono->state().dualExitEnabled = c.exitOn;
        std::vector<std::string> lines = configuration;
        lines[10] = c.channel;
        for (const auto& line : lines)
            EXPECT_EQ(exchange(line), "OK\r") << line;
        EXPECT_EQ(unit->settings().channelCommand, c.channel);
        EXPECT_EQ(mono->state().dualExitEnabled, c.exitOn);
        EXPECT_EQ(exchange("d"), c.exitOn ? "1\rOK\r" : "0\rOK\r");
    }
    // Outside it, the same line is the monochromator's.
    EXPECT_EQ(exchange("D1"), "OK\r");
    EXPECT_TRUE(mono->state().dualExitEnabled);
    EXPECT_EQ(unit->settings().channelCommand, "D1");
    EXPECT_EQ(unit->lines().size(), 2 * configuration.size());
}
