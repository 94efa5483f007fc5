// The monochromator link: reply framing, the waits, the motion stream and the
// lamp rule, against a scripted instrument on the virtual clock.
#include "spectrometer/link/Protocol.h"
#include "tests/support/MainWindowFixture.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <gtest/gtest.h>

using namespace moravel;
using testing_support::MainWindowTest;

// Only the tail of the buffer decides, so the value field before OK in "1234\rOK\r" does no harm.
// The match is case-sensitive and nothing may follow the CR: "OK\r\n" is still incomplete. An
// error code counts only within its range: E05 and E08 end a reply, E00 and E09 do not.
TEST(Protocol, Terminators) {
    struct Case {
        const char* text;
        bool complete;
    } cases[] = {
        {"OK\r", true},    {"O", false},     {"1234\rOK\r", true}, {"N\r", true},   {"12N\r", true},
        {"E05\r", true},   {"E09\r", false}, {"E00\r", false},     {"ok\r", false}, {"OK", false},
        {"OK\r\n", false}, {"", false},      {"\r", false},        {"E08\r", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndsInTerminator(c.text), c.complete) << c.text;
}

// An empty optional means that the reply carries no position, which callers can tell apart from a
// genuine step 0.
TEST(Protocol, StepReplies) {
    EXPECT_EQ(StepFromReply("12345\rOK\r"), 12345);
    EXPECT_EQ(StepFromReply("OK\r"), std::nullopt);
    EXPECT_EQ(StepFromReply(""), std::nullopt);
    // An error code holds a digit but no position.
    EXPECT_EQ(StepFromReply("E05\r"), std::nullopt);
    // Eleven digits would fit a 64-bit long, yet the value is refused rather than cut down to some
    // other position.
    EXPECT_EQ(StepFromReply("99999999999\rOK\r"), std::nullopt);
}

// Both ends of the turn are valid positions: 1000 stays 1000 and is not folded to 0. Only values
// outside 0 to 1000 are moved by a turn, as -5 + 1000 = 995 and 1003 - 1000 = 3.
TEST(Protocol, PositionWrapsIntoTheTurn) {
    EXPECT_EQ(WrapPosition(-5, 1000), 995);
    EXPECT_EQ(WrapPosition(1003, 1000), 3);
    EXPECT_EQ(WrapPosition(1000, 1000), 1000);
    EXPECT_EQ(WrapPosition(0, 1000), 0);
}

class Link : public MainWindowTest {};

TEST_F(Link, AReplyInTwoPiecesCompletesWithTheSecond) {
    // Starts as true so that the test fails if the sampling callback never runs.
    bool flagAfterFirst = true;
    peer->onCommand = [&](auto&, const std::string& cmd) {
        if (cmd != "v") return;
        peer->send("12", 0.05);
        peer->send("0\rO", 0.10);
        peer->send("K\r", 0.30);
    };
    // Must be scheduled before QuerySpec, which returns only when its wait is over. At 0.2 s the
    // buffer holds "120\rO", between the second piece at 0.10 and the last at 0.30, so the flag
    // must still be down.
    platform::RunAfter(0.2, [&] { flagAfterFirst = Module().BlnReplyComplete; });
    const double t0 = now();
    w->QuerySpec("v");
    EXPECT_FALSE(flagAfterFirst);
    EXPECT_EQ(w->StrReceiver, "120\rOK\r");
    EXPECT_NEAR(now() - t0, 0.30, 0.02);
    EXPECT_EQ(peer->wire, "v\r");
    EXPECT_EQ(w->StrCommand, "v\r");
    EXPECT_TRUE(w->BlnBusy); // the sender owns BlnBusy
}

// "1N\r" ends in N and CR, which is a terminator by itself. The wait therefore returns at about
// 0.05 s, and the rest of the reply, due at 0.5 s, is not in StrReceiver.
TEST_F(Link, AValueFieldEndingInNCompletesTheReplyAtOnce) {
    peer->onCommand = [&](auto&, const std::string&) {
        peer->send("1N\r", 0.05);
        peer->send("2\rOK\r", 0.5);
    };
    const double t0 = now();
    w->QuerySpec("L");
    EXPECT_EQ(w->StrReceiver, "1N\r");
    EXPECT_LT(now() - t0, 0.1);
}

TEST_F(Link, ASilentPortEndsTheWaitAtItsTimeOut) {
    const double t0 = now();
    w->QuerySpec("g");
    EXPECT_EQ(w->StrReceiver, "");
    EXPECT_NEAR(now() - t0, 2.0, 0.03);
}

TEST_F(Link, MotionReportsMoveThePosition) {
    describeInstrument(1000, 2);
    struct Case {
        // A report byte from 1 to 64 moves forward by its value; a larger one moves back by its
        // value less 64, so 65 gives -1 and 255 gives -191. The type is unsigned because values
        // above 127 could turn negative in a plain char.
        unsigned char report;
        long delta;
    } cases[] = {{1, 1}, {64, 64}, {65, -1}, {128, -64}, {255, -191}};
    for (const auto& c : cases) {
        // From 500 even the largest step back, to 309, stays inside the turn of 1000, so wrapping
        // cannot hide a wrong delta.
        w->LngCurrentPos = 500;
        w->LngCom_Mode = 1;
        // A finished motion leaves its end mark and OK in this buffer, so each case has to start
        // with it empty.
        w->StrMoveBuffer.clear();
        // The zero byte is built separately because a literal such as "\0OK\r" would be taken as
        // an empty C string.
        peer->send(std::string(1, static_cast<char>(c.report)) + std::string(1, '\0') + "OK\r",
                   0.01);
        w->Delay(1000);
        EXPECT_EQ(w->LngCurrentPos, 500 + c.delta) << int(c.report);
    }
}

TEST_F(Link, ReportsWrapAtTheEndsOfTheTurn) {
    describeInstrument(1000, 2);
    w->LngCom_Mode = 1;
    w->LngCurrentPos = 3;
    // 64 + 8 is a move back by 8: 3 - 8 = -5, which wraps to 995. The second motion wraps the
    // other way, 998 + 5 = 1003, giving 3.
    peer->send(std::string(1, char(64 + 8)) + std::string(1, '\0') + "OK\r", 0.01);
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 995);
    w->LngCurrentPos = 998;
    w->StrMoveBuffer.clear(); // as every motion sender does
    peer->send(std::string(1, char(5)) + std::string(1, '\0') + "OK\r", 0.01);
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 3);
}

