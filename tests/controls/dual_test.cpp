// The dual-channel lock-in controls, loaded from their libraries and called
// by dispatch id through the host, against a lock-in on the virtual clock.
#include "controls/lockin/dual/LockIn810Interface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Fixture.h"
#include "tests/support/LockInPeer.h"

#include <gtest/gtest.h>

using platform::activex::ControlSite;
using platform::activex::Variant;
using testing_support::LockInPeer;
namespace id = controls::lockin830::dispid;

namespace {

// An empty form. ControlSite takes one as the container for the control it creates.
struct Host : platform::forms::Form {
    Host() : Form("Host") {}
};

// Narrows to a 16-bit integer, so arguments and expected results carry that type. The values used
// here, up to 20000, fit; one above 32767 would not.
Variant I(int v) {
    return Variant(static_cast<std::int16_t>(v));
}

// A healthy amplifier's answers to the queries of the panel refresh.
void healthy(LockInPeer& p) {
    // Assigning the map replaces whatever the peer answered before. "0" to "OUTX?" is the reply a
    // connect accepts. The forms without a channel, such as "DDEF?" and "OUTR?", serve the
    // single-channel build. Several values are expected by name further down: 12.5 for the phase,
    // 1.5E-06 for "OUTP?3" and the buffer count of 20.
    p.answers = {
        {"OUTX?", "0"},          {"OFLT?", "8"},    {"SENS?", "20"},       {"OFSL?", "1"},
        {"RMOD?", "1"},          {"SYNC?", "0"},    {"ISRC?", "0"},        {"ICPL?", "0"},
        {"IGND?", "0"},          {"ILIN?", "0"},    {"PHAS?", "12.5"},     {"FMOD?", "1"},
        {"RSLP?", "0"},          {"DDEF?1", "0,0"}, {"DDEF?2", "1,0"},     {"DDEF?", "0,0"},
        {"FPOP?1", "0"},         {"FPOP?2", "1"},   {"FPOP?", "0"},        {"OEXP?1", "0,0"},
        {"OEXP?2", "0,1"},       {"OEXP?3", "0,0"}, {"OUTR?1", "0.001"},   {"OUTR?2", "0.002"},
        {"OUTR?", "0.001"},      {"FREQ?", "1000"}, {"OUTP?3", "1.5E-06"}, {"SPTS?", "20"},
        {"*IDN?", "Arvenil,830"}};
}

// The 30 queries in the exact order the dual-channel refresh sends them, compared as a whole list.
// "OUTR?1" and "OUTR?2" stand five times each because a displayed value is the mean of five
// readings.
const std::vector<std::string> refreshQueries = {
    "OFLT?",  "SENS?",  "OFSL?",  "RMOD?",  "SYNC?",  "ISRC?",  "ICPL?",  "IGND?",
    "ILIN?",  "PHAS?",  "FMOD?",  "RSLP?",  "DDEF?1", "DDEF?2", "FPOP?1", "FPOP?2",
    "OEXP?1", "OEXP?2", "OEXP?3", "OUTR?1", "OUTR?1", "OUTR?1", "OUTR?1", "OUTR?1",
    "OUTR?2", "OUTR?2", "OUTR?2", "OUTR?2", "OUTR?2", "FREQ?"};

} // namespace

// Puts a healthy peer on port 1 and creates the dual-channel control without connecting it, so a
// test can choose between the unconnected state and connect().
class DualControl : public testing_support::PlatformTest {
protected:
    // The libraries are registered before the site asks for a control by class ID, and the peer is
    // attached before anything can open port 1.
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(platform::activex::registerControlLibrary(ARVENIL_LIBRARY));
        ASSERT_TRUE(platform::activex::registerControlLibrary(ARVESTO_LIBRARY));
        healthy(*peer);
        platform::comm::attachSimulator(1, peer);
        site = std::make_unique<ControlSite>(host, "LockIn830", controls::lockin830::ClassID);
        ASSERT_TRUE(site->exists());
    }
    // The control goes first, while the platform it runs on is still up.
    void TearDown() override {
        site.reset();
        PlatformTest::TearDown();
    }
    // Leaves a connected control with a silent link. The refresh is switched off before the traces
    // are cleared; otherwise a tick of the display timer could put "OUTR?" queries among the
    // commands a test compares.
    void connect() {
        ASSERT_EQ(site->call(id::OpenCom, {I(1)}).toLong(), 1);
        site->put(id::blnContinueRefresh, false);
        peer->commands.clear();
        peer->wire.clear();
    }
    // The arguments are taken by value, so the const case tables stay untouched while callRef gets
    // a vector it may write to.
    Variant invoke(std::int32_t dispid, std::vector<Variant> args) {
        return site->callRef(dispid, args);
    }

    // Declared before the site, so it is destroyed after the control placed on it.
    Host host;
    std::shared_ptr<LockInPeer> peer = std::make_shared<LockInPeer>();
    std::unique_ptr<ControlSite> site;
};

