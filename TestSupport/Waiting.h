#pragma once

#include "CallSite.h"

#include <chrono>
#include <functional>

namespace mivra::test {

// Processes this thread's events until `condition` holds, for results that arrive queued from
// another thread. It waits as long as it takes: a loaded machine can delay any state by far more
// than a budget chosen here would allow, and the test program's time-out (CTest's) ends a wait for
// a state that never comes. Each minute it names the wait still running on the error output, so
// a program stopped by its time-out shows which state never came.
bool waitUntil(const std::function<bool()> &condition, CallSite where = CallSite::here());

// The same with a budget; answers whether `condition` held before it passed. Only for what must
// NOT happen (a stale result, a second call): the budget is the time the test gives it to show.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

} // namespace mivra::test
