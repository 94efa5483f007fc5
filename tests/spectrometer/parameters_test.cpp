// Programming the instrument's description and power-on record, and the
// parameter backup file: its bytes, its reader, and a restore into a
// differently programmed instrument.
#include "sim/Monochromator.h"
#include "spectrometer/link/BackupFile.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/MainWindowFixture.h"

#include "platform/comm/Simulator.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace moravel;
using testing_support::MainWindowTest;
using Lines = std::vector<std::string>;

namespace {

// Checks what the main window sends when it programs an instrument, and what it writes to and
// accepts from a backup file. The Programming tests use a scripted peer that records the commands
// and answers them from a table; SystemPage adds a filled-in page. The BackupFile tests call the
// formatter and the reader directly. The Backup tests connect the window to a simulated
// monochromator, save, load, and compare the simulator's state and trace. Traces and message boxes
// accumulate, so they are cleared before the step being measured.
const std::string FormatNotCorrect = "The file format is not correct.";

} // namespace

// ---- The programming procedures, line by line ----

class Programming : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Module().IntLanguageMode = 1;
        Module().BlnSpecConnected = true;
        peer->onCommand = [this](auto&, const std::string& cmd) {
            const auto it = replies.find(cmd);
            const std::string r = it != replies.end() ? it->second : "OK\r";
            if (!r.empty()) peer->send(r, 0.01);
        };
    }
    // Looked up by the exact command text when the command arrives. A command without an entry is
    // answered "OK\r"; an entry holding an empty string keeps the peer silent.
    std::map<std::string, std::string> replies;
};

// The default gratings are spaced evenly over the turn: 9600 steps and three gratings give zero
// steps 0, 3200 and 6400, while 4801 steps and two gratings give 2400.5, sent as 2400. A count of
// zero still makes a complete record, the header being followed directly by E01.
TEST_F(Programming, InstrumentRecordWithDefaultGratings) {
    struct Case {
        long gratings, N;
        Lines expected;
    };
    const Case cases[] = {
        {3, 9600, {"S",    "N1234", "3",       "9600", "T01",     "0",   "1666666",
                   "1200", "750",   "T02",     "3200", "3333333", "600", "750",
                   "T03",  "6400",  "6666666", "300",  "750",     "E01"}},
        {2,
         4801,
         {"S", "N1234", "2", "4801", "T01", "0", "1666666", "1200", "750", "T02", "2400", "3333333",
          "600", "750", "E01"}},
        {0, 9600, {"S", "N1234", "0", "9600", "E01"}},
    };
    for (const auto& c : cases) {
        peer->commands.clear();
        w->BlnBusy = true; // the caller holds the link
        w->SetNewInstrument(0, 1234, c.gratings, c.N);
        EXPECT_EQ(peer->commands, c.expected) << c.gratings;
        // SetNewInstrument sends although the flag is already up, and lowers it itself, so a
        // caller no longer holds the link after the call.
        EXPECT_FALSE(w->BlnBusy);
    }
    EXPECT_TRUE(boxes_->shown.empty());
}

// The record is written between S and E01, then the same grating is asked for between Q and E. The
// answer to that question decides the valid flag: "N" clears it, while silence and a full set of
// four values both set it.
TEST_F(Programming, GratingRecordReadsBackWhetherTheInstrumentReportsIt) {
    const Lines expected = {"S", "T02", "3200", "1666666", "1200", "500", "E01", "Q", "T02", "E"};
    struct Case {
        const char* reply; // to the read-back "T02"
        bool valid;
    };
    for (const Case c : {Case{"N\r", false}, Case{"", true}, Case{"1\r2\r3\r4\rOK\r", true}}) {
        peer->commands.clear();
        // Starts from the opposite of the expected value, so a call that leaves the flag untouched
        // fails.
        w->BlnGratingValid[2] = !c.valid;
        int t02 = 0;
        peer->onCommand = [&](auto&, const std::string& cmd) {
            std::string r = "OK\r";
            // The first T02 addresses the write and is acknowledged with OK; the second is the
            // question that the case's reply answers.
            if (cmd == "T02" && ++t02 == 2) r = c.reply;
            if (!r.empty()) peer->send(r, 0.01);
        };
        w->SetNewGrating(0, 2, 3200, 1666666, 1200, 500);
        EXPECT_EQ(peer->commands, expected);
        EXPECT_EQ(w->BlnGratingValid[2], c.valid) << c.reply;
        EXPECT_FALSE(w->BlnBusy);
    }
}