// Ports 17, 0 and -3 all end up on port 1, while 3 is used as given. The identifying reply decides
// the result: "0" connects, "1" is refused at once, and silence is refused after the 2 s time-out.
TEST_F(DualControl, ConnectsOnTheAmplifiersSerialInterface) {
    struct Case {
        int port;
        int com;
        const char* reply; // nullptr: silent
        int result;
        double seconds; // at least this long
    };
    const std::vector<Case> cases = {
        {17, 1, "0", 1, 0}, {0, 1, "0", 1, 0},       {-3, 1, "0", 1, 0},
        {3, 3, "1", 0, 0},  {3, 3, nullptr, 0, 2.0},
    };
    for (const auto& c : cases) {
        // A new peer for each case, so its open flag, its settings at opening and its command list
        // hold nothing from the case before.
        auto p = std::make_shared<LockInPeer>();
        healthy(*p);
        if (c.reply)
            p->fixed["OUTX?"] = c.reply;
        else
            p->silent.insert("OUTX?");
        platform::comm::attachSimulator(c.com, p);
        ControlSite lockin(host, "LockIn830", controls::lockin830::ProgID);
        EXPECT_EQ(lockin.get(id::ComUsed).toLong(), 0);
        const double start = now();
        EXPECT_EQ(lockin.call(id::OpenCom, {I(c.port)}).toLong(), c.result) << c.port;
        EXPECT_GE(now() - start, c.seconds);
        EXPECT_EQ(lockin.get(id::ComUsed).toLong(), c.com);
        EXPECT_EQ(lockin.get(id::blnConnectStatus).toBool(), c.result == 1);
        EXPECT_TRUE(p->open) << "the port stays open either way";
        EXPECT_EQ(p->settingsAtOpen, "9600,N,8,1");
        // Guards the two indexed reads and the iterator two places past the beginning that follow.
        ASSERT_GE(p->commands.size(), 2u);
        EXPECT_EQ(p->commands[0], "OUTX0");
        EXPECT_EQ(p->commands[1], "OUTX?");
        if (c.result == 1) {
            // Drops the handshake, "OUTX0" and "OUTX?", so that only the refresh is compared.
            const std::vector<std::string> refresh(p->commands.begin() + 2, p->commands.end());
            EXPECT_EQ(refresh, refreshQueries);
            // The display timer runs: a tick reads both channels.
            p->commands.clear();
            // Five queries are exactly one tick, since each tick averages five readings; a second
            // tick within 1.6 s would make ten.
            pump(1.6);
            EXPECT_EQ(std::count(p->commands.begin(), p->commands.end(), "OUTR?1"), 5);
            lockin.put(id::blnContinueRefresh, false);
            p->commands.clear();
            // Well over the 1.6 s in which a tick came before, so an empty list shows the timer
            // has stopped.
            pump(3.0);
            EXPECT_TRUE(p->commands.empty());
        } else {
            // A refused connect ends after the handshake; no refresh follows.
            EXPECT_EQ(p->commands.size(), 2u);
        }
        platform::comm::detachSimulator(c.com);
    }
}