TEST_F(Link, AMotionDecodesIntoPositionAndDisplay) {
    describeInstrument();
    w->LngCurrentPos = 1000;
    w->LngCom_Mode = 1;
    streamMotion(1000, 3000);
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 3000);
    // Step 3000 is 30 degrees, whose sine is 0.5, so the display should show about 833.33 nm.
    EXPECT_NEAR(w->DblCurrentWaveL, 1666.667 * std::sin(30 * M_PI / 180),
                0.01); // 100 steps a degree
    EXPECT_EQ(w->LblDisplay.Caption(), platform::Format(w->DblCurrentWaveL, "0.00"));
    EXPECT_EQ(w->TxtDisplay.Text(), w->LblDisplay.Caption());
    // The end mark and its OK stay in the buffer after the motion.
    EXPECT_EQ(w->StrMoveBuffer, std::string(1, '\0') + "OK\r");
}

TEST_F(Link, AMotionWithoutReportsEndsAfterOneSecond) {
    describeInstrument();
    w->LngCom_Mode = 1;
    const double t0 = now();
    w->Delay(1000);
    EXPECT_GT(now() - t0, 1.0);
    EXPECT_LT(now() - t0, 1.1);
}

TEST_F(Link, AMotionWhoseReportsStopEndsOneSecondAfterTheLast) {
    describeInstrument();
    w->LngCurrentPos = 1000;
    w->LngCom_Mode = 1;
    // 600 steps at 40 a report make 15 reports in 5 chunks, the last of them at 0.61 s.
    streamMotion(1000, 1600, 40, 0.15, 3, /*endMark=*/false);
    const double t0 = now();
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 1600);
    const double lastChunk = 0.01 + 4 * 0.15; // 15 reports, 3 a chunk
    // The time is what proves the rule here. A limit counted from the start of the motion would
    // run out at about 1 s, after the last chunk, and would leave the same position of 1600.
    EXPECT_NEAR(now() - t0, lastChunk + 0.1 + 1.0, 0.05);
}

