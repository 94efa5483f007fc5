// The connect sequence: identification poll, demo mode, the read of the whole
// instrument, its failures, on the virtual clock.
#include "sim/Monochromator.h"
#include "spectrometer/ui/FrmWait.h"
#include "tests/support/MainWindowFixture.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace moravel;
using testing_support::MainWindowTest;

namespace {

using Lines = std::vector<std::string>;

// The "key=value" lines of one section of an INI text, in file order.
Lines iniSection(const std::string& text, const std::string& name) {
    Lines out;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF end, which would spoil both the header
        // match and the compared values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comes before front(), which must not be called on an empty string.
        if (line.empty()) continue;
        if (line.front() == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        if (inside) out.push_back(line);
    }
    return out;
}

// Joins command lists, so that an expected trace can be written as its own part followed by the
// common Tail.
Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What follows the read sequence whatever the instrument: the exit's
// switching wavelength, the position, the filter wheel (none), the speed and
// the acquisition unit behind the link.
const Lines Tail = {"Q", "A", "E", "g", "b", "d", "Q", "F", "E", "v", "a"};

const std::string FailedZh = "串口通讯时出现错误!";
const std::string FailedEn = "Failed to connect to the serial port.";

} // namespace

// Fixture with a scripted peer on the line. A command is looked up in replies and answered 10 ms
// later; one that is not listed gets a plain OK, and an empty reply stands for silence. Tests
// change single entries, set identify for answers that vary by attempt, or wrap onCommand.
class Connect : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        auto& m = Module();
        m.LngWorkPort = 1;
        m.IntCollecterSet = -1; // no collector: the exit reads stay plain
        // Reset by hand, because fresh() runs SetUp again on the same fixture object and would
        // otherwise carry a case's answers and counts into the next.
        identify = nullptr;
        asked = 0;
        boxSeen.clear();
        // Fields end with a carriage return and the reply with OK. "L" gives the number 7, two
        // gratings, 4000 steps, and a last field that picks the table to read: 0 leads to T01 and
        // T02, 1 to T11 and T12.
        replies = {
            {"?", "ABC 0042\r0\rOK\r"},
            {"Q", "OK\r"},
            {"L", "7\r2\r4000\r0\rOK\r"},
            {"T01", "0\r1666667\r1200\r500\rOK\r"},
            {"T02", "2000\r33333\r100\r1000\rOK\r"},
            {"P", "1\r100\r2100\r0\r3000\rOK\r"},
            {"A", "200\r2200\rOK\r"},
            {"W", "350\rOK\r"},
            {"g", "1\rOK\r"},
            {"b", "100\rOK\r"},
            {"d", "0\rOK\r"},
            {"F", "2\r0\r0\r0\rOK\r"},
            {"v", "120\rOK\r"},
            {"a", "E08\r"},
        };
        peer->onCommand = [this](auto&, const std::string& cmd) {
            std::string r;
            if (cmd == "?" && identify) {
                // Attempts count from 1, as the count is raised before the call.
                r = identify(++asked);
            } else {
                if (cmd == "?") ++asked;
                auto it = replies.find(cmd);
                r = it == replies.end() ? "OK\r" : it->second;
            }
            // An empty text sends nothing at all, which the program sees as an instrument that
            // does not answer.
            if (!r.empty()) peer->send(r, 0.01);
        };
    }
    void TearDown() override {
        if (FrmWaitRef().loaded()) {
            // Records the failure without leaving the function, so the box is still unloaded and
            // cannot disturb the next test.
            ADD_FAILURE() << "the connecting box was left up";
            FrmWaitRef().unload();
        }
        MainWindowTest::TearDown();
    }
    // A new window, instrument script and program folder for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    // Samples whether the connecting box is up at the given times.
    void watchBox(std::vector<double> at) {
        // The times count from this call, so it has to come directly before the connect. The
        // samples run while the connect waits on the virtual clock.
        for (double t : at)
            platform::RunAfter(t, [this, t] {
                // loaded() is asked first, so the sample touches the form only when it exists.
                const bool up = FrmWaitRef().loaded() && FrmWaitRef()().Visible();
                // An empty text means that the box was not up. Lookups by the same literal, such
                // as 0.08, find the entry because the key is exactly the same double.
                boxSeen[t] = up ? FrmWaitRef()().Label1.Caption() : std::string();
            });
    }
    // Both signs are needed: the module's flag steers the program, the label tells the user.
    bool demoMode() const { return !Module().BlnSpecConnected && w->TxtDemo.Visible(); }
    Lines list(ComboBox& c) const {
        Lines out;
        for (int i = 0; i < c.ListCount(); ++i)
            out.push_back(c.List(i));
        return out;
    }
    Lines prefix(std::size_t n) const {
        const auto& c = peer->commands;
        // Cut to the length there is, so a trace that ended early fails the comparison instead of
        // being read past its end.
        return Lines(c.begin(), c.begin() + static_cast<long>(std::min(n, c.size())));
    }

    std::map<std::string, std::string> replies;
    // When set, it replaces the scripted answer to "?" alone; the other commands still come from
    // replies.
    std::function<std::string(int attempt)> identify;
    int asked = 0;
    std::map<double, std::string> boxSeen;
};

