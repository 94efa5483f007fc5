// The runtime's conversions, clock, event loop and timers.
#include "platform/comm/MSComm.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/TimerControl.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

TEST(Vb, ValTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12345\rOK\r", 12345},
        {"  -3.5abc", -3.5},
        {"1 2 3", 123},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"2E3x", 2000},
        {"1e", 1},
        {"-", 0},
        {"E05\r", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Vb, WholeNumberConversionsRoundHalvesToEven) {
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CLng(1000.5), 1000);
    EXPECT_EQ(CByte(254.5), 254);
    EXPECT_EQ(CInt(std::string_view("3.4")), 3);
    EXPECT_THROW(CInt(32768.0), VbError);
    EXPECT_THROW(CByte(-1.0), VbError);
    try {
        CLng(std::string_view("12abc"));
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::TypeMismatch);
    }
}

TEST(Vb, FormatRoundsDecimalHalvesAwayFromZero) {
    struct Case {
        double v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {546.065, "0.00", "546.07"},
        {1.005, "0.00", "1.01"},
        {-833.335, "0.00", "-833.34"},
        {0.5, "#.00", ".50"},
        {0, "0.00", "0.00"},
        {1234, "0000000", "0001234"},
        {9.999, "0.00", "10.00"},
        {-0.001, "0.00", "0.00"},
        {2.5, "0", "3"},
        {12345678, "0000000", "12345678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.v, c.pattern), c.out) << c.v << " " << c.pattern;
}

TEST(Vb, ShortestDecimalForms) {
    EXPECT_EQ(StrSingle(1666.667f), "1666.667");
    EXPECT_EQ(StrSingle(1.2f), "1.2");
    EXPECT_EQ(StrSingle(400.0f), "400");
    EXPECT_EQ(StrDouble(0.1 + 0.2), "0.3");
    EXPECT_EQ(StrDouble(-12.5), "-12.5");
}

class RuntimeTest : public testing_support::PlatformTest {};

TEST_F(RuntimeTest, VirtualClockJumpsToTheNextTimerTick) {
    TimerControl t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setInterval(1000);
    t.setEnabled(true);
    const double start = now();
    const auto passesBefore = EventLoop::instance().passes();
    ASSERT_TRUE(pumpUntil([&] { return ticks == 3; }, 10));
    EXPECT_NEAR(now() - start, 3.0, 0.02);
    // With nothing else pending the clock crawls in idle quanta of 10 ms.
    EXPECT_LE(EventLoop::instance().passes() - passesBefore, 310u);
    t.setEnabled(false);
    pump(2.5);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RuntimeTest, AWaitsTimeOutIsReachedInOneJump) {
    const auto passesBefore = EventLoop::instance().passes();
    Stopwatch w;
    while (!w.passed(1000))
        DoEvents();
    EXPECT_LT(EventLoop::instance().passes() - passesBefore, 5u);
    EXPECT_GT(now(), 1000.0);
    EXPECT_LT(now(), 1000.01);
}

TEST_F(RuntimeTest, TimerIsNotReenteredByItsOwnTicks) {
    TimerControl t;
    int depth = 0, maxDepth = 0, ticks = 0;
    t.onTimer = [&] {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        if (ticks == 1) pump(0.5); // a handler that yields for five intervals
        --depth;
    };
    t.setInterval(100);
    t.setEnabled(true);
    pump(1.0);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(ticks, 2);
}

TEST_F(RuntimeTest, RunAfterRunsOnceAtItsTime) {
    double ranAt = -1;
    int runs = 0;
    RunAfter(0.25, [&] {
        ranAt = now();
        ++runs;
    });
    pump(1.0);
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(ranAt, 0.25, 0.011);
}

TEST(Stopwatch, EndsAcrossMidnightByElapsedTime) {
    auto vc = std::make_shared<VirtualClock>(86400.0 - 0.5); // half a second before midnight
    auto old = setClock(vc);
    Stopwatch w;
    vc->advance(1.0); // time of day is now 0.5
    EXPECT_FALSE(w.passed(2.0));
    vc->advance(1.2);
    EXPECT_TRUE(w.passed(2.0));
    setClock(old);
}

TEST(Stopwatch, ComparesInSinglePrecisionWithinTheDay) {
    auto vc = std::make_shared<VirtualClock>(80000.0);
    auto old = setClock(vc);
    Stopwatch w;
    vc->advance(2.0);
    EXPECT_FALSE(w.passed(2.0)); // equal is not later
    vc->advance(0.01);
    EXPECT_TRUE(w.passed(2.0));
    setClock(old);
}

// The main loop between events, on the real clock: asleep until a timer is
// due or a byte arrives, not waking on a period with nothing to do.
TEST_F(RuntimeTest, TheIdleLoopSleepsUntilSomethingIsDue) {
    auto virtualTime = platform::setClock(std::make_shared<RealClock>());
    auto& loop = EventLoop::instance();
    // The program's main loop, ending as soon as a pass has done the work
    // (not after the sleep that follows it).
    auto idleLoop = [&loop](const std::function<bool()>& done) {
        while (!done()) {
            DoEvents();
            if (!done()) loop.waitIdle();
        }
    };

    // A timer: a few passes for each tick, not one a millisecond.
    TimerControl timer;
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    timer.setInterval(100);
    timer.setEnabled(true);
    const auto before = loop.passes();
    idleLoop([&] { return ticks == 3; });
    timer.setEnabled(false);
    // About 300 at a pass a millisecond; the window system's own events (on
    // an X server) add a few.
    EXPECT_LT(loop.passes() - before, 100u);

    // A byte on a serial device ends the sleep, with no timer due before it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    writeFile("Ports.ini", std::string("[Ports]\nCOM7=") + ::ptsname(master) + "\n");
    comm::MSComm port;
    port.setCommPort(7);
    port.setPortOpen(true);
    std::string got;
    port.OnComm = [&] { got += port.Input(); };
    TimerControl fallback; // only so that a sleep that never wakes ends the test
    bool fellBack = false;
    fallback.onTimer = [&] { fellBack = true; };
    fallback.setInterval(10000);
    fallback.setEnabled(true);
    std::thread peer([master] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!::write(master, "x", 1);
    });
    const auto beforeByte = loop.passes();
    idleLoop([&] { return !got.empty() || fellBack; });
    peer.join();
    EXPECT_EQ(got, "x");
    EXPECT_FALSE(fellBack);
    EXPECT_LT(loop.passes() - beforeByte, 25u); // about 50 at a pass a millisecond
    port.setPortOpen(false);
    ::close(master);
    platform::setClock(virtualTime);
}

namespace {
// Work handed over by other threads, as a UI queue holds it: due since it was
// posted (or, with `dueWhenAsked`, at the moment the loop asks, as a source
// that only knows it has something would say).
class HandOver final : public EventSource {
public:
    explicit HandOver(bool dueWhenAsked = false) : dueWhenAsked_(dueWhenAsked) {}
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m_);
            tasks_.emplace_back(std::move(task), platform::clock().monotonic());
        }
        EventLoop::instance().wake();
    }
    std::optional<double> nextDue() override {
        std::lock_guard<std::mutex> lock(m_);
        if (tasks_.empty()) return std::nullopt;
        return dueWhenAsked_ ? platform::clock().monotonic() : tasks_.front().second;
    }
    void dispatch() override {
        std::vector<std::pair<std::function<void()>, double>> batch;
        {
            std::lock_guard<std::mutex> lock(m_);
            batch.swap(tasks_);
        }
        for (auto& t : batch)
            t.first();
    }

