#pragma once
// The moving average of the acquisition worker: the last N frames in a ring and
// a running sum per pixel, so a frame costs the same whatever N is.
#include "FrameProtocol.h"

#include <cstdint>
#include <vector>

namespace ccd {

inline constexpr int kAverageMin = 1;
inline constexpr int kAverageMax = 10000;

class FrameRing {
public:
    // The count is held to 1..10000: a stored count below 1 would leave no frame to
    // divide by, a huge one would not fit in memory.
    explicit FrameRing(int count);

    int Count() const { return count_; }
    // Fills every place of the ring with the first frame, so that the average
    // starts from it.
    void Start(const Frame& first);
    // The frame replaces the oldest one.
    void Push(const Frame& frame);
    // The truncated mean of the ring, pixel i stored at index 3647 - i.
    void MeanReversed(std::uint16_t* out) const;

private:
    int count_;
    int next_ = 0;
    std::vector<Frame> frames_;
    std::vector<std::uint64_t> sum_;
};

// live = live - background where that is positive, else 0.
void SubtractBackground(std::uint16_t* live, const std::uint16_t* background, int count);

} // namespace ccd