// The instrument's end mark may reach the program before its "OK" CR. The
// three characters "OK" CR must not be read as step reports (they would move
// the position by -15, -11 and +13): the end mark waits for them.
TEST_F(Link, AnEndMarkAheadOfItsOkWaitsForIt) {
    describeInstrument();
    w->LngCurrentPos = 1000;
    w->LngCom_Mode = 1;
    peer->send(std::string(1, char(10)) + std::string(1, '\0'), 0.01);
    peer->send("O", 0.3);
    peer->send("K\r", 0.6);
    const double t0 = now();
    w->Delay(1000);
    // Had the three characters been read as reports, the position would be 1010 - 15 - 11 + 13 =
    // 997.
    EXPECT_EQ(w->LngCurrentPos, 1010);
    EXPECT_NEAR(now() - t0, 0.7, 0.02);
}

// A zero byte counts as the end mark only when OK and CR follow it. Here a report of 5 follows the
// first zero, so decoding goes on: 1000 + 10 + 5 = 1015.
TEST_F(Link, AStrayZeroInTheStreamIsDropped) {
    describeInstrument();
    w->LngCurrentPos = 1000;
    w->LngCom_Mode = 1;
    peer->send(std::string(1, char(10)) + std::string(1, '\0') + std::string(1, char(5)), 0.01);
    peer->send(std::string(1, '\0') + "OK\r", 0.3);
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 1015);
}

// A late reply of the acquisition unit on its own port during a motion must not
// replace the motion stream nor end the motion's wait.
TEST_F(Link, ALateAcquisitionReplyLeavesAMotionAlone) {
    auto unit = std::make_shared<testing_support::ScriptPeer>();
    platform::comm::attachSimulator(2, unit);
    w->MSComm2.setCommPort(2);
    w->MSComm2.setPortOpen(true);
    describeInstrument();
    w->LngCurrentPos = 1000;
    w->LngCom_Mode = 1;
    streamMotion(1000, 2000);
    // The late reply is shaped like a complete motion stream. If it reached the motion decoder, it
    // would add 1 + 2 + 3 steps and its end mark could finish the wait early.
    unit->send(std::string("\x01\x02\x03", 3) + std::string(1, '\0') + "OK\r", 0.2);
    w->Delay(1000);
    EXPECT_EQ(w->LngCurrentPos, 2000);
    EXPECT_EQ(w->StrReceiver2, std::string("\x01\x02\x03", 3) + std::string(1, '\0') + "OK\r");
}

TEST_F(Link, WaitReplyMissesAReplyThatCompletesDuringItsFirstYield) {
    w->LngCom_Mode = 9;
    peer->send("OK\r", 0.0);
    double t0 = now();
    w->WaitReply();
    // The reply is in before the wait begins to watch for it, so the wait runs to its full 2 s
    // time-out.
    EXPECT_NEAR(now() - t0, 2.0, 0.03);
    // A later reply ends it early.
    w->StrReceiver.clear();
    peer->send("OK\r", 0.5);
    t0 = now();
    w->WaitReply();
    EXPECT_NEAR(now() - t0, 0.5, 0.02);
    // The wait takes the flag down before it returns, so the next one does not find it set.
    EXPECT_FALSE(Module().BlnReplyComplete);
}