// A refusal has the type of the member's result: 8888 as integer, as double or as text.
// ReadOneValue and Refresh differ and give 0. The arguments, such as sensitivity 25 or channel 1,
// are in range, so it is the missing connection that is refused.
TEST_F(DualControl, EveryMemberRefusesBeforeTheFirstConnect) {
    struct Case {
        std::int32_t dispid;
        std::vector<Variant> args;
        Variant expected;
    };
    const std::vector<Case> cases = {
        {id::AskInputType, {}, I(8888)},
        {id::ReadOneValue, {I(3)}, Variant(0.0)},
        {id::SetSensitivity, {I(25)}, I(8888)},
        {id::AskPhase, {}, Variant(8888.0)},
        {id::AboutLockIn, {}, Variant("8888")},
        {id::ReadDisplayValue, {I(1)}, Variant("8888")},
        {id::AutoGain, {}, I(8888)},
        {id::Refresh, {}, I(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invoke(c.dispid, c.args), c.expected) << std::hex << c.dispid;
    EXPECT_TRUE(peer->wire.empty());
}

// All rows run over one connection in order, so a setting accepted in one row stays with the peer
// for the next.
TEST_F(DualControl, MembersCheckTheirRangesSendAndReadBack) {
    connect();
    struct Case {
        std::int32_t dispid;
        std::vector<Variant> args;
        Variant expected;
        // The exact text sent, each command ended by CR. Empty means the member refused before
        // sending anything.
        std::string wire;
        // Replies that hold even after a setting was sent. With "SENS?" fixed at 24, setting 25
        // reads back 24 and fails; without it the peer answers with what was just set. The default
        // lets rows leave this out.
        std::map<std::string, std::string> fixed = {};
    };
    // Some limits show only in pairs of rows. Auxiliary output 10.5 accepts a read-back of 10.499
    // but not 10.497, so the tolerance lies between 0.001 and 0.003. Status "4.6" is rounded to 5.
    // Ten buffer points from 0 are refused when the count is 5, and asked for when it is 20. In
    // ReadManyValues, 99 ends the list: 1, 2, 99, 5 sends "SNAP?1,2". SetPhase, SetDisplay and
    // SetOffset_Expand send no read-back.
    const std::vector<Case> cases = {
        {id::SetSensitivity, {I(27)}, I(8888), ""},
        {id::SetSensitivity, {I(-1)}, I(8888), ""},
        {id::SetSensitivity, {I(26)}, I(1), "SENS26\rSENS?\r"},
        {id::SetSensitivity, {I(25)}, I(8888), "SENS25\rSENS?\r", {{"SENS?", "24"}}},
        {id::SetPhase, {730.0}, I(1), "PHAS730\r"},
        {id::SetPhase, {-360.0}, I(1), "PHAS-360\r"},
        {id::SetPhase, {-90.0}, I(1), "PHAS-90\r"},
        {id::SetPhase, {730.5}, I(8888), ""},
        {id::SetFreq, {0.0009}, I(8888), ""},
        {id::SetFreq, {0.001}, I(1), "FREQ0.001\rFREQ?\r"},
        {id::SetFreq, {102000.0}, I(1), "FREQ102000\rFREQ?\r"},
        {id::SetHarmonic, {I(0)}, I(8888), ""},
        {id::SetHarmonic, {I(20000)}, I(8888), ""},
        {id::SetHarmonic, {I(19999)}, I(1), "HARM19999\rHARM?\r"},
        {id::SetSlope, {I(4)}, I(8888), ""},
        {id::SetAuxOutput, {I(1), 10.5}, I(1), "AUXV1,10.5\rAUXV?1\r", {{"AUXV?1", "10.499"}}},
        {id::SetAuxOutput, {I(1), 10.5}, I(8888), "AUXV1,10.5\rAUXV?1\r", {{"AUXV?1", "10.497"}}},
        {id::SetCHOutput, {I(2), I(1)}, I(1), "FPOP2,1\rFPOP?2\r"},
        {id::SetOffset_Expand, {I(1), 0.5, I(2)}, I(1), "OEXP1,0.5,2\r"},
        {id::SetDisplay, {I(1), I(1), I(0)}, I(1), "DDEF1,1,0\r"},
        {id::SaveParameter, {I(10)}, I(8888), ""},
        {id::AutoPhase, {}, I(1), "APHS\r"},
        {id::AskStatus, {I(3)}, I(8888), "LIAS?3\r"},
        {id::AskStatus, {I(3)}, I(5), "LIAS?3\r", {{"LIAS?3", "4.6"}}},
        {id::AskDisplay, {I(1)}, Variant("0,0\r"), "DDEF?1\r"},
        {id::AskInputType, {}, I(2), "ISRC?\r", {{"ISRC?", "2"}}},
        {id::ReadOneValue, {I(0)}, Variant(0.0), ""},
        {id::ReadOneValue, {I(5)}, Variant(0.0), ""},
        {id::ReadOneValue, {I(3)}, Variant(1.5e-6), "OUTP?3\r"},
        {id::ReadOneValue, {I(3)}, Variant(0.0), "OUTP?3\r", {{"OUTP?3", "abc"}}},
        {id::ReadManyValues, {I(1), I(2)}, Variant("8888"), "SNAP?1,2\r"},
        {id::ReadManyValues, {I(1), I(2), I(99), I(5)}, Variant("8888"), "SNAP?1,2\r"},
        {id::ReadManyValues, {I(1), I(2), I(3), I(4), I(12)}, Variant("8888"), ""},
        {id::ReadManyValues, {I(12), I(1)}, Variant("8888"), ""},
        {id::ReadManyValues,
         {I(1), I(2), I(3), I(4), I(5), I(6)},
         Variant("1,2,3,4,5,6\r"),
         "SNAP?1,2,3,4,5,6\r",
         {{"SNAP?1,2,3,4,5,6", "1,2,3,4,5,6"}}},
        {id::ReadBufferData, {I(1), I(0), I(10)}, Variant("8888"), "SPTS?\r", {{"SPTS?", "5"}}},
        {id::ReadBufferData,
         {I(1), I(0), I(10)},
         Variant("0.5,0.6\r"),
         "SPTS?\rTRCA?1,0,10\r",
         {{"TRCA?1,0,10", "0.5,0.6"}}},
        {id::ReadBufferData, {I(3), I(0), I(10)}, Variant("8888"), ""},
    };
    for (const auto& c : cases) {
        // Replaces the whole map, so a forced reply lasts for its own row only.
        peer->fixed = c.fixed;
        peer->wire.clear();
        EXPECT_EQ(invoke(c.dispid, c.args), c.expected) << c.wire << std::hex << " " << c.dispid;
        EXPECT_EQ(peer->wire, c.wire) << std::hex << c.dispid;
    }
}

// An unanswered query gives the member's failure value after the time-out, without raising an
// error.
TEST_F(DualControl, FailuresAreValuesNeverErrors) {
    connect();
    struct Case {
        const char* what;
        std::int32_t dispid;
        std::vector<Variant> args;
        std::string silentQuery;
        Variant expected;
        // The time-out expected, and the base of the upper limit: 2.0 allows less than 4.5 s.
        // ReadDisplayValue normally asks five times, so waiting out all five at 2 s each would
        // take 10 s and fail the test.
        double seconds;
    };
    const std::vector<Case> cases = {
        {"silent input type", id::AskInputType, {}, "ISRC?", I(8888), 2.0},
        {"silent reading", id::ReadOneValue, {I(3)}, "OUTP?3", Variant(8888.0), 2.0},
        // A read-back that got no answer fails, even for the value 8888.
        {"silent read-back", id::SetFreq, {8888.0}, "FREQ?", I(8888), 2.0},
        // A reading that did not come is not averaged into the mean.
        {"silent display", id::ReadDisplayValue, {I(1)}, "OUTR?1", Variant("8888"), 2.0},
        // A count that failed lets no buffer query through.
        {"silent count", id::ReadBufferData, {I(1), I(0), I(10)}, "SPTS?", Variant("8888"), 2.0},
    };
    for (const auto& c : cases) {
        // Exactly one query goes unanswered; the others still get their healthy replies.
        peer->silent = {c.silentQuery};
        peer->commands.clear();
        const double start = now();
        EXPECT_EQ(invoke(c.dispid, c.args), c.expected) << c.what;
        EXPECT_GE(now() - start, c.seconds) << c.what;
        EXPECT_LT(now() - start, 2.0 * c.seconds + 0.5) << c.what;
        EXPECT_EQ(std::count(peer->commands.begin(), peer->commands.end(), "TRCA?1,0,10"), 0);
    }
    peer->silent.clear();
    // The link is free again afterwards.
    EXPECT_EQ(invoke(id::AskInputType, {}).toLong(), 0);
}

// Waiting for a reply lets timers run, so the nested calls start 0.3 s into the 1 s wait for the
// phase. Each returns its own failure value, and the outer call still gets 12.5.
TEST_F(DualControl, ACallNestedInAnotherExchangeGetsItsFailureAndSendsNothing) {
    connect();
    peer->latencyOf["PHAS?"] = 1.0;
    std::vector<Variant> nested;
    // Has to be scheduled first, because the AskPhase call below returns only when its exchange is
    // over.
    platform::RunAfter(0.3, [&] {
        nested.push_back(invoke(id::SetSensitivity, {I(3)}));
        nested.push_back(invoke(id::AboutLockIn, {}));
        nested.push_back(invoke(id::ReadDisplayValue, {I(1)}));
    });
    EXPECT_EQ(invoke(id::AskPhase, {}).toDouble(), 12.5);
    EXPECT_EQ(nested, (std::vector<Variant>{I(8888), Variant("8888"), Variant("8888")}));
    EXPECT_EQ(peer->wire, "PHAS?\r");
}

// Unlike the setting and display calls of the test above, AskInputType and ReadOneValue wait for
// the running exchange to get its reply and then send their own query.
TEST_F(DualControl, TheMainProgramsReadingStepsPastAWaitingExchange) {
    connect();
    // The panel's timer holds the link for its display readings; the main
    // program's reading comes in the middle and gets its own value, and the
    // timer still gets its reply.
    peer->latencyOf["OUTR?1"] = 0.5;
    std::vector<Variant> nested;
    platform::RunAfter(0.1, [&] {
        nested.push_back(invoke(id::AskInputType, {}));
        nested.push_back(invoke(id::ReadOneValue, {I(3)}));
    });
    // The nested queries go out after the first of the five display readings; the other four
    // follow them, and the mean is still 0.001.
    EXPECT_EQ(invoke(id::ReadDisplayValue, {I(1)}).toString(), "0.001");
    EXPECT_EQ(nested, (std::vector<Variant>{I(0), Variant(1.5e-6)}));
    // Each query went out only after the reply before it was in.
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"OUTR?1", "ISRC?", "OUTP?3", "OUTR?1",
                                                        "OUTR?1", "OUTR?1", "OUTR?1"}));
    // Nor does the reading take a reply that never comes: after that query's
    // time-out it gives up without sending.
    peer->silent = {"PHAS?"};
    peer->commands.clear();
    nested.clear();
    platform::RunAfter(0.1, [&] { nested.push_back(invoke(id::ReadOneValue, {I(3)})); });
    EXPECT_EQ(invoke(id::AskPhase, {}).toDouble(), 8888);
    // 0.0 means the reading was never sent. A reading that was sent but got no answer gives 8888.0
    // instead.
    EXPECT_EQ(nested, std::vector<Variant>{Variant(0.0)});
    EXPECT_EQ(peer->commands, std::vector<std::string>{"PHAS?"});
    // A panel's setting in its pause after the write: the reading goes out
    // once the pause is over, then the setting is read back.
    peer->silent.clear();
    peer->commands.clear();
    nested.clear();
    // The delay must fall within the pause after "OFSL2". Once "OFSL?" is out, the reading could
    // no longer come between the two.
    platform::RunAfter(0.005, [&] { nested.push_back(invoke(id::ReadOneValue, {I(3)})); });
    EXPECT_EQ(invoke(id::SetSlope, {I(2)}).toInt(), 1);
    EXPECT_EQ(nested, std::vector<Variant>{Variant(1.5e-6)});
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"OFSL2", "OUTP?3", "OFSL?"}));
}

