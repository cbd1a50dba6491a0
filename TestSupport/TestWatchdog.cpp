/*
 * Runs a thread beside the tests that sleeps until the current test's deadline. A test's start
 * sets the deadline and its end calls it off, both under one mutex and announced through one
 * condition variable. When the deadline passes, the thread reports the test and the waits under
 * way, then signals the main thread, whose handler prints its own stack and aborts.
 */
#include "TestWatchdog.h"

#include "Waiting.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

// The sanitizers' runtime prints a symbolised stack; present only in sanitized programs.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace mivra::test {
namespace {

// Runs on the main thread, which the watchdog interrupts: its stack shows where the test stands.
void printStackAndAbort(int)
{
    // A weak symbol that nothing defines has a null address, so this test tells whether a
    // sanitizer's runtime is linked in.
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void *frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    // With the default action back in place, abort() ends the process without entering a SIGABRT
    // handler set earlier.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

class Watchdog : public ::testing::EmptyTestEventListener
{
public:
    // Must be constructed on the main thread, since the constructing thread is the one interrupted
    // later. The handler goes in before the thread starts, because an unhandled SIGUSR2 would end
    // the program without a stack.
    Watchdog()
        : m_mainThread(pthread_self())
    {
        std::signal(SIGUSR2, printStackAndAbort);
        m_thread = std::thread([this] { run(); });
    }
    ~Watchdog() override
    {
        {
            // Set under the mutex, so that run() cannot miss the change between its check and its
            // wait. The join must follow, as destroying a joinable std::thread terminates the
            // program.
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo &test) override { watch(test, TestWatchdog::testBudget); }
    // Also where GoogleTest forwards no events (a death test's child).
    void watch(const ::testing::TestInfo &test, std::chrono::milliseconds budget)
    {
        const std::lock_guard lock(m_mutex);
        m_test = std::string(test.test_suite_name()) + '.' + test.name();
        m_running = true;
        m_budget = budget;
        m_deadline = std::chrono::steady_clock::now() + budget;
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const std::lock_guard lock(m_mutex);
        m_running = false;
        m_changed.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_ending) {
            if (!m_running) {
                m_changed.wait(lock);
                continue;
            }
            // The wait releases the mutex, so one test may end and another start before this
            // thread runs again. m_running is then true as before, and only the deadline tells:
            // with a budget of 300 s, tests started at 0 s and 3 s have deadlines 300 s and 303 s,
            // so the loop starts over.
            const auto deadline = m_deadline;
            if (m_changed.wait_until(lock, deadline) != std::cv_status::timeout || !m_running
                || m_deadline != deadline)
                continue;
            const std::string waits = waitsInProgress();
            std::fprintf(stderr,
                         "\n%s has run for %lld s, far longer than any test takes: the program stops here.\n"
                         "Waits under way: %s\nThe main thread stands at:\n",
                         m_test.c_str(),
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_budget).count()),
                         waits.empty() ? "none (a call that blocks)" : waits.c_str());
            std::fflush(stderr);
            pthread_kill(m_mainThread, SIGUSR2);
            // Should the main thread not take the signal, the program ends all the same.
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_ending; });
            if (!m_ending)
                std::abort();
        }
    }

    const pthread_t m_mainThread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_ending = false;
    std::string m_test;
    std::chrono::milliseconds m_budget{};
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

Watchdog *installed = nullptr;

} // namespace

void TestWatchdog::install()
{
    // GoogleTest owns and deletes its listeners at exit.
    installed = new Watchdog;
    ::testing::UnitTest::GetInstance()->listeners().Append(installed);
}

void TestWatchdog::limitThisTest(std::chrono::milliseconds budget)
{
    // Null between tests, where there is no deadline to replace.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (installed && test)
        installed->watch(*test, budget);
}

} // namespace mivra::test
