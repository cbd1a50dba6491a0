#pragma once

#include <chrono>

namespace mivra::test {

// Stops a test program whose test has run far longer than any test takes, so that a test blocked
// for good (a thread that never answers, a wait outside waitUntil()) fails within minutes and
// names itself, its waits under way and where the main thread stood, instead of holding the whole
// program until CTest's time-out ends it without a word.
class TestWatchdog
{
public:
    // Several times the longest test on two starved cores, and beyond waitUntil()'s stateBudget, so
    // that a wait that never ends reports itself first.
    static constexpr std::chrono::milliseconds testBudget = std::chrono::minutes(5);

    // Watches every test from now on (GoogleTest must be initialised).
    static void install();
    // Gives the running test `budget` from now instead: for the watchdog's own test.
    static void limitThisTest(std::chrono::milliseconds budget);
};

} // namespace mivra::test
