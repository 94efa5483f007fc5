// The acquisition settings page: what each box and button sends to the unit
// behind the simulated monochromator, what the page shows once the unit has
// answered, the presses that send nothing, read-backs that are no settings,
// a changed data path, and the connects that run the page.
#include "sim/AcquisitionUnit.h"
#include "tests/support/ScanFixture.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace moravel;
using testing_support::ScanTest;

namespace {

// Every test starts on a freshly laid out page with an empty unit trace, so sentToUnit() can be
// compared as a whole against an expected transcript.
class AcquisitionSettings : public ScanTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the window and the unit used below come from it.
        ScanTest::SetUp();
        w->layoutAcquisition();
        // The box texts expected below are the English ones.
        Module().IntLanguageMode = 1;
        unit->clearTrace();
    }
    // The page's defaults as the unit's own: nothing to tell apart.
    std::vector<std::string> sentToUnit() const { return unit->lines(); }
};

// The lines one press sends while the page holds its defaults. The tests index into it: 1 is the
// integration count, 2 the settle time in steps of 5, 3 the seven mode digits, 7 and 9 the gains
// of A and B as powers of two, 10 the channel line, 12 and 14 the two outputs. The closing "a"
// asks for the read-back, so it must stay last.
const std::vector<std::string> defaultTranscript{"A1", "32", "20000", "0000000", "+1", "+1",
                                                 "X0", "0",  "X1",    "0",       "D0", "O0",
                                                 "0",  "O1", "0",     "a"};

} // namespace

TEST_F(AcquisitionSettings, FifteenLinesCarryThePageAndTheUnitsAnswerIsShown) {
    w->CboIntegral.setText("32");
    w->OptFrequency50.setValue(true);
    // 55 is no value the unit gives back: 12 steps of 5 are sent, and the page then shows 60.
    w->CboDelaytime.setText("55");
    w->TxtDcOutA.setText("2.5");
    w->TxtDcOutB.setText("10");
    w->OptElectricityInputA.setValue(true);
    // 3 lies between 2 and 4, so power 1 is sent and the box reads back 2.
    w->CboAGain.setText("3");
    w->CboBGain.setText("256");
    w->OptRatioMethod.setValue(true);
    w->OptRatioMethodBA.setValue(true);

    // Setting the button's value presses it: the confirmation, the sending and the read-back have
    // all run when this returns.
    w->CmdDASet.setValue(true);

    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Are you sure to continue?"});
    // In "2001011" the leading 2 is 50 Hz rejection at 32 integrations, the fourth digit is A's
    // current input, and the last two are the ratio method and its B/A order.
    EXPECT_EQ(sentToUnit(),
              (std::vector<std::string>{"A1", "32", "12", "2001011", "+1", "+1", "X0", "1", "X1",
                                        "8", "D1", "O0", "1024", "O1", "4095", "a"}));
    // The page shows what the unit holds, not what was typed.
    EXPECT_EQ(w->CboDelaytime.Text(), "60");
    EXPECT_EQ(w->CboAGain.Text(), "2");
    EXPECT_EQ(w->CboBGain.Text(), "256");
    EXPECT_EQ(w->TxtDcOutA.Text(), "2.500");
    EXPECT_EQ(w->TxtDcOutB.Text(), "10.000");
    EXPECT_TRUE(w->OptFrequency50.Value());
    EXPECT_TRUE(w->OptRatioMethodBA.Value());
    EXPECT_FALSE(w->OptSingleChannelA.Enabled());
    // The mode field is kept as one string per digit, in the order in which it was sent.
    EXPECT_EQ(Module().StrDAParams, (KovrinModeDigits{"2", "0", "0", "1", "0", "1", "1"}));
    EXPECT_TRUE(Module().BlnDAConnected);
    EXPECT_EQ(w->LblSampState.Caption(), "Connected");
    EXPECT_FALSE(w->CmdReConnect.Visible());
    EXPECT_FALSE(w->BlnBusy);
}

