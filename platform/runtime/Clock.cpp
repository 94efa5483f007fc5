/*
 * Supplies real and virtual time behind one replaceable shared clock. Callers reach it through
 * clock(), which starts with a RealClock; setClock swaps it for all of them.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace platform {

double RealClock::monotonic() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::secondsOfDay() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The local time of day changes its whole seconds once a second; asking
    // the time zone rules only then keeps Timer() cheap for the waits.
    thread_local std::time_t cachedSecond = -1;
    thread_local double cachedBase = 0;
    if (t != cachedSecond) {
        std::tm local{};
        localtime_r(&t, &local);
        cachedBase = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
        cachedSecond = t;
    }
    double frac = duration<double>(now.time_since_epoch()).count();
    // Zone offsets are taken as whole seconds, so the fraction of the epoch time also fits the
    // local time.
    frac -= std::floor(frac);
    return cachedBase + frac;
}

void RealClock::sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double VirtualClock::secondsOfDay() const {
    // Wraps at midnight: a start of 36000 plus 50400 elapsed seconds gives 0.
    return std::fmod(startOfDay_ + now_, 86400.0);
}

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<RealClock>();
    return c;
}
} // namespace

Clock& clock() {
    return *current();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
    // This copy keeps the previous clock alive across the swap. A reference obtained from clock()
    // earlier stays valid only while somebody holds that pointer.
    auto old = current();
    // Null installs a fresh RealClock, so clock() always has an object to return.
    current() = c ? std::move(c) : std::make_shared<RealClock>();
    return old;
}

VirtualClock* virtualClock() {
    return dynamic_cast<VirtualClock*>(current().get());
}

} // namespace platform
