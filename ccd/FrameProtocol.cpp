#include "FrameProtocol.h"

#include <algorithm>

namespace ccd {

std::string ExposureCommand(int value) {
    const int v = std::clamp(value, kExposureMin, kExposureMax);
    std::string cmd = "#CCDInt:";
    cmd += static_cast<char>('0' + v / 100);
    cmd += static_cast<char>('0' + (v % 100) / 10);
    cmd += static_cast<char>('0' + v % 10);
    cmd += '%';
    return cmd;
}

int CountMarkers(const std::uint8_t* buffer) {
    static constexpr int kOffsets[] = {0, 2, 4, 6, 7288, 7290, 7292, 7294};
    int count = 0;
    for (int off : kOffsets)
        if (buffer[off] == 'a' && buffer[off + 1] == 'b') ++count;
    return count;
}

bool DecodeFrame(const std::uint8_t* buffer, Frame& pixels) {
    pixels.fill(0);
    const bool aligned = CountMarkers(buffer) >= 2;
    if (aligned) {
        for (int i = 0; i < kPixelCount; ++i)
            pixels[i] = static_cast<std::uint16_t>(buffer[2 * i] << 8 | buffer[2 * i + 1]);
    } else {
        // The first byte went missing: byte 0 is the low byte of pixel 0.
        for (int i = 0; i < kPixelCount - 1; ++i)
            pixels[i + 1] = static_cast<std::uint16_t>(buffer[2 * i + 1] << 8 | buffer[2 * i + 2]);
    }
    // The markers sit in the four pixels at each end.
    for (int i = 0; i < 4; ++i) {
        pixels[i] = pixels[4];
        pixels[kPixelCount - 1 - i] = pixels[kPixelCount - 5];
    }
    return aligned;
}

namespace {

// Bytes ahead of a frame (the tail of a late frame still on its way when the
// purge ran, an answer to the exposure command) that are searched for its start.
constexpr int kLeadRoom = 128;
constexpr int kStartUnknown = -1000; // the bytes so far cannot tell
constexpr int kNoStart = -1001;      // no start markers: the frame is taken as it came

// Where the frame starts in the bytes received: its four start marker pixels
// make a run of at least three "ab" pairs (three when the frame lost its first
// byte), and the frame starts eight bytes before the run ends. -1 means the
// first byte was lost.
int locateStart(const std::uint8_t* b, int total) {
    for (int r0 = 0; r0 < kLeadRoom; ++r0) {
        if (r0 + 1 >= total) return kStartUnknown;
        if (b[r0] != 'a' || b[r0 + 1] != 'b') continue;
        int r = r0;
        while (r + 1 < total && b[r] == 'a' && b[r + 1] == 'b')
            r += 2;
        if (r + 1 >= total) return kStartUnknown; // the run may go on
        if ((r - r0) / 2 >= 3) return std::min(r - 8, kLeadRoom);
    }
    return kNoStart;
}

// The frame from `start` on (bytes before the buffer are missing ones: zero).
void decodeAt(const std::uint8_t* b, int start, Frame& pixels) {
    auto byte = [&](int i) { return i < 0 ? 0 : b[i]; };
    for (int i = 0; i < kPixelCount; ++i)
        pixels[i] = static_cast<std::uint16_t>(byte(start + 2 * i) << 8 | byte(start + 2 * i + 1));
    for (int i = 0; i < 4; ++i) {
        pixels[i] = pixels[4];
        pixels[kPixelCount - 1 - i] = pixels[kPixelCount - 5];
    }
}

} // namespace

FrameReadResult ReadFrame(FrameLink& link, Frame& pixels, const std::function<bool()>& cancelled) {
    FrameReadResult result;
    // Whatever is still queued (the tail of a late frame, the answer to an exposure
    // command) belongs to no frame we will ask for.
    link.Purge(1);
    unsigned long written = 0;
    link.Write(kFrameRequest, sizeof kFrameRequest - 1, &written);

    // Bytes that were still on their way when the purge ran come first; the frame
    // is read on from where its start markers are.
    std::array<std::uint8_t, kLeadRoom + kFrameBytes + 8> buffer{};
    int total = 0;
    int start = kStartUnknown;
    int need = kFrameThreshold;
    while (result.attempts < kReadAttempts && total < need) {
        if (cancelled && cancelled()) break;
        // Never ask past the threshold: a frame one or two bytes short would
        // otherwise hold the read until its time-out.
        const unsigned long want = static_cast<unsigned long>(std::min(kReadChunk, need - total));
        unsigned long got = 0;
        ++result.attempts;
        if (link.Read(buffer.data() + total, want, &got) != 0) continue;
        got = std::min<unsigned long>(got, want);
        // A read that brought nothing waited the whole time-out: the device is
        // silent, and waiting 100 more time-outs would only hold the worker.
        if (got == 0) break;
        total += static_cast<int>(got);
        if (start == kStartUnknown) {
            start = locateStart(buffer.data(), total);
            if (start != kStartUnknown && start != kNoStart) need = start + kFrameThreshold;
        }
    }
    result.received = total;
    if (start == kStartUnknown) start = kNoStart;
    const int needed = start == kNoStart ? kFrameThreshold : start + kFrameThreshold;
    if (total < needed) {
        pixels.fill(0);
        return result;
    }
    result.complete = true;
    if (start == kNoStart) {
        // No start markers: the eight marker places decide, as the frame came.
        result.aligned = DecodeFrame(buffer.data(), pixels);
    } else {
        decodeAt(buffer.data(), start, pixels);
        result.aligned = start >= 0;
        result.skipped = std::max(start, 0);
    }
    return result;
}

} // namespace ccd
