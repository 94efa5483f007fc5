#pragma once
// One UI thread, waits that yield. DoEvents() runs one pass: everything that is
// due at this moment (timer ticks, serial receive events) and the toolkit's
// pending input and paint events. Handlers run nested inside the wait that
// yielded, exactly as the procedures of this system expect.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Clock;

// Something that delivers events at times of its own: a timer, a serial port.
// Registering is automatic; a source unregisters itself when destroyed, also
// from inside a handler that the loop is running.
class EventSource {
public:
    EventSource();
    virtual ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // Monotonic time at which the source next has something to deliver, or
    // nothing pending. A time at or before now means ready.
    virtual std::optional<double> nextDue() = 0;
    // Deliver what is due. Never re-entered: while it runs, nested passes of the
    // loop skip this source (a VB handler is not re-entered by its own events).
    virtual void dispatch() = 0;
    // A file descriptor that becomes readable when the source may have
    // something that nextDue() cannot foresee (bytes on a serial device), or -1.
    virtual int waitHandle() const { return -1; }

private:
    friend class EventLoop;
    std::uint64_t id_ = 0;
    bool dispatching_ = false;
};

class EventLoop {
public:
    static EventLoop& instance();

    // One pass. On a virtual clock, a pass that finds nothing ready moves the
    // clock to the next due event (at most one idle quantum ahead); on the real
    // clock it sleeps briefly instead of spinning.
    void doEvents();

    // The toolkit's own pending events (installed by the forms layer).
    void setUiPump(std::function<void()> pump) { uiPump_ = std::move(pump); }
    // Blocks until the toolkit has input, one of the descriptors is readable,
    // or `seconds` have passed (never, when negative); installed by the forms
    // layer. Without it the idle wait polls the descriptors alone.
    using IdleWait = std::function<void(double seconds, const std::vector<int>& handles)>;
    void setIdleWait(IdleWait wait) { idleWait_ = std::move(wait); }

    // The main loop between passes: on the real clock, asleep until a source
    // is due, a descriptor is readable or the toolkit has input; returns at
    // once when something is due already or the clock is virtual.
    void waitIdle();

    // Program end: set by the main window's unload; every wait that yields
    // checks it through quitRequested() and the main loop ends.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    void resetQuit() { quit_ = false; }

    std::uint64_t passes() const { return passes_; }

    // Callable from any thread: the UI thread's idle wait (or the short sleep
    // of a pass) ends at once, so that work another thread has just handed
    // over is served now rather than at the next input or timer. The next
    // pass spends the wake-up.
    void wake();

    // A wait's time-out, noted by Stopwatch each time it is tested: a virtual
    // clock with nothing else due jumps straight to it.
    void noteDeadline(double monotonic);

private:
    EventLoop();
    ~EventLoop();
    friend class EventSource;
    void add(EventSource* s);
    void remove(EventSource* s);
    EventSource* find(std::uint64_t id) const;

    struct Entry {
        std::uint64_t id;
        EventSource* source;
    };
    std::vector<Entry> sources_;
    std::uint64_t nextId_ = 1;
    std::function<void()> uiPump_;
    IdleWait idleWait_;
    // Sleeps at most `seconds` (real clock), waking early for a readable handle.
    void sleepOrWake(double seconds);
    // The descriptors an idle wait watches: the wake-up's and the sources'.
    std::vector<int> wakeHandles() const;
    void drainWake();
    // Written by wake() from any thread; read by the UI thread's passes.
    int wakeFd_ = -1;
    // How far a virtual clock moves in a pass when nothing at all is pending.
    double idleQuantum_ = 0.01;
    double nearestDeadline_ = 0;
    bool haveDeadline_ = false;
    double previousDeadline_ = 0;
    const Clock* lastClock_ = nullptr;
    bool hadDeadline_ = false;
    bool quit_ = false;
    std::uint64_t passes_ = 0;
};

// Runs an event handler. A run-time error that no procedure caught ends the
// handler, not the program: it is reported through the unhandled-error hook
// (by default a message box naming the error), or dropped while the program is
// closing. Every event the platform raises goes through here.
void RaiseEvent(const std::function<void()>& handler);
void setUnhandledErrorHandler(std::function<void(int number, const std::string& text)> h);

// VB's DoEvents: one pass of the event loop.
void DoEvents();
// VB's Timer: seconds since midnight.
double Timer();
// The Windows Sleep: blocks, serves no events.
void Sleep(long milliseconds);

// A time-out measured as the original does (seconds of the day, compared in
// single precision) that still ends after its duration when it runs across
// midnight, measured then in elapsed time.
class Stopwatch {
public:
    Stopwatch();
    void restart();
    // True once the current time is later than start + seconds.
    bool passed(double seconds) const;
    double startOfDay() const { return startDay_; }

private:
    double startDay_;
    double startMono_;
};

} // namespace platform
