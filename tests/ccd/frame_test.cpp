// The frame protocol against a scripted link: what the reader asks for, how it
// aligns and decodes, and what it makes of short, shifted and missing frames.
#include "ccd/FrameProtocol.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ccd::Frame;
using ccd::kFrameBytes;
using ccd::kPixelCount;

// Pixel values of the scripted spectrum, "ab" in the four pixels at each end.
std::uint16_t scene(int i) {
    return static_cast<std::uint16_t>(1000 + (i * 37) % 60000);
}

std::vector<std::uint8_t> wireFrame(bool markersAtStart = true, bool markersAtEnd = true) {
    std::vector<std::uint8_t> bytes(kFrameBytes);
    for (int i = 0; i < kPixelCount; ++i) {
        const bool marker = (i < 4 && markersAtStart) || (i >= kPixelCount - 4 && markersAtEnd);
        bytes[2 * i] = marker ? 'a' : static_cast<std::uint8_t>(scene(i) >> 8);
        bytes[2 * i + 1] = marker ? 'b' : static_cast<std::uint8_t>(scene(i) & 0xFF);
    }
    return bytes;
}

Frame expectedPixels() {
    Frame f;
    for (int i = 0; i < kPixelCount; ++i)
        f[i] = scene(i);
    for (int i = 0; i < 4; ++i) {
        f[i] = f[4];
        f[kPixelCount - 1 - i] = f[kPixelCount - 5];
    }
    return f;
}

// A device queue: the frame request puts the scripted answer into it; a read
// takes what is there, and a read that finds nothing is a time-out.
struct ScriptedLink : ccd::FrameLink {
    std::deque<std::uint8_t> queue;
    std::vector<std::uint8_t> answer;
    bool failReads = false;
    std::string written;
    int purges = 0;
    int timeouts = 0; // reads that came back with less than they asked for
    std::vector<unsigned long> asked;

    unsigned long Write(const void* bytes, unsigned long length, unsigned long* done) override {
        written.append(static_cast<const char*>(bytes), length);
        *done = length;
        queue.insert(queue.end(), answer.begin(), answer.end());
        return 0;
    }
    unsigned long Read(void* buffer, unsigned long length, unsigned long* received) override {
        asked.push_back(length);
        *received = 0;
        if (failReads) return 4;
        auto* out = static_cast<std::uint8_t*>(buffer);
        while (*received < length && !queue.empty()) {
            out[(*received)++] = queue.front();
            queue.pop_front();
        }
        if (*received < length) ++timeouts;
        return 0;
    }
    unsigned long Purge(unsigned long mask) override {
        if (mask & 1) queue.clear();
        ++purges;
        return 0;
    }
};

struct FrameCase {
    const char* name;
    std::vector<std::uint8_t> answer;
    bool complete;
    bool aligned;
    bool samePixels; // else all zero
};

std::vector<std::uint8_t> without(std::vector<std::uint8_t> v, std::size_t front,
                                  std::size_t back) {
    v.erase(v.end() - static_cast<long>(back), v.end());
    v.erase(v.begin(), v.begin() + static_cast<long>(front));
    return v;
}

