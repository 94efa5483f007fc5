// The motorised exit mirror: the dual exit on and off, the exit choice,
// automatic switching, the switching wavelength, the anchor and the read-backs.
#include "tests/support/MainWindowFixture.h"

#include "sim/Monochromator.h"

#include "platform/comm/Simulator.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <gtest/gtest.h>

#include <map>

using namespace moravel;
using testing_support::MainWindowTest;
using Lines = std::vector<std::string>;

class ExitMirror : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        describeInstrument();
        Module().BlnSpecConnected = true;
        Module().IntLanguageMode = 1;
        // No collector: the exit read-backs stay plain (the acquisition
        // unit's own read-back has a test of its own below).
        Module().IntCollecterSet = -1;
        w->IntDoubleOutStype = 1;
        w->BlnIgnoreClick = false;
        w->wireExitMirror();
        w->SSTab2.setTab(2);
        // Every line is answered "OK" unless the test scripts another reply
        // ("" gives none).
        peer->onCommand = [this](auto&, const std::string& cmd) {
            if (onLine) onLine(cmd);
            const auto it = replies.find(cmd);
            const std::string r = it != replies.end() ? it->second : "OK\r";
            if (!r.empty()) peer->send(r, 0.01);
        };
    }
    long stepOf(int g, double wl) {
        double copy = wl;
        return w->WaveLenghToPos(g, copy);
    }
    std::string str(long v) { return std::to_string(v); }
    std::map<std::string, std::string> replies;
    // Sees each line as it arrives, before it is answered.
    std::function<void(const std::string&)> onLine;
};

// ---- The dual exit on and off ----

TEST_F(ExitMirror, EnablingTheDualExit) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> replies;
        Lines commands;
        const char* box;
        bool enabled;
        int exit; // -1: neither button selected
        long anchor;
    };
    const Case cases[] = {
        {"accepted",
         {{"D1", "OK\r"}, {"t", "1\rOK\r"}, {"W", "350\rOK\r"}},
         {"D1", "t", "Q", "W", "E"},
         "Setting up double export started successfully.",
         true,
         1,
         350},
        {"refused",
         {{"D1", "E01\r"}},
         {"D1"},
         "Failed to enable the dual output ports.",
         false,
         -1,
         7},
        {"unanswered",
         {{"D1", ""}},
         {"D1"},
         "Failed to enable the dual output ports.",
         false,
         -1,
         7},
        {"a garbled anchor is not taken",
         {{"D1", "OK\r"}, {"t", "0\rOK\r"}, {"W", "99999999999\rOK\r"}},
         {"D1", "t", "Q", "W", "E"},
         "Setting up double export started successfully.",
         true,
         0,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->commands.clear();
        boxes_->clear();
        replies = c.replies;
        w->SetValueInCode(w->ChkElectricDoubleOut, 0);
        w->OptOut[0].setValue(false);
        w->OptOut[1].setValue(false);
        w->LngMirrorAnchor = 7;
        w->IntMirrorStatus = 2;

        w->ChkElectricDoubleOut.click();

        EXPECT_EQ(peer->commands, c.commands);
        EXPECT_EQ(boxes_->prompts(), Lines{c.box});
        EXPECT_FALSE(boxes_->shown[0].title.has_value()); // the program's title
        EXPECT_EQ(w->ChkElectricDoubleOut.Value(), 1);
        EXPECT_EQ(w->Label8.Visible(), c.enabled);
        EXPECT_EQ(w->Label12.Visible(), c.enabled);
        EXPECT_EQ(w->Frame6.Enabled(), c.enabled);
        EXPECT_EQ(w->Frame8.Enabled(), c.enabled);
        EXPECT_EQ(w->OptOut[0].Value(), c.exit == 0);
        EXPECT_EQ(w->OptOut[1].Value(), c.exit == 1);
        EXPECT_EQ(w->IntMirrorStatus, 2); // "t" here selects the button only
        EXPECT_EQ(w->LngMirrorAnchor, c.anchor);
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_FALSE(w->BlnIgnoreClick);
    }
}

