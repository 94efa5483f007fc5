/*
 * Reckons each tick from one start time, which a new interval, a switch from disabled to enabled
 * and every tick reset.
 */
#include "TimerControl.h"

#include "Clock.h"

namespace platform {

void TimerControl::setInterval(long ms) {
    interval_ = ms < 0 ? 0 : ms;
    start_ = clock().monotonic();
}

void TimerControl::setEnabled(bool on) {
    if (on && !enabled_) start_ = clock().monotonic();
    enabled_ = on;
}

std::optional<double> TimerControl::nextDue() {
    if (!enabled_ || interval_ <= 0) return std::nullopt;
    return start_ + interval_ / 1000.0;
}

void TimerControl::dispatch() {
    // Late ticks are not made up.
    start_ = clock().monotonic();
    if (onTimer) onTimer();
}

} // namespace platform
