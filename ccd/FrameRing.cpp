/*
 * Keeps a ring of frames and an exact sum per pixel, yields their mean in reversed pixel order,
 * and subtracts a background with the result held at zero. Start sets ring and sum together, and
 * Push keeps them in step by swapping one frame.
 */
#include "FrameRing.h"

#include <algorithm>

namespace ccd {

FrameRing::FrameRing(int count)
    : count_(std::clamp(count, kAverageMin, kAverageMax)), frames_(count_), sum_(kPixelCount, 0) {}

void FrameRing::Start(const Frame& first) {
    std::fill(frames_.begin(), frames_.end(), first);
    for (int i = 0; i < kPixelCount; ++i)
        sum_[i] = static_cast<std::uint64_t>(first[i]) * static_cast<std::uint64_t>(count_);
    next_ = 0;
}

void FrameRing::Push(const Frame& frame) {
    if (next_ < 0 || next_ >= count_) next_ = 0;
    Frame& slot = frames_[next_];
    // The outgoing value is already part of the sum, so the unsigned subtraction cannot wrap: 30 -
    // 10 + 16 gives 36.
    for (int i = 0; i < kPixelCount; ++i)
        sum_[i] = sum_[i] - slot[i] + frame[i];
    slot = frame;
    ++next_;
}

void FrameRing::MeanReversed(std::uint16_t* out) const {
    // The sum is exact, so whole-number division truncates just as a division in
    // floating point would.
    const auto n = static_cast<std::uint64_t>(count_);
    for (int i = 0; i < kPixelCount; ++i)
        out[kPixelCount - 1 - i] = static_cast<std::uint16_t>(sum_[i] / n);
}

void SubtractBackground(std::uint16_t* live, const std::uint16_t* background, int count) {
    for (int i = 0; i < count; ++i)
        live[i] = live[i] > background[i] ? static_cast<std::uint16_t>(live[i] - background[i]) : 0;
}

} // namespace ccd