TEST(ReadFrame, AlignsDecodesAndRejectsShortFrames) {
    const FrameCase cases[] = {
        {"aligned", wireFrame(), true, true, true},
        {"first byte lost", without(wireFrame(), 1, 0), true, false, true},
        {"last two bytes missing", without(wireFrame(), 0, 2), true, true, true},
        {"one byte too few", without(wireFrame(), 0, 3), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.answer = c.answer;
        Frame pixels;
        pixels.fill(7);
        const auto r = ccd::ReadFrame(link, pixels);
        EXPECT_EQ(link.written, "#?data%");
        EXPECT_EQ(r.complete, c.complete);
        if (c.complete) {
            EXPECT_EQ(r.aligned, c.aligned);
        }
        Frame zeros{};
        EXPECT_EQ(pixels, c.samePixels ? expectedPixels() : zeros);
        // Never a read past the frame, so a frame one or two bytes short costs no
        // time-out; a frame that never completes waits out its short read and then
        // one empty read.
        EXPECT_EQ(link.timeouts, c.complete ? 0 : 2);
        for (unsigned long n : link.asked)
            EXPECT_LE(n, 128u);
    }
}

TEST(ReadFrame, OneMarkerPairTakesTheShiftedDecoding) {
    auto bytes = wireFrame(false, false);
    bytes[0] = 'a';
    bytes[1] = 'b';
    Frame pixels;
    EXPECT_FALSE(ccd::DecodeFrame(bytes.data(), pixels));
    // Pixel 1 is made of bytes 1 and 2 of the buffer.
    EXPECT_EQ(pixels[5], static_cast<std::uint16_t>(bytes[9] << 8 | bytes[10]));
    EXPECT_EQ(pixels[0], pixels[4]);
    bytes[2] = 'a';
    bytes[3] = 'b';
    EXPECT_TRUE(ccd::DecodeFrame(bytes.data(), pixels));
}

TEST(ReadFrame, FailingReadsUseEveryAttemptAndGiveZerosWithoutEdgeCopy) {
    ScriptedLink link;
    link.answer = wireFrame();
    link.failReads = true;
    Frame pixels;
    pixels.fill(9);
    const auto r = ccd::ReadFrame(link, pixels);
    EXPECT_EQ(r.attempts, 101);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(pixels, Frame{});
}

TEST(ReadFrame, SilentDeviceCostsOneTimeoutNotAHundred) {
    ScriptedLink link; // answers nothing
    Frame pixels;
    const auto r = ccd::ReadFrame(link, pixels);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(link.timeouts, 1);
    EXPECT_EQ(pixels, Frame{});
}

TEST(ReadFrame, LeftoverBytesNeverStartTheNextFrame) {
    // Each answer carries two bytes too many (a late tail, an exposure reply):
    // without the purge they would pile up and shift every later frame.
    ScriptedLink link;
    link.answer = wireFrame();
    link.answer.push_back('O');
    link.answer.push_back('K');
    link.queue = {'#', 'x', 'y'};
    for (int frame = 0; frame < 4; ++frame) {
        Frame pixels;
        const auto r = ccd::ReadFrame(link, pixels);
        EXPECT_TRUE(r.aligned) << frame;
        EXPECT_EQ(pixels, expectedPixels()) << frame;
    }
    EXPECT_EQ(link.purges, 4);
}

// Bytes that come ahead of the frame after the purge (the tail of the last
// frame still on its way, a reply, noise) are skipped up to its start markers;
// left in, every frame would come out shifted and still pass the marker test.
TEST(ReadFrame, BytesAheadOfTheFrameAreSkipped) {
    auto ahead = [](std::vector<std::uint8_t> lead, std::vector<std::uint8_t> frame) {
        lead.insert(lead.end(), frame.begin(), frame.end());
        return lead;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> answer;
        int skipped; // bytes ahead of the frame
    };
    const Case cases[] = {
        {"the last frame's end markers", ahead({'a', 'b'}, wireFrame()), 2},
        {"a reply", ahead({'O', 'K', '\r'}, wireFrame()), 3},
        {"a tail, then a frame without its first byte",
         ahead({'a', 'b'}, without(wireFrame(), 1, 0)), 1},
        {"a tail, then a frame two bytes short",
         ahead({'a', 'b', 'a', 'b'}, without(wireFrame(), 0, 2)), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.answer = c.answer;
        Frame pixels;
        const auto r = ccd::ReadFrame(link, pixels);
        ASSERT_TRUE(r.complete);
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_EQ(pixels, expectedPixels());
        EXPECT_EQ(link.timeouts, 0);
    }
    // Without start markers nothing is skipped: the marker places decide.
    ScriptedLink link;
    link.answer = ahead({'x', 'y'}, wireFrame(false, true));
    Frame pixels;
    const auto r = ccd::ReadFrame(link, pixels);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(r.aligned);
}

TEST(ReadFrame, StopsReadingWhenCancelled) {
    ScriptedLink link; // silent: every read would wait its time-out
    int reads = 0;
    Frame pixels;
    const auto r = ccd::ReadFrame(link, pixels, [&] { return reads++ > 0; });
    EXPECT_LE(r.attempts, 1);
    EXPECT_EQ(pixels, Frame{});
}

TEST(ExposureCommand, ThreeDigitsTwelveBytesWhateverTheValue) {
    const std::pair<int, const char*> cases[] = {
        {7, "#CCDInt:007%"}, {5, "#CCDInt:005%"},  {42, "#CCDInt:042%"},   {100, "#CCDInt:100%"},
        {0, "#CCDInt:001%"}, {-3, "#CCDInt:001%"}, {1000, "#CCDInt:100%"}, {1, "#CCDInt:001%"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ccd::ExposureCommand(value), text) << value;
        EXPECT_EQ(ccd::ExposureCommand(value).size(), 12u);
    }
}

} // namespace
