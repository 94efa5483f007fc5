// The simulated monochromator, driven through a real MSComm: on the virtual
// clock in process, and over a pseudo-terminal through the termios back end.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"
#include "sim/Monochromator.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::VbError;
using platform::comm::MSComm;
using sim::Fault;
using sim::Monochromator;
using sim::MonochromatorConfig;
using sim::parameterStore;
using sim::standardMonochromator;

namespace {

// The explicit length is needed: the text starts with a NUL, and without the 4 the string would be
// built empty.
const std::string EndMark("\0OK\r", 4);

// The reply test of the program's link: the text ends in a terminator.
bool complete(const std::string& s) {
    auto ends = [&](const std::string& t) {
        // The size is compared first, because the unsigned subtraction would wrap round for a text
        // shorter than the terminator.
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    // The end mark of a motion also finishes with OK and CR, so a finished motion stream passes
    // this test just like a plain reply.
    if (ends("OK\r") || ends("N\r")) return true;
    // Covers the error replies E01 to E08.
    for (char d = '1'; d <= '8'; ++d)
        if (ends(std::string("E0") + d + "\r")) return true;
    return false;
}

// Stricter than complete(): the NUL must be there, which tells the end of a motion from an
// ordinary OK.
bool endsWithEndMark(const std::string& s) {
    return s.size() >= 4 && s.compare(s.size() - 4, 4, EndMark) == 0;
}

// A MotionStream taken apart the way the program decodes it.
struct Decoded {
    // The sum is signed, forward positive. forward and backward count reports, not steps, and add
    // up to reports.
    long long steps = 0;
    int reports = 0;
    int forward = 0, backward = 0;
    bool endMark = false;
};
// Each byte before the NUL is one report: 1 to 64 are steps forward, larger values are 64 plus the
// steps backward. So 52 adds 52, and 116 adds 64 - 116 = -52.
Decoded decode(const std::string& s) {
    Decoded d;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the cast, a byte above 127 could turn negative where char is signed and be
        // counted as forward.
        const int c = static_cast<unsigned char>(s[i]);
        // Zero is no step count, so it ends the reports. Decoding must stop here, or the letters
        // of OK would count as backward steps. endMark becomes true only if nothing follows the
        // mark.
        if (c == 0) {
            d.endMark = s.substr(i) == EndMark;
            break;
        }
        ++d.reports;
        if (c <= 64) {
            d.steps += c;
            ++d.forward;
        } else {
            d.steps += 64 - c;
            ++d.backward;
        }
    }
    return d;
}

// Monochromator on COM1 of a fresh program folder, with the port open.
class MonochromatorTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        connect(standardMonochromator());
    }
    void TearDown() override {
        com_.reset();
        PlatformTest::TearDown();
    }

    // Replaces both instrument and port, so a test can start again with another configuration.
    // Faults, latency and trace belong to the old instrument and go with it, so they must be set
    // after this call. The port keeps its default line settings.
    void connect(MonochromatorConfig config) {
        com_.reset();
        sim_ = std::make_shared<Monochromator>(std::move(config));
        platform::comm::attachSimulator(1, sim_);
        com_ = std::make_unique<MSComm>();
        com_->setCommPort(1);
        com_->OnComm = [this] {
            pieces_.push_back(com_->Input());
            in_ += pieces_.back();
        };
        com_->setPortOpen(true);
    }

    // One command and what comes back, up to a reply terminator or `limit`.
    std::string exchange(const std::string& command, double limit = 2.0) {
        in_.clear();
        pieces_.clear();
        com_->setOutput(command + "\r");
        // Returns as soon as the reply is complete, so now() afterwards is the time of its last
        // byte, which the timing checks use. Without a terminator it runs to `limit` and hands
        // back whatever came, which is the empty string for silence.
        pumpUntil([this] { return complete(in_); }, limit);
        return in_;
    }
    // Several commands, each with its own wait; the replies in order.
    std::vector<std::string> exchangeAll(const std::vector<std::string>& commands) {
        std::vector<std::string> out;
        for (const auto& c : commands)
            out.push_back(exchange(c));
        return out;
    }

    std::shared_ptr<Monochromator> sim_;
    std::unique_ptr<MSComm> com_;
    std::string in_;
    std::vector<std::string> pieces_;
};

} // namespace

