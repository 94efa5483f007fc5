// The simulated lock-in amplifiers through a real MSComm: in process on the
// virtual clock, and one exchange each over a pseudo-terminal.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/Clock.h"
#include "sim/DualLockIn.h"
#include "sim/PellamyLockIn.h"
#include "sim/PtyServer.h"
#include "sim/Registry.h"
#include "sim/TessaroLockIn.h"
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
    // The port goes first because its OnComm handler writes into this fixture; the base class then
    // takes down what it set up.
    void TearDown() override {
        com.reset();
        PlatformTest::TearDown();
    }
    // Can be called again within a test, to swap the instrument or only the settings. The old port
    // is destroyed before its peer is detached, and the handler is set before the port opens, so
    // no reply can arrive unheard.
    void attach(std::shared_ptr<platform::comm::SimPeer> peer, const std::string& settings) {
        com.reset();
        platform::comm::detachSimulator(1);
        platform::comm::attachSimulator(1, std::move(peer));
        com = std::make_unique<MSComm>();
        com->setCommPort(1);
        com->setSettings(settings);
        com->OnComm = [this] {
            // Input() is read once per receive event, so pieces holds one entry per event while in
            // holds the same bytes joined. The split cases depend on that difference.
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
        // The pump runs for the whole time even if a reply comes early, so an empty result means
        // silence throughout, and late extra bytes are caught too.
        pump(seconds);
        return in;
    }
    // One character at a time, `gap` seconds apart, then `end`.
    std::string paced(const std::string& command, double gap, const std::string& end,
                      double seconds = 0.5) {
        in.clear();
        pieces.clear();
        // The wait follows each character, so the terminator also comes `gap` after the last one.
        // The buffers were cleared before the first write, so anything sent back during the typing
        // is kept.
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

// The rows of a table run in order against one instrument, so a row may rely on what an earlier
// one set.
struct Step {
    const char* command; // without CR
    const char* reply;   // what comes back ("" nothing)
};

} // namespace

// Settings are taken silently and only queries answer, so a set is proved by the query after it.
// SENS27 leaves 26 in force, and OUTX1 silences even a valid query until OUTX0.
TEST_F(LockInTest, DualAnswersQueriesWithCrOnlyAndNeverWrites) {
    auto amp = std::make_shared<DualLockIn>();
    amp->setSignal([] { return 0.002; });
    attach(amp, "9600,N,8,1");
    // The order matters. After PHAS-90 the whole 0.002 signal shows up in OUTP?2 while OUTP?3
    // keeps its 0.002, and SNAP?1,3,9 then reads 0 for the first value. Its last value, 0.001, is
    // the frequency set further up.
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
    // The table left ISRC at 2, so 0 here can only come from *RST.
    EXPECT_EQ(amp->setting("ISRC"), 0) << "reset";
    // The log splits a command from its argument and keeps the order of arrival: its first entry
    // is the first row of the table, OUTX0.
    EXPECT_EQ(amp->writes().front(), (std::pair<std::string, std::string>("OUTX", "0")));
}

// The 810 has one channel, so a channel number in a query makes it an unknown form that gets
// silence. DDEF1,0 therefore means the two values 1 and 0, where the 830 reads the first number of
// DDEF1,1,0 as the channel.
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
    // Each case asks OUTP?3 and lists the receive events expected. Split after 2 characters,
    // "0.001\r" arrives as "0." and "001\r". A fault under the empty key applies without naming a
    // command. The changed identity leaves measurements alone, and wrong line settings bring back
    // nothing at all.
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
        // A new amplifier per case keeps one case's faults out of the next. The fault is arranged
        // before the port opens, so it already holds for the first command.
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
    // The reply is due a little over 1.5 s after the query: the first second stays empty, and the
    // further second of pumping catches it. The count of 1 spends the fault on this query.
    amp->addFault("SENS?", Fault::late(1.5).count(1));
    EXPECT_EQ(exchange("SENS?\r", 1.0), "");
    pump(1.0);
    EXPECT_EQ(in, "22\r");
    // The ignored SENS3 is checked through the stored setting, which must still be the initial 22.
    amp->addFault("SENS", Fault::ignore());
    exchange("SENS3\r");
    EXPECT_EQ(amp->setting("SENS"), 22);
    // Every byte each way, with its time.
    const auto& t = amp->trace();
    // The entries are the query, its late reply and the ignored SENS3, so there are at least
    // three. The fault's 1.5 s is added to the normal latency, not put in its place.
    ASSERT_GE(t.size(), 3u);
    EXPECT_TRUE(t[0].toInstrument);
    EXPECT_EQ(t[0].bytes, "SENS?\r");
    EXPECT_FALSE(t[1].toInstrument);
    EXPECT_NEAR(t[1].at - t[0].at, 1.5 + amp->latency(), 1e-9);
}