// The second call can send only if the first has released the link. With BlnBusy already up
// nothing goes out, unlike SetNewInstrument, which runs with the flag raised by its caller.
TEST_F(Programming, ModelAndExitType) {
    w->SetInstrumentType("1234", "1");
    w->SetInstrumentType("1234", "0");
    EXPECT_EQ(peer->commands, (Lines{"~1234", "1", "~1234", "0"}));
    peer->commands.clear();
    w->BlnBusy = true;
    w->SetInstrumentType("1234", "2");
    EXPECT_TRUE(peer->commands.empty());
}

// The flags are indexed from 1, so the false BlnGratingValid[2] belongs to 2100. That step goes
// out as 0 rather than being left out, which keeps the values after it in their places.
TEST_F(Programming, PowerOnRecordZeroesTheSwitchStepOfAnAbsentGrating) {
    w->BlnGratingValid = {false, true, false, true};
    w->ChangePowerOnPos(1, 100, 2100, 4100, 3000);
    EXPECT_EQ(peer->commands, (Lines{"l1", "100", "0", "4100", "3000"}));
    EXPECT_FALSE(w->BlnBusy);
}

// ---- The system-parameter page ----

class SystemPage : public Programming {
protected:
    void SetUp() override {
        Programming::SetUp();
        describeInstrument(4000, 2);
        w->BlnGratingValid = {false, true, true, false};
        w->DblSwitchWaveL1 = 500;
        w->DblSwitchWaveL2 = 600;
        w->DblSwitchWaveL3 = 0;
        w->BlnOpenAtClosePos = false;
        w->BytOpenGrating = 1;
        w->DblOpenWaveL = 546.07;
        // Has to follow the assignments above, which it puts on the page. The cancel test expects
        // to return to exactly these values.
        w->ShowPowerOnFields();
    }
    // Boxes 0 to 2 take the switching wavelengths of gratings 1 to 3, and box 3 the opening
    // wavelength for the grating in the combo box. The list must hold four entries.
    void type(const Lines& boxes, const std::string& grating = "1") {
        for (int i = 0; i < 4; ++i)
            w->TxtSwitchPos[i].setText(boxes[static_cast<std::size_t>(i)]);
        w->CboOpenGratingID.setText(grating);
    }
    long step(int g, double wl) {
        double copy = wl;
        return w->WaveLenghToPos(g, copy);
    }
};

// An entry counts only if the instrument has that grating: with two gratings the "x" in the third
// box is passed over and the focus lands on 50000.01, but with three gratings "abc" in the same
// box is refused. Grating numbers 0 and 4 are refused as well.
TEST_F(SystemPage, ChecksTheBoxesOfPresentGratingsInOrderAndSendsNothingOnFailure) {
    struct Case {
        long gratings;
        Lines boxes;
        std::string grating;
        Control* focus;
    };
    const Case cases[] = {
        {2, {"500", "600", "x", "50000.01"}, "1", &w->TxtSwitchPos[3]},
        {2, {"500", "-1", "0", "1"}, "1", &w->TxtSwitchPos[1]},
        {3, {"500", "600", "abc", "1"}, "1", &w->TxtSwitchPos[2]},
        {2, {"500", "600", "0", "1"}, "4", &w->CboOpenGratingID},
        {3, {"500", "600", "700", "1"}, "0", &w->CboOpenGratingID},
    };
    // A widget has focus only when it is visible in the active window, so the window is shown, the
    // tabs holding these boxes are selected and the window is activated first.
    w->Show();
    w->SSTab1.setTab(0);
    w->SSTab2.setTab(0);
    QApplication::setActiveWindow(w->TxtSwitchPos[0].widget()->window());
    for (const auto& c : cases) {
        w->LngSpecGratingCounts = c.gratings;
        type(c.boxes, c.grating);
        boxes_->clear();
        w->CmdSysParaOK_Click();
        EXPECT_EQ(boxes_->prompts(), Lines{"The data is not correct. Please confirm."});
        EXPECT_TRUE(peer->commands.empty());
        EXPECT_TRUE(c.focus->widget()->hasFocus()) << c.boxes[1] << c.grating;
    }
}