TEST_F(MonochromatorTest, IdentificationAnswersModelAndExitType) {
    EXPECT_EQ(exchange("?"), "CDX 0750\r0\rOK\r");

    // The third argument fits the motorised exit, which turns the second line of the
    // identification from 0 to 1.
    connect(standardMonochromator(3, false, true));
    EXPECT_EQ(exchange("?"), "CDX 0750\r1\rOK\r");

    // The short form of an instrument that gives no model, and an "ask again" once.
    sim_->addFault("?", Fault::answer("OK\r"));
    EXPECT_EQ(exchange("?"), "OK\r");
    // A fault without a count stays until it is cleared; with count(1) only the next matching
    // command is affected.
    sim_->clearFaults();
    sim_->addFault("?", Fault::answer("E02\r").count(1));
    EXPECT_EQ(exchange("?"), "E02\r");
    EXPECT_EQ(exchange("?"), "CDX 0750\r1\rOK\r");
}

// Q opens the read sequence and E closes it. L, T01 and the other store queries answer E02 outside
// it, while g, b, v, d, c and t need no sequence.
TEST_F(MonochromatorTest, ReadSequenceGivesTheInstrumentsDescription) {
    // With two gratings fitted, T03 and p38 have nothing to report and answer N. A T reply lists
    // zero step, raw emendation, lines per mm and blaze wavelength: for grating 2 that is 12000,
    // 3333333, 600 and 1000.
    connect(standardMonochromator(2));
    struct Step {
        const char* command;
        const char* reply;
    } steps[] = {
        {"L", "E02\r"}, // a query of the read sequence outside it
        {"Q", "OK\r"},
        {"L", "1234\r2\r36000\r0\rOK\r"},
        {"T01", "0\r1666667\r1200\r500\rOK\r"},
        {"T02", "12000\r3333333\r600\r1000\rOK\r"},
        {"T03", "N\r"}, // absent grating
        {"T11", "N\r"}, // another grating group
        {"P", "0\r1746\r12863\r0\r1746\rOK\r"},
        {"A", "3687\r13746\rOK\r"},
        {"W", "350\rOK\r"},
        {"F", "2\r5\r0\r3200\rOK\r"}, // no wheel
        {"p18", "6\r1107\r1\r1872\r2\r3066\r3\r3687\r4\r4130\r5\r36010\r6\rOK\r"},
        {"p38", "N\r"},
        {"E", "OK\r"},
        {"T01", "E02\r"},
        {"g", "1\rOK\r"},
        {"b", "1746\rOK\r"},
        {"v", "255\rOK\r"},
        {"d", "0\rOK\r"},
        {"c", "0\rOK\r"},
        {"t", "N\r"}, // no motorised exit
        {"xyz", "E01\r"},
        {"42", "E01\r"}, // a value line that no command expects
    };
    for (const auto& s : steps)
        EXPECT_EQ(exchange(s.command), s.reply) << s.command;
}

TEST_F(MonochromatorTest, QueryReportsMissingParametersAndNeededReset) {
    // A refused Q must not open the sequence, which the L after it shows.
    sim_->state().parameters = sim::ParameterState::Missing;
    EXPECT_EQ(exchange("Q"), "E03\r");
    EXPECT_EQ(exchange("L"), "E02\r"); // no read sequence was opened

    // Asking again does not clear this state. The write sequence does, even though f0 itself
    // answers N on an instrument without a wheel. The E01 sent there is the command that closes
    // the sequence, not the error of the same spelling.
    sim_->state().parameters = sim::ParameterState::NeedReset;
    EXPECT_EQ(exchange("Q"), "E06\r");
    EXPECT_EQ(exchange("Q"), "E06\r");
    // The program's recovery: a write sequence switching the wheel off.
    EXPECT_EQ(exchangeAll({"S", "f0", "E01", "Q"}),
              (std::vector<std::string>{"OK\r", "N\r", "OK\r", "OK\r"}));
}