// ---- Whole connects against the simulated monochromator ----

class ConnectSim : public Connect, public ::testing::WithParamInterface<int> {};

TEST_P(ConnectSim, ReadsTheWholeInstrument) {
    const int gratings = GetParam();
    auto mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(gratings));
    platform::comm::attachSimulator(1, mono);
    w->TxtSwitchPos[3].setText("123.00");

    w->ConnectSpec();

    // T02 is asked even of a one-grating instrument, T03 of one with three.
    Lines read = {"?", "Q", "L", "T01", "T02"};
    if (gratings == 3) read.push_back("T03");
    for (const char* c : {"P", "W", "E"})
        read.push_back(c);
    EXPECT_EQ(mono->lines(), concat({read, Tail}));
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_TRUE(Module().BlnSpecConnected);
    EXPECT_FALSE(w->TxtDemo.Visible());
    EXPECT_FALSE(w->BlnBusy);

    EXPECT_EQ(w->LblModul.Caption(), "CDX 750");
    EXPECT_EQ(w->IntSpecModel, 750);
    EXPECT_EQ(w->LblL[0].Caption(), "0001234");
    EXPECT_EQ(w->LblL[1].Caption(), std::to_string(gratings));
    EXPECT_EQ(w->LblL[2].Caption(), "36000");
    EXPECT_EQ(w->LblL[3].Caption(), "0");

    // Indexed by grating less one. The zero positions lie a third of the 36000 steps apart, and
    // the factor doubles when the lines halve: 1200 lines go with 1666.667, 600 with 3333.333.
    const Lines zero = {"0", "12000", "24000"}, k = {"1666.667", "3333.333", "6666.667"},
                lines = {"1200", "600", "300"}, blaze = {"500", "1000", "2000"};
    ControlArray<Label>* rows[] = {&w->LblGrating1, &w->LblGrating2, &w->LblGrating3};
    Lines present, sets;
    for (int g = 1; g <= 3; ++g) {
        const bool on = g <= gratings;
        auto& row = *rows[g - 1];
        SCOPED_TRACE("grating " + std::to_string(g));
        if (on) {
            EXPECT_EQ(row[0].Caption(), zero[g - 1]);
            EXPECT_EQ(row[1].Caption(), k[g - 1]);
            EXPECT_EQ(row[2].Caption(), lines[g - 1]);
            EXPECT_EQ(row[3].Caption(), blaze[g - 1]);
            // A one-grating turret has no sectors: its wavelengths read 0.
            if (gratings == 1) {
                EXPECT_EQ(w->TxtSwitchPos[g - 1].Text(), "0.00");
            } else {
                // The wavelength is worked out from a whole step, so it falls near 500 and not
                // exactly on it.
                EXPECT_NEAR(platform::Val(w->TxtSwitchPos[g - 1].Text()), 500, 0.25);
            }
            present.push_back(std::to_string(g));
        }
        // Run for absent gratings as well, whose controls must be hidden. The entries of Label21
        // that belong to gratings begin at 8, so grating 1 is at 7 + 1.
        for (Control* c : std::initializer_list<Control*>{
                 &w->Label9[g - 1], &row[2], &row[3], &w->Label21[7 + g], &w->TxtSwitchPos[g - 1]})
            EXPECT_EQ(c->Visible(), on) << c->Name() << c->Index();
        // This array counts gratings from 1, unlike the control arrays, which count from 0.
        EXPECT_EQ(w->BlnGratingValid[static_cast<std::size_t>(g)], on);
    }
    EXPECT_EQ(w->Label39.Visible(), gratings == 3);
    // Single gratings come first, then the combinations: three gratings give 1, 2, 3, 12, 23, 13,
    // 123.
    sets = present;
    if (gratings == 2) sets.push_back("12");
    if (gratings == 3)
        for (const char* s : {"12", "23", "13", "123"})
            sets.push_back(s);
    EXPECT_EQ(list(w->CboGrating), present);
    EXPECT_EQ(list(w->CboOpenGratingID), present);
    EXPECT_EQ(list(w->CboSelectGs), sets);
    EXPECT_EQ(w->CboSelectGs.Text(), "1");

    // Power-on at the last position: the appointed grating and wavelength stay.
    EXPECT_TRUE(w->OptClosePos.Value());
    EXPECT_FALSE(w->OptAppointPos.Value());
    EXPECT_TRUE(w->BlnOpenAtClosePos);
    EXPECT_EQ(w->TxtSwitchPos[3].Text(), "123.00");
    EXPECT_EQ(w->LngCurrentSpeed, 255);
    EXPECT_EQ(w->CboSpeed.Text(), "255");

    // The two general keys come first, then four keys for each grating in turn, then the current
    // position. The comparison fixes this order.
    Lines ini = {"InstrumentRasterCounts=" + std::to_string(gratings), "TotalStep=36000"};
    for (int g = 1; g <= gratings; ++g) {
        const std::string n = std::to_string(g);
        ini.push_back("ZeroPos" + n + "=" + zero[g - 1]);
        ini.push_back("ReticleCounts" + n + "=" + lines[g - 1]);
        ini.push_back("BlazeWaveLengh" + n + "=" + blaze[g - 1]);
        ini.push_back("Emendation" + n + "=" + k[g - 1]);
    }
    ini.push_back("CurrentGrating=1");
    // Taken from the display, so the file and the window have to show the same figure.
    ini.push_back("Currentwavelength=" + w->LblDisplay.Caption());
    EXPECT_EQ(iniSection(readFile("System.ini"), "Spectrometer operating"), ini);
    EXPECT_NEAR(w->DblCurrentWaveL, gratings == 1 ? 0 : 500, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Gratings, ConnectSim, ::testing::Values(1, 2, 3));

