#pragma once
// The detector's link protocol: the exposure command, the frame request and the
// reading, alignment and decoding of one frame of 3648 pixels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ccd {

inline constexpr int kPixelCount = 3648;
inline constexpr int kFrameBytes = 2 * kPixelCount;
// A frame is taken once this many bytes have come: the last pixel lies under the
// end markers and is replaced by its neighbour anyway.
inline constexpr int kFrameThreshold = kFrameBytes - 2;
inline constexpr int kReceiveBufferSize = 7300;
inline constexpr int kReadAttempts = 101;
inline constexpr int kReadChunk = 128;
inline constexpr int kExposureMin = 1;
inline constexpr int kExposureMax = 100;
inline constexpr char kFrameRequest[] = "#?data%";

using Frame = std::array<std::uint16_t, kPixelCount>;

// "#CCDInt:" + three digits + "%". The value is held to 1..100 first, so the
// command always carries three digits and is always 12 bytes long.
std::string ExposureCommand(int value);

// What the frame reader needs of the device. Each call returns the driver's
// status: 0 is success.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    virtual unsigned long Write(const void* bytes, unsigned long length,
                                unsigned long* written) = 0;
    virtual unsigned long Read(void* buffer, unsigned long length, unsigned long* received) = 0;
    // Empties the receive side (mask 1). A link that cannot purge returns non-zero.
    virtual unsigned long Purge(unsigned long mask) = 0;
};

struct FrameReadResult {
    int attempts = 0; // reads made
    int received = 0; // bytes gathered
    bool complete = false;
    bool aligned = false; // the frame's first byte is among those received
    int skipped = 0;      // bytes ahead of the frame's start markers
};

// Number of "ab" pairs at the eight marker offsets of a receive buffer.
int CountMarkers(const std::uint8_t* buffer);

// Decodes a receive buffer of at least kFrameBytes bytes (zero beyond what came):
// aligned when two or more markers are in place, otherwise as a frame that lost
// its first byte; then the edge pixels take their inner neighbours. Returns
// whether the aligned decoding was used.
bool DecodeFrame(const std::uint8_t* buffer, Frame& pixels);

// Requests and reads one frame. Leftovers of an earlier exchange are purged
// first, and bytes that arrive ahead of the frame's start markers are skipped,
// so they can never start this frame. Reading stops at the threshold, after
// 101 attempts, after a read that brought nothing within the link's time-out (a
// silent device), or as soon as `cancelled` says so. An incomplete frame gives
// zeros. `cancelled` may be empty.
FrameReadResult ReadFrame(FrameLink& link, Frame& pixels,
                          const std::function<bool()>& cancelled = {});

} // namespace ccd
