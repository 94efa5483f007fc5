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

FrameReadResult ReadFrame(FrameLink& link, Frame& pixels, const std::function<bool()>& cancelled) {
    FrameReadResult result;
    // Whatever is still queued (the tail of a late frame, the answer to an exposure
    // command) belongs to no frame we will ask for.
    link.Purge(1);
    unsigned long written = 0;
    link.Write(kFrameRequest, sizeof kFrameRequest - 1, &written);

    std::array<std::uint8_t, kReceiveBufferSize> buffer{};
    int total = 0;
    while (result.attempts < kReadAttempts && total < kFrameThreshold) {
        if (cancelled && cancelled()) break;
        // Never ask past the threshold: a frame one or two bytes short would
        // otherwise hold the read until its time-out.
        const unsigned long want =
            static_cast<unsigned long>(std::min(kReadChunk, kFrameThreshold - total));
        unsigned long got = 0;
        ++result.attempts;
        if (link.Read(buffer.data() + total, want, &got) != 0) continue;
        got = std::min<unsigned long>(got, want);
        // A read that brought nothing waited the whole time-out: the device is
        // silent, and waiting 100 more time-outs would only hold the worker.
        if (got == 0) break;
        total += static_cast<int>(got);
    }
    result.received = total;
    if (total < kFrameThreshold) {
        pixels.fill(0);
        return result;
    }
    result.complete = true;
    result.aligned = DecodeFrame(buffer.data(), pixels);
    return result;
}

} // namespace ccd