TEST_F(Connect, DualExitWithAutomaticSwitching) {
    auto cfg = sim::standardMonochromator(3, false, true);
    cfg.autoExitSwitching = true;
    auto mono = std::make_shared<sim::Monochromator>(cfg);
    platform::comm::attachSimulator(1, mono);

    w->ConnectSpec();

    // Against the plain read, the dual exit adds d, w0, d, t and c before "Q", and the automatic
    // switching adds "A" between "P" and "W".
    const Lines read = {"?",   "d",   "w0",  "d", "t", "c", "Q", "L",
                        "T01", "T02", "T03", "P", "A", "W", "E"};
    // The common tail with one more "t" after "d", the exit's state being read back.
    const Lines tail = {"Q", "A", "E", "g", "b", "d", "t", "Q", "F", "E", "v", "a"};
    EXPECT_EQ(mono->lines(), concat({read, tail}));
    EXPECT_EQ(w->IntDoubleOutStype, 1);
    EXPECT_EQ(w->ChkElectricDoubleOut.Value(), 1);
    EXPECT_EQ(w->ChkSwitchWL.Value(), 1);
    EXPECT_TRUE(w->Frame6.Enabled());
    EXPECT_TRUE(w->Frame8.Enabled());
    // The flag keeps handlers quiet while the program sets check boxes itself. Left on, it would
    // swallow the user's own clicks.
    EXPECT_FALSE(w->BlnIgnoreClick);
    EXPECT_NEAR(platform::Val(w->TxtMirrorWL.Text()), 1000, 0.05);
    EXPECT_EQ(w->LngMirrorAnchor, 350);
    EXPECT_TRUE(boxes_->shown.empty());
}

// ---- Scripted instrument ----

TEST_F(Connect, AppointedPowerOnPositionOfATwoGratingInstrument) {
    w->ConnectSpec();
    EXPECT_EQ(peer->commands, concat({{"?", "Q", "L", "T01", "T02", "P", "W", "E"}, Tail}));
    EXPECT_EQ(w->LblModul.Caption(), "ABC 42");
    EXPECT_EQ(w->LblL[0].Caption(), "0000007");
    // 100 lines/mm: the raw emendation is in hundredths.
    EXPECT_FLOAT_EQ(w->SngEmendation[2], 333.33f);
    EXPECT_EQ(w->LblGrating2[1].Caption(), "333.33");
    // The first field of "P" is 1, which selects the appointed position. Its 100 and its last
    // field, 3000, are the steps behind the first and the fourth wavelength box below.
    EXPECT_TRUE(w->OptAppointPos.Value());
    EXPECT_FALSE(w->BlnOpenAtClosePos);
    // Step 3000 of 4000 is three quarters of a turn, where the sector of grating 1 begins again.
    EXPECT_EQ(w->CboOpenGratingID.Text(), "1");
    EXPECT_EQ(w->BytOpenGrating, 1);
    // Uses the window's own conversion, so the formula is not repeated here. It has to run after
    // the connect, as it depends on the values just read.
    const std::string wp = platform::Format(w->ChangeStepToWavelengh(3000), "0.00");
    EXPECT_EQ(w->TxtSwitchPos[3].Text(), wp);
    // The stored value has passed through a float, so the expected one must be narrowed in the
    // same way. The switching wavelength below is compared without that step.
    EXPECT_DOUBLE_EQ(w->DblOpenWaveL, static_cast<float>(platform::Val(wp)));
    EXPECT_EQ(w->TxtSwitchPos[0].Text(), platform::Format(w->ChangeStepToWavelengh(100), "0.00"));
    EXPECT_DOUBLE_EQ(w->DblSwitchWaveL1, platform::Val(w->TxtSwitchPos[0].Text()));
    EXPECT_EQ(w->LngMirrorAnchor, 350);
    EXPECT_EQ(w->LngCurrentSpeed, 120);
    EXPECT_EQ(list(w->CboSelectGs), (Lines{"1", "2", "12"}));
}