TEST_F(MonochromatorTest, MoveStreamsReportsSummingToTheDistanceAtTheSpeedsRate) {
    // The rates fit 100 + 20 × speed steps per second, and a report goes out every 10 ms. At speed
    // 255 that is 5200 steps/s or 52 steps per report, so 7254 steps take 139.5, rounded up to 140
    // reports, or 1.40 s. The 0.005 is the latency before the stream starts.
    struct Case {
        int speed, from, to;
        double seconds; // from the last byte of the command to the end mark
    } cases[] = {
        {255, 1746, 9000, 0.005 + 1.40}, // 7254 steps at 5200 steps/s: 140 reports
        {100, 9000, 8000, 0.005 + 0.48}, // 1000 steps at 2100 steps/s: 48 reports
        {10, 8000, 8100, 0.005 + 0.34},  // 100 steps at 300 steps/s
        {0, 36000, 35900, 0.005 + 1.00}, // the slowest drive: one step per report
        {255, 500, 500, 0.005},          // already there: the end mark alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " " << c.from << "->" << c.to);
        ASSERT_EQ(exchange("V" + std::to_string(c.speed)), "OK\r");
        // Setting the position directly saves a real move to the starting point. The trace is
        // cleared so that sent() below holds this motion alone.
        sim_->state().position = c.from;
        sim_->clearTrace();
        const double t0 = now();
        const std::string stream = exchange("B" + std::to_string(c.to), 10.0);
        EXPECT_NEAR(now() - t0, c.seconds, 1e-6);
        const Decoded d = decode(stream);
        EXPECT_TRUE(d.endMark);
        EXPECT_TRUE(endsWithEndMark(stream));
        // The sum carries its sign: from 9000 to 8000 the reports must add up to -1000.
        EXPECT_EQ(d.steps, c.to - c.from);
        EXPECT_TRUE(d.forward == 0 || d.backward == 0) << "a motion goes one way";
        // Reports keep coming well inside the program's 1 s of silence.
        const auto& sent = sim_->sent();
        // A move to the present position sends the end mark alone, and then there is no gap to
        // check.
        for (std::size_t i = 1; i < sent.size(); ++i)
            EXPECT_LE(sent[i].at - sent[i - 1].at, Monochromator::reportPeriod + 1e-9);
        // The position read back must agree with the target, so the reports and the instrument's
        // own count cannot drift apart.
        EXPECT_EQ(exchange("b"), std::to_string(c.to) + "\rOK\r");
    }
    // Positions run from 0 to 36000; one step beyond either end is refused.
    EXPECT_EQ(exchange("B36001"), "E02\r");
    EXPECT_EQ(exchange("B-1"), "E02\r");
}

TEST_F(MonochromatorTest, StopMidMotionEndsTheStreamWithTheEndMark) {
    // At 300 steps/s a report covers 3 steps, so 60 reports are about 180 steps and the stop comes
    // long before 30000 is reached.
    ASSERT_EQ(exchange("V10"), "OK\r");
    const int start = sim_->state().position;
    // As the program does: the stop goes out from inside a receive event.
    bool stopped = false;
    com_->OnComm = [&] {
        in_ += com_->Input();
        // The flag is set before the write, so that later receive events do not send a second
        // stop.
        if (!stopped && in_.size() >= 60) {
            stopped = true;
            com_->setOutput("*\r");
        }
    };
    in_.clear();
    com_->setOutput("B30000\r");
    // Waiting for ten reports makes sure the turret is under way before the query goes out.
    ASSERT_TRUE(pumpUntil([this] { return in_.size() >= 10; }, 5.0));
    // While the turret moves, the instrument hears nothing but "*".
    com_->setOutput("b\r");
    ASSERT_TRUE(pumpUntil([this] { return complete(in_); }, 5.0));
    EXPECT_TRUE(stopped);
    const Decoded d = decode(in_);
    EXPECT_TRUE(d.endMark);
    EXPECT_TRUE(endsWithEndMark(in_));
    // The stop leaves only once 60 bytes are in, so there can be no fewer reports than that.
    EXPECT_GE(d.reports, 60);
    EXPECT_LT(d.steps, 30000 - start);
    const std::string stream = in_;
    // Long enough for a late answer to the ignored b to show up.
    pump(3.0);
    EXPECT_EQ(in_, stream) << "nothing follows the end mark";

    in_.clear();
    // A broken-off motion still reports exactly what it travelled: start plus the decoded steps is
    // the position read back.
    EXPECT_EQ(exchange("b"), std::to_string(start + d.steps) + "\rOK\r");
    // A stop with nothing moving is never answered.
    EXPECT_EQ(exchange("*", 2.0), "");
}

TEST_F(MonochromatorTest, GratingChangeAndReanchoring) {
    // Refers into the present instrument's state, so it must not be used after connect() below
    // replaces that instrument. Gratings are numbered from 1 in commands, so g[1] is grating 2.
    const auto& g = sim_->state().gratings;
    const int start = sim_->state().position;
    in_.clear();
    // Sent directly and not through exchange(), because another command has to be slipped in
    // before the motion ends.
    com_->setOutput("G2\r");
    ASSERT_TRUE(pumpUntil([this] { return in_.size() >= 5; }));
    com_->setOutput("g\r"); // unheard: the turret is moving
    ASSERT_TRUE(pumpUntil([this] { return complete(in_); }, 10.0));
    pump(1.0);
    EXPECT_TRUE(endsWithEndMark(in_)) << "nothing answers a command sent during the motion";
    const Decoded d = decode(in_);
    EXPECT_TRUE(d.endMark);
    // A grating change streams reports like a move; its target is the switching step of the new
    // grating.
    EXPECT_EQ(d.steps, g[1].switchStep - start);
    EXPECT_EQ(exchange("g"), "2\rOK\r");
    EXPECT_EQ(exchange("b"), std::to_string(g[1].switchStep) + "\rOK\r");

    // "H" travels to the zero order of grating 1 and ends with "OK" alone.
    const double t0 = now();
    // Homing sends no reports, so its length shows only in the time: latency, the travel back from
    // grating 2's switching step at speed 255, and the homing itself. It ends at position 0 with
    // grating 1 in place.
    EXPECT_EQ(exchange("H", 10.0), "OK\r");
    EXPECT_NEAR(now() - t0,
                0.005 + Monochromator::motionSeconds(g[1].switchStep, 255) +
                    Monochromator::homingSeconds,
                1e-6);
    EXPECT_EQ(exchange("g"), "1\rOK\r");
    EXPECT_EQ(exchange("b"), "0\rOK\r");

    connect(standardMonochromator(2));
    // The refused change leaves grating 1 in place.
    EXPECT_EQ(exchange("G3"), "N\r");
    EXPECT_EQ(exchange("g"), "1\rOK\r");
}

