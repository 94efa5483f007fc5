/*
 * Holds pending actions in one static map and finished ones in a static list, both owning them.
 * dispatch() moves an action from the first to the second before calling its function, and the
 * next RunAfter empties the list.
 */
#include "RunAfter.h"

#include "Clock.h"
#include "EventLoop.h"

#include <map>
#include <memory>

namespace platform {

namespace {
class Action final : public EventSource {
public:
    Action(double at, std::function<void()> fn) : at_(at), fn_(std::move(fn)) {}
    std::optional<double> nextDue() override {
        if (done_) return std::nullopt;
        return at_;
    }
    void dispatch() override;
    bool done_ = false;

private:
    double at_;
    std::function<void()> fn_;
};

std::map<Action*, std::unique_ptr<Action>>& actions() {
    static std::map<Action*, std::unique_ptr<Action>> a;
    return a;
}
std::vector<std::unique_ptr<Action>>& finished() {
    static std::vector<std::unique_ptr<Action>> f;
    return f;
}

void Action::dispatch() {
    done_ = true;
    // Moved to a local because fn may call RunAfter, which destroys this object while fn still
    // runs.
    auto fn = std::move(fn_);
    // Keep this object alive until the next RunAfter call: fn may nest waits.
    auto it = actions().find(this);
    if (it != actions().end()) {
        finished().push_back(std::move(it->second));
        actions().erase(it);
    }
    if (fn) fn();
}
} // namespace

void RunAfter(double seconds, std::function<void()> fn) {
    // Free finished actions that are no longer running.
    std::erase_if(finished(),
                  [](const std::unique_ptr<Action>& a) { return a->done_ && !a->nextDue(); });
    auto a =
        std::make_unique<Action>(clock().monotonic() + (seconds > 0 ? seconds : 0), std::move(fn));
    Action* key = a.get();
    actions()[key] = std::move(a);
}

void CancelAllRunAfter() {
    // finished() is left alone, so an action whose function calls this is not destroyed under it.
    actions().clear();
}

} // namespace platform
