#pragma once
// The clock every wait of the system reads. Real time in the program, virtual
// time in tests: a virtual clock only moves when the event loop finds nothing
// ready (it then jumps to the next due event), so long time-outs cost nothing
// and a test run is deterministic.
#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start; never goes backwards.
    virtual double monotonic() const = 0;
    // Seconds since local midnight, as VB's Timer() gives them.
    virtual double secondsOfDay() const = 0;
    // Block the thread for that long without serving events (Sleep).
    virtual void sleepFor(double seconds) = 0;
    virtual bool isVirtual() const { return false; }
};

class RealClock final : public Clock {
public:
    double monotonic() const override;
    double secondsOfDay() const override;
    void sleepFor(double seconds) override;
};

class VirtualClock final : public Clock {
public:
    // startOfDay: seconds since midnight at monotonic time 0.
    explicit VirtualClock(double startOfDay = 36000.0) : startOfDay_(startOfDay) {}
    double monotonic() const override { return now_; }
    double secondsOfDay() const override;
    void sleepFor(double seconds) override { advance(seconds); }
    bool isVirtual() const override { return true; }
    void advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }
    void advanceTo(double t) {
        if (t > now_) now_ = t;
    }

private:
    double startOfDay_;
    double now_ = 0.0;
};

// The clock in force. The program starts on a RealClock.
Clock& clock();
// Install a clock (tests install a VirtualClock); returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);
// Convenience for tests: the current clock as a VirtualClock, or null.
VirtualClock* virtualClock();

} // namespace platform