TEST_F(MonochromatorTest, ExitMirrorTurnsAndSwitchesByItself) {
    // Without the motorised exit the mirror commands find no such item.
    for (const char* c : {"D1", "C1", "w0", "t"})
        EXPECT_EQ(exchange(c), "N\r") << c;

    connect(standardMonochromator(3, false, true));
    EXPECT_EQ(exchange("d"), "1\rOK\r");
    EXPECT_EQ(exchange("t"), "0\rOK\r");
    double t0 = now();
    EXPECT_EQ(exchange("w1"), "OK\r");
    // The OK comes only when the mirror has finished turning. If it already stands at the exit
    // asked for, only the latency passes.
    EXPECT_NEAR(now() - t0, 0.005 + Monochromator::mirrorTurnSeconds, 1e-6);
    EXPECT_EQ(exchange("t"), "1\rOK\r");
    t0 = now();
    EXPECT_EQ(exchange("w1"), "OK\r"); // already there
    EXPECT_NEAR(now() - t0, 0.005, 1e-6);

    // Automatic switching: exit 1 from grating 1's switching step (1000 nm) on.
    EXPECT_EQ(exchange("C1"), "OK\r");
    EXPECT_EQ(exchange("c"), "1\rOK\r");
    // The two targets lie on either side of the switching step, so the mirror goes to exit 0 and
    // then to exit 1 without any w command.
    exchange("B500", 10.0);
    EXPECT_EQ(exchange("t"), "0\rOK\r");
    exchange("B5000", 10.0);
    EXPECT_EQ(exchange("t"), "1\rOK\r");

    EXPECT_EQ(exchange("D0"), "OK\r");
    EXPECT_EQ(exchange("d"), "0\rOK\r");
    EXPECT_EQ(exchange("w0"), "N\r") << "a disabled mirror does not turn";
}

TEST_F(MonochromatorTest, WriteSequencesAreReadBack) {
    // Values go one to a line and each line gets its own OK. Z01 and C03 change a single value and
    // leave the other three of that grating alone. l1 and ~1234 work without S and E01. The
    // positions given after F3,10,1600 are stored but not part of the reply to F.
    struct Case {
        std::vector<std::string> writes;
        const char* query; // inside a read sequence unless it is "?"
        const char* reply;
    } cases[] = {
        {{"S", "T02", "12500", "3000000", "1200", "750", "E01"},
         "T02",
         "12500\r3000000\r1200\r750\rOK\r"},
        {{"S", "Z01", "-20", "E01"}, "T01", "-20\r1666667\r1200\r500\rOK\r"},
        {{"S", "C03", "6600000", "E01"}, "T03", "24000\r6600000\r300\r2000\rOK\r"},
        {{"l1", "100", "12100", "24100", "5000"}, "P", "1\r100\r12100\r24100\r5000\rOK\r"},
        {{"S", "N4321", "2", "9600", "E01"}, "L", "4321\r2\r9600\r0\rOK\r"},
        {{"S", "N4321", "2", "9600", "E01"}, "T03", "N\r"},
        {{"S", "F3", "10", "1600", "0", "533", "1066", "E01"}, "F", "0\r3\r10\r1600\rOK\r"},
        {{"S", "f1", "E01"}, "F", "1\r5\r0\r3200\rOK\r"},
        {{"S", "p13", "500", "1", "900", "2", "36010", "3", "E01"},
         "p18",
         "3\r500\r1\r900\r2\r36010\r3\rOK\r"},
        {{"S", "A5000", "15000", "27000", "E01"}, "A", "5000\r15000\r27000\rOK\r"},
        {{"S", "W1200", "E01"}, "W", "1200\rOK\r"},
        {{"~1234", "1"}, "?", "CDX 1234\r1\rOK\r"},
    };
    for (const auto& c : cases) {
        // Most rows begin with S, so the second line tells the cases apart better.
        SCOPED_TRACE(c.writes[1]);
        MonochromatorConfig config = standardMonochromator(3, true, false);
        // The wheel is fitted but off, so that f1 has something to change: the first value of F
        // goes from 0 to 1.
        config.filterWheelOn = false;
        connect(config);
        for (const auto& w : c.writes)
            EXPECT_EQ(exchange(w), "OK\r") << w;
        // The identification is asked outside a read sequence; the other queries need Q first. The
        // closing E is answered with OK in both cases.
        if (std::string(c.query) != "?") {
            ASSERT_EQ(exchange("Q"), "OK\r");
        }
        EXPECT_EQ(exchange(c.query), c.reply);
        EXPECT_EQ(exchange("E"), "OK\r");
    }
    // Parameter writes outside a write sequence are refused and change nothing.
    EXPECT_EQ(exchange("W99"), "E02\r");
    EXPECT_EQ(sim_->state().mirrorAnchor, 350);
}