TEST_F(DualControl, OnlyTheIdentifyingAnswerConnects) {
    // The answer to "OUTX?" comes after the connect gave up: the late CR-ended
    // text does not make the amplifier a collector.
    peer->latencyOf["OUTX?"] = 2.5;
    // The connect gives up after 2 s and the reply is due at 2.5 s, so pumping one more second
    // takes the test past its arrival.
    EXPECT_EQ(site->call(id::OpenCom, {I(1)}).toLong(), 0);
    pump(1.0);
    EXPECT_FALSE(site->get(id::blnConnectStatus).toBool());
    // A reply in two pieces completes only with the CR.
    auto p = std::make_shared<LockInPeer>();
    platform::comm::attachSimulator(2, p);
    // This handler takes the place of the peer's own answering, so only "OUTX?" gets a reply. The
    // refresh queries stay unanswered, and OpenCom returns 1 all the same. The peer is captured by
    // reference, because a copy of the pointer held in its own handler would keep it alive.
    p->onCommand = [&](platform::comm::SimLine&, const std::string& cmd) {
        if (cmd == "OUTX?") {
            p->send("0", 0.1);
            p->send("\r", 1.0);
        }
    };
    const double start = now();
    // The same control moves to port 2 with no CloseCom in between, although a failed connect
    // leaves its port open.
    EXPECT_EQ(site->call(id::OpenCom, {I(2)}).toLong(), 1);
    EXPECT_GE(now() - start, 1.0);
    EXPECT_TRUE(site->get(id::blnConnectStatus).toBool());
    EXPECT_EQ(site->call(id::CloseCom).toLong(), 1);
    EXPECT_FALSE(p->open);
    EXPECT_FALSE(site->get(id::blnConnectStatus).toBool());
}