TEST_F(ExitMirror, DisablingTheDualExitUnticksAutomaticSwitchingWithoutSendingC0) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        peer->commands.clear();
        boxes_->clear();
        replies["D0"] = accepted ? "OK\r" : "N\r";
        w->SetValueInCode(w->ChkElectricDoubleOut, 1);
        w->SetValueInCode(w->ChkSwitchWL, 1);
        w->IntAutoSwitchOut = 1;

        w->ChkElectricDoubleOut.click();

        EXPECT_EQ(peer->commands, Lines{"D0"});
        EXPECT_EQ(boxes_->prompts(), Lines{accepted ? "Disable the dual output ports successfully."
                                                    : "Failed to disable the dual output ports."});
        EXPECT_EQ(w->ChkSwitchWL.Value(), 0);
        EXPECT_EQ(w->IntAutoSwitchOut, 1);
        EXPECT_EQ(w->Label8.Visible(), !accepted);
        EXPECT_EQ(w->Frame6.Enabled(), !accepted);
        EXPECT_FALSE(w->BlnBusy);
    }
}

TEST_F(ExitMirror, DualExitClickGuards) {
    // Demo mode: the box (no icon, empty title) in both languages; the flag is
    // set again; nothing is sent.
    Module().BlnSpecConnected = false;
    for (int lang : {0, 1}) {
        boxes_->clear();
        Module().IntLanguageMode = lang;
        w->BlnIgnoreClick = false;
        w->ChkElectricDoubleOut.click();
        ASSERT_EQ(boxes_->shown.size(), 1u);
        EXPECT_EQ(boxes_->shown[0].prompt,
                  lang == 0 ? "Demo模式下没有此功能！" : "Can't use this function in demo mode.");
        EXPECT_EQ(boxes_->shown[0].icon(), 0);
        EXPECT_EQ(boxes_->shown[0].title, std::string());
        EXPECT_TRUE(w->BlnIgnoreClick);
    }
    Module().BlnSpecConnected = true;
    Module().IntLanguageMode = 1;
    boxes_->clear();

    // The flag set: the click clears it and BlnBusy.
    w->BlnBusy = true;
    w->ChkElectricDoubleOut.click();
    EXPECT_FALSE(w->BlnIgnoreClick);
    EXPECT_FALSE(w->BlnBusy);

    // Busy: silent.
    w->BlnBusy = true;
    w->ChkElectricDoubleOut.click();
    EXPECT_TRUE(boxes_->shown.empty());
    w->BlnBusy = false;

    // No motorised exit on this instrument.
    w->IntDoubleOutStype = 0;
    w->ChkElectricDoubleOut.click();
    EXPECT_EQ(boxes_->prompts(),
              Lines{"Can't set automatic switching due to lack of motorized output ports."});
    EXPECT_FALSE(boxes_->shown[0].title.has_value());
    EXPECT_TRUE(peer->commands.empty());
}

// ---- Choosing the exit ----