// Grating 1 lies around step 0, so its sector is split between both ends of the turn. With two
// gratings and N 4000 it covers 0 to 1000 and 3000 to 3999, and grating 2 the steps between. With
// three and N 6000 it covers 0 to 1000 and 5000 to 5999, grating 2 runs from 1001 to 3000, grating
// 3 from 3001 to 4999.
TEST(PowerOnGrating, SectorRule) {
    struct Case {
        long gratings, N, p;
        // 88 is the answer for a step outside 0 to N - 1, so p equal to N already gives it. 0 is
        // the answer for a number of gratings other than 2 or 3, whatever the step.
        int G;
    } cases[] = {
        {2, 4000, 1000, 1},  {2, 4000, 1001, 2}, {2, 4000, 2000, 2},  {2, 4000, 2999, 2},
        {2, 4000, 3000, 1},  {2, 4000, 3999, 1}, {2, 4000, 4000, 88}, {2, 4000, -1, 88},
        {2, 4000, 0, 1},     {3, 6000, 1000, 1}, {3, 6000, 1001, 2},  {3, 6000, 3000, 2},
        {3, 6000, 3001, 3},  {3, 6000, 4000, 3}, {3, 6000, 4999, 3},  {3, 6000, 5000, 1},
        {3, 6000, 6000, 88}, {3, 6000, -5, 88},  {1, 6000, 1000, 0},  {0, 0, 0, 0},
        {4, 6000, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrmSpectrograph::PowerOnGrating(c.gratings, c.N, c.p), c.G)
            << c.gratings << " gratings, N " << c.N << ", p " << c.p;
}

TEST_F(Connect, OneGratingInstrumentAsksForTwoAndHasNoPowerOnGrating) {
    replies["L"] = "7\r1\r4000\r0\rOK\r";
    // "N" answers for a grating that is not there; it is no failure, and the read goes on with
    // "P".
    replies["T02"] = "N\r";
    w->ConnectSpec();
    EXPECT_EQ(prefix(6), (Lines{"?", "Q", "L", "T01", "T02", "P"}));
    // One grating has no sectors, so the sector rule gives 0 and the combo shows the same.
    EXPECT_EQ(w->BytOpenGrating, 0);
    EXPECT_EQ(w->CboOpenGratingID.Text(), "0");
    EXPECT_EQ(list(w->CboSelectGs), Lines{"1"});
}

TEST_F(Connect, GratingSetsOfGratingsOneAndThree) {
    replies["L"] = "7\r3\r6000\r0\rOK\r";
    // Three places with the middle one empty: the combinations 12, 23 and 123 need grating 2 and
    // fall away, which leaves 13.
    replies["T02"] = "N\r";
    replies["T03"] = "4000\r750000\r600\r700\rOK\r";
    w->ConnectSpec();
    EXPECT_EQ(list(w->CboSelectGs), (Lines{"1", "3", "13"}));
    EXPECT_EQ(list(w->CboGrating), (Lines{"1", "3"}));
    EXPECT_FALSE(w->TxtSwitchPos[1].Visible());
    // Goes by the count of 3 in "L", not by the two gratings present.
    EXPECT_TRUE(w->Label39.Visible());
}

// ---- The identification poll ----

TEST_F(Connect, IdentificationPoll) {
    struct Case {
        const char* name;
        int language;
        std::function<std::string(int)> answer;
        bool identified;
        // Silence and garbage bring the box up at once, whereas E02 or a short OK does not. E02
        // that goes on still ends in the time-out text.
        bool boxAtStart;  // box up after the first attempt
        bool timeoutText; // box up with the time-out text at 3.1 s
        double endsAfter; // seconds, for the demo endings
    } cases[] = {
        {"silence", 0, [](int) { return std::string(); }, false, true, true, 5.0},
        {"silence, English", 1, [](int) { return std::string(); }, false, true, true, 5.0},
        {"E02 until time-out", 0, [](int) { return std::string("E02\r"); }, false, false, true,
         5.0},
        {"E02 twice", 0, [](int n) { return std::string(n <= 2 ? "E02\r" : "ABC 0042\r0\rOK\r"); },
         true, false, false, 0},
        {"short OK", 0, [](int) { return std::string("OK\r"); }, true, false, false, 0},
        {"garbage then model", 0,
         [](int n) { return std::string(n == 1 ? "\x01\xff?" : "X\r0\rOK\r"); }, true, true, false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Module().IntLanguageMode = c.language;
        identify = c.answer;
        // A mark: an answer without a model leaves it at 77.
        w->IntSpecModel = 77;
        // A second mark: running into the time-out sets the first filter entry back to 1, an
        // identified instrument leaves it at 4.
        w->CboUseFilterNumber[0].setText("4");
        // 0.08 s lies after the 50 ms check of the first attempt, 3.1 s while the time-out text is
        // shown and before the demo ending at 5 s.
        watchBox({0.08, 3.1});
        const double t0 = now();
        w->ConnectSpec();
        const double took = now() - t0;

        EXPECT_EQ(Module().BlnSpecConnected, c.identified);
        EXPECT_EQ(w->TxtDemo.Visible(), !c.identified);
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_FALSE(FrmWaitRef().loaded());
        EXPECT_TRUE(boxes_->shown.empty());
        const std::string waiting =
            c.language ? "Establish communication with the spectrometer, please wait..."
                       : "与光谱仪建立通讯中请等待...";
        const std::string timeout =
            c.language
                ? "Connection timeout, failed to establish communication with the spectrometer!"
                : "连接超时,与光谱仪建立通讯失败！";
        EXPECT_EQ(boxSeen[0.08], c.boxAtStart ? waiting : "");
        // A connect that has identified its instrument may be over before 3.1 s, so that sample is
        // compared only where the time-out is expected.
        if (c.timeoutText) {
            EXPECT_EQ(boxSeen[3.1], timeout);
        }
        if (!c.identified) {
            EXPECT_GT(took, c.endsAfter);
            EXPECT_LT(took, c.endsAfter + 0.1);
            EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "1");
            // An instrument that was never identified must not be sent any other command.
            for (const auto& cmd : peer->commands)
                EXPECT_EQ(cmd, "?");
            // The poll has to repeat its question, not ask once and wait.
            EXPECT_GT(asked, 20);
        } else {
            // "a" closes the common tail, so the read ran to its end.
            EXPECT_EQ(peer->commands.back(), "a");
            EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "4");
        }
        if (std::string(c.name) == "short OK") {
            EXPECT_EQ(w->LblModul.Caption(), " Unknow");
            EXPECT_EQ(w->IntSpecModel, 77);
            EXPECT_FALSE(w->ChkElectricDoubleOut.Enabled());
        }
        if (std::string(c.name) == "garbage then model") {
            // The label joins the name and the model number without leading zeros: "ABC 0042"
            // gives "ABC 42", and "X", having no number, gives "X0".
            EXPECT_EQ(w->LblModul.Caption(), "X0");
        }
        fresh();
    }
}

