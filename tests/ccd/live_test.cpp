// Lumivex as it runs for a user: the program's own modal loop on the real
// clock, the simulated detector paced in real time, and nothing pumped by
// hand. A script on the loop's own timer acts as the user and looks at what
// the window system shows.
#include "DialogFixture.h"
#include "sim/ccd/CcdSim.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/TimerControl.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace ccd_test {
namespace {

using ccd::CCcdDlg;

double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The count the caption shows, or -1 when it shows something else.
long shownCount(CCcdDlg* dlg) {
    const std::string caption = mfc::test::shownCaption(dlg);
    const std::string head = " Acquisition number: ";
    if (caption.rfind(head, 0) != 0) return -1;
    return std::stol(caption.substr(head.size()));
}

class LiveTest : public SimDetectorDialogTest {
protected:
    void SetUp() override {
        SimDetectorDialogTest::SetUp();
        // Frames as a detector sends them, each a little brighter than the last.
        ASSERT_EQ(SimCcd_Configure("pace=real step=50"), 0);
        writeParIni("[Language setting]\nLanguage=1\n[CCD data]\nBaseline1=3000\n"
                    "CenterPixel1=1824\nBiasCoefficient1.1=0\nBiasCoefficient1.2=0\n"
                    "Baseline2=0\n");
        virtualTime_ = platform::setClock(std::make_shared<platform::RealClock>());
    }
    void TearDown() override {
        platform::setClock(virtualTime_);
        SimDetectorDialogTest::TearDown();
    }