TEST_F(MonochromatorTest, SplitReplyArrivesInTwoReceiveEvents) {
    // The reply "1746\rOK\r" breaks after three characters: "174" comes after the latency and the
    // rest 0.2 s later. The first piece has no terminator, so exchange() goes on waiting.
    sim_->addFault("b", Fault::split(3, 0.2));
    const double t0 = now();
    EXPECT_EQ(exchange("b"), "1746\rOK\r");
    ASSERT_EQ(pieces_.size(), 2u);
    EXPECT_EQ(pieces_[0], "174");
    EXPECT_FALSE(complete(pieces_[0]));
    EXPECT_NEAR(now() - t0, 0.005 + 0.2, 1e-6);
}

TEST_F(MonochromatorTest, FaultsChangeWhatArrivesAndWhen) {
    // The empty key matches whatever is sent. The key "E\r" includes the CR so that it hits E
    // alone and leaves E01 working. The literal after \x7f is split because the hex escape would
    // otherwise swallow the digit 1 that follows.
    struct Case {
        const char* key;
        Fault fault;
        double latency;
        std::vector<std::string> commands;
        std::vector<std::string> replies;
    } cases[] = {
        {"", {}, 0.3, {"g"}, {"1\rOK\r"}},
        {"g",
         Fault::stray("\x7f"),
         0.005,
         {"g", "v"},
         {"\x7f"
          "1\rOK\r",
          "255\rOK\r"}},
        {"g", Fault::late(1.0), 0.005, {"g"}, {"1\rOK\r"}},
        {"", Fault::silence(), 0.005, {"?", "g"}, {"", ""}},
        {"T01",
         Fault::silence(),
         0.005,
         {"Q", "T01", "L"},
         {"OK\r", "", "1234\r3\r36000\r0\rOK\r"}},
        {"v", Fault::answer("E05\r").count(1), 0.005, {"v", "v"}, {"E05\r", "255\rOK\r"}},
        // A refused command is not carried out.
        {"V", Fault::answer("E01\r"), 0.005, {"V100", "v"}, {"E01\r", "255\rOK\r"}},
        {"E\r", Fault::answer("E04\r"), 0.005, {"E", "E01"}, {"E04\r", "OK\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key '" << c.key << "' " << c.commands[0]);
        connect(standardMonochromator());
        sim_->setLatency(c.latency);
        sim_->addFault(c.key, c.fault);
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            const double t0 = now();
            EXPECT_EQ(exchange(c.commands[i]), c.replies[i]) << c.commands[i];
            // Only the first command is timed, since a later one may be free of the fault. A
            // silent one is left out because its wait runs to the limit and says nothing about the
            // latency.
            if (!c.replies[i].empty() && i == 0) {
                EXPECT_NEAR(now() - t0, c.latency + c.fault.extraLatency, 1e-6);
            }
        }
    }
}

TEST_F(MonochromatorTest, MotionReportsThatPauseOrStop) {
    const int start = sim_->state().position;
    // Reports that stop: no end mark, the turret stays where they left it.
    sim_->addFault("B", Fault::reportsStop(5).count(1));
    // exchange() is no use here, since no terminator will come. Five reports of 52 steps are 260,
    // so the turret stops at 1746 + 260 = 2006.
    com_->setOutput("B9000\r");
    pump(3.0);
    Decoded d = decode(in_);
    EXPECT_EQ(d.reports, 5);
    EXPECT_FALSE(d.endMark);
    EXPECT_EQ(exchange("b"), std::to_string(start + 5 * 52) + "\rOK\r");

    // A pause of 1.5 s in the middle of the stream, which still ends normally.
    sim_->addFault("B", Fault::reportsPause(3, 1.5).count(1));
    sim_->clearTrace();
    d = decode(exchange("B8000", 10.0));
    EXPECT_TRUE(d.endMark);
    // The second motion starts from where the first one broke off, 2006, and so covers 5994 steps.
    EXPECT_EQ(d.steps, 8000 - (start + 5 * 52));
    const auto& sent = sim_->sent();
    ASSERT_GT(sent.size(), 4u);
    // With the trace cleared, sent[2] is the third report. The pause comes on top of the normal
    // period, so the next report follows after 1.51 s.
    EXPECT_NEAR(sent[3].at - sent[2].at, Monochromator::reportPeriod + 1.5, 1e-9);
}