TEST_F(Connect, DemoButtonEndsThePollAtOnce) {
    identify = [](int) { return std::string(); };
    w->CboUseFilterNumber[0].setText("4");
    // Presses the button while ConnectSpec is polling; the limits below leave 0.1 s for the poll
    // to notice.
    platform::RunAfter(1.0, [] { FrmWaitRef()().CmdWaitCancel.click(); });
    const double t0 = now();
    w->ConnectSpec();
    EXPECT_LT(now() - t0, 1.1);
    EXPECT_GT(now() - t0, 1.0);
    EXPECT_TRUE(demoMode());
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_FALSE(FrmWaitRef().loaded());
    // Unlike the time-out, the button leaves the filter entry alone.
    EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "4");
    EXPECT_TRUE(boxes_->shown.empty());
    // A stale request of an earlier connect does not end the next one.
    identify = nullptr;
    w->ConnectSpec();
    EXPECT_TRUE(Module().BlnSpecConnected);
}

// A slow instrument whose reply is cut by the 50 ms check is asked again; the
// connect does not end in the failure path.
TEST_F(Connect, ReplyCutByTheFiftyMillisecondCheck) {
    // inner keeps a copy of the fixture's script, taken before the assignment replaces it. The
    // first "?" is answered here and everything else is passed on.
    peer->onCommand = [this, inner = peer->onCommand](auto& line, const std::string& cmd) {
        if (cmd == "?" && ++asked == 1) {
            peer->send("ABC 0042\r", 0.01);
            // The rest is due at 90 ms, after the check at 50 ms, so the first attempt sees the
            // model without its OK.
            peer->send("0\rOK\r", 0.09);
            return;
        }
        inner(line, cmd);
    };
    w->ConnectSpec();
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_TRUE(Module().BlnSpecConnected);
    EXPECT_EQ(w->LblModul.Caption(), "ABC 42");
    EXPECT_EQ(peer->commands, concat({{"?", "?", "Q", "L", "T01", "T02", "P", "W", "E"}, Tail}));
}

// A reply cut after a few characters: its rest comes after the check and is
// dropped with it, never read as the start of the next attempt's answer.
TEST_F(Connect, ShortCutReplyLeavesNothingForTheNextAttempt) {
    peer->onCommand = [this, inner = peer->onCommand](auto& line, const std::string& cmd) {
        if (cmd == "?" && ++asked == 1) {
            peer->send("CDX", 0.01);
            peer->send(" 0750\r0\rOK\r", 0.09);
            return;
        }
        inner(line, cmd);
    };
    w->ConnectSpec();
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_TRUE(Module().BlnSpecConnected);
    EXPECT_EQ(w->LblModul.Caption(), "ABC 42");
    // Had the late rest been taken for an answer, the model would be 750. 42 can only come from
    // the second attempt.
    EXPECT_EQ(w->IntSpecModel, 42);
    EXPECT_EQ(peer->commands, concat({{"?", "?", "Q", "L", "T01", "T02", "P", "W", "E"}, Tail}));
}

// An interrupted motion leaves the motion mode behind.
TEST_F(Connect, IdentifiesAfterABrokenOffMotion) {
    // The connect must set its own mode and not rely on the one it finds, or the replies to "?"
    // would be handled as those of a motion.
    w->LngCom_Mode = 1;
    w->ConnectSpec();
    EXPECT_TRUE(Module().BlnSpecConnected);
    EXPECT_EQ(w->LblModul.Caption(), "ABC 42");
    EXPECT_EQ(w->LngCom_Mode, 9);
}

