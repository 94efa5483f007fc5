// Lumivex on the simulated detector library, bound by name as the real driver
// is (Drivers.ini beside the program): the start sequence, frames shown as the
// detector sent them, what a faulty wire leaves, and an exit in the middle of
// an acquisition.
#include "DialogFixture.h"
#include "ccd/ParamSetDlg.h"
#include "sim/ccd/CcdSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace ccd_test {
namespace {

using ccd::CCcdDlg;

class SimDetectorTest : public SimDetectorDialogTest {
protected:
    void SetUp() override {
        // The platform's resolver, as the program runs, in place of the fake.
        SimDetectorDialogTest::SetUp();
        inner_.resize(3640);
        for (int i = 0; i < 3640; ++i)
            inner_[i] = static_cast<std::uint16_t>(1000 + (i * 37) % 20000);
        SimCcd_SetSpectrum(inner_.data(), static_cast<int>(inner_.size()));
    }
    void TearDown() override { SimDetectorDialogTest::TearDown(); }
    // What the live record holds when every frame arrived whole: frame pixel i
    // at record index 3647 - i, the four edge pixels at each end copied from
    // their inner neighbours.
    std::vector<int> expectedLive() const {
        std::vector<int> v(3648);
        for (int i = 0; i < 3648; ++i)
            v[3647 - i] = inner_[std::clamp(i, 4, 3643) - 4];
        return v;
    }
    std::vector<int> liveRecord() {
        std::vector<int> v(3648);
        for (int i = 0; i < 3648; ++i)
            v[i] = live(i);
        return v;
    }
    int frames() const { return ccdsim::framesRequested(); }
    std::vector<std::uint16_t> inner_;
};

TEST_F(SimDetectorTest, StartsAcquiresOnTheWorkerAndExitsAtOnceMidAcquisition) {
    writeParIni("[CCD data]\nBaseline1=3000\nExposureTime=42\n");
    CCcdDlg& dlg = open();
    ASSERT_FALSE(dlg.m_bDemo);
    EXPECT_TRUE(boxes_->shown.empty());
    std::vector<std::string> names;
    for (const auto& c : ccdsim::calls()) {
        names.push_back(c.name);
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FT_Open", "FT_ResetDevice", "FT_SetTimeouts",
                                               "FT_Purge", "FT_Write"}));
    EXPECT_EQ(ccdsim::calls().back().bytes, "#CCDInt:042%");
    EXPECT_EQ(ccdsim::exposure(), 42);

    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    ASSERT_TRUE(waitFor([&] { return frames() >= 3; }));
    ASSERT_TRUE(waitFor([&] { return liveRecord() == expectedLive(); }));
    // Exit while the worker reads: it ends, and only then does the device close.
    exit();
    EXPECT_FALSE(dlg.WorkerRunning());
    const auto calls = ccdsim::calls();
    ASSERT_EQ(calls.back().name, "FT_Close");
    EXPECT_EQ(calls.back().thread, std::this_thread::get_id());
    bool readOnWorker = false;
    for (const auto& c : calls) {
        if (c.name != "FT_Read") continue;
        EXPECT_NE(c.thread, std::this_thread::get_id());
        readOnWorker = true;
    }
    EXPECT_TRUE(readOnWorker);
    EXPECT_EQ(ccdsim::callCount("FT_Close"), 1);
}

TEST_F(SimDetectorTest, WhatAFaultyWireLeavesInTheLiveRecord) {
    struct Case {
        const char* knobs;
        bool whole; // the clean frame, else zeros
    };
    const Case cases[] = {
        {"", true},
        {"lose_first=1", true},      // the shifted decoding
        {"length=7294", true},       // the last pixel lies under the markers
        {"exposure_reply=OK", true}, // an answer nobody asked for is purged
        {"stray=2", true},           // bytes ahead of every frame
        {"stray=5 lose_first=1", true},
        {"length=7293", false},
        {"fail_read=all", false},
        {"silent=1 timeout_ms=50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knobs);
        SimCcd_Reset();
        SimCcd_SetSpectrum(inner_.data(), static_cast<int>(inner_.size()));
        ASSERT_EQ(SimCcd_Configure(c.knobs), 0);
        CCcdDlg& dlg = open();
        // The settings dialog's OK sends an exposure command mid-run.
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
        ASSERT_TRUE(waitFor([&] { return frames() >= 2; }));
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_PARAM));
        mfc::test::click(ccd::g_pParamDlg->GetDlgItem(mfc::IDOK));
        const int after = frames();
        ASSERT_TRUE(waitFor([&] { return frames() >= after + 2; }));
        const std::vector<int> expected = c.whole ? expectedLive() : std::vector<int>(3648, 0);
        EXPECT_TRUE(waitFor([&] { return liveRecord() == expected; }));
        exit();
        EXPECT_FALSE(dlg.WorkerRunning());
        EXPECT_EQ(ccdsim::calls().back().name, "FT_Close");
        dlg_.reset();
        ccd::g_pParamDlg.reset();
    }
}

TEST_F(SimDetectorTest, NoDeviceAsksForDemoMode) {
    ASSERT_EQ(SimCcd_Configure("nodevice=1"), 0);
    boxes_->answers.push_back(platform::vbYes);
    CCcdDlg& dlg = open();
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"CCD未连接，要进入Demo模式吗？"});
    EXPECT_TRUE(dlg.m_bDemo);
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    EXPECT_FALSE(dlg.WorkerRunning());
    EXPECT_EQ(ccdsim::framesRequested(), 0);
}

} // namespace
} // namespace ccd_test