TEST_F(MonochromatorTest, ChainedUnitGetsItsLinesAndNothingElse) {
    connect(standardMonochromator(3, false, true));
    // These lines are meant for the chained unit, though some look like the monochromator's own
    // commands: A1, D0 and the bare numbers must all be passed on, not acted on.
    const std::vector<std::string> configuration = {"A1", "32", "20000", "0000000", "+1",
                                                    "+1", "X0", "0",     "X1",      "0",
                                                    "D0", "O0", "0",     "O1",      "0"};
    // Nothing behind the monochromator: the unit is not connected.
    EXPECT_EQ(exchange("a"), "E08\r");
    EXPECT_EQ(exchange("I"), "E08\r");
    for (const auto& line : configuration)
        EXPECT_EQ(exchange(line), "E08\r") << line;
    EXPECT_EQ(exchange("d"), "1\rOK\r") << "the unit's D0 must not disable the dual exit";

    std::vector<std::string> got;
    // The unit gets each line without its CR and returns the complete reply, terminator included.
    sim_->setChainedUnit([&got](const std::string& line) -> std::optional<std::string> {
        got.push_back(line);
        // The length is given because the reply contains NULs, at which a plain literal would end.
        if (line == "I") return std::string("\x05\0\0", 3) + "OK\r";
        return std::string("OK\r");
    });
    for (const auto& line : configuration)
        EXPECT_EQ(exchange(line), "OK\r") << line;
    EXPECT_EQ(exchange("I"), std::string("\x05\0\0", 3) + "OK\r");
    EXPECT_EQ(exchange("g"), "1\rOK\r");
    std::vector<std::string> expected = configuration;
    expected.push_back("I");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(exchange("d"), "1\rOK\r");
}

TEST_F(MonochromatorTest, WireTraceKeepsEveryByteAndLine) {
    // Opens the read sequence that T01 needs. The trace is cleared afterwards, so Q does not
    // appear in it.
    ASSERT_EQ(exchange("Q"), "OK\r");
    sim_->clearTrace();
    // A command that arrives in pieces is one command.
    in_.clear();
    com_->setOutput("T0");
    pump(0.5);
    EXPECT_EQ(in_, "");
    com_->setOutput("1\r");
    pumpUntil([this] { return complete(in_); });
    EXPECT_EQ(in_, "0\r1666667\r1200\r500\rOK\r");
    exchange("b");
    // wire() holds the received bytes with their CRs, lines() the commands without them, and
    // replies() everything sent back, joined in order.
    EXPECT_EQ(sim_->wire(), "T01\rb\r");
    EXPECT_EQ(sim_->lines(), (std::vector<std::string>{"T01", "b"}));
    EXPECT_EQ(sim_->replies(), "0\r1666667\r1200\r500\rOK\r1746\rOK\r");
}

TEST_F(MonochromatorTest, ClosedPortRefusesWritesWithError8018) {
    // Fails if the call raises nothing, so a write that is quietly dropped does not pass.
    const auto expect8018 = [](auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), platform::vberr::PortNotOpen);
        }
    };
    // Covers a port that was never opened, next to one that was opened and then closed. Reading a
    // closed port is refused like writing to it.
    MSComm never;
    expect8018([&] { never.setOutput("?\r"); });
    com_->setPortOpen(false);
    expect8018([&] { com_->setOutput("?\r"); });
    expect8018([&] { com_->Input(); });
    com_->setPortOpen(false); // closing a closed port does nothing
    // Reopening needs no new setup: the port number, the handler and the attached instrument still
    // serve.
    com_->setPortOpen(true);
    EXPECT_EQ(exchange("g"), "1\rOK\r");
}