TEST_F(Link, DelayDataWaitsInFiftyMillisecondTicksWithoutALimit) {
    w->LngCom_Mode = 9;
    peer->send("OK\r", 30.0);
    const double t0 = now();
    w->Delay_data();
    EXPECT_GE(now() - t0, 30.0);
    // The reply comes at 30 s, far beyond the 2 s limit of the other waits. The upper bound allows
    // one 50 ms tick after it plus a little slack.
    EXPECT_LT(now() - t0, 30.06);
    EXPECT_FALSE(Module().BlnReplyComplete);
    EXPECT_FALSE(w->Timer1.Enabled());
}

TEST_F(Link, AStaleFlagNeverEndsALaterWaitEarly) {
    Module().BlnReplyComplete = true;
    const double t0 = now();
    // If the query believed the flag left over from before, it would return at once with an empty
    // reply instead of waiting out the 2 s.
    w->QuerySpec("g");
    EXPECT_NEAR(now() - t0, 2.0, 0.03);
}

TEST_F(Link, EnableTrueOrFalseLocksTheThirtyControlsAndTheLightSource) {
    w->EnableTrueOrFalse(false);
    // These 28 controls and the two menu entries below make up the thirty. The stop buttons are
    // among them, so the lock also takes away the means to stop by hand.
    for (auto* c : std::initializer_list<platform::forms::Control*>{
             &w->CmdStability,   &w->ChkElectricDoubleOut,
             &w->CboGrating,     &w->CboSpeed,
             &w->CmdMinHand,     &w->CmdMaxHand,
             &w->CmdMinHand1,    &w->CmdMaxHand1,
             &w->CboTarget,      &w->CmdRun,
             &w->CmdMin,         &w->CmdMax,
             &w->CboDistance,    &w->CmdSysParaOK,
             &w->ChkUseFilter,   &w->CmdSamplingStart,
             &w->CmdDASet,       &w->CmdReConnect,
             &w->CmdSetMirrorWL, &w->TxtMirrorWL,
             &w->ChkSwitchWL,    &w->OptOut[0],
             &w->OptOut[1],      &w->CmdSamplingStop,
             &w->CmdStopTop,     &w->CmdGotoZero,
             &w->CmdStop,        &w->CmdFilterSet})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_FALSE(w->MnuBackupPara.Enabled());
    EXPECT_FALSE(w->MnuRecoveryPara.Enabled());
    EXPECT_EQ(light->calls.back(), "Enabled=False");
    w->EnableTrueOrFalse(true);
    EXPECT_TRUE(w->CmdStop.Enabled());
    EXPECT_EQ(light->calls.back(), "Enabled=True");
}

class LampRule : public MainWindowTest {
protected:
    // Wavelength steps on grating 1 (Z = 0, 100 steps a degree).
    static long stepOf(double nm) {
        // Inverts wavelength = 1666.667 * sin(angle). For 500 nm the sine is 0.3, the angle 17.458
        // degrees and the step 1746.
        return std::lround(std::asin(nm / 1666.667) * 180 / M_PI * 100);
    }
    void move(double fromNm, double toNm) {
        describeInstrument();
        w->LngCurrentPos = stepOf(fromNm);
        w->LngCom_Mode = 1;
        // The logs are emptied after the set-up, so that the tests see only the calls made by the
        // motion itself.
        light->calls.clear();
        light->switchedAtWavelength.clear();
        // Lets the scripted light source note the wavelength shown at the moment of each switch,
        // which the tests then compare with 400 nm.
        light->currentWavelength = [this] { return w->DblCurrentWaveL; };
        // Reports of 20 steps are 0.2 degrees, or about 5.6 nm near 400 nm. This is why the tests
        // can expect a switch within 10 nm of the crossing.
        streamMotion(w->LngCurrentPos, stepOf(toNm), 20);
        w->Delay(1000);
    }
    // The call log also holds queries such as ConnectStatus and AutoSwitch, so only names that
    // begin with SwitchTo are kept, in their order.
    std::vector<std::string> switches() const {
        std::vector<std::string> s;
        for (const auto& c : light->calls)
            if (c.rfind("SwitchTo", 0) == 0) s.push_back(c);
        return s;
    }
};

