#pragma once
// The VB Timer control: Interval in milliseconds, Enabled, and a tick handler.
// A tick is delivered by DoEvents once Interval has passed since the timer was
// enabled or last ticked; an Interval of 0 never ticks.
#include "EventLoop.h"

#include <functional>

namespace platform {

class TimerControl final : public EventSource {
public:
    TimerControl() = default;
    long Interval() const { return interval_; }
    void setInterval(long ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    std::function<void()> onTimer;

    std::optional<double> nextDue() override;
    void dispatch() override;

private:
    long interval_ = 0;
    bool enabled_ = false;
    double start_ = 0.0;
};

} // namespace platform