TEST_F(SystemPage, CancelPutsThePageBackAndSendsNothing) {
    type({"510", "610", "0", "700"}, "2");
    w->OptClosePos.setValue(true);
    boxes_->answers = {platform::vbCancel};
    w->CmdSysParaOK_Click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Are you sure to change the parameters?"});
    EXPECT_EQ(*boxes_->shown[0].title, "Prompt");
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_EQ(w->TxtSwitchPos[0].Text(), "500.00");
    EXPECT_EQ(w->TxtSwitchPos[1].Text(), "600.00");
    EXPECT_EQ(w->TxtSwitchPos[3].Text(), "546.07");
    EXPECT_EQ(w->CboOpenGratingID.Text(), "1");
    EXPECT_TRUE(w->OptAppointPos.Value());
}

TEST_F(SystemPage, OkWritesTheRecordAndReadsItBack) {
    // The hidden box of the absent third grating holds no number: its step is
    // that of the position last read, and the record still goes out whole.
    type({"510", "610", "junk", "700"}, "2");
    // Worked out before OK is pressed, with the window's own conversion. The opening wavelength is
    // converted for grating 2, the one typed, not for grating 1, which is still in force.
    const long s1 = step(1, 510), s2 = step(2, 610), s3 = step(3, 0), p = step(2, 700);
    struct Case {
        long readBackStep;
        int grating;
    };
    // After the write the page follows the instrument's answer, not the typed entries: grating 2
    // is typed each time, yet a read-back step of 1000 shows grating 1. A step of 4000 ends as 88
    // in both the field and the combo box.
    for (const Case c : {Case{1000, 1}, Case{2000, 2}, Case{3000, 1}, Case{4000, 88}}) {
        peer->commands.clear();
        replies["P"] = "1\r" + std::to_string(s1) + "\r" + std::to_string(s2) + "\r0\r" +
                       std::to_string(c.readBackStep) + "\rOK\r";
        type({"510", "610", "junk", "700"}, "2");
        w->CmdSysParaOK_Click();
        EXPECT_EQ(peer->commands,
                  (Lines{"l1", std::to_string(s1), std::to_string(s2), std::to_string(s3),
                         std::to_string(p), "Q", "T01", "P", "E"}));
        EXPECT_EQ(w->BytOpenGrating, c.grating) << c.readBackStep;
        EXPECT_EQ(w->CboOpenGratingID.Text(), std::to_string(c.grating));
        EXPECT_FALSE(w->BlnBusy);
    }
    EXPECT_TRUE(w->OptAppointPos.Value());
}

// Both attempts are refused with the same message, and the option falls back to the appointed
// position. Lines(2, ...) is the count constructor, giving one prompt for each attempt.
TEST_F(SystemPage, DemoModeRefusesTheOkAndTheLastPositionOption) {
    Module().BlnSpecConnected = false;
    w->CmdSysParaOK_Click();
    w->OptClosePos.setValue(true);
    EXPECT_EQ(boxes_->prompts(), Lines(2, "Can't use this function in demo mode."));
    EXPECT_TRUE(w->OptAppointPos.Value());
    EXPECT_FALSE(w->OptClosePos.Value());
    EXPECT_TRUE(peer->commands.empty());
}

// ---- The backup file ----