TEST_F(LampRule, DownAcrossTheSwitchingWavelength) {
    move(500, 300);
    ASSERT_EQ(switches(), (std::vector<std::string>{"SwitchToTungstenLamp", "SwitchToDemLamp"}));
    EXPECT_GT(light->switchedAtWavelength[0], 490); // the first report
    EXPECT_LT(light->switchedAtWavelength[1], 400);
    EXPECT_GT(light->switchedAtWavelength[1], 390); // the first report below 400
}

// The way up is not the mirror of the way down: the reports below 400 nm ask for no lamp, and the
// single switch comes with the first report above it.
TEST_F(LampRule, UpAcrossTheSwitchingWavelength) {
    move(300, 500);
    ASSERT_EQ(switches(), std::vector<std::string>{"SwitchToTungstenLamp"});
    EXPECT_GT(light->switchedAtWavelength[0], 400);
    EXPECT_LT(light->switchedAtWavelength[0], 410);
}

TEST_F(LampRule, AMotionAboveTheSwitchingWavelengthSwitchesToTungstenAtItsFirstReport) {
    move(600, 450);
    EXPECT_EQ(switches(), std::vector<std::string>{"SwitchToTungstenLamp"});
}

TEST_F(LampRule, ReachingTheSwitchingWavelengthExactlySwitchesNothing) {
    describeInstrument();
    w->SngEmendation[1] = 800.0f; // step 3000 (30 degrees) shows exactly 400.00
    // Guards the premise: 800 * sin(30 degrees) must come out as exactly 400 in single precision,
    // or the test would no longer touch the boundary.
    ASSERT_EQ(w->ChangeStepToWavelengh(3000), 400.0f);
    // Step 2900 shows about 387.9 nm, so the motion comes up to 400 from below and stops on it
    // without passing.
    w->LngCurrentPos = 2900;
    w->LngCom_Mode = 1;
    streamMotion(2900, 3000, 20);
    w->Delay(1000);
    EXPECT_EQ(w->DblCurrentWaveL, 400.0);
    EXPECT_TRUE(switches().empty());
    // Leaving 400 upwards then switches to the tungsten lamp.
    streamMotion(3000, 3040, 20);
    w->Delay(1000);
    EXPECT_EQ(switches(), std::vector<std::string>{"SwitchToTungstenLamp"});
}

TEST_F(LampRule, ANotConnectedLightSourceIsOnlyAsked) {
    light->connected = false;
    move(300, 500);
    for (const auto& c : light->calls)
        EXPECT_TRUE(c == "ConnectStatus" || c == "AutoSwitch") << c;
}

TEST_F(LampRule, ReportsThatArriveDuringASwitchAreDecodedAfterIt) {
    // The switch outlasts the one second of silence that ends a motion, so reports held up behind
    // it must neither be lost nor end the wait early. The single switch also shows that they do
    // not start another.
    light->switchSeconds = 2.0; // the light source takes its time
    move(300, 500);
    EXPECT_EQ(w->LngCurrentPos, stepOf(500));
    EXPECT_EQ(switches(), std::vector<std::string>{"SwitchToTungstenLamp"});
}

TEST_F(Link, ChangeStepToWavelenghBeforeAnyInstrumentIsKnown) {
    // No instrument identified yet: N is 0. A motion report must not crash the
    // receive handler.
    EXPECT_EQ(w->ChangeStepToWavelengh(100), 0.0f);
    w->LngCom_Mode = 1;
    peer->send(std::string(1, char(5)) + std::string(1, '\0') + "OK\r", 0.01);
    w->Delay(1000);
    // Counting steps does not depend on a known grating: the report of 5 still moves the position
    // from 0 to 5.
    EXPECT_EQ(w->LngCurrentPos, 5);
}