// An attempt answered too short disables the dual-exit box; the full answer
// that identifies the instrument afterwards does not enable it again.
TEST_F(Connect, ShortThenFullIdentificationKeepsTheDualExitBoxDisabled) {
    identify = [](int n) { return std::string(n == 1 ? "E01\r" : "ABC 0042\r1\rOK\r"); };
    replies["d"] = "5\rOK\r"; // neither enabled nor disabled: the page is left alone
    w->ConnectSpec();
    EXPECT_TRUE(Module().BlnSpecConnected);
    // The 1 in the second field of the full answer announces the dual exit, which is also why "d"
    // directly follows the second "?".
    EXPECT_EQ(w->IntDoubleOutStype, 1);
    EXPECT_EQ(w->LblModul.Caption(), "ABC 42");
    EXPECT_FALSE(w->ChkElectricDoubleOut.Enabled());
    EXPECT_EQ(prefix(3), (Lines{"?", "?", "d"}));
}

// ---- The read sequence ----

TEST_F(Connect, AnswersToQ) {
    // Gives the window a known instrument beforehand, so that the rows which read nothing can show
    // its 36000 steps unchanged.
    describeInstrument();
    struct Case {
        const char* name;
        std::function<std::string(int)> q; // by the number of "Q" asked
        bool connected;
        // E06 is met with S, f0 and E01 and a new start from "?". This happens at most three
        // times; the fourth E06 ends in the failure path, there without a closing "E".
        Lines commands;
        Lines prompts;
    } cases[] = {
        {"E03",
         [](int) { return std::string("E03\r"); },
         true,
         {"?", "Q"},
         {"未找到光谱仪参数，请与厂家联系！"}},
        // Not one of the three answers: the failure path, which closes the
        // read sequence that "Q" may have opened.
        {"no answer", [](int) { return std::string(); }, false, {"?", "Q", "E"}, {FailedZh}},
        {"E05", [](int) { return std::string("E05\r"); }, false, {"?", "Q", "E"}, {FailedZh}},
        {"E06 once",
         [](int n) { return std::string(n == 1 ? "E06\r" : "OK\r"); },
         true,
         concat({{"?", "Q", "S", "f0", "E01", "?", "Q", "L", "T01", "T02", "P", "W", "E"}, Tail}),
         {}},
        {"E06 for ever",
         [](int) { return std::string("E06\r"); },
         false,
         concat({{"?", "Q", "S", "f0", "E01"},
                 {"?", "Q", "S", "f0", "E01"},
                 {"?", "Q", "S", "f0", "E01"},
                 {"?", "Q"}}),
         {FailedZh}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int qs = 0;
        // The handler refers to locals of this row. fresh() installs a new handler at the row's
        // end, before they go out of scope.
        peer->onCommand = [&, inner = peer->onCommand](auto& line, const std::string& cmd) {
            if (cmd != "Q") return inner(line, cmd);
            const std::string r = c.q(++qs);
            if (!r.empty()) peer->send(r, 0.01);
        };
        w->ConnectSpec();
        EXPECT_EQ(peer->commands, c.commands);
        EXPECT_EQ(boxes_->prompts(), c.prompts);
        // Holds for the E03 row alone: the user is told of the missing parameters, yet the
        // instrument stays connected.
        if (!c.prompts.empty() && c.connected) {
            EXPECT_EQ(boxes_->shown[0].title, std::string("提示"));
        }
        EXPECT_EQ(Module().BlnSpecConnected, c.connected);
        EXPECT_EQ(w->TxtDemo.Visible(), !c.connected);
        EXPECT_FALSE(w->BlnBusy);
        if (c.commands.size() <= 3) {
            EXPECT_EQ(w->LngSpecTotalSteps, 36000); // nothing read
        }
        fresh();
        // fresh() has made a new window, which has to be described again for the next row.
        describeInstrument();
    }
}

// Short replies and fields that are not numbers end the connect through the
// failure path, after closing the read sequence. A bad "L" assigns nothing.
TEST_F(Connect, BrokenRepliesInsideTheReadSequence) {
    struct Case {
        const char* command;
        // Fields may be missing, not numeric or, like 99999999999, too large for the number they
        // are read into; an empty text is silence. All take the same way out.
        const char* reply;
        int language;
    } cases[] = {
        {"L", "7\r2\rOK\r", 0},
        {"L", "7\rtwo\r4000\r0\rOK\r", 1},
        {"L", "", 0},
        {"T01", "0\r1666667\rOK\r", 0},
        {"T02", "abc\r1\r2\r3\rOK\r", 1},
        {"T02", "0\r99999999999\r600\r500\rOK\r", 0},
        {"P", "1\rzz\r0\r0\r0\rOK\r", 0},
        {"A", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + c.reply);
        describeInstrument();
        // Marks that differ from the scripted answers, 42 and 7, so that an assignment would show.
        w->IntSpecModel = 5;
        w->LngSpecNo = 99;
        const auto before = w->describedInstrument();
        Module().IntLanguageMode = c.language;
        replies[c.command] = c.reply;
        // The checked box makes the connect ask "A", which the last row needs. The flag keeps the
        // box's own handler from acting on the change.
        w->BlnIgnoreClick = true;
        w->ChkSwitchWL.setValue(1);
        w->BlnIgnoreClick = false;

        w->ConnectSpec();

        ASSERT_EQ(boxes_->shown.size(), 1u);
        EXPECT_EQ(boxes_->shown[0].prompt, c.language ? FailedEn : FailedZh);
        EXPECT_EQ(boxes_->shown[0].title, std::string(c.language ? "Information" : "信息"));
        EXPECT_EQ(boxes_->shown[0].buttons, platform::vbOKOnly);
        EXPECT_TRUE(demoMode());
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_EQ(peer->commands.back(), "E");
        // The bad reply is the last thing read: nothing is asked after it but the "E" that closes
        // the sequence. The index is valid because "?" always comes before.
        EXPECT_EQ(peer->commands[peer->commands.size() - 2], c.command);
        const auto after = w->describedInstrument();
        // A failure after "L" keeps what was already read, so the unchanged description is
        // required of the "L" rows only.
        if (std::string(c.command) != "L") {
            fresh();
            continue;
        }
        // Still 99, although the broken replies begin with a valid 7: "L" is checked as a whole
        // before anything is stored.
        EXPECT_EQ(after.SpecNo, before.SpecNo);
        EXPECT_EQ(after.SpecTotalSteps, before.SpecTotalSteps);
        EXPECT_EQ(after.SpecGratingCounts, before.SpecGratingCounts);
        EXPECT_EQ(after.SpecModel, 42); // the identification itself succeeded
        EXPECT_EQ(after.ZeroPos, before.ZeroPos);
        EXPECT_EQ(after.Emendation, before.Emendation);
        EXPECT_EQ(after.BlazeWaveL, before.BlazeWaveL);
        fresh();
    }
}

// The exit's switching step is the leading number of the first field of
// the "A" reply; a field that does not start with one reads as step 0 and the
// instrument still connects.
TEST_F(Connect, TheExitSwitchingStepIsTheLeadingNumberOfItsField) {
    struct Case {
        const char* reply;
        long step;
    } cases[] = {{"\x02\x03\rOK\r", 0}, {"1500 steps\r2200\rOK\r", 1500}, {"200\rOK\r", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reply));
        describeInstrument();
        replies["A"] = c.reply;
        // No appointed power-on position in this test, so the wavelength boxes are filled from
        // plain zeros.
        replies["P"] = "0\r0\r0\r0\r0\rOK\r";
        w->BlnIgnoreClick = true;
        w->ChkSwitchWL.setValue(1);
        w->BlnIgnoreClick = false;
        std::string shown;
        peer->onCommand = [&, inner = peer->onCommand](auto& line, const std::string& cmd) {
            // What the connect's own "A" showed, before the exit's read-back.
            if (cmd == "W") shown = w->TxtMirrorWL.Text();
            inner(line, cmd);
        };

        w->ConnectSpec();

        EXPECT_TRUE(boxes_->shown.empty());
        EXPECT_TRUE(Module().BlnSpecConnected);
        // Worked out after the connect, since the conversion needs the instrument's values. "1500
        // steps" has to give the same text as step 1500.
        EXPECT_EQ(shown, platform::StrDouble(w->StepToWavelengh(1, c.step)));
        fresh();
    }
}