// A value may follow with or without a blank, as in IMODE 2 and VMODE3. Out-of-range values such
// as IMODE 3 and SEN 28 change nothing. A dot asks for the physical value: with SEN at 12, SEN.
// gives 1e-05.
TEST_F(LockInTest, TessaroTakesPacedCommandsInBothForms) {
    for (int model : {7225, 7265}) {
        SCOPED_TRACE(model);
        auto amp = std::make_shared<sim::TessaroLockIn>(model);
        amp->setSignal([] { return 2.5e-4; });
        attach(amp, "9600,E,7,1");
        const Step steps[] = {
            {"RS 11 2", ""},      {"DD", "13\r"},         {"DD 44", ""},      {"DD", "44\r"},
            {"IMODE", "0\r"},     {"IMODE 2", ""},        {"IMODE", "2\r"},   {"IMODE 3", ""},
            {"IMODE", "2\r"},     {"VMODE3", ""},         {"VMODE", "3\r"},   {"VMODE 1", ""},
            {"VMODE", "1\r"},     {"SEN12", ""},          {"SEN", "12\r"},    {"SEN.", "1e-05\r"},
            {"SEN 28", ""},       {"SEN", "12\r"},        {"TC 14", ""},      {"TC.", "1\r"},
            {"LF", "3 1\r"},      {"LF 3 0", ""},         {"LF", "3 0\r"},    {"MAG.", "0.00025\r"},
            {"X. ", "0.00025\r"}, {"XY.", "0.00025,0\r"}, {"AUTOMATIC1", ""}, {"NOPE", ""},
        };
        for (const auto& s : steps)
            EXPECT_EQ(paced(s.command, 0.01, "\r"), s.reply) << s.command;
        EXPECT_EQ(paced("ID", 0.01, "\r"), std::to_string(model) + "\r");
        // AUTOMATIC1 sends no reply, so its effect is read from the instrument's state.
        EXPECT_EQ(amp->settings().automatic, 1);
        // Written at once, the command loses characters and is not understood.
        EXPECT_EQ(exchange("ID\r"), "");
        // Wrong settings: nothing understood.
        attach(amp, "9600,N,8,1");
        // The command is paced here as well, so the silence comes from the line settings and not
        // from lost characters.
        EXPECT_EQ(paced("ID", 0.01, "\r"), "");
    }
}

// Even sets and unknown commands get a bare CR LF. MAG counts ten-thousandths of full scale: a
// signal of 0.0005 reads 5000 at SEN 8 and 1667 at SEN 9, whose full scale is three times as
// large. SEN 16 is refused, which matches its full scale of 0.
TEST_F(LockInTest, PellamyAnswersEveryCommandWithCrLf) {
    auto amp = std::make_shared<sim::PellamyLockIn>();
    amp->setSignal([] { return 0.0005; });
    attach(amp, "9600,N,8,1");
    const Step steps[] = {
        {"ID", "5210\r\n"},  {"TC", "6\r\n"},  {"SEN", "8\r\n"},   {"MAG", "5000\r\n"},
        {"SEN 9", "\r\n"},   {"SEN", "9\r\n"}, {"SEN 16", "\r\n"}, {"SEN", "9\r\n"},
        {"MAG", "1667\r\n"}, {"XX", "\r\n"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(paced(s.command, 0.1, "\r\n"), s.reply) << s.command;
    EXPECT_DOUBLE_EQ(sim::PellamyLockIn::fullScale(14), 1.0);
    EXPECT_DOUBLE_EQ(sim::PellamyLockIn::fullScale(15), 3.0);
    EXPECT_DOUBLE_EQ(sim::PellamyLockIn::fullScale(16), 0.0);
    // A write ended with CR alone is answered the same; pieces with CR and LF apart.
    amp->addFault("SEN", Fault::split(2, 0.2));
    paced("SEN", 0.1, "\r");
    EXPECT_EQ(pieces, (std::vector<std::string>{"9\r", "\n"}));
    // Written at once, a query loses characters.
    EXPECT_EQ(exchange("ID\r\n"), "\r\n");
    amp->setIdentity("5209");
    EXPECT_EQ(paced("ID", 0.1, "\r\n"), "5209\r\n");
}

TEST_F(LockInTest, RegisteredForPortsIniAndServedOnAPseudoTerminal) {
    // The names behind "sim:" are registered before any port that uses them is opened.
    sim::registerAll();
    writeFile("Ports.ini", "[Ports]\nCOM2=sim:arvenil\nCOM4=sim:arvesto\nCOM5=sim:tessaro\n"
                           "COM6=sim:tessine\nCOM7=sim:pellamy\n");
    const struct {
        int port;
        const char* settings;
        const char* id;
        const char* reply;
    } named[] = {
        {2, "9600,N,8,1", "*IDN?", "Arvenil,830,s/n10830,ver1.07\r"},
        {4, "9600,N,8,1", "*IDN?", "Arvesto,810,s/n10810,ver1.07\r"},
        {5, "9600,E,7,1", "ID", "7225\r"},
        {6, "9600,E,7,1", "ID", "7265\r"},
        {7, "9600,N,8,1", "ID", "5210\r\n"},
    };
    for (const auto& n : named) {
        MSComm c;
        std::string got;
        c.OnComm = [&] { got += c.Input(); };
        c.setCommPort(n.port);
        c.setSettings(n.settings);
        c.setPortOpen(true);
        // One gap of 0.1 s serves all five, since some of these instruments lose characters that
        // come faster.
        for (const char* p = n.id; *p; ++p) {
            c.setOutput(std::string(1, *p));
            pump(0.1);
        }
        c.setOutput("\r");
        pump(0.5);
        EXPECT_EQ(got, n.reply) << n.port;
    }

    // setClock hands back the clock it replaces, and the destructor restores it however the test
    // ends. Being declared before the server and the port, this object is destroyed after them, so
    // both still close under the real clock.
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    auto amp = std::make_shared<DualLockIn>();
    sim::PtyServer server(amp, "9600,N,8,1");
    server.start();
    // This has to wait for start(), because the entry names the server's slave path.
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