// Each case changes one setting and names only the transcript lines that must differ from the
// defaults. The last mode digit and the channel line move together: B/A and single channel B give
// 1 with D1, A/B gives 0 with D0.
TEST_F(AcquisitionSettings, EachBoxGivesItsCode) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::pair<std::size_t, const char*>> sent; // transcript index, line
    } cases[] = {
        // The rejection works only at 32 integrations.
        {"count 16, 50 Hz",
         [&] {
             w->CboIntegral.setText("16");
             w->OptFrequency50.setValue(true);
         },
         {{1, "16"}, {3, "0000000"}}},
        {"count 32, 60 Hz", [&] { w->OptFrequency60.setValue(true); }, {{3, "1000000"}}},
        // Every reading is commanded by "I": the unit keeps the command trigger.
        {"external trigger", [&] { w->OptSignalTrigger.setValue(true); }, {{3, "0000000"}}},
        {"ratio B then A",
         [&] {
             w->OptRatioMethod.setValue(true);
             w->OptRatioMethodBA.setValue(true);
         },
         {{3, "0000011"}, {10, "D1"}}},
        {"channel B's own current input",
         [&] { w->OptElectricityInputB.setValue(true); },
         {{3, "0000100"}}},
        {"settle 100000", [&] { w->CboDelaytime.setText("100000"); }, {{2, "20000"}}},
        {"settle 50", [&] { w->CboDelaytime.setText("50"); }, {{2, "10"}}},
        {"settle 60", [&] { w->CboDelaytime.setText("60"); }, {{2, "12"}}},
        {"output 10 V", [&] { w->TxtDcOutA.setText("10"); }, {{12, "4095"}}},
        {"output 2.5 V", [&] { w->TxtDcOutA.setText("2.5"); }, {{12, "1024"}}},
        {"output 5 V", [&] { w->TxtDcOutB.setText("5"); }, {{14, "2048"}}},
        {"gain 8", [&] { w->CboAGain.setText("8"); }, {{7, "3"}}},
        {"gain 100 takes the lower power", [&] { w->CboAGain.setText("100"); }, {{7, "6"}}},
        {"gain 256", [&] { w->CboBGain.setText("256"); }, {{9, "8"}}},
        {"ratio A then B",
         [&] {
             w->OptRatioMethod.setValue(true);
             w->OptRatioMethodAB.setValue(true);
         },
         {{3, "0000010"}, {10, "D0"}}},
        {"single channel B",
         [&] { w->OptSingleChannelB.setValue(true); },
         {{3, "0000001"}, {10, "D1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the defaults, or the previous case's setting would show up in this transcript.
        w->layoutAcquisition();
        c.arrange();
        unit->clearTrace();

        w->CmdDASet.setValue(true);

        // The whole transcript is compared, so a box that disturbs a line other than its own fails
        // too.
        auto expected = defaultTranscript;
        for (const auto& [i, line] : c.sent)
            expected[i] = line;
        EXPECT_EQ(sentToUnit(), expected);
    }
    // A gain between two powers of two reads back as the lower one.
    w->layoutAcquisition();
    // Power 6 is sent for 100, since 2^6 = 64 still fits and 2^7 = 128 does not.
    w->CboAGain.setText("100");
    w->CmdDASet.setValue(true);
    EXPECT_EQ(w->CboAGain.Text(), "64");
}

// A press can be stopped by demo mode, by the confirmation, by an outstanding exchange or by a
// value out of range. None of them may leave a trace in the link, the stored parameters, the busy
// flag or the ini file; a bad value also gets the focus.
TEST_F(AcquisitionSettings, PressesThatSendNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> boxes;
        Control* focus;
    } cases[] = {
        {"demo mode",
         [] { Module().BlnSpecConnected = false; },
         {"Can't use this functiong in demo mode."},
         nullptr},
        {"cancel at the confirmation",
         [&] { boxes_->answers.push_back(platform::vbCancel); },
         {"Are you sure to continue?"},
         nullptr},
        {"an exchange outstanding", [&] { w->BlnBusy = true; }, {}, nullptr},
        {"settle time too short",
         [&] { w->CboDelaytime.setText("40"); },
         {"The data is not correct. Please confirm.",
          "The range of stable scanning time should be an integer between 50 and 1500000."},
         &w->CboDelaytime},
        {"count above 32",
         [&] { w->CboIntegral.setText("33"); },
         {"The data is not correct. Please confirm."},
         &w->CboIntegral},
        {"output above 10 V",
         [&] { w->TxtDcOutB.setText("10.5"); },
         {"The data is not correct. Please confirm."},
         &w->TxtDcOutB},
        {"gain 0",
         [&] { w->CboBGain.setText("0"); },
         {"The data is not correct. Please confirm."},
         &w->CboBGain},
    };
    // Qt reports focus only for a visible widget in the active window, so the window is shown, the
    // page's tabs are selected and the window is activated before the cases run.
    w->Show();
    w->SSTab1.setTab(1);
    w->SSTab4.setTab(1);
    QApplication::setActiveWindow(w->CboDelaytime.widget()->window());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->layoutAcquisition();
        // Undoes what the demo and busy cases set.
        Module().BlnSpecConnected = true;
        w->BlnBusy = false;
        // Parks the focus on another box, so that finding it on the refused one proves the press
        // moved it.
        w->TxtDelay.SetFocus();
        c.arrange();
        // Taken after arrange: the busy case must still be busy afterwards, the others still idle.
        const bool busy = w->BlnBusy;
        const auto params = Module().StrDAParams;
        // The cancel case has already queued its answer, and relies on this clear leaving it
        // queued.
        boxes_->clear();
        unit->clearTrace();
        mono->clearTrace();

        w->CmdDASet.setValue(true);

        EXPECT_EQ(boxes_->prompts(), c.boxes);
        EXPECT_TRUE(lines().empty());
        EXPECT_EQ(Module().StrDAParams, params);
        EXPECT_EQ(w->BlnBusy, busy);
        // An empty result means that the data path was not written.
        EXPECT_EQ(ReadIni("SystemKovrinSet", "System_Kovrin", "System.ini"), "");
        if (c.focus) {
            EXPECT_TRUE(c.focus->widget()->hasFocus());
        }
    }
}

