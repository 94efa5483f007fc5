// The simulated CCD detector: the frames it answers, each knob, its clock and
// its log.
#include "sim/ccd/CcdSim.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Detector : ::testing::Test {
    void SetUp() override { SimCcd_Reset(); }
    void TearDown() override {
        if (h) FT_Close(h);
        SimCcd_Reset();
    }
    void open(const std::string& knobs = "") {
        ASSERT_EQ(SimCcd_Configure(knobs.c_str()), 0);
        ASSERT_EQ(FT_Open(0, &h), FT_OK);
        FT_SetTimeouts(h, 3000, 3000);
    }
    void send(std::string cmd) {
        std::uint32_t written = 0;
        ASSERT_EQ(FT_Write(h, cmd.data(), static_cast<std::uint32_t>(cmd.size()), &written), FT_OK);
        EXPECT_EQ(written, cmd.size());
    }
    // Reads as the program does: 128 at a time, up to `attempts` reads.
    std::string readAll(int attempts = 101) {
        std::string got;
        for (int i = 0; i < attempts; ++i) {
            unsigned char buf[128];
            std::uint32_t n = 0;
            if (FT_Read(h, buf, sizeof buf, &n) == FT_OK)
                got.append(reinterpret_cast<char*>(buf), n);
        }
        return got;
    }
    FT_HANDLE h = nullptr;
};

std::string frameBytes(int n) {
    std::string s;
    for (auto v : ccdsim::framePixels(n)) {
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(v & 0xFF);
    }
    return s;
}

} // namespace

TEST_F(Detector, AFrameIsHighByteFirstWithMarkersAtBothEnds) {
    open();
    send("#?data%");
    const std::string got = readAll(57);
    ASSERT_EQ(got.size(), 7296u);
    for (int off : {0, 2, 4, 6, 7288, 7290, 7292, 7294})
        EXPECT_EQ(got.substr(off, 2), "ab") << off;
    EXPECT_EQ(got, frameBytes(0));
    const auto p = ccdsim::framePixels(0);
    EXPECT_EQ(static_cast<unsigned char>(got[3648]) * 256 + static_cast<unsigned char>(got[3649]),
              p[1824]);
    // 57 reads of 128 bytes take the frame; the rest of the 101 wait in vain.
    EXPECT_EQ(ccdsim::framesRequested(), 1);
}

TEST_F(Detector, KnobsShapeEveryFrame) {
    struct Case {
        std::string knobs;
        std::size_t size;
        std::string expect; // "" : the frame as sent
    };
    const std::string whole = frameBytes(0);
    const std::vector<Case> cases{
        {"lose_first=1", 7295, whole.substr(1)},
        {"length=7294", 7294, whole.substr(0, 7294)},
        {"length=7293", 7293, whole.substr(0, 7293)},
        {"length=100", 100, whole.substr(0, 100)},
        {"stray=2", 7298, std::string("\x5A\x5A") + whole},
        {"silent=1", 0, ""},
        {"fail_read=all", 0, ""},
    };
    for (const auto& c : cases) {
        SimCcd_Reset();
        open(c.knobs + " timeout_ms=5");
        send("#?data%");
        const std::string got = readAll();
        EXPECT_EQ(got.size(), c.size) << c.knobs;
        if (!c.expect.empty()) {
            EXPECT_EQ(got, c.expect) << c.knobs;
        }
        FT_Close(h);
        h = nullptr;
    }
}

TEST_F(Detector, ReadsWaitForTheCountOrTheTimeOutOnTheSimulatorsClock) {
    // Silent: every read waits its whole time-out, on the simulator's clock only.
    open("silent=1");
    send("#?data%");
    readAll();
    EXPECT_NEAR(SimCcd_Now(), 101 * 3.0, 1e-6);
    FT_Close(h);
    h = nullptr;

    // The fast time-out caps what was set.
    SimCcd_Reset();
    open("silent=1 timeout_ms=10");
    send("#?data%");
    readAll();
    EXPECT_NEAR(SimCcd_Now(), 101 * 0.010, 1e-6);
    FT_Close(h);
    h = nullptr;

    // Trickle: 1000 bytes a second, a 50 ms time-out: each read gets 50 bytes.
    SimCcd_Reset();
    open("rate=1000 timeout_ms=50");
    send("#?data%");
    unsigned char buf[128];
    std::uint32_t n = 0;
    ASSERT_EQ(FT_Read(h, buf, 128, &n), FT_OK);
    EXPECT_NEAR(static_cast<double>(n), 50.0, 1.0);
}