namespace {

ParameterBackup sample() {
    ParameterBackup b;
    b.gratingDesk = 0;
    b.specNo = 56;
    b.gratingCounts = 2;
    b.totalSteps = 36000;
    b.specModel = 1234;
    b.doubleOutType = 1;
    b.gratings[0] = {true, 0, 1666.667f, 1200, 500};
    b.gratings[1] = {true, 12000, 16.5f, 100, 1000};
    b.gratings[2] = {false, 0, 0, 0, 0};
    b.powerOnMode = 1;
    b.switchSteps = {1234, 13000, 0};
    b.powerOnStep = 1500;
    b.wheelState = 1;
    b.filterCount = 5;
    b.firstFilterPos = 10;
    b.wheelSteps = 1000;
    b.filterStarts = {"320", "535.5", "850"};
    b.mirrorAnchor = 350;
    b.switchWavelength = 651.25;
    return b;
}

// The serial number is padded to seven digits, an absent grating still takes a line, and the start
// wavelengths follow their number, 3, with a TAB after each. Six lines end in CR LF and the last
// in LF alone. A saved file has one more CR LF, which the tests append before parsing.
const std::string SampleBytes = "0\t0000056\t2\t36000\t1234\t1\r\n"
                                "True\t0\t1666.667\t1200\t500\r\n"
                                "True\t12000\t16.5\t100\t1000\r\n"
                                "False\t0\t0\t0\t0\r\n"
                                "1\t1234\t13000\t0\t1500\r\n"
                                "1\t5\t10\t1000\t3\t320\t535.5\t850\t\r\n"
                                "350\t651.25\n";

} // namespace

TEST(BackupFile, BytesAndRoundTrip) {
    const auto b = sample();
    EXPECT_EQ(FormatParameterBackup(b), SampleBytes);
    const auto back = ParseParameterBackup(SampleBytes + "\r\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatParameterBackup(*back), SampleBytes);
    // A TAB or a line end typed into a start wavelength cannot break the file.
    auto typed = b;
    // The TAB, CR and LF are dropped and the rest is joined up, so this is written as 535.5 again.
    typed.filterStarts[1] = "535\t.5\r\n";
    EXPECT_EQ(FormatParameterBackup(typed), SampleBytes);
}

TEST(BackupFile, ReaderConversions) {
    // The factor that turns the file's value back into the instrument's whole number depends on
    // the ruling: 3333.333 is multiplied by 1000 at 600 lines, 16.5 by 100 at 100 lines.
    EXPECT_EQ(RawEmendation(3333.333f, 600), 3333333);
    EXPECT_EQ(RawEmendation(16.5f, 100), 1650);
    EXPECT_EQ(EvenFilterPositions(5, 1000), (std::array<long, 8>{0, 200, 400, 600, 800, 0, 0, 0}));
    // Each position is rounded on its own: 2000/3 gives 667, where adding a rounded 333 twice
    // would give 666. Slots beyond the filter count stay 0.
    EXPECT_EQ(EvenFilterPositions(3, 1000), (std::array<long, 8>{0, 333, 667, 0, 0, 0, 0, 0}));
    // Whole-number fields are rounded, halves to even; blanks around are ignored.
    std::string text = SampleBytes + "\r\n";
    text.replace(text.find("36000"), 5, " 36000.5 ");
    const auto b = ParseParameterBackup(text);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->totalSteps, 36000);
    // An empty switching wavelength leaves the mirror alone.
    std::string noMirror = SampleBytes;
    noMirror.replace(noMirror.find("651.25"), 6, "");
    const auto m = ParseParameterBackup(noMirror + "\r\n");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->switchWavelength);
}

// Apart from the empty text, each case spoils one thing in a file that otherwise parses. The
// limits show in the numbers: 40000 is above the 16-bit maximum 32767, 2147483648 is one above the
// 32-bit maximum, and nine filters exceed the eight slots of EvenFilterPositions.
TEST(BackupFile, RefusesWhatTheBackupCannotHaveWritten) {
    const std::string good = SampleBytes + "\r\n";
    // Changes the first match only, so the search text carries neighbouring fields to pick the
    // right one. It must occur in the file, because replace throws when find has returned npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    auto lfOnly = good;
    for (std::size_t i; (i = lfOnly.find("\r\n")) != std::string::npos;)
        lfOnly.replace(i, 2, "\n");
    auto crOnly = good;
    for (std::size_t i; (i = crOnly.find("\r\n")) != std::string::npos;)
        crOnly.replace(i, 2, "\r");
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"LF only", lfOnly},
        {"CR only", crOnly},
        {"no line 7", good.substr(0, good.find("350\t"))},
        {"a missing field", replaced("\t1234\t1\r\n", "\t1234\r\n")},
        {"not a number", replaced("36000", "abc")},
        {"four gratings", replaced("\t2\t36000", "\t4\t36000")},
        {"nine filters", replaced("1\t5\t10", "1\t9\t10")},
        {"six in use", replaced("\t1000\t3\t", "\t1000\t6\t")},
        {"mode 5", replaced("1\t1234\t13000", "5\t1234\t13000")},
        {"exit type 3", replaced("\t1234\t1\r\n", "\t1234\t3\r\n")},
        {"a Long too large", replaced("36000", "2147483648")},
        {"an Integer too large", replaced("\t1200\t", "\t40000\t")},
        {"a starts count past the line", replaced("\t3\t320", "\t5\t320")},
        {"present misspelt", replaced("True\t0", "true\t0")},
    };
    for (const auto& [name, text] : cases)
        EXPECT_FALSE(ParseParameterBackup(text)) << name;
}