// An instrument whose every reply starts 60 or 100 ms late: the answers to
// the extra polls arrive during the next ones and are dropped before the next
// command, so the whole instrument is read as from a quick one, and each read
// sequence is closed.
TEST_F(Connect, ASlowInstrumentConnectsFully) {
    // Drops the polling, whose length depends on the delay, and keeps the trace from the first
    // "Q". Without any "Q" the result is empty.
    auto readAfterPoll = [](const Lines& l) {
        const auto q = std::find(l.begin(), l.end(), "Q");
        return Lines(q, l.end());
    };
    Lines quick;
    // The first delay is well below the 50 ms check and supplies the reference trace for the other
    // two, so it has to stay first.
    for (double late : {0.005, 0.06, 0.1}) {
        SCOPED_TRACE(late);
        auto mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        mono->setLatency(late);
        platform::comm::attachSimulator(1, mono);

        w->ConnectSpec();

        EXPECT_TRUE(boxes_->shown.empty());
        EXPECT_TRUE(Module().BlnSpecConnected);
        EXPECT_EQ(w->LblModul.Caption(), "CDX 750");
        EXPECT_EQ(w->LngSpecTotalSteps, 36000);
        EXPECT_NEAR(w->SngEmendation[3], 6666.667f, 0.001);
        const Lines& l = mono->lines();
        // Replies later than the check make the program ask again, so more than one "?" proves
        // that the slow case really occurred.
        if (late > 0.05) {
            EXPECT_GT(std::count(l.begin(), l.end(), "?"), 1);
        }
        if (quick.empty())
            quick = readAfterPoll(l);
        else
            EXPECT_EQ(readAfterPoll(l), quick);
        EXPECT_EQ(std::count(l.begin(), l.end(), "Q"), std::count(l.begin(), l.end(), "E"));
        fresh();
    }
}