TEST_F(Detector, TheKthReadFailsAndNothingIsLost) {
    open("fail_read=2");
    send("#?data%");
    unsigned char buf[128];
    std::uint32_t n = 0;
    EXPECT_EQ(FT_Read(h, buf, 128, &n), FT_OK);
    EXPECT_EQ(FT_Read(h, buf, 128, &n), FT_IO_ERROR);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(FT_Read(h, buf, 128, &n), FT_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), frameBytes(0).substr(128, 2));
}

TEST_F(Detector, PurgeDropsWhatHasArrivedButNotWhatIsStillComing) {
    // A slow detector and a short wait leave the frame's tail on its way.
    open("rate=10000 timeout_ms=100");
    send("#?data%");
    unsigned char buf[4096];
    std::uint32_t n = 0;
    FT_Read(h, buf, 128, &n);
    EXPECT_EQ(n, 128u);
    FT_Read(h, buf, 4096, &n); // 100 ms: about 1000 more
    std::uint32_t queued = 0;
    ASSERT_EQ(FT_Purge(h, FT_PURGE_RX), FT_OK);
    FT_GetQueueStatus(h, &queued);
    EXPECT_EQ(queued, 0u);
    FT_Read(h, buf, 4096, &n);
    EXPECT_GT(n, 0u); // the tail still comes
}

TEST_F(Detector, ExposureCommandAndItsReply) {
    open("exposure_reply=OK");
    send("#CCDInt:042%");
    EXPECT_EQ(ccdsim::exposure(), 42);
    send("#CCDInt:4x2%"); // not a command: ignored
    EXPECT_EQ(ccdsim::exposure(), 42);
    unsigned char buf[8];
    std::uint32_t n = 0;
    FT_Read(h, buf, 8, &n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "OK");
    // A command split over two writes counts once it is whole.
    send("#?da");
    EXPECT_EQ(ccdsim::framesRequested(), 0);
    send("ta%");
    EXPECT_EQ(ccdsim::framesRequested(), 1);
}

TEST_F(Detector, StepMakesFramesDifferAndCallsAreLoggedWithTheirThread) {
    open("step=3");
    EXPECT_EQ(ccdsim::framePixels(2)[100], ccdsim::framePixels(0)[100] + 6);
    EXPECT_EQ(ccdsim::framePixels(2)[0], ('a' << 8) | 'b');
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        send("#?data%");
    });
    t.join();
    const auto calls = ccdsim::calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "FT_Open");
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls.back().name, "FT_Write");
    EXPECT_EQ(calls.back().bytes, "#?data%");
    EXPECT_EQ(calls.back().thread, worker);
}

TEST_F(Detector, ALongAcquisitionKeepsOnlyTheLatestCallsButCountsThemAll) {
    open();
    // Two hundred frames as the program reads them: far more calls than kept.
    const int frames = 200;
    for (int f = 0; f < frames; ++f) {
        send("#?data%");
        readAll(57);
    }
    const auto calls = ccdsim::calls();
    EXPECT_EQ(calls.size(), ccdsim::kCallsKept);
    // What is kept is the latest, in order: it ends with the last frame's reads.
    EXPECT_EQ(calls.back().name, "FT_Read");
    EXPECT_EQ(calls[calls.size() - 58].name, "FT_Write");
    EXPECT_EQ(calls[calls.size() - 58].bytes, "#?data%");
    EXPECT_EQ(ccdsim::callCount("FT_Open"), 1);
    EXPECT_EQ(ccdsim::callCount("FT_SetTimeouts"), 1);
    EXPECT_EQ(ccdsim::callCount("FT_Write"), frames);
    EXPECT_EQ(ccdsim::callCount("FT_Read"), frames * 57L);
    EXPECT_EQ(ccdsim::callCount("FT_Close"), 0);
    SimCcd_Reset();
    EXPECT_TRUE(ccdsim::calls().empty());
    EXPECT_EQ(ccdsim::callCount("FT_Read"), 0);
    h = nullptr;
}

TEST_F(Detector, NoDeviceAndBadHandles) {
    ASSERT_EQ(SimCcd_Configure("nodevice=1"), 0);
    EXPECT_EQ(FT_Open(0, &h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(h, nullptr);
    SimCcd_Configure("");
    EXPECT_EQ(FT_Open(1, &h), FT_DEVICE_NOT_FOUND);
    int other = 0;
    EXPECT_EQ(FT_Purge(&other, 1), FT_INVALID_HANDLE);
    EXPECT_EQ(SimCcd_Configure("warp=9"), -1);
}