// ---- Backup and restore through the window, against the simulator ----

class Backup : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        auto& m = Module();
        m.IntLanguageMode = 1;
        m.LngWorkPort = 1;
        m.IntCollecterSet = -1;
        m.IntDASerial = 1;
        // SaveParameter looks at this box and refuses a count that has no start-wavelength boxes,
        // such as 7.
        w->CboUseFilterNumber[0].setText("5");
    }
    // The earlier simulator is detached first, so port 1 has a single owner. Tests then call
    // ConnectSpec() to make the window read the new instrument. The returned pointer keeps an
    // instrument's state readable after another has replaced it.
    std::shared_ptr<sim::Monochromator> attach(sim::MonochromatorConfig cfg) {
        auto mono = std::make_shared<sim::Monochromator>(std::move(cfg));
        platform::comm::detachAllSimulators();
        platform::comm::attachSimulator(1, mono);
        return mono;
    }
    static sim::MonochromatorConfig original() {
        auto c = sim::standardMonochromator(3, true, true);
        c.instrumentNumber = 56;
        c.model = "CDX 1234";
        c.powerOnMode = 1;
        c.powerOnStep = c.gratings[1].switchStep;
        c.filterCount = 5;
        c.filterStepsPerTurn = 1000;
        // Evenly spaced, 1000/5 = 200 steps apart. The file carries the count and the steps per
        // turn but no positions, so a restore has to work these out.
        c.filterPositions = {0, 200, 400, 600, 800};
        return c;
    }
};

TEST_F(Backup, SavesWhatTheInstrumentHolds) {
    auto mono = attach(original());
    w->ConnectSpec();
    ASSERT_TRUE(Module().BlnSpecConnected);
    boxes_->clear();
    w->SaveParameter(path("a.bak"));
    EXPECT_EQ(boxes_->prompts(), Lines{"Parameters saved successfully."});
    const std::string file = readFile("a.bak");
    // The zero steps are thirds of 36000, and the model "CDX 1234" is reduced to 1234. Switching
    // positions are stored as steps, but filter starts and the mirror change as wavelengths. 12863
    // appears twice because original() sets the power-on step to the second grating's switching
    // step.
    EXPECT_EQ(file, "0\t0000056\t3\t36000\t1234\t1\r\n"
                    "True\t0\t1666.667\t1200\t500\r\n"
                    "True\t12000\t3333.333\t600\t1000\r\n"
                    "True\t24000\t6666.667\t300\t2000\r\n"
                    "1\t1746\t12863\t24430\t12863\r\n"
                    "1\t5\t0\t1000\t5\t319.9\t534.7\t850.6\t1000.4\t1100.3\t\r\n"
                    "350\t1000\n\r\n");
    // What it wrote reads back as it was written.
    const auto back = ParseParameterBackup(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatParameterBackup(*back) + "\r\n", file);
}