TEST_F(Connect, FailedReconnectKeepsTheEarlierInstrument) {
    w->ConnectSpec();
    ASSERT_TRUE(Module().BlnSpecConnected);
    const auto first = w->describedInstrument();
    EXPECT_EQ(first.SpecTotalSteps, 4000);
    // Kept from before the failure. The conversion draws on the whole description, so an equal
    // result later shows that none of its inputs moved.
    const float at100 = w->ChangeStepToWavelengh(100);

    // Nothing answers the identification any more.
    replies["?"] = "";
    w->ConnectSpec();
    EXPECT_TRUE(demoMode());
    const auto kept = w->describedInstrument();
    EXPECT_EQ(kept.SpecNo, first.SpecNo);
    EXPECT_EQ(kept.SpecTotalSteps, first.SpecTotalSteps);
    EXPECT_EQ(kept.SpecGratingCounts, first.SpecGratingCounts);
    EXPECT_EQ(kept.SpecModel, first.SpecModel);
    EXPECT_EQ(kept.ZeroPos, first.ZeroPos);
    EXPECT_EQ(kept.Emendation, first.Emendation);
    // Compared without a tolerance: the same inputs have to give the very same float.
    EXPECT_EQ(w->ChangeStepToWavelengh(100), at100);
}

// A connect that fails half-way keeps what it read before the failure, in the
// description, in the window and in System.ini alike, so that the three never
// describe two different instruments.
TEST_F(Connect, AReconnectThatFailsHalfWayKeepsWhatItRead) {
    w->ConnectSpec();
    ASSERT_TRUE(Module().BlnSpecConnected);
    replies["?"] = "XYZ 0099\r0\rOK\r";
    // The last field is 1, so the gratings are now read with T11 to T13, and all values differ
    // from those of the first connect.
    replies["L"] = "8\r3\r6000\r1\rOK\r";
    replies["T11"] = "10\r2000000\r1200\r400\rOK\r";
    replies["T12"] = "N\r";
    // One field where four are due: the read breaks off here, after the general data and the first
    // grating have been taken over.
    replies["T13"] = "10\r";
    w->ConnectSpec();

    EXPECT_TRUE(demoMode());
    EXPECT_EQ(boxes_->prompts(), Lines{FailedZh});
    const auto kept = w->describedInstrument();
    EXPECT_EQ(kept.SpecNo, 8);
    EXPECT_EQ(kept.SpecTotalSteps, 6000);
    EXPECT_EQ(kept.ZeroPos[1], 10);
    EXPECT_EQ(w->LblL[2].Caption(), "6000");
    EXPECT_NE(readFile("System.ini").find("TotalStep=6000"), std::string::npos);
    EXPECT_NE(readFile("System.ini").find("ZeroPos1=10"), std::string::npos);
}

TEST_F(Connect, PortThatCannotBeOpenedEndsInTheFailurePath) {
    for (long port : {0L, 7L}) {
        SCOPED_TRACE(port);
        // Port 7 leads to a device that does not exist, port 0 has no entry at all. Both must fail
        // in the opening, before a command is sent.
        writeFile("Ports.ini", "[Ports]\nCOM7=/dev/no-such-port-here\n");
        Module().LngWorkPort = port;
        w->ConnectSpec();
        EXPECT_EQ(boxes_->prompts(), Lines{FailedZh});
        EXPECT_TRUE(demoMode());
        // The scripted peer stays attached to its own port and must not hear anything of the
        // attempt.
        EXPECT_TRUE(peer->commands.empty());
        fresh();
    }
}

TEST_F(Connect, WithTheFilterWheelItsSettingsAreReadBack) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        auto cfg = sim::standardMonochromator(3, true, false);
        // The wheel is fitted in both runs and merely switched off in the first, so its count and
        // steps have to be read back either way.
        cfg.filterWheelOn = on;
        auto mono = std::make_shared<sim::Monochromator>(cfg);
        platform::comm::attachSimulator(1, mono);
        w->ConnectSpec();
        EXPECT_TRUE(Module().BlnSpecConnected);
        EXPECT_TRUE(boxes_->shown.empty());
        EXPECT_EQ(w->IntFilterWheelState, on ? 1 : 0);
        EXPECT_EQ(w->ChkUseFilter.Value(), on ? 1 : 0);
        // Compared with the simulator's settings and not with fixed numbers, so the test still
        // holds when the standard instrument changes.
        EXPECT_EQ(w->LngFilterCount, cfg.filterCount);
        EXPECT_EQ(w->LngFilterTotalSteps, cfg.filterStepsPerTurn);
        bool askedWheel = false;
        for (const auto& l : mono->lines())
            askedWheel |= l == "F";
        // The wheel has to be asked for its state even when it is off, because the check box takes
        // its value from the answer.
        EXPECT_TRUE(askedWheel);
        fresh();
    }
}
