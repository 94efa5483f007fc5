// Wavelength and step conversions of the grating turret.
#include "tests/support/MainWindowFixture.h"

#include <gtest/gtest.h>

using moravel::Module;
using testing_support::MainWindowTest;

// Checks the turret's conversions in both directions on a small model where one step is one
// degree. A wavelength is K times the sine of the angle from the grating's zero order, so results
// can be worked out by hand. Each test calls small() first and then changes single table entries
// or the current position.
class Turret : public MainWindowTest {
protected:
    // Entry 0 of both tables is a zero placeholder, as gratings count from 1. Zero orders lie 120
    // steps apart whatever the number of gratings.
    void small(long gratings, long z1 = 0) {
        w->LngSpecTotalSteps = 360;
        w->LngSpecGratingCounts = gratings;
        w->LngZeroPos = {0, z1, z1 + 120, z1 + 240};
        w->SngEmendation = {0, 1666.667f, 1666.667f, 1666.667f};
    }
};

TEST_F(Turret, StepsToWavelengths) {
    small(2);
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(30), 833.33f);
    // 330 wraps to -30 degrees: 1666.667 * sin(-30) = -833.33.
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(330), -833.33f);
    EXPECT_DOUBLE_EQ(w->StepToWavelengh(1, 30), 833.33);
    EXPECT_DOUBLE_EQ(w->StepToWavelengh(1, 330), -833.33);
}

TEST_F(Turret, SectorsOfTwoAndThreeGratings) {
    small(2);
    // Two gratings sit half a turn apart, so the second zero order moves from 120 to 180.
    w->LngZeroPos[2] = 180;
    // a = N/4 belongs to grating 1, the next step to grating 2, N itself to none.
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(90), 1666.67f); // sin 90 on grating 1
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(91),
                    -1666.41f); // grating 2, 89 degrees below its zero order
    // 9999.99 marks a step that lies in no sector.
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(360), 9999.99f);
    small(1);
    EXPECT_FLOAT_EQ(w->ChangeStepToWavelengh(30), 0.0f); // the empty table entry 0
}

TEST_F(Turret, WavelengthsToSteps) {
    small(3);
    double wl = 2000;
    // 2000 nm is beyond the grating, so the step stops at 58 degrees and wl is rewritten to K *
    // sin 58, about 1413.4.
    EXPECT_EQ(w->WaveLenghToPos(1, wl), 58);
    EXPECT_NEAR(wl, 1666.667 * 0.848048096156426, 1e-3);

    const double minus10 = 1666.667f * std::sin(-10 * M_PI / 180);
    small(3, 1);
    wl = minus10;
    // 1 - 10 = -9 wraps to 351; with the zero order at 20 the result is 10 without wrapping.
    EXPECT_EQ(w->WaveLenghToPos(1, wl), 351);
    small(3, 20);
    wl = minus10;
    EXPECT_EQ(w->WaveLenghToPos(1, wl), 10);

    // A grating never reported (K = 0) gives its zero-order step and 0 nm.
    small(3);
    w->SngEmendation[2] = 0;
    wl = 500;
    EXPECT_EQ(w->WaveLenghToPos(2, wl), 120);
    EXPECT_EQ(wl, 0);
    EXPECT_EQ(w->lngWaveLToPos(2, 500), 0);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].prompt, "lngWaveLToPos发生错误！");
    EXPECT_EQ(boxes_->shown[0].buttons, platform::vbInformation);
}

TEST_F(Turret, OutOfTurnStepsGiveZeroWithoutABox) {
    small(3);
    EXPECT_EQ(w->StepToWavelengh(1, -1), 0);
    EXPECT_EQ(w->StepToWavelengh(1, 361), 0);
    EXPECT_EQ(w->DblPosToWaveL(1, 361), 0);
    EXPECT_TRUE(boxes_->shown.empty());
    // Nothing identified: N = 0.
    w->LngSpecTotalSteps = 0;
    Module().IntLanguageMode = 1;
    EXPECT_EQ(w->StepToWavelengh(1, 0), 0);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].prompt, "Error in calling function StepToWavelengh.");
}

TEST_F(Turret, ChangeWavelenghToStepUsesTheSectorOfThePositionItself) {
    small(3);
    w->LngCurrentPos = 10; // grating 1
    double wl = 1666.667 * std::sin(30 * M_PI / 180);
    EXPECT_EQ(w->ChangeWavelenghToStep(wl), 30);
    wl = 5000;
    w->ChangeWavelenghToStep(wl);
    // The limit here is K - 1, not the 58 degree stop of WaveLenghToPos.
    EXPECT_NEAR(wl, 1665.667, 1e-3);
    w->LngCurrentPos = 360; // no sector
    wl = 100;
    EXPECT_EQ(w->ChangeWavelenghToStep(wl), 0);
}