TEST_F(Backup, RestoreGivesAnotherInstrumentTheOriginalsParameters) {
    auto source = attach(original());
    w->ConnectSpec();
    w->SaveParameter(path("a.bak"));

    // Another instrument: other calibration, fewer filters, other power-on.
    auto other = sim::standardMonochromator(2, true, true);
    other.instrumentNumber = 7;
    other.model = "CDX 0750";
    // With a calibration unlike the original's, wavelengths converted by the target's old values
    // would give other steps than those compared below.
    other.gratings[0].rawEmendation = 1600000;
    other.gratings[0].zeroStep = 50;
    other.powerOnMode = 0;
    other.filterCount = 3;
    other.mirrorAnchor = 10;
    auto target = attach(other);
    w->ConnectSpec();
    ASSERT_EQ(w->LngSpecNo, 7);
    boxes_->clear();

    w->LoadParameter(path("a.bak"));

    EXPECT_EQ(boxes_->prompts(), Lines{"Parameters read successfully."});
    const auto& a = source->state();
    const auto& b = target->state();
    EXPECT_EQ(b.instrumentNumber, a.instrumentNumber);
    EXPECT_EQ(b.model, a.model);
    EXPECT_EQ(b.gratingCount, a.gratingCount);
    EXPECT_EQ(b.stepsPerTurn, a.stepsPerTurn);
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(b.gratings[g].present, a.gratings[g].present) << g;
        EXPECT_EQ(b.gratings[g].zeroStep, a.gratings[g].zeroStep) << g;
        // K travels as a Single in its shortest form.
        EXPECT_NEAR(b.gratings[g].rawEmendation, a.gratings[g].rawEmendation, 1) << g;
        EXPECT_EQ(b.gratings[g].linesPerMm, a.gratings[g].linesPerMm) << g;
        EXPECT_EQ(b.gratings[g].blazeNm, a.gratings[g].blazeNm) << g;
        EXPECT_NEAR(b.gratings[g].switchStep, a.gratings[g].switchStep, 2) << g;
        // Converted with the restored calibration, not the one held before.
        EXPECT_NEAR(b.gratings[g].mirrorSwitchStep, a.gratings[g].mirrorSwitchStep, 2) << g;
        ASSERT_EQ(b.gratings[g].filterTable.size(), a.gratings[g].filterTable.size()) << g;
        // Filter changes travel through the file as rounded wavelengths, so their steps come back
        // close rather than exact. The last entry is not compared; writing k + 1 < size() also
        // keeps an empty table from wrapping round to a huge bound.
        for (std::size_t k = 0; k + 1 < a.gratings[g].filterTable.size(); ++k)
            EXPECT_NEAR(b.gratings[g].filterTable[k], a.gratings[g].filterTable[k], 3) << g;
    }
    EXPECT_EQ(b.powerOnMode, a.powerOnMode);
    EXPECT_NEAR(b.powerOnStep, a.powerOnStep, 2);
    EXPECT_EQ(b.filterCount, a.filterCount);
    EXPECT_EQ(b.filterPositions, a.filterPositions);
    EXPECT_EQ(b.mirrorAnchor, a.mirrorAnchor);
    // The window shows the restored instrument.
    EXPECT_EQ(w->LngSpecNo, 56);
    EXPECT_EQ(w->LngSpecGratingCounts, 3);
    EXPECT_FALSE(w->BlnBusy);
}