    // The user's script: each step waits on the loop's timer until its
    // condition holds, then acts; a step that returns false is not done yet.
    struct Step {
        std::string name;
        std::function<bool(CCcdDlg&)> run;
    };
    // Runs the program as main() does, with the steps on its loop; returns the
    // name of the step that never came true, or "" when all did.
    std::string runProgram(std::vector<Step> steps, double limitSeconds = 60.0) {
        platform::TimerControl tick;
        std::size_t at = 0;
        std::string stuck;
        const double end = platform::clock().monotonic() + limitSeconds;
        tick.onTimer = [&] {
            CCcdDlg* dlg = ccd::g_pMainDlg;
            if (!dlg || !dlg->GetSafeHwnd()) return;
            while (at < steps.size() && steps[at].run(*dlg))
                ++at;
            if (at == steps.size()) {
                tick.setEnabled(false);
            } else if (platform::clock().monotonic() > end) {
                stuck = steps[at].name + " (caption \"" + mfc::test::shownCaption(dlg) +
                        "\", worker " + (dlg->WorkerRunning() ? "running" : "ended") + ", boxes " +
                        std::to_string(boxes_->shown.size()) + ")";
                tick.setEnabled(false);
                dlg->EndDialog(0);
            }
        };
        tick.setInterval(20);
        tick.setEnabled(true);
        pauseTicks_ = [&tick](bool on) { tick.setEnabled(on); };
        app_->InitInstance();
        pauseTicks_ = nullptr;
        if (at < steps.size() && stuck.empty()) stuck = steps[at].name + " (program ended)";
        return stuck;
    }
    std::function<void(bool)> pauseTicks_;
    std::shared_ptr<platform::Clock> virtualTime_;
};

// The caption counts, the plot repaints, Freeze ends the worker and the
// process then sleeps; a view change after that redraws at once; a switch to
// a grating without a CCD ends the run with its box and the button up.
TEST_F(LiveTest, OnTheRealClockTheCaptionCountsThePlotRepaintsAndFreezeLeavesItAsleep) {
    mfc::CWnd* plot = nullptr;
    std::uint64_t paintsAtStart = 0;
    long firstCount = -1, frozenCount = -1;
    std::uint64_t passesIdle = 0, paintsFrozen = 0;
    double cpuIdle = 0, wallIdle = 0;
    bool idleDone = false;
    auto acquire = [](CCcdDlg& d) { mfc::test::click(d.GetDlgItem(ccd::IDC_ACQUIRE)); };
    auto buttonDown = [](CCcdDlg& d) {
        return static_cast<mfc::CButton*>(d.GetDlgItem(ccd::IDC_ACQUIRE))->GetCheck() != 0;
    };

    std::vector<Step> steps = {
        {"acquire",
         [&](CCcdDlg& d) {
             plot = d.GetDlgItem(ccd::IDC_PLOT);
             paintsAtStart = mfc::test::paintCount(plot);
             acquire(d);
             return true;
         }},
        {"the caption counts",
         [&](CCcdDlg& d) {
             firstCount = shownCount(&d);
             return firstCount >= 2;
         }},
        {"the caption counts on and the plot repaints",
         [&](CCcdDlg& d) {
             return shownCount(&d) >= firstCount + 5 &&
                    mfc::test::paintCount(plot) >= paintsAtStart + 3;
         }},
        {"freeze",
         [&](CCcdDlg& d) {
             acquire(d);
             return true;
         }},
        {"the worker ends and the button comes up",
         [&](CCcdDlg& d) {
             if (d.WorkerRunning() || buttonDown(d)) return false;
             frozenCount = shownCount(&d);
             return true;
         }},
        {"asleep",
         [&](CCcdDlg&) {
             // Nothing of the test wakes the loop for half a second.
             pauseTicks_(false);
             const auto passes = platform::EventLoop::instance().passes();
             const double cpu = processCpuSeconds();
             const double wall = platform::clock().monotonic();
             platform::RunAfter(0.5, [&, passes, cpu, wall] {
                 passesIdle = platform::EventLoop::instance().passes() - passes;
                 cpuIdle = processCpuSeconds() - cpu;
                 wallIdle = platform::clock().monotonic() - wall;
                 idleDone = true;
                 pauseTicks_(true);
             });
             return true;
         }},
        {"the idle span ends", [&](CCcdDlg&) { return idleDone; }},
        {"a key moves the cursor and the plot repaints",
         [&](CCcdDlg& d) {
             paintsFrozen = mfc::test::paintCount(plot);
             mfc::test::keyDown(&d, mfc::VK_RIGHT);
             return true;
         }},
        {"the repaint", [&](CCcdDlg&) { return mfc::test::paintCount(plot) > paintsFrozen; }},
        {"acquire again",
         [&](CCcdDlg& d) {
             paintsFrozen = mfc::test::paintCount(plot);
             acquire(d);
             return true;
         }},
        {"drawing again",
         [&](CCcdDlg& d) {
             return d.WorkerRunning() && mfc::test::paintCount(plot) >= paintsFrozen + 2;
         }},
        {"the main program turns to grating 2, which has no CCD",
         [&](CCcdDlg&) {
             writeSystemIni("[Spectrometer operating]\nCurrentGrating=2\n"
                            "Currentwavelength=500.00\nEmendation2=1200\n");
             return true;
         }},
        {"the run ends with its box and the button up",
         [&](CCcdDlg& d) {
             return !d.WorkerRunning() && !buttonDown(d) && !boxes_->shown.empty();
         }},
        {"exit",
         [&](CCcdDlg& d) {
             mfc::test::click(d.GetDlgItem(mfc::IDOK));
             return true;
         }},
    };
    EXPECT_EQ(runProgram(std::move(steps)), "");

    EXPECT_GE(frozenCount, firstCount + 5);
    // Asleep: a pass for the timer that ends the span and the window system's
    // own events (a few dozen on an X server that other programs keep busy), where a loop that
    // polls every millisecond makes some 500 and one that spins thousands, burning the span's whole
    // time.
    EXPECT_TRUE(idleDone);
    EXPECT_LT(passesIdle, 200u);
    EXPECT_LT(cpuIdle, 0.25 * wallIdle) << "cpu " << cpuIdle << " s in " << wallIdle << " s";
    EXPECT_EQ(boxes_->prompts(),
              std::vector<std::string>{"CCD under the grating is not available, enter Demo mode."});
    EXPECT_EQ(ccdsim::callCount("FT_Close"), 1);
}

} // namespace
} // namespace ccd_test
