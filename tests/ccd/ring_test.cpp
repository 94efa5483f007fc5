// The moving average, the reversed store and the background subtraction.
#include "ccd/FrameRing.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using ccd::Frame;
using ccd::kPixelCount;

// A ramp that repeats every 100 pixels, so the two ends differ: pixel 0 is base and pixel 3647 is
// base + 47. Bases up to 65000 still fit in 16 bits.
Frame frameOf(int base) {
    Frame f;
    for (int i = 0; i < kPixelCount; ++i)
        f[i] = static_cast<std::uint16_t>(base + i % 100);
    return f;
}

// MeanReversed writes through a bare pointer, so the buffer must hold kPixelCount values
// beforehand.
std::vector<std::uint16_t> mean(const ccd::FrameRing& ring) {
    std::vector<std::uint16_t> out(kPixelCount);
    ring.MeanReversed(out.data());
    return out;
}

TEST(FrameRing, SingleFrameIsStoredReversed) {
    ccd::FrameRing ring(1);
    ring.Start(frameOf(0));
    // With a count of 1 each push replaces the stored frame, and nothing of the starting frame
    // remains in the mean.
    for (int base : {10, 20000, 65000}) {
        ring.Push(frameOf(base));
        const auto live = mean(ring);
        EXPECT_EQ(live[kPixelCount - 1], frameOf(base)[0]);
        EXPECT_EQ(live[0], frameOf(base)[kPixelCount - 1]);
    }
}

TEST(FrameRing, ThreeFramesStartFromTwoCopiesOfTheFirstThenTakeTheLastThree) {
    ccd::FrameRing ring(3);
    const Frame f1 = frameOf(100), f2 = frameOf(201), f3 = frameOf(65000), f4 = frameOf(7);
    ring.Start(f1);
    ring.Push(f2);
    auto live = mean(ring);
    for (int i : {0, 1, 1234, kPixelCount - 1})
        EXPECT_EQ(live[kPixelCount - 1 - i], (2 * f1[i] + f2[i]) / 3) << i;
    ring.Push(f3);
    live = mean(ring);
    for (int i : {0, 1234})
        EXPECT_EQ(live[kPixelCount - 1 - i], (f1[i] + f2[i] + f3[i]) / 3);
    // The fourth frame pushes out the first: at pixel 0, (201 + 65000 + 7) / 3 = 21736.
    ring.Push(f4);
    live = mean(ring);
    for (int i : {0, 1234})
        EXPECT_EQ(live[kPixelCount - 1 - i], (f2[i] + f3[i] + f4[i]) / 3);
}

TEST(FrameRing, CountIsHeldToItsRange) {
    EXPECT_EQ(ccd::FrameRing(0).Count(), 1);
    EXPECT_EQ(ccd::FrameRing(-5).Count(), 1);
    EXPECT_EQ(ccd::FrameRing(20000).Count(), 10000);
    // A requested 0 works as a ring of one, and its mean can be read straight after Start, before
    // any Push.
    ccd::FrameRing ring(0);
    ring.Start(frameOf(500));
    EXPECT_EQ(mean(ring)[kPixelCount - 1], 500);
}

TEST(SubtractBackground, ClampsAtZero) {
    // Values on both sides of the background: 3647 - 3648 must give 0, not wrap round to 65535.
    // The result replaces the live values in place.
    std::vector<std::uint16_t> live = {0, 3647, 3648, 3649, 65535};
    const std::vector<std::uint16_t> background(live.size(), 3648);
    ccd::SubtractBackground(live.data(), background.data(), static_cast<int>(live.size()));
    EXPECT_EQ(live, (std::vector<std::uint16_t>{0, 0, 0, 1, 65535 - 3648}));
}

} // namespace