TEST_F(DualControl, TheGainButtonLetsTheAmplifierSettleForSeconds) {
    connect();
    std::vector<std::pair<std::string, double>> sent;
    // Notes the time of each command, then passes it to the peer's usual handling; without that
    // call nothing would be answered.
    peer->onCommand = [&](platform::comm::SimLine&, const std::string& cmd) {
        sent.emplace_back(cmd, now());
        peer->handle(cmd);
    };
    // Differs from the 20 read at connect, so the list's choice really changes and its handler
    // runs.
    peer->answers["SENS?"] = "17";
    site->call(id::CmdAutoGain_Click);
    // Stops here on any other count, since the four entries are indexed below.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].first, "AGAN");
    EXPECT_EQ(sent[1].first, "SENS?");
    EXPECT_NEAR(sent[1].second - sent[0].second, 2.0, 0.05);
    // The list then shows the sensitivity chosen, and its armed handler sends
    // that choice like any other.
    EXPECT_EQ(sent[2].first, "SENS17");
    EXPECT_EQ(sent[3].first, "SENS?");
}

// Queries for display, output and reading carry no channel number, but the three "OEXP?" queries
// still do. The fixture's own control never connects here, so port 1 is free for this one.
TEST_F(DualControl, TheSingleChannelBuildAsksWithoutAChannel) {
    ControlSite lockin(host, "LockIn810", controls::lockin810::ClassID);
    ASSERT_TRUE(lockin.exists());
    EXPECT_EQ(lockin.call(controls::lockin810::dispid::OpenCom, {I(1)}).toLong(), 1);
    const std::vector<std::string> refresh(peer->commands.begin() + 2, peer->commands.end());
    EXPECT_EQ(refresh,
              (std::vector<std::string>{"OFLT?", "SENS?", "OFSL?",  "RMOD?",  "SYNC?",  "ISRC?",
                                        "ICPL?", "IGND?", "ILIN?",  "PHAS?",  "FMOD?",  "RSLP?",
                                        "DDEF?", "FPOP?", "OEXP?1", "OEXP?2", "OEXP?3", "OUTR?",
                                        "OUTR?", "OUTR?", "OUTR?",  "OUTR?",  "FREQ?"}));
    peer->wire.clear();
    // The display timer is still running in this test. A pause long enough to reach a tick could
    // add "OUTR?" to the wire text compared at the end.
    std::vector<Variant> pause{0.5};
    const double start = now();
    lockin.callRef(controls::lockin810::dispid::WaitTime, pause);
    EXPECT_NEAR(now() - start, 0.5, 0.02);
    // WaitTime has a different dispatch id in each build, and the other build's id raises an
    // error. SetCHOutput below is reached by the same id in both.
    EXPECT_THROW(lockin.call(controls::lockin830::dispid::WaitTime, {0.5}), platform::VbError);
    // The one argument is the output choice, not a channel: it sends "FPOP1", where the dual build
    // sends "FPOP2,1" for channel 2.
    EXPECT_EQ(lockin.call(id::SetCHOutput, {I(1)}).toLong(), 1);
    EXPECT_EQ(peer->wire, "FPOP1\rFPOP?\r");
}
