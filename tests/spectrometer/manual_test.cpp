// The manual motion controls against the simulated monochromator.
#include "tests/support/OnScreen.h"
#include "tests/support/SimWindowFixture.h"

#include "platform/runtime/RunAfter.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

using namespace moravel;
using testing_support::SimWindowTest;

class Manual : public SimWindowTest {
protected:
    long stepOn(int g, double nm) {
        double v = nm;
        return w->WaveLenghToPos(g, v);
    }
    // Puts the turret (and the window) on grating g at nm.
    void standAt(int g, double nm) {
        mono->state().currentGrating = g;
        mono->state().position = static_cast<std::int32_t>(stepOn(g, nm));
        w->RefreshPosition();
        mono->clearTrace();
        boxes_->clear();
    }
};

TEST_F(Manual, TargetAndIncrementLimitsByGrating) {
    Module().IntLanguageMode = 1;
    struct Case {
        int grating;
        const char* target;
        bool moves;
    } cases[] = {
        {1, "1413.413", true},
        {1, "1413.414", false},
        {2, "2726.826", true},
        {2, "2726.827", false},
    };
    for (const auto& c : cases) {
        standAt(c.grating, 300);
        w->CboTarget.setText(c.target);
        w->CmdRun.click();
        EXPECT_EQ(sent("B"), c.moves) << c.target;
        if (!c.moves) {
            ASSERT_EQ(boxes_->shown.size(), 1u);
            EXPECT_EQ(boxes_->shown[0].prompt, "The target wavelength exceeded the range of NO." +
                                                   std::to_string(c.grating) + " grating.");
            EXPECT_EQ(boxes_->shown[0].title, std::string("Prompt"));
        }
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_TRUE(w->CmdRun.Enabled());
    }
}

TEST_F(Manual, RunToTargetMovesAndShowsThePosition) {
    standAt(1, 300);
    w->CboTarget.setText("546.07");
    w->CmdRun.click();
    EXPECT_EQ(lines().front(), "g");
    EXPECT_EQ(lines()[1], "B" + std::to_string(stepOn(1, 546.07f)));
    EXPECT_NEAR(w->DblCurrentWaveL, 546.07, 0.2);
    EXPECT_EQ(readFile("System.ini").find("Currentwavelength=" + w->LblDisplay.Caption()) !=
                  std::string::npos,
              true);
}

TEST_F(Manual, TargetInputErrors) {
    standAt(1, 300);
    w->CboTarget.setText("-1");
    w->CmdRun.click();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"输入值不能为负!"});
    EXPECT_EQ(w->CboTarget.Text(), "");
    boxes_->clear();
    w->CboTarget.setText("abc");
    w->CmdRun.click();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"请输入数字！"});
    EXPECT_TRUE(lines().empty());
    // Beyond the range of a Single: the boxes of the limits, nothing moves.
    struct Huge {
        const char* typed;
        const char* box;
    } huge[] = {{"1e40", "目标波长超出1号光栅范围！"}, {"-1e40", "输入值不能为负!"}};
    for (const auto& h : huge) {
        boxes_->clear();
        w->CboTarget.setText(h.typed);
        w->CmdRun.click();
        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{h.box}) << h.typed;
        EXPECT_FALSE(sent("B")) << h.typed;
        EXPECT_FALSE(w->BlnBusy) << h.typed;
    }
    w->CboTarget.setText("0");
    w->CmdRun.click();
    EXPECT_TRUE(sent("B" + std::to_string(stepOn(1, 0))));
}

TEST_F(Manual, IncrementCases) {
    standAt(1, 300);
    w->CboDistance.setText("-1");
    w->CmdMax.click();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"输入增量必须为正数！"});
    EXPECT_EQ(lines(), std::vector<std::string>{"g"});

    // An increment of 0 moves to the step of the wavelength shown.
    standAt(1, 300);
    w->CboDistance.setText("0");
    w->CmdMax.click();
    EXPECT_TRUE(sent("B" + std::to_string(stepOn(1, static_cast<float>(w->DblCurrentWaveL)))));

    // Up 5 nm from -20 nm targets 0 nm.
    standAt(1, -20);
    w->CboDistance.setText("5");
    w->CmdMax.click();
    EXPECT_DOUBLE_EQ(w->DblTargetWaveL, 0);
    EXPECT_TRUE(sent("B" + std::to_string(stepOn(1, 0))));
}