// An instrument's own backup, restored into it, gives back the power-on
// record and the switching steps the file holds, whatever the instrument's
// grating group: its gratings are programmed and read back in that group.
TEST_F(Backup, AnInstrumentsOwnBackupComesBackInEitherGratingGroup) {
    for (int group : {0, 1}) {
        SCOPED_TRACE("group " + std::to_string(group));
        auto cfg = original();
        cfg.gratingGroup = group;
        auto mono = attach(cfg);
        w->ConnectSpec();
        ASSERT_TRUE(Module().BlnSpecConnected);
        ASSERT_EQ(w->LngGratingDesk, group);
        std::string page[4];
        for (int i = 0; i < 4; ++i)
            page[i] = w->TxtSwitchPos[i].Text();
        w->SaveParameter(path("own.bak"));
        const auto file = ParseParameterBackup(readFile("own.bak"));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->gratingDesk, group);
        // What the file holds is not what the instrument holds now.
        for (auto& g : mono->state().gratings)
            g.switchStep = 0;
        mono->state().powerOnStep = 0;
        mono->clearTrace();
        boxes_->clear();

        w->LoadParameter(path("own.bak"));

        EXPECT_EQ(boxes_->prompts(), Lines{"Parameters read successfully."});
        const auto sent = mono->lines();
        // Every grating line names the instrument's own group.
        const char groupDigit = static_cast<char>('0' + group);
        int gratingLines = 0;
        for (const auto& line : sent)
            if (line.size() == 3 && line[0] == 'T') {
                EXPECT_EQ(line[1], groupDigit) << line;
                ++gratingLines;
            }
        // Without a lower bound the loop would also pass on a trace holding no grating line. Nine
        // agrees with the Programming sequences: three default gratings, plus a write and a
        // read-back for each of three.
        EXPECT_GE(gratingLines, 9);
        const auto l = std::find(sent.begin(), sent.end(), "l1");
        ASSERT_NE(l, sent.end());
        ASSERT_GE(sent.end() - l, 5);
        const Lines record(l + 1, l + 5);
        // No tolerance here: the file holds these values as steps, and they must go out unchanged
        // although the instrument's own were zeroed.
        EXPECT_EQ(record,
                  (Lines{std::to_string(file->switchSteps[0]), std::to_string(file->switchSteps[1]),
                         std::to_string(file->switchSteps[2]), std::to_string(file->powerOnStep)}));
        const auto& s = mono->state();
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(s.gratings[i].present) << i;
            EXPECT_EQ(s.gratings[i].switchStep, file->switchSteps[i]) << i;
            EXPECT_TRUE(w->BlnGratingValid[i + 1]) << i;
        }
        EXPECT_EQ(s.powerOnStep, file->powerOnStep);
        // The page shows what it showed before the backup.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w->TxtSwitchPos[i].Text(), page[i]) << i;
        EXPECT_TRUE(w->OptAppointPos.Value());
        EXPECT_FALSE(w->BlnBusy);
    }
}

// Half of a good file begins with valid lines, yet nothing is sent: the whole file must parse
// before the first command, or an instrument could be left partly programmed. A missing file gives
// the same message.
TEST_F(Backup, AMalformedFileSendsNothing) {
    auto mono = attach(original());
    w->ConnectSpec();
    w->SaveParameter(path("a.bak"));
    const std::string good = readFile("a.bak");
    const std::pair<const char*, std::string> files[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", "abc"},
    };
    for (const auto& [name, text] : files) {
        writeFile("bad.bak", text);
        mono->clearTrace();
        boxes_->clear();
        w->LoadParameter(path("bad.bak"));
        EXPECT_EQ(boxes_->prompts(), Lines{FormatNotCorrect}) << name;
        EXPECT_TRUE(mono->lines().empty()) << name;
    }
    mono->clearTrace();
    boxes_->clear();
    w->LoadParameter(path("missing.bak"));
    EXPECT_EQ(boxes_->prompts(), Lines{FormatNotCorrect});
    EXPECT_TRUE(mono->lines().empty());
}

// The three saves fail for different causes: the path, the filter count and demo mode. The last
// two name the existing a.bak, which must keep its bytes, so a refused save may not empty the file
// first.
TEST_F(Backup, DemoModeAndAnUnwritableFileSayTheyFailed) {
    auto mono = attach(original());
    w->ConnectSpec();
    w->SaveParameter(path("a.bak"));
    const std::string before = readFile("a.bak");
    boxes_->clear();
    // A folder that cannot hold files, whoever runs the program.
    w->SaveParameter("/proc/self/a.bak");
    // A filter count with no start-wavelength boxes.
    w->CboUseFilterNumber[0].setText("7");
    w->SaveParameter(path("a.bak"));
    Module().BlnSpecConnected = false;
    w->CboUseFilterNumber[0].setText("5");
    w->SaveParameter(path("a.bak"));
    EXPECT_EQ(boxes_->prompts(), Lines(3, "Failed to save the parameters."));
    EXPECT_EQ(readFile("a.bak"), before);
    mono->clearTrace();
    boxes_->clear();
    w->LoadParameter(path("a.bak"));
    EXPECT_EQ(boxes_->prompts(), Lines{"Can't use this function in demo mode."});
    EXPECT_TRUE(mono->lines().empty());
}