private:
    bool dueWhenAsked_;
    std::mutex m_;
    std::vector<std::pair<std::function<void()>, double>> tasks_;
};
} // namespace

// On the real clock every reading of "now" lies after the one before: work
// that a source calls due at the moment it is asked is due in that pass, and
// the idle wait does not take it for a moment still to come.
TEST_F(RuntimeTest, WorkDueWhenAskedRunsInThePassThatAsks) {
    auto virtualTime = platform::setClock(std::make_shared<RealClock>());
    auto& loop = EventLoop::instance();
    for (bool dueWhenAsked : {true, false}) {
        SCOPED_TRACE(dueWhenAsked ? "due when asked" : "due since posted");
        HandOver source(dueWhenAsked);
        int runs = 0;
        source.post([&] { ++runs; });
        DoEvents();
        EXPECT_EQ(runs, 1);
        // Nothing is left: the idle wait sleeps until the next event (a
        // timer here, so that the test ends whatever happens).
        TimerControl end;
        bool ended = false;
        end.onTimer = [&] { ended = true; };
        end.setInterval(200);
        end.setEnabled(true);
        const auto before = loop.passes();
        while (!ended) {
            DoEvents();
            if (!ended) loop.waitIdle();
        }
        // A spinning loop makes thousands of passes in 200 ms, one polling
        // each millisecond some 200; an X server's own events add a few dozen.
        EXPECT_LT(loop.passes() - before, 80u);
    }
    platform::setClock(virtualTime);
}

// Another thread's hand-over wakes the main loop from its sleep at once, with
// no timer or input due before it; after it the loop sleeps again.
TEST_F(RuntimeTest, AHandOverFromAnotherThreadWakesTheSleepingLoop) {
    auto virtualTime = platform::setClock(std::make_shared<RealClock>());
    auto& loop = EventLoop::instance();
    HandOver source;
    TimerControl fallback; // only so that a sleep that never wakes ends the test
    bool fellBack = false;
    fallback.onTimer = [&] { fellBack = true; };
    fallback.setInterval(10000);
    fallback.setEnabled(true);
    std::atomic<int> served{0};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            source.post([&] { ++served; });
        }
    });
    const auto before = loop.passes();
    while (served < 3 && !fellBack) {
        DoEvents();
        if (served < 3 && !fellBack) loop.waitIdle();
    }
    worker.join();
    EXPECT_EQ(served, 3);
    EXPECT_FALSE(fellBack);
    // About 90 at a pass a millisecond; a few for each wake-up.
    EXPECT_LT(loop.passes() - before, 60u);
    platform::setClock(virtualTime);
}