TEST_F(Manual, IncrementDownBelowZeroShowsItsBoxUnderTheLock) {
    standAt(1, 30);
    bool lockedWhileShown = false;
    boxes_->onShow = [&](const platform::MsgBoxRecord&) {
        lockedWhileShown = !w->CmdRun.Enabled();
    };
    w->CboDistance.setText("50");
    w->CmdMin.click();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"运行波长不能小于零！"});
    EXPECT_TRUE(lockedWhileShown);
    EXPECT_TRUE(w->CmdRun.Enabled());
    EXPECT_FALSE(sent("B"));
}

// With the grating unknown (its query unanswered) there is no step to go to:
// the increment down must not send the turret to step 0.
TEST_F(Manual, IncrementDownWithTheGratingUnknownDoesNotMove) {
    standAt(1, 300);
    sim::Fault silent;
    silent.reply = "";
    mono->addFault("g", silent);
    w->CboDistance.setText("10");
    w->CmdMin.click();
    EXPECT_FALSE(sent("B"));
    EXPECT_EQ(boxes_->shown.size(), 1u);
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(Manual, GratingChangesAndTheirFollowUpMoves) {
    struct Case {
        int from, to;
        std::vector<std::string> after; // first letters of what follows "G"
    } cases[] = {
        {3, 2, {"g", "b", "t", "B", "g", "b", "t", "B", "g", "b", "t"}},
        {2, 1, {"g", "b", "t", "H", "g", "b", "t"}},
        {1, 2, {"g", "b", "t"}},
    };
    for (const auto& c : cases) {
        standAt(c.from, 500);
        w->CboGrating.setText(std::to_string(c.to));
        w->CboGrating_Click();
        auto l = lines();
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l[0], "G" + std::to_string(c.to));
        std::vector<std::string> firsts;
        for (std::size_t i = 1; i < l.size(); ++i)
            if (l[i] != "t" && l[i] != "d") firsts.push_back(l[i].substr(0, 1));
        std::vector<std::string> want;
        for (const auto& a : c.after)
            if (a != "t") want.push_back(a);
        EXPECT_EQ(firsts, want) << c.from << "->" << c.to;
        EXPECT_EQ(w->IntCurrentGrating, c.to);
        EXPECT_TRUE(w->CmdRun.Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
}

TEST_F(Manual, GratingTextIsSentAsTheCheckedNumber) {
    standAt(1, 500);
    w->CboGrating.setText("2.4");
    w->CboGrating_Click();
    EXPECT_EQ(lines().front(), "G2");
    w->CboGrating.setText("4");
    mono->clearTrace();
    w->CboGrating_Click();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(boxes_->prompts().back(), "The data is not correct. Please confirm.");
}

TEST_F(Manual, SpeedChoiceSendsAndShowsWhatTheInstrumentReports) {
    w->CboSpeed.AddItem("100");
    w->CboSpeed.AddItem("255");
    w->CboSpeed.userSelect(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"V255", "v"}));
    EXPECT_EQ(w->CboSpeed.Text(), "255");
    mono->clearTrace();
    w->CboSpeed.userSelect(0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"V100", "v"}));
    EXPECT_EQ(w->LngCurrentSpeed, 100);
}

TEST_F(Manual, HoldToMoveUpAndRelease) {
    standAt(1, 300);
    platform::RunAfter(0.3, [this] { w->CmdMaxHand1.release(); });
    w->CmdMaxHand1.press();
    auto l = lines();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "g");
    double top = 1666.667f * 0.848048096156426;
    EXPECT_EQ(l[1], "B" + std::to_string(stepOn(1, top)));
    EXPECT_EQ(l[2], "*");
    EXPECT_GT(w->DblCurrentWaveL, 300);
    EXPECT_LT(w->DblCurrentWaveL, 1400);
    EXPECT_FALSE(w->BlnBusy);
}

// A quick click: the release arrives while the press still asks for the
// grating. The press must not then drive the turret to the end of its range.
TEST_F(Manual, AQuickClickOnAHoldButtonDoesNotMove) {
    standAt(1, 300);
    mono->setLatency(0.05);
    platform::RunAfter(0.01, [this] { w->CmdMaxHand.release(); });
    w->CmdMaxHand.press();
    EXPECT_FALSE(sent("B"));
    EXPECT_NEAR(w->DblCurrentWaveL, 300, 0.5);
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(Manual, HoldDownCases) {
    standAt(1, 0);
    ASSERT_EQ(w->LblDisplay.Caption(), "0.00");
    w->CmdMinHand1.press();
    w->CmdMinHand1.release();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"运行波长不能小于零！"});
    EXPECT_FALSE(sent("B"));

    standAt(1, -5);
    platform::RunAfter(5, [this] { w->CmdMinHand1.release(); });
    w->CmdMinHand1.press();
    EXPECT_TRUE(sent("B0"));
}

