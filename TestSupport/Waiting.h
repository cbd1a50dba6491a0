#pragma once

#include "CallSite.h"

#include <chrono>
#include <functional>
#include <string>

class QProcess;

namespace mivra::test {

// How long a wait for a state that must come gives it before it fails the test: far beyond what
// any state takes, even on two cores that other work starves, so that only a state that never
// comes fails; and far within the test program's time-out (CTest's), so that a hang fails its own
// test within minutes, naming its wait, while the program's other tests still run.
inline constexpr std::chrono::milliseconds stateBudget = std::chrono::minutes(2);

// Processes this thread's events until `condition` holds, for results that arrive queued from
// another thread. A state that has not come within stateBudget fails the test at `where` (the
// caller's line); the answer is then false.
bool waitUntil(const std::function<bool()> &condition, CallSite where = CallSite::here());
// The same, the failure naming what still stood in the way (`obstacle()` then).
bool waitUntil(const std::function<bool()> &condition, const std::function<std::string()> &obstacle,
               CallSite where = CallSite::here());

// The same with a budget; answers whether `condition` held before it passed, and fails nothing.
// Only for what must NOT happen (a stale result, a second call): the budget is the time the test
// gives it to show.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

// Waits for `process` to end, as a wait for a state: for as long as `budget`. Answers whether it
// ended. A child that runs tests of its own, each wait of which may take stateBudget, needs a
// larger budget than its waits.
bool waitForExit(QProcess &process, std::chrono::milliseconds budget = stateBudget);

// Gives the waits for a state `budget` instead of stateBudget while it lives: for the tests of the
// waits themselves.
class ScopedStateBudget
{
public:
    explicit ScopedStateBudget(std::chrono::milliseconds budget);
    ~ScopedStateBudget();
    ScopedStateBudget(const ScopedStateBudget &) = delete;
    ScopedStateBudget &operator=(const ScopedStateBudget &) = delete;

private:
    std::chrono::milliseconds m_previous;
};

// The waits for a state under way on any thread, innermost last ("file:line" each), for the
// report of a test that ran out of time (TestWatchdog).
std::string waitsInProgress();

} // namespace mivra::test