// The same instrument behind a pseudo-terminal, reached through Ports.ini and
// the termios back end.
class MonochromatorPtyTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        sim_ = std::make_shared<Monochromator>();
        server_ = std::make_unique<sim::PtyServer>(sim_);
        server_->start();
        // Written after start() because COM3 names the slave path. COM4 points to a device that
        // does not exist and COM5 to an ordinary file, both for the failing opens.
        writeFile("Ports.ini", "[Ports]\nCOM3=" + server_->slavePath() +
                                   "\nCOM4=/nonexistent/ttyX\nCOM5=" + path("plain.txt") + "\n");
        writeFile("plain.txt", "not a tty");
    }
    void TearDown() override {
        server_.reset();
        PlatformTest::TearDown();
    }
    // Returns the number of the error raised while choosing or opening the port, or 0 if it
    // opened.
    static int openError(MSComm& com, int port) {
        try {
            com.setCommPort(port);
            com.setPortOpen(true);
        } catch (const VbError& e) {
            return e.Number();
        }
        return 0;
    }

    std::shared_ptr<Monochromator> sim_;
    std::unique_ptr<sim::PtyServer> server_;
};

TEST_F(MonochromatorPtyTest, IdentificationAndMoveOnTheRealClock) {
    // Restores the earlier clock when the test ends. It is declared before the port, so the port
    // is destroyed first, still on the real clock.
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;

    MSComm com;
    std::string in;
    com.OnComm = [&] { in += com.Input(); };
    ASSERT_EQ(openError(com, 3), 0);
    com.setOutput("?\r");
    ASSERT_TRUE(pumpUntil([&] { return complete(in); }, 1.0));
    EXPECT_EQ(in, "CDX 0750\r0\rOK\r");

    // 200 steps at 5200 steps/s: four reports, some 40 ms; the command in two writes.
    in.clear();
    // The target is 1946, 200 steps on from the starting position 1746. No CR ends the first
    // write, so the instrument has to join the two.
    com.setOutput("B19");
    com.setOutput("46\r");
    // Waits for the full end mark with its NUL, not just for a closing OK.
    ASSERT_TRUE(pumpUntil([&] { return endsWithEndMark(in); }, 1.0));
    const Decoded d = decode(in);
    EXPECT_EQ(d.steps, 200);
    EXPECT_TRUE(d.endMark);

    in.clear();
    com.setOutput("b\r");
    ASSERT_TRUE(pumpUntil([&] { return complete(in); }, 1.0));
    EXPECT_EQ(in, "1946\rOK\r");
}

TEST_F(MonochromatorPtyTest, DevicePortsOpenExclusively) {
    MSComm first, second;
    ASSERT_EQ(openError(first, 3), 0);
    EXPECT_EQ(openError(second, 3), platform::vberr::PortAlreadyOpen);
    EXPECT_FALSE(second.PortOpen());
    // Closing the first port must release the line itself, since the second open goes to the same
    // device.
    first.setPortOpen(false);
    EXPECT_EQ(openError(second, 3), 0) << "a closed port is free again";

    MSComm other;
    EXPECT_EQ(openError(other, 4), platform::vberr::InvalidPortNumber); // no such device
    EXPECT_EQ(openError(other, 5), platform::vberr::InvalidPortNumber); // not a serial line
}

TEST_F(MonochromatorPtyTest, LostLineFailsWritesWithoutHanging) {
    MSComm com;
    ASSERT_EQ(openError(com, 3), 0);
    server_.reset(); // the far end goes away
    try {
        com.setOutput("?\r");
        ADD_FAILURE() << "the write succeeded";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::DeviceUnavailable);
    }
    // A hung-up line is not "readable" for ever: waits still end on time.
    const double t0 = now();
    // If the dead line kept waking the wait, the pump would never let the time pass; a full second
    // must go by, with nothing in the input buffer.
    pump(1.0);
    EXPECT_GE(now() - t0, 1.0);
    EXPECT_EQ(com.InBufferCount(), 0);
}