TEST_F(Manual, ReleasesThatSendNothing) {
    w->CmdMaxHand1_MouseUp(2, 0, 0, 0); // right button
    w->CmdMaxHand1.release();           // no exchange under way
    EXPECT_TRUE(lines().empty());
}

TEST_F(Manual, DemoModeRefusesEveryHandlerButTheRelease) {
    Module().BlnSpecConnected = false;
    w->CboTarget.setText("500");
    w->CmdRun.click();
    w->CmdMax.click();
    w->CmdMin.click();
    w->CmdGotoZero.click();
    w->CmdMaxHand1.press();
    w->CmdMinHand.press();
    w->CboGrating.setText("2");
    w->CboGrating_Click();
    w->CboSpeed.setText("100");
    w->CboSpeed_Click();
    w->BlnBusy = true;
    w->CmdMaxHand1.release();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>(8, "Demo模式下没有此功能！"));
    EXPECT_TRUE(lines().empty());
}

TEST_F(Manual, ReanchoringChoosesTheLampAndWaitsForTheInstrument) {
    struct Case {
        bool autoSwitch;
        int W;
        std::vector<std::string> lamp;
    } cases[] = {
        {true, -10, {"SwitchToTungstenLamp"}}, {true, 300, {"SwitchToDemLamp"}}, {false, 300, {}}};
    for (const auto& c : cases) {
        light->autoSwitch = c.autoSwitch;
        light->switchWaveLen = c.W;
        light->switchSeconds = 1.0; // the lamp takes its time
        light->calls.clear();
        mono->clearTrace();
        const double t0 = now();
        w->CmdGotoZero.click();
        std::vector<std::string> lamp;
        for (const auto& call : light->calls)
            if (call.rfind("SwitchTo", 0) == 0) lamp.push_back(call);
        EXPECT_EQ(lamp, c.lamp);
        EXPECT_EQ(lines().front(), "H");
        // The re-anchoring's end is seen: no 1000 s wait.
        EXPECT_LT(now() - t0, 5.0);
        EXPECT_FALSE(w->BlnCanntStopRun);
        EXPECT_TRUE(w->CmdRun.Enabled());
    }
}

// Held to the end of its range, the turret stops by itself; the release then
// comes while the press reads the position back. A "*" then would empty the
// reply of that query and publish grating 0 or step 0.
TEST_F(Manual, AReleaseAfterTheMoveEndedLeavesTheReadBackAlone) {
    standAt(1, 1400);
    mono->setLatency(0.05);
    std::function<void()> watch = [&] {
        if (sent("B") && w->LngCom_Mode == 9 && w->BlnBusy) {
            w->CmdMaxHand1.release();
            return;
        }
        platform::RunAfter(0.005, watch);
    };
    platform::RunAfter(0.005, watch);
    w->CmdMaxHand1.press();
    EXPECT_FALSE(sent("*"));
    EXPECT_EQ(w->IntCurrentGrating, 1);
    EXPECT_NEAR(w->DblCurrentWaveL, 1666.667 * 0.848048096156426, 0.5);
    EXPECT_NE(readFile("System.ini").find("CurrentGrating=1"), std::string::npos);
    EXPECT_FALSE(w->BlnBusy);
}