TEST_F(Backup, TheMenusAskForTheFileAndChangeNothingWhenCancelled) {
    auto mono = attach(original());
    w->ConnectSpec();
    mono->clearTrace();
    // Backup: the proposed name, the filter and the folder.
    fileDialogs_->cancel();
    w->MnuBackupPara_Click();
    ASSERT_EQ(fileDialogs_->shown.size(), 1u);
    const auto& save = fileDialogs_->shown[0];
    EXPECT_EQ(save.kind, platform::forms::FileDialogKind::Save);
    EXPECT_EQ(save.fileName, "Cendrix1234-56");
    EXPECT_EQ(save.filter, "Bak Files(*.bak)|*.bak");
    EXPECT_EQ(save.initDir, folder_);
    EXPECT_FALSE(std::filesystem::exists(path("Cendrix1234-56")));
    fileDialogs_->answer(path("b.bak"));
    w->MnuBackupPara_Click();
    EXPECT_TRUE(std::filesystem::exists(path("b.bak")));
    EXPECT_FALSE(w->BlnBusy);

    // Restore: No to the warning, then a cancelled dialog.
    boxes_->clear();
    // Answers are used in order: No ends the first call at the warning, Yes takes the second on to
    // the cancelled dialog. Two boxes in all means cancelling brings up no message.
    boxes_->answers = {platform::vbNo, platform::vbYes};
    fileDialogs_->cancel();
    w->MnuRecoveryPara_Click();
    w->MnuRecoveryPara_Click();
    EXPECT_EQ(boxes_->shown.size(), 2u);
    EXPECT_EQ(boxes_->shown[0].buttonSet(), platform::vbYesNo);
    EXPECT_EQ(*boxes_->shown[0].title, "Prompt");
    EXPECT_EQ(fileDialogs_->shown.back().kind, platform::forms::FileDialogKind::Open);
    EXPECT_EQ(fileDialogs_->shown.back().fileName, "");
    // The trace was last cleared before both backups, so this also shows that a backup sends no
    // command: it writes what the window read on connecting.
    EXPECT_TRUE(mono->lines().empty());
    EXPECT_FALSE(w->BlnBusy);

    // And a restore that runs, behind the waiting box.
    std::string waiting;
    boxes_->clear();
    boxes_->answers = {platform::vbYes};
    fileDialogs_->answer(path("b.bak"));
    // The click below returns only when the restore is over, so the waiting box is looked at from
    // a timer that fires meanwhile. If the box is not up then, the string stays empty and the
    // comparison fails.
    platform::RunAfter(1.0, [&] {
        if (FrmWaitingRef().loaded()) waiting = FrmWaitingRef()().Label1.Caption();
    });
    w->MnuRecoveryPara_Click();
    EXPECT_EQ(waiting, "The system parameters are being restored, please wait.");
    EXPECT_FALSE(FrmWaitingRef().loaded());
    EXPECT_EQ(boxes_->prompts().back(), "Parameters read successfully.");
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(SystemPage, ThePowerOnOptionsAreCaptionedInBothLanguages) {
    for (int mode : {0, 1}) {
        Module().IntLanguageMode = mode;
        w->LanguageConversion();
        EXPECT_EQ(w->OptAppointPos.Caption(), mode ? "Appointed position" : "指定位置");
        EXPECT_EQ(w->OptClosePos.Caption(),
                  mode ? "Last position before shutdown." : "上次正常关机位置");
    }
}

TEST_F(Backup, AGratingOfAnInstrumentConnectedBeforeIsNotBackedUpAsPresent) {
    attach(original());
    w->ConnectSpec();
    // Makes sure the flag was up, so finding it down after the second connection shows it was
    // reset.
    ASSERT_TRUE(w->BlnGratingValid[3]);
    attach(sim::standardMonochromator(2));
    w->ConnectSpec();
    EXPECT_FALSE(w->BlnGratingValid[3]);
    w->SaveParameter(path("two.bak"));
    const auto b = ParseParameterBackup(readFile("two.bak"));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->gratings[1].present);
    EXPECT_FALSE(b->gratings[2].present);
}