// The whole store programmed line by line, as a restore does it, into an
// instrument that held other values.
TEST_F(MonochromatorTest, ProgrammingTheWholeStoreReproducesIt) {
    const MonochromatorConfig source = standardMonochromator(3, true, true);
    // Starts as a copy and is then changed value by value, so that a line which failed to store
    // its value would show in the final comparison. stepsPerTurn and filterCount stay as in the
    // source.
    MonochromatorConfig other = source;
    other.model = "CDX 0001";
    other.dualExitType = 0;
    other.instrumentNumber = 77;
    other.gratingCount = 1;
    for (auto& g : other.gratings) {
        g.zeroStep += 11, g.rawEmendation += 5, g.linesPerMm = 150, g.blazeNm = 300;
        g.switchStep += 7, g.mirrorSwitchStep += 3;
        for (auto& f : g.filterTable)
            f += 1;
    }
    other.filterWheelOn = false;
    other.firstFilterPos = 9, other.filterStepsPerTurn = 1000;
    for (auto& p : other.filterPositions)
        p += 2;
    other.mirrorAnchor = 5;
    other.powerOnMode = 1, other.powerOnStep = 1;
    connect(other);
    const std::string before = sim_->parameters();
    // The two stores must differ at the start, or their equality at the end would prove nothing.
    ASSERT_NE(before, parameterStore(source));

    const auto n = [](std::int64_t v) { return std::to_string(v); };
    // The instrument number stands on the command line itself, the count and the steps per turn on
    // lines of their own. The count comes first because it raises the gratings from 1 to 3 before
    // gratings 2 and 3 are written.
    std::vector<std::string> lines = {"S", "N" + n(source.instrumentNumber), n(source.gratingCount),
                                      n(source.stepsPerTurn)};
    // Commands number the gratings from 1, the array from 0.
    for (int i = 0; i < 3; ++i) {
        const auto& g = source.gratings[static_cast<std::size_t>(i)];
        lines.insert(lines.end(), {"T0" + n(i + 1), n(g.zeroStep), n(g.rawEmendation),
                                   n(g.linesPerMm), n(g.blazeNm)});
    }
    // The leading E01 closes the grating sequence, and S opens a new one for the wheel. The
    // positions follow, one to a line.
    lines.insert(lines.end(), {"E01", "S", "F" + n(source.filterCount), n(source.firstFilterPos),
                               n(source.filterStepsPerTurn)});
    for (auto p : source.filterPositions)
        lines.push_back(n(p));
    lines.push_back("E01");
    for (int i = 0; i < 3; ++i) {
        const auto& table = source.gratings[static_cast<std::size_t>(i)].filterTable;
        // The two digits after p are the grating and the number of pairs to come: p13 would
        // announce three pairs for grating 1. Each pair is a step and a number counted from 1.
        lines.insert(lines.end(), {"S", "p" + n(i + 1) + n(static_cast<int>(table.size()))});
        for (std::size_t k = 0; k < table.size(); ++k)
            lines.insert(lines.end(), {n(table[k]), n(static_cast<int>(k + 1))});
        lines.push_back("E01");
    }
    // Each of f, A and W gets its own sequence, but l stands outside one. It takes four more
    // lines: the three switching steps and then the power-on step.
    lines.insert(lines.end(),
                 {"S", "f1", "E01", "S", "A" + n(source.gratings[0].mirrorSwitchStep),
                  n(source.gratings[1].mirrorSwitchStep), n(source.gratings[2].mirrorSwitchStep),
                  "E01", "S", "W" + n(source.mirrorAnchor), "E01", "l" + n(source.powerOnMode)});
    for (const auto& g : source.gratings)
        lines.push_back(n(g.switchStep));
    lines.insert(lines.end(), {n(source.powerOnStep), "~0750", n(source.dualExitType)});
    for (const auto& line : lines)
        EXPECT_EQ(exchange(line), "OK\r") << line;
    // Compares the whole store at once, so a wrong value anywhere in it fails the test.
    EXPECT_EQ(sim_->parameters(), parameterStore(source));
}

TEST_F(MonochromatorTest, StoreKnobsSilenceValueLinesAndRefuseAGrating) {
    const std::string before = sim_->parameters();
    sim_->setValueLinesSilent(true);
    // Only value lines fall silent: S, Z01 and E01 are still answered, and -40 is stored all the
    // same.
    EXPECT_EQ(exchange("S"), "OK\r");
    EXPECT_EQ(exchange("Z01"), "OK\r");
    EXPECT_EQ(exchange("-40", 0.5), "") << "taken without an answer";
    EXPECT_EQ(exchange("E01"), "OK\r");
    EXPECT_EQ(sim_->state().gratings[0].zeroStep, -40);
    sim_->setValueLinesSilent(false);

    // Grating 2 now answers N to reads and writes alike. The four values after the refused T02 are
    // still acknowledged but dropped, so its zero step stays 12000. Grating 3 is not affected.
    sim_->setGratingAnswersN(2);
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"S", "OK\r"},
        {"T02", "N\r"},
        {"1", "OK\r"},
        {"2", "OK\r"},
        {"3", "OK\r"},
        {"4", "OK\r"},
        {"E01", "OK\r"},
        {"Q", "OK\r"},
        {"T02", "N\r"},
        {"p28", "N\r"},
        {"T03", "24000\r6666667\r300\r2000\rOK\r"},
        {"E", "OK\r"},
    };
    for (const auto& [line, reply] : steps)
        EXPECT_EQ(exchange(line), reply) << line;
    EXPECT_EQ(sim_->state().gratings[1].zeroStep, 12000) << "the refused write kept the data";
    // The store differs from the beginning because of the -40 written to grating 1, not because of
    // the refused write.
    EXPECT_NE(sim_->parameters(), before);
}