// On a real display, with the X server's pointer: the hold-to-move buttons
// repaint as they go down and up, the pointer may leave the button before it
// goes up, and the window may lose the mouse while it is held. Every way the
// hold ends sends "*", and the turret stops short of the end of its range.
TEST_F(Manual, HoldToMoveStopsOnScreen) {
    if (!testing_support::onScreen()) GTEST_SKIP() << "needs an X display";
    using testing_support::Xdotool;
    QWidget other;
    other.setGeometry(1300, 900, 200, 100);
    struct Case {
        const char* what;
        CommandButton* button;
        std::vector<std::string> end; // what the pointer does after its press
    } cases[] = {
        {"released on the button", &w->CmdMaxHand1, {"sleep", "0.4", "mouseup", "1"}},
        {"released on the toolbar's button", &w->CmdMaxHand, {"sleep", "0.4", "mouseup", "1"}},
        {"dragged off and released outside",
         &w->CmdMaxHand1,
         {"sleep", "0.2", "mousemove_relative", "--sync", "250", "200", "sleep", "0.2", "mouseup",
          "1"}},
        {"the window loses the mouse",
         &w->CmdMaxHand1,
         {"sleep", "0.4", "windowfocus", "--sync", "OTHER", "sleep", "0.2", "mouseup", "1"}},
    };
    ASSERT_TRUE(testing_support::showExposed(&other));
    {
        testing_support::RealClockScope realTime;
        w->Show();
        ASSERT_TRUE(testing_support::showExposed(w->CmdMaxHand1.widget()));
    }
    // The window that loses the mouse comes last: it stays inactive then.
    for (const auto& c : cases) {
        standAt(1, 300);
        mono->state().speed = 0; // 100 steps a second: a long way to the top
        testing_support::RealClockScope realTime;
        const auto at = testing_support::centreOnScreen(c.button->widget());
        std::vector<std::string> gesture{"mousemove",          "--sync",    std::to_string(at.x),
                                         std::to_string(at.y), "mousedown", "1"};
        for (std::string step : c.end)
            gesture.push_back(step == "OTHER" ? testing_support::windowId(&other) : step);
        Xdotool pointer(gesture);
        EXPECT_TRUE(testing_support::serveUntil([&] { return sent("*") && !w->BlnHoldPressing; }))
            << c.what;
        EXPECT_TRUE(pointer.finish()) << c.what;
        // The press may see the release come once more after the window lost
        // the mouse: let it arrive.
        testing_support::serveUntil([] { return false; }, 0.2);
        const auto l = lines();
        ASSERT_GE(l.size(), 3u) << c.what;
        EXPECT_EQ(l[0], "g") << c.what;
        EXPECT_EQ(l[1].substr(0, 1), "B") << c.what;
        EXPECT_EQ(l[2], "*") << c.what;
        EXPECT_EQ(std::count(l.begin(), l.end(), "*"), 1) << c.what;
        EXPECT_GT(w->DblCurrentWaveL, 300) << c.what;
        EXPECT_LT(w->DblCurrentWaveL, 600) << c.what;
        EXPECT_FALSE(w->BlnBusy) << c.what;
        EXPECT_TRUE(boxes_->prompts().empty()) << c.what;
    }
    w->Hide();
}

// The port fails while a hold press waits for its move: the press ends
// without a box and leaves the link free, so the controls work again once
// the port is back.
TEST_F(Manual, APortFailingDuringAHoldLeavesTheControlsWorking) {
    standAt(1, 300);
    platform::RunAfter(0.3, [this] { w->MSComm1.setPortOpen(false); });
    platform::RunAfter(0.5, [this] { w->CmdMaxHand1.release(); });
    w->CmdMaxHand1.press();
    EXPECT_TRUE(boxes_->prompts().empty());
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_FALSE(w->Busy());

    w->MSComm1.setPortOpen(true);
    mono->clearTrace();
    w->CboTarget.setText("400");
    w->CmdRun.click();
    EXPECT_TRUE(sent("B"));
    EXPECT_NEAR(w->DblCurrentWaveL, 400, 0.5);
}

// Typing a grating or a speed and pressing Enter sends nothing; a choice
// from the list does.
TEST_F(Manual, TypedGratingOrSpeedAndEnterSendNothing) {
    w->CboGrating.Clear();
    for (const char* g : {"1", "2", "3"})
        w->CboGrating.AddItem(g);
    w->CboSpeed.Clear();
    for (int v = 10; v <= 250; v += 10)
        w->CboSpeed.AddItem(std::to_string(v));
    struct Case {
        ComboBox* list;
        const char* typed;
        int choice;
        const char* sends;
    } cases[] = {{&w->CboGrating, "2\r", 1, "G2"}, {&w->CboSpeed, "100\r", 9, "V100"}};
    for (const auto& c : cases) {
        standAt(1, 300);
        c.list->userReplace(c.typed);
        EXPECT_TRUE(lines().empty()) << c.typed;
        c.list->userSelect(c.choice);
        EXPECT_TRUE(sent(c.sends)) << c.typed;
    }
}
