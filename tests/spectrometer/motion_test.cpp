// Moves, grating changes, speed and the stop buttons.
#include "tests/support/MainWindowFixture.h"

#include "platform/runtime/RunAfter.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <gtest/gtest.h>

using namespace moravel;
using testing_support::MainWindowTest;

class Motion : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        describeInstrument();
        // A turret that answers the queries and runs its moves.
        peer->onCommand = [this](auto&, const std::string& cmd) {
            if (cmd == "g")
                peer->send(std::to_string(grating) + "\rOK\r", 0.02);
            else if (cmd == "b")
                peer->send(positionReply(), 0.02);
            else if (cmd[0] == 'B') {
                const long to = std::stol(cmd.substr(1));
                streamMotion(turret, to);
                turret = to;
            } else if (cmd[0] == 'G') {
                grating = std::stoi(cmd.substr(1));
                const long to = w->LngZeroPos[grating] + 500;
                streamMotion(turret, to);
                turret = to;
            } else if (cmd[0] == 'V')
                peer->send(speedReply, 0.02);
            else if (cmd == "*") {
                // stops at once
                peer->send(std::string(1, '\0') + "OK\r", 0.01);
            }
        };
    }
    std::string positionReply() const {
        return silentPosition ? "" : std::to_string(turret) + "\rOK\r";
    }
    long turret = 1000;
    int grating = 1;
    bool silentPosition = false;
    std::string speedReply = "OK\r";
};

TEST_F(Motion, MoveWaveLengthKeepsGratingTwoWithin45Degrees) {
    w->LngCurrentPos = turret = 12500;
    double wl = 1666.667 * std::sin(50 * M_PI / 180);
    const double asked = wl;
    ASSERT_TRUE(w->MoveWaveLength(2, wl));
    EXPECT_EQ(peer->commands.front(), "B16500");
    EXPECT_DOUBLE_EQ(wl, asked); // below the 58 degree limit, so unchanged
    EXPECT_EQ(w->LngCurrentPos, 16500);
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_EQ(w->LngCom_Mode, 9);
}

TEST_F(Motion, MoveWaveLengthOfGratingOneKeepsOnly58Degrees) {
    double wl = 2 * 1666.667;
    ASSERT_TRUE(w->MoveWaveLength(1, wl));
    EXPECT_EQ(peer->commands.front(), "B5800");
    EXPECT_NEAR(wl, 1666.667 * 0.848048096156426, 1e-3);
    EXPECT_EQ(w->LblDisplay.Caption(), platform::Format(w->ChangeStepToWavelengh(5800), "0.00"));
}

TEST_F(Motion, MoveWaveLengthReportsAPositionThatCannotBeRead) {
    silentPosition = true;
    w->LngCurrentPos = turret;
    double wl = 500;
    EXPECT_FALSE(w->MoveWaveLength(1, wl));
    EXPECT_TRUE(w->BlnBusy);
    // The position is what the motion stream gave; the read-back changed nothing.
    EXPECT_EQ(w->LngCurrentPos, w->LngTargetPos);
    EXPECT_EQ(w->LblDisplay.Caption(),
              platform::Format(w->ChangeStepToWavelengh(w->LngTargetPos), "0.00"));
}

TEST_F(Motion, ChangeGratingOutOfRangeStillReadsBack) {
    Module().IntLanguageMode = 1;
    w->ChangeGrating(4);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].prompt, "Please choose from grating NO.1, NO.2 and NO.3.");
    EXPECT_EQ(boxes_->shown[0].title, std::string("Error"));
    // ... and re-applies the automatic exit switching (off).
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"g", "b", "C0"}));
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_FALSE(w->TxtMirrorWL.Locked());
}

TEST_F(Motion, ChangeGratingMovesAndReadsBack) {
    w->ChangeGrating(2);
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"G2", "g", "b", "C0"}));
    EXPECT_EQ(w->IntCurrentGrating, 2);
    EXPECT_EQ(w->CboGrating.Text(), "2");
    EXPECT_EQ(w->LngCurrentPos, 12500);
    EXPECT_TRUE(w->CmdStop.Enabled());
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(Motion, ChangeRunSpeedTakesOnlyAnExactOk) {
    w->ChangeRunSpeed(100);
    EXPECT_EQ(w->LngCurrentSpeed, 100);
    speedReply = "E01\r";
    w->ChangeRunSpeed(50);
    EXPECT_EQ(w->LngCurrentSpeed, 100);
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"V100", "V50"}));
    w->BlnBusy = true;
    w->ChangeRunSpeed(10);
    EXPECT_EQ(peer->commands.size(), 2u);
}

TEST_F(Motion, StopInDemoModeOnlyShowsTheDemoMessage) {
    Module().BlnSpecConnected = false;
    w->CmdStop.click();
    ASSERT_EQ(boxes_->prompts(), std::vector<std::string>{"Demo模式下没有此功能！"});
    EXPECT_TRUE(peer->commands.empty());
}

TEST_F(Motion, StopDuringReanchoringDoesNothing) {
    Module().BlnSpecConnected = true;
    w->BlnCanntStopRun = true;
    w->BlnBusy = true;
    w->CmdStopTop.click();
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_TRUE(w->BlnBusy);
    EXPECT_FALSE(Module().BlnStopScan);
}

TEST_F(Motion, AStopClickedDuringAMoveEndsItAndUnlocks) {
    Module().BlnSpecConnected = true;
    w->EnableTrueOrFalse(false);
    w->CmdStop.setEnabled(true);
    // Stopping cuts the stream: the turret stays where the stop found it.
    peer->onCommand = [this, prev = peer->onCommand](auto& line, const std::string& cmd) {
        if (cmd == "*") {
            line.cancelPending();
            turret = 1000 + 120; // three chunks of reports arrived
            peer->send(std::string(1, '\0') + "OK\r", 0.01);
            return;
        }
        prev(line, cmd);
    };
    platform::RunAfter(0.4, [this] { w->CmdStop.click(); });
    double wl = 1666.667 * std::sin(20 * M_PI / 180);
    ASSERT_TRUE(w->MoveWaveLength(1, wl));
    EXPECT_EQ(peer->commands, (std::vector<std::string>{"B2000", "*", "b"}));
    EXPECT_TRUE(Module().BlnStopScan);
    EXPECT_TRUE(w->BlnScanCancelled);
    EXPECT_TRUE(w->CmdRun.Enabled());
    EXPECT_EQ(w->LngCurrentPos, 1120);
    EXPECT_FALSE(w->BlnBusy);
}

// After a stop has cleared BlnBusy, the stopped motion's wait still runs until
// the instrument's end mark: a handler that tests the link must see it busy,
// so that no second exchange mixes its bytes into the first.
TEST_F(Motion, TheLinkStaysBusyUntilTheStoppedMotionsWaitEnds) {
    Module().BlnSpecConnected = true;
    bool busyAfterStop = false;
    peer->onCommand = [this, prev = peer->onCommand](auto& line, const std::string& cmd) {
        if (cmd == "*") {
            line.cancelPending();
            peer->send(std::string(1, '\0') + "OK\r", 0.3);
            return;
        }
        prev(line, cmd);
    };
    platform::RunAfter(0.2, [this, &busyAfterStop] {
        w->CmdStop.click();
        busyAfterStop = w->Busy();
    });
    w->BlnBusy = true;
    w->MoveStep(3000);
    EXPECT_TRUE(busyAfterStop);
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_FALSE(w->Busy());
}