// Three outcomes are told apart. "E08" keeps the connection and raises no box, but empties the
// parameters. A well-formed answer with status 0 is taken over, yet counts as not connected. An
// answer that is missing, cut short or malformed empties the parameters, drops the connection and
// raises a box.
TEST_F(AcquisitionSettings, ReadBacksThatAreNoSettings) {
    struct Case {
        const char* what;
        sim::UnitFault fault;
        bool connected;
        std::vector<std::string> boxes;
        bool paramsEmpty;
    } cases[] = {
        // Through the link "E08" means nothing answers behind it.
        {"E08", sim::UnitFault::answer("E08\r"), true, {}, true},
        {"a status other than 1",
         sim::UnitFault::answer("0\r0\r32\r20000\r0000000\r0\r0\r0\r0\r0\r0\rOK\r"),
         false,
         {},
         false},
        {"cut after four fields",
         sim::UnitFault::cut(14),
         false,
         {"Failed to connect to the data acquisition device."},
         true},
        {"no answer",
         sim::UnitFault::mute(),
         false,
         {"Failed to connect to the data acquisition device."},
         true},
        {"a mode field with a letter",
         sim::UnitFault::answer("1\r0\r32\r20000\r00x0000\r0\r0\r0\r0\r0\r0\rOK\r"),
         false,
         {"Failed to connect to the data acquisition device."},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->layoutAcquisition();
        // Starts out connected, so that a lost connection can only come from this press.
        Module().BlnDAConnected = true;
        w->LblSampState.setCaption("Connected");
        w->CmdReConnect.setVisible(false);
        unit->clearFaults();
        // The fault sits on "a" alone: the settings go out as usual and only the read-back goes
        // wrong.
        unit->addFault("a", c.fault);
        // A marker unlike any answer: it survives when nothing is taken over, and becomes 0.000
        // when the status 0 answer is.
        w->TxtDcOutA.setText("1.5");
        boxes_->clear();

        w->CmdDASet.setValue(true);

        const auto prompts = boxes_->prompts();
        // Guards the begin() + 1 below, which needs at least one prompt.
        ASSERT_FALSE(prompts.empty());
        // Drops the confirmation, since the cases list only the boxes that follow it.
        const std::vector<std::string> after(prompts.begin() + 1, prompts.end());
        EXPECT_EQ(after, c.boxes);
        EXPECT_EQ(Module().BlnDAConnected, c.connected);
        EXPECT_EQ(w->LblSampState.Caption(), c.connected ? "Connected" : "Not Connected");
        EXPECT_EQ(w->CmdReConnect.Visible(), !c.connected);
        // One digit stands in for the field: "0" from the status 0 answer, empty in the other
        // cases.
        EXPECT_EQ(Module().StrDAParams[5].empty(), c.paramsEmpty);
        EXPECT_FALSE(w->BlnBusy);
        // The page shows the unit's values only when there are some.
        EXPECT_EQ(w->TxtDcOutA.Text(), c.paramsEmpty ? "1.5" : "0.000");
    }
}

TEST_F(AcquisitionSettings, AChangedDataPathIsStoredAndAsksForARestart) {
    w->OptAcquisitionOut.setValue(true); // as a unit that reported its own port

    w->CmdDASet.setValue(true);

    EXPECT_EQ(ReadIni("SystemKovrinSet", "System_Kovrin", "System.ini"), "1");
    // Stops here if lines are missing, because the next check indexes the transcript.
    ASSERT_EQ(sentToUnit().size(), defaultTranscript.size());
    EXPECT_EQ(sentToUnit()[3], "0010000");
    EXPECT_EQ(boxes_->prompts().back(), "The connection mode of data acquisition device has "
                                        "changed, please open the software again.");
    // The running session stays on its present path; the new one is only stored, which is why the
    // box asks for a restart.
    EXPECT_EQ(Module().IntDASerial, 0);
}

// Both entry points must behave like a press of the page's own button, confirmation included.
TEST_F(AcquisitionSettings, TheReconnectAndTheCollectorsConnectRunThePage) {
    struct Case {
        const char* what;
        std::function<void()> press;
    } cases[] = {
        {"reconnect through the link", [&] { w->CmdReConnect.setValue(true); }},
        {"connect of collector kind 0", [&] { w->ConnectCollecter(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Module().IntDASerial = 0;
        Module().IntCollecterSet = 0;
        // Each case begins disconnected with the reconnect button showing, so the first one's
        // success cannot pass for the second's.
        Module().BlnDAConnected = false;
        w->CmdReConnect.setVisible(true);
        unit->clearTrace();
        boxes_->clear();

        c.press();

        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Are you sure to continue?"});
        // The page is not laid out again between the cases: the unit reads back the defaults it
        // was sent, so the second case sends the same lines.
        EXPECT_EQ(sentToUnit(), defaultTranscript);
        EXPECT_TRUE(Module().BlnDAConnected);
        EXPECT_FALSE(w->CmdReConnect.Visible());
    }
}
