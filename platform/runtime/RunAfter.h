#pragma once
// One-shot actions on the event loop's clock: a test's scripted click that
// must arrive in the middle of a wait, or a program's deferred work.
#include <functional>

namespace platform {

// Run fn once, from DoEvents, when `seconds` have passed.
void RunAfter(double seconds, std::function<void()> fn);
// Drop every action not yet run (test teardown).
void CancelAllRunAfter();

} // namespace platform