TEST_F(ExitMirror, ChoosingAnExitMovesTheMirrorAndReadsItBack) {
    struct Case {
        const char* name;
        const char* d;
        const char* t;
        Lines commands;
        int status;
        int selected; // -1: none
        const char* label;
    };
    const Case cases[] = {
        {"exit 1", "1\rOK\r", "1\rOK\r", {"w1", "d", "t"}, 1, 1, "1"},
        {"neither exit", "1\rOK\r", "5\rOK\r", {"w1", "d", "t"}, 2, -1, "-"},
        {"an empty answer counts as exit 0", "1\rOK\r", "", {"w1", "d", "t"}, 0, 0, "0"},
        {"dual exit not enabled", "0\rOK\r", "1\rOK\r", {"w1", "d"}, 9, 1, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->commands.clear();
        replies["d"] = c.d;
        replies["t"] = c.t;
        w->IntMirrorStatus = 9;
        w->Label12.setCaption("-");
        w->SetValueInCode(w->OptOut[0], true);
        bool lockedDuringTheMove = false;
        onLine = [&](const std::string& cmd) {
            if (cmd == "w1")
                lockedDuringTheMove = !w->CmdRun.Enabled() && !w->ChkUseFilter.Enabled() &&
                                      !w->OptOut[0].Enabled() && w->OptOut[1].Enabled() &&
                                      !w->MnuBackupPara.Enabled();
        };

        w->OptOut[1].click();

        EXPECT_EQ(peer->commands, c.commands);
        EXPECT_TRUE(lockedDuringTheMove);
        EXPECT_EQ(w->IntMirrorStatus, c.status);
        EXPECT_EQ(w->OptOut[0].Value(), c.selected == 0);
        EXPECT_EQ(w->OptOut[1].Value(), c.selected == 1);
        EXPECT_EQ(w->Label12.Caption(), c.label);
        if (c.status == 1) {
            EXPECT_EQ(w->Label12.ForeColor(), platform::forms::vbRed);
        }
        EXPECT_TRUE(w->CmdRun.Enabled());
        EXPECT_TRUE(w->OptOut[0].Enabled());
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_FALSE(w->BlnIgnoreClick);
    }
    onLine = nullptr;
}

// A click that arrives while another exchange waits for its reply, or in demo
// mode, must not put "w0"/"w1" on the line; the buttons show the exit last read.
TEST_F(ExitMirror, AUserClickNeverCutsIntoAnExchange) {
    w->IntMirrorStatus = 0;
    w->SetValueInCode(w->OptOut[0], true);
    replies["v"] = ""; // the running exchange waits its full 2 s
    platform::RunAfter(0.5, [this] { w->OptOut[1].click(); });
    w->QuerySpec("v");
    EXPECT_EQ(peer->commands, Lines{"v"});
    EXPECT_TRUE(w->OptOut[0].Value());
    EXPECT_FALSE(w->OptOut[1].Value());

    // The same once BlnBusy alone says busy.
    w->BlnBusy = true;
    w->OptOut[1].click();
    EXPECT_EQ(peer->commands, Lines{"v"});
    w->BlnBusy = false;

    Module().BlnSpecConnected = false;
    w->OptOut[1].click();
    EXPECT_EQ(peer->commands, Lines{"v"});
    EXPECT_EQ(boxes_->prompts(), Lines{"Can't use this function in demo mode."});
    EXPECT_TRUE(w->OptOut[0].Value());
}

// The connect sequence calls the handler while its own "d" exchange still
// holds BlnBusy, the CCD program's start with the link idle; either way the
// mirror turns, and exactly once (selecting the button raises its Click).
TEST_F(ExitMirror, TheProcedurePathTurnsTheMirrorExactlyOnce) {
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        peer->commands.clear();
        w->OptOut[0].setValue(false);
        w->OptOut[1].setValue(false);
        w->BlnBusy = busy;
        w->OptOut_Click(0);
        EXPECT_EQ(peer->commands, (Lines{"w0", "d"}));
        EXPECT_TRUE(w->OptOut[0].Value());
        EXPECT_TRUE(w->OptOut[1].Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
}

TEST_F(ExitMirror, TheFirstClickAfterStartUpOnlyClearsTheFlag) {
    w->BlnIgnoreClick = true;
    w->OptOut[1].click();
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_FALSE(w->BlnIgnoreClick);

    // Likewise for automatic switching; a busy link returns before the flag.
    w->BlnIgnoreClick = true;
    w->BlnBusy = true;
    w->ChkSwitchWL.click();
    EXPECT_TRUE(w->BlnIgnoreClick);
    w->BlnBusy = false;
    w->ChkSwitchWL.click();
    EXPECT_FALSE(w->BlnIgnoreClick);
    EXPECT_TRUE(peer->commands.empty());
}

// With the acquisition unit as the collector its channel mode follows the exit:
// once after the exit is read, and once more after a change of automatic
// switching.
TEST_F(ExitMirror, TheAcquisitionUnitsChannelModeFollowsTheExit) {
    replies["d"] = "1\rOK\r";
    replies["t"] = "1\rOK\r";
    for (const int collector : {0, 5, 1}) {
        SCOPED_TRACE(collector);
        peer->commands.clear();
        Module().IntCollecterSet = collector;
        w->SetSwitchWL(1);
        const Lines plain = {"C1", "d", "t"};
        const Lines withUnit = {"C1", "d", "t", "a", "a"};
        EXPECT_EQ(peer->commands, collector == 1 ? plain : withUnit);
        EXPECT_FALSE(w->BlnBusy);
    }
}

// ---- Automatic switching ----

// A grating change hands its BlnBusy over to SetSwitchWL; it must come back
// clear on every way out, or every busy-guarded handler stays shut.
TEST_F(ExitMirror, SetSwitchWLClearsBusyOnEveryWayOut) {
    struct Case {
        int on;
        const char* reply;
        Lines commands;
        int checked;
        int autoSwitch;
        Lines prompts;
    };
    const Case cases[] = {
        {1, "OK\r", {"C1", "d"}, 1, 1, {}},
        {1, "E01\r", {"C1"}, 0, 0, {}},
        {1, "", {"C1"}, 0, 0, {"Function Strreceiver is null. "}},
        {0, "OK\r", {"C0", "d"}, 0, 0, {}},
        {0, "N\r", {"C0"}, 1, 1, {}},
        {0, "", {"C0"}, 1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + " " + c.reply);
        peer->commands.clear();
        boxes_->clear();
        replies["C1"] = replies["C0"] = c.reply;
        const int before = c.on == 1 ? 0 : 1;
        w->SetValueInCode(w->ChkSwitchWL, before);
        w->IntAutoSwitchOut = before;
        w->BlnBusy = true;

        w->SetSwitchWL(c.on);

        EXPECT_FALSE(w->BlnBusy);
        EXPECT_EQ(peer->commands, c.commands);
        EXPECT_EQ(w->ChkSwitchWL.Value(), c.checked);
        EXPECT_EQ(w->IntAutoSwitchOut, c.autoSwitch);
        EXPECT_EQ(boxes_->prompts(), c.prompts);
        EXPECT_FALSE(w->BlnIgnoreClick);
    }
}

// Ticking automatic switching writes the typed wavelength without the 5000 nm
// limit of the button; each grating converts 6000 nm with its own limit.
TEST_F(ExitMirror, TickingAutomaticSwitchingWritesTheTypedWavelength) {
    w->SngEmendation = {0, 1666.667f, 3333.333f, 8000.0f};
    w->SSTab2.setTab(2);
    w->TxtMirrorWL.setText("6000");
    replies["A"] = "100\r200\r300\rOK\r";

    w->ChkSwitchWL.click();

    EXPECT_EQ(peer->commands,
              (Lines{"C1", "d", "S", "A" + str(stepOf(1, 6000)), str(stepOf(2, 6000)),
                     str(stepOf(3, 6000)), "E01", "Q", "A", "E"}));
    // Grating 1's limit (about 1413 nm) must not reach grating 2 (about 2827 nm).
    EXPECT_NE(stepOf(2, 6000), stepOf(2, 1666.667 * 0.848048096156426));
    EXPECT_EQ(w->IntAutoSwitchOut, 1);
    EXPECT_EQ(w->ChkSwitchWL.Value(), 1);
    EXPECT_DOUBLE_EQ(w->DblMirrorSwitchWL, 6000);
    EXPECT_TRUE(w->CmdRun.Enabled());
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(ExitMirror, GetSwitchStatusTakesTheInstrumentsState) {
    replies["c"] = "1\rOK\r";
    w->BlnBusy = true;
    w->GetSwitchStatus();
    EXPECT_EQ(peer->commands, Lines{"c"});
    EXPECT_EQ(w->ChkSwitchWL.Value(), 1);
    EXPECT_EQ(w->IntAutoSwitchOut, 1);
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_FALSE(w->BlnIgnoreClick);

    // A value no check box can show changes nothing and says so.
    replies["c"] = "7\rOK\r";
    w->BlnBusy = true;
    w->GetSwitchStatus();
    EXPECT_EQ(boxes_->prompts(), Lines{"Error in calling function GetSwitchStatus."});
    EXPECT_EQ(w->IntAutoSwitchOut, 1);
    EXPECT_EQ(w->ChkSwitchWL.Value(), 1);
    EXPECT_FALSE(w->BlnBusy);
}

// ---- The switching wavelength ----

TEST_F(ExitMirror, TheButtonTakesSwitchingWavelengthsUpTo5000) {
    const std::string over = "The switching wavelength can't be more then 5000.";
    const std::string nan = "Invalid numerical value.";
    struct Case {
        const char* text;
        const char* box; // nullptr: accepted
    };
    const Case cases[] = {{"5000", nullptr},       {"-5000", nullptr},   {"5000.5", over.c_str()},
                          {"-5001", over.c_str()}, {"abc", nan.c_str()}, {"", nan.c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        peer->commands.clear();
        boxes_->clear();
        w->DblMirrorSwitchWL = 650;
        w->TxtMirrorWL.setText(c.text);

        w->CmdSetMirrorWL.click();

        if (c.box) {
            EXPECT_EQ(boxes_->prompts(), Lines{c.box});
            EXPECT_EQ(boxes_->shown[0].title, std::string());
            EXPECT_TRUE(peer->commands.empty());
            EXPECT_EQ(w->TxtMirrorWL.Text(), "650");
        } else {
            EXPECT_TRUE(boxes_->shown.empty());
            ASSERT_GE(peer->commands.size(), 2u);
            EXPECT_EQ(peer->commands[0], "S");
            EXPECT_EQ(peer->commands[1], "A" + str(stepOf(1, platform::Val(c.text))));
            EXPECT_DOUBLE_EQ(w->DblMirrorSwitchWL, platform::Val(c.text));
        }
        EXPECT_TRUE(w->CmdSetMirrorWL.Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
    // Busy: the box shows the last accepted value again and nothing is sent.
    peer->commands.clear();
    w->TxtMirrorWL.setText("700");
    w->BlnBusy = true;
    w->CmdSetMirrorWL.click();
    EXPECT_EQ(w->TxtMirrorWL.Text(), "650");
    EXPECT_TRUE(peer->commands.empty());
}

TEST_F(ExitMirror, SwitchingStepsSkipAGratingWithoutEmendationAndReadBack) {
    w->SngEmendation[2] = 0;
    replies["A"] = "1500\r0\r2500\rOK\r";

    w->SetMirrorSwitchWL(650);

    EXPECT_EQ(peer->commands,
              (Lines{"S", "A" + str(stepOf(1, 650)), str(stepOf(3, 650)), "E01", "Q", "A", "E"}));
    EXPECT_DOUBLE_EQ(w->DblReadSwitchWL, w->StepToWavelengh(1, 1500));
    EXPECT_EQ(w->TxtMirrorWL.Text(), platform::StrDouble(w->DblReadSwitchWL));
    EXPECT_FALSE(w->BlnBusy);

    peer->commands.clear();
    w->BlnBusy = true;
    w->SetMirrorSwitchWL(650);
    EXPECT_TRUE(peer->commands.empty());
}

TEST_F(ExitMirror, TheReadBackUsesTheGratingWithTheSmallestEmendation) {
    struct Case {
        std::array<float, 4> k;
        const char* reply;
        int ref; // 0: nothing taken
        Lines commands;
    };
    const Case cases[] = {
        {{0, 1500, 750, 750}, "1000\r2000\r3000\rOK\r", 2, {"Q", "A", "E"}},
        {{0, 0, 0, 0}, "1000\r2000\r3000\rOK\r", 1, {"Q", "A", "E"}},
        // Too few fields, a field that is no number, no answer: nothing is
        // taken, and the procedure ends before closing.
        {{0, 1500, 750, 750}, "1000\rOK\r", 0, {"Q", "A"}},
        {{0, 1500, 750, 750}, "1000\r\r3000\rOK\r", 0, {"Q", "A"}},
        {{0, 1500, 750, 750}, "", 0, {"Q", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        peer->commands.clear();
        w->SngEmendation = c.k;
        w->DblReadSwitchWL = 1.5;
        w->TxtMirrorWL.setText("1.5");
        replies["A"] = c.reply;

        w->GetMirrorSwitchWL();

        EXPECT_EQ(peer->commands, c.commands);
        const double expected = c.ref == 0 ? 1.5 : w->StepToWavelengh(c.ref, 1000 * c.ref);
        EXPECT_DOUBLE_EQ(w->DblReadSwitchWL, expected);
        EXPECT_EQ(w->TxtMirrorWL.Text(), platform::StrDouble(expected));
    }
}

TEST_F(ExitMirror, TheAnchorIsWrittenAsItsMagnitudeAndClosedWithTheGroup) {
    replies["A"] = "1000\r2000\r3000\rOK\r";
    for (const long group : {0L, 1L}) {
        SCOPED_TRACE(group);
        peer->commands.clear();
        w->LngGratingDesk = group;
        w->SetMirrorAnchor(-1200);
        EXPECT_EQ(peer->commands, (Lines{"S", "W1200", "E" + str(group) + "1", "Q", "A", "E"}));
        EXPECT_FALSE(w->BlnBusy);
    }
}

// ---- Against the simulated instrument ----

TEST_F(ExitMirror, TheSimulatedMirrorFollowsTheButtons) {
    auto cfg = sim::standardMonochromator(3, false, true);
    cfg.dualExitEnabled = false;
    auto mono = std::make_shared<sim::Monochromator>(cfg);
    w->MSComm1.setPortOpen(false);
    platform::comm::attachSimulator(1, mono);
    w->MSComm1.setPortOpen(true);

    w->ChkElectricDoubleOut.click();
    EXPECT_TRUE(mono->state().dualExitEnabled);
    EXPECT_EQ(w->LngMirrorAnchor, 350);
    EXPECT_EQ(boxes_->prompts(), Lines{"Setting up double export started successfully."});

    w->OptOut[1].click();
    EXPECT_EQ(mono->state().exitPort, 1);
    EXPECT_EQ(w->IntMirrorStatus, 1);
    EXPECT_EQ(w->Label12.Caption(), "1");
    EXPECT_TRUE(w->OptOut[1].Value());
    EXPECT_FALSE(w->BlnBusy);
}
