#include "EventLoop.h"

#include "Clock.h"
#include "VbError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

EventSource::EventSource() {
    EventLoop::instance().add(this);
}
EventSource::~EventSource() {
    EventLoop::instance().remove(this);
}

EventLoop& EventLoop::instance() {
    static EventLoop loop;
    return loop;
}

void EventLoop::add(EventSource* s) {
    s->id_ = nextId_++;
    sources_.push_back({s->id_, s});
}

void EventLoop::remove(EventSource* s) {
    std::erase_if(sources_, [s](const Entry& e) { return e.source == s; });
}

EventSource* EventLoop::find(std::uint64_t id) const {
    for (const auto& e : sources_)
        if (e.id == id) return e.source;
    return nullptr;
}

void EventLoop::doEvents() {
    ++passes_;
    Clock& c = clock();
    if (&c != lastClock_) {
        // Time-outs noted on another clock mean nothing on this one.
        lastClock_ = &c;
        haveDeadline_ = hadDeadline_ = false;
    }
    // What other threads posted before this pass is served by it: the wake-up
    // they left is spent here, before the sources are asked.
    drainWake();

    struct Due {
        double at;
        std::uint64_t id;
    };
    std::vector<Due> asked;
    for (const auto& e : sources_) {
        if (e.source->dispatching_) continue;
        if (auto t = e.source->nextDue()) asked.push_back({*t, e.id});
    }
    // "Now" is read after every source has answered: a source that has work
    // may name the moment it was asked, which must count as due, not as a
    // moment still to come (on the real clock it always lies after a reading
    // taken before the question).
    const double now = c.monotonic();
    std::vector<Due> due;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& d : asked) {
        if (d.at <= now)
            due.push_back(d);
        else
            next = std::min(next, d.at);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });
    for (const auto& d : due) {
        // A handler that ran before may have destroyed this source.
        EventSource* s = find(d.id);
        if (!s || s->dispatching_) continue;
        s->dispatching_ = true;
        struct Reset {
            std::uint64_t id;
            EventLoop* loop;
            ~Reset() {
                if (EventSource* s = loop->find(id)) s->dispatching_ = false;
            }
        } reset{d.id, this};
        RaiseEvent([s] { s->dispatch(); });
    }

    if (uiPump_) RaiseEvent(uiPump_);

    // A wait's time-out is an event too: a loop that tests the same time-out
    // before two passes in a row is waiting for it, and with nothing due
    // before it the clock goes straight there instead of crawling. (One test
    // alone proves nothing: the code may go on to start a timer first.)
    const bool waiting = haveDeadline_ && hadDeadline_ && nearestDeadline_ == previousDeadline_;
    const double deadlineAt = nearestDeadline_;
    hadDeadline_ = haveDeadline_;
    previousDeadline_ = nearestDeadline_;
    haveDeadline_ = false;
    if (!due.empty()) return;
    if (auto* v = dynamic_cast<VirtualClock*>(&c)) {
        double to = now + idleQuantum_;
        if (waiting && deadlineAt > now) to = deadlineAt;
        v->advanceTo(std::min(next, to));
    } else {
        // A wait that yields polls its condition at least every millisecond;
        // a byte arriving on a serial device ends the pause at once.
        const double wait = std::min(next - c.monotonic(), 0.001);
        if (wait > 0) sleepOrWake(wait);
    }
}

namespace {
std::vector<pollfd> pollSet(const std::vector<int>& handles) {
    std::vector<pollfd> set;
    for (int h : handles)
        set.push_back(pollfd{h, POLLIN, 0});
    return set;
}
} // namespace

EventLoop::EventLoop() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EventLoop::~EventLoop() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void EventLoop::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // A full counter means a wake-up is pending already.
    (void)!::write(wakeFd_, &one, sizeof one);
}

void EventLoop::drainWake() {
    if (wakeFd_ < 0) return;
    std::uint64_t n = 0;
    (void)!::read(wakeFd_, &n, sizeof n);
}

std::vector<int> EventLoop::wakeHandles() const {
    std::vector<int> handles;
    if (wakeFd_ >= 0) handles.push_back(wakeFd_);
    for (const auto& e : sources_)
        if (int h = e.source->waitHandle(); h >= 0) handles.push_back(h);
    return handles;
}

void EventLoop::sleepOrWake(double seconds) {
    const std::vector<int> handles = wakeHandles();
    if (handles.empty()) {
        clock().sleepFor(seconds);
        return;
    }
    auto set = pollSet(handles);
    const int ms = std::max(1, static_cast<int>(std::ceil(seconds * 1000)));
    ::poll(set.data(), set.size(), ms);
}

void EventLoop::waitIdle() {
    Clock& c = clock();
    if (c.isVirtual()) return;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : sources_) {
        if (e.source->dispatching_) continue;
        if (auto t = e.source->nextDue()) next = std::min(next, *t);
    }
    const std::vector<int> handles = wakeHandles();
    // Read after the sources have answered (see doEvents).
    const double now = c.monotonic();
    if (next <= now) return;
    const double seconds = std::isinf(next) ? -1.0 : next - now;
    if (idleWait_) {
        idleWait_(seconds, handles);
        return;
    }
    auto set = pollSet(handles);
    const int ms = seconds < 0 ? -1 : std::max(1, static_cast<int>(std::ceil(seconds * 1000)));
    if (set.empty() && ms < 0) return; // nothing could ever wake it
    ::poll(set.data(), set.size(), ms);
}

void EventLoop::noteDeadline(double monotonic) {
    if (!haveDeadline_ || monotonic < nearestDeadline_) nearestDeadline_ = monotonic;
    haveDeadline_ = true;
}

namespace {
std::function<void(int, const std::string&)>& unhandled() {
    static std::function<void(int, const std::string&)> h;
    return h;
}
} // namespace

void setUnhandledErrorHandler(std::function<void(int, const std::string&)> h) {
    unhandled() = std::move(h);
}

void RaiseEvent(const std::function<void()>& handler) {
    int number = 0;
    std::string text;
    try {
        handler();
        return;
    } catch (const VbError& e) {
        number = e.Number();
        text = e.what();
    } catch (const std::exception& e) {
        number = 51; // internal error
        text = e.what();
    }
    if (EventLoop::instance().quitRequested()) return;
    if (unhandled()) unhandled()(number, text);
}

void DoEvents() {
    EventLoop::instance().doEvents();
}
double Timer() {
    return clock().secondsOfDay();
}
void Sleep(long milliseconds) {
    if (milliseconds > 0) clock().sleepFor(milliseconds / 1000.0);
}

Stopwatch::Stopwatch() {
    restart();
}

void Stopwatch::restart() {
    startDay_ = clock().secondsOfDay();
    startMono_ = clock().monotonic();
}

bool Stopwatch::passed(double seconds) const {
    // One step of single precision at the end of the day is under 8 ms.
    EventLoop::instance().noteDeadline(startMono_ + seconds + 0.008);
    const double nowDay = clock().secondsOfDay();
    if (static_cast<float>(nowDay) > static_cast<float>(startDay_ + seconds)) return true;
    // Past midnight the time of day starts again from 0: fall back to elapsed time.
    return nowDay < startDay_ && clock().monotonic() - startMono_ > seconds;
}

} // namespace platform
