// The calibration writes: the limit of a zero-order correction, the lines of
// both writes, and their failures.
#include "tests/support/MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace moravel;
using testing_support::MainWindowTest;
using Lines = std::vector<std::string>;

// Describes the instrument as 36000 and 3, makes grating 1 current with 1200 lines, and has the
// peer answer OK to whatever it is sent. A write can therefore run through its whole sequence, and
// the tests compare the recorded commands, the message boxes and the busy flag.
class CalibrationWrites : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Module().IntLanguageMode = 1;
        describeInstrument(36000, 3);
        w->IntCurrentGrating = 1;
        w->LngReticleCounts[1] = 1200;
        peer->onCommand = [this](auto&, const std::string&) { peer->send("OK\r", 0.01); };
    }
    // Takes the expected step from the window's own conversion, so the zero-order test checks the
    // lines sent and their order, not the arithmetic behind the step.
    long stepOf(int g, double wl) {
        double copy = wl;
        return w->WaveLenghToPos(g, copy);
    }
};

TEST_F(CalibrationWrites, ZeroOrderCorrectionWithinTheLimit) {
    struct Case {
        long gratings;
        float K;
        double zero;
        const char* refusal; // empty: written
    };
    // The values sit close to the limit of their setup: 46.3 is refused against 46.29 and -46.2 is
    // written. With a single grating even 1.0 ends in the error box.
    const Case cases[] = {
        {3, 1666.667f, 46.3,
         "The zero-order wavelength deviation of correction should not be greater than 46.29nm, "
         "please readjust the spectrometer."},
        {3, 1666.667f, -46.2, ""},
        {2, 1000.0f, 110.9,
         "The zero-order wavelength deviation of correction should not be greater than 110.88nm, "
         "please readjust the spectrometer."},
        {2, 1000.0f, 110.8, ""},
        {1, 1000.0f, 1.0, "Error in calling function SetRealyZeroPos."},
    };
    for (const auto& c : cases) {
        peer->commands.clear();
        boxes_->clear();
        w->LngSpecGratingCounts = c.gratings;
        w->SngEmendation[1] = c.K;
        w->SetRealyZeroPos(0, 1, c.zero);
        if (*c.refusal) {
            EXPECT_EQ(boxes_->prompts(), Lines{c.refusal}) << c.zero;
            EXPECT_TRUE(peer->commands.empty());
        } else {
            EXPECT_TRUE(boxes_->shown.empty()) << c.zero;
            EXPECT_EQ(peer->commands,
                      (Lines{"S", "Z01", std::to_string(stepOf(1, c.zero)), "E01"}));
        }
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_EQ(w->LngCom_Mode, 9);
    }
    // A busy window drops the request silently, with neither a command nor a box.
    w->BlnBusy = true;
    peer->commands.clear();
    boxes_->clear();
    w->SetRealyZeroPos(0, 1, 1.0);
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(CalibrationWrites, EmendationCorrectionScalesK) {
    w->SngEmendation[1] = 1666.667f;
    for (long lines : {1200L, 100L}) {
        peer->commands.clear();
        w->LngReticleCounts[1] = lines;
        w->SetRealyEmendation(0, 1, 546.07, 546.5);
        const double f = lines < 150 ? 100.0 : 1000.0;
        const long r = std::lround(546.07 * f * static_cast<double>(1666.667f) / 546.5);
        EXPECT_EQ(peer->commands, (Lines{"S", "C01", std::to_string(r), "E01"})) << lines;
    }
    // A measured wavelength of 0 sends nothing: no write sequence is left open.
    peer->commands.clear();
    w->SetRealyEmendation(0, 1, 546.07, 0);
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_EQ(boxes_->prompts(), Lines{"SetRealyEmendation error!"});
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(CalibrationWrites, CloseLeavesThePortClosed) {
    w->BlnBusy = true;
    w->SpecClose();
    EXPECT_FALSE(w->MSComm1.PortOpen());
    EXPECT_FALSE(w->BlnBusy);
}
