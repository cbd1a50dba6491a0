/*
 * Polls a condition while processing the calling thread's events, until it holds or time runs out.
 * Waits for a state take their limit from a shared atomic, which ScopedStateBudget swaps and
 * restores, and stand in a mutex-guarded list while they last, from which waitsInProgress() makes
 * its text. The overload with a timeout uses neither.
 */
#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace mivra::test {
namespace {

void processEventsBriefly()
{
    // processEvents() returns at once when nothing is pending, so the sleep keeps an idle wait
    // from spinning on a core.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
}

std::atomic<std::chrono::milliseconds::rep> budgetInForce{stateBudget.count()};

std::mutex &waitsMutex()
{
    // Created at first use, so it is ready whatever the order in which static objects are
    // initialised.
    static std::mutex mutex;
    return mutex;
}

std::vector<CallSite> &waits()
{
    static std::vector<CallSite> list;
    return list;
}

// Lists the wait while it lasts.
class ListedWait
{
public:
    explicit ListedWait(CallSite where)
        : m_where(where)
    {
        const std::lock_guard lock(waitsMutex());
        waits().push_back(where);
    }
    ~ListedWait()
    {
        const std::lock_guard lock(waitsMutex());
        std::vector<CallSite> &list = waits();
        // Waits on other threads may have been added since, so the entry need not be the last.
        // Searching from the end removes the innermost of equal entries.
        const auto found = std::find_if(list.rbegin(), list.rend(), [this](const CallSite &site) {
            return site.file == m_where.file && site.line == m_where.line;
        });
        // base() points one element past the one a reverse iterator names. For the last of three
        // entries, found.base() is end(), while next(found).base() is index 2, the entry to erase.
        if (found != list.rend())
            list.erase(std::next(found).base());
    }
    ListedWait(const ListedWait &) = delete;
    ListedWait &operator=(const ListedWait &) = delete;

private:
    CallSite m_where;
};

} // namespace

bool waitUntil(const std::function<bool()> &condition, CallSite where)
{
    return waitUntil(condition, {}, where);
}

bool waitUntil(const std::function<bool()> &condition, const std::function<std::string()> &obstacle, CallSite where)
{
    const ListedWait listed(where);
    // Read once: a budget changed during the wait counts only for later waits.
    const std::chrono::milliseconds budget(budgetInForce.load());
    QElapsedTimer waited;
    waited.start();
    const QDeadlineTimer deadline(budget);
    // The condition comes before the deadline, so it is checked once more after the last events,
    // and at least once even with a budget of 0.
    while (!condition()) {
        if (deadline.hasExpired()) {
            // This failure does not end the test, so the caller must look at the answer.
            ADD_FAILURE_AT(where.file, int(where.line))
                << "the state waited for here did not come within " << budget.count() << " ms"
                << (obstacle ? ": " + obstacle() : std::string());
            return false;
        }
        processEventsBriefly();
    }
    // A wait that used a good part of its budget shows in the log, before a busier machine fails it.
    if (const qint64 elapsed = waited.elapsed(); elapsed > budget.count() / 4)
        std::fprintf(stderr, "Waited %lld ms (of %lld) at %s:%u\n", static_cast<long long>(elapsed),
                     static_cast<long long>(budget.count()), where.file, where.line);
    return true;
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        processEventsBriefly();
    }
    return true;
}

// exchange() sets the new budget and yields the old in one step; nested scopes therefore restore
// correctly when destroyed in reverse order.
ScopedStateBudget::ScopedStateBudget(std::chrono::milliseconds budget)
    : m_previous(budgetInForce.exchange(budget.count()))
{
}

ScopedStateBudget::~ScopedStateBudget()
{
    budgetInForce = m_previous.count();
}

std::string waitsInProgress()
{
    const std::lock_guard lock(waitsMutex());
    std::string listed;
    for (const CallSite &site : waits()) {
        if (!listed.empty())
            listed += ", ";
        listed += site.file + std::string(":") + std::to_string(site.line);
    }
    return listed;
}

bool waitForExit(QProcess &process, std::chrono::milliseconds budget)
{
    // Blocks this thread without running its event loop, unlike the waits above.
    return process.waitForFinished(static_cast<int>(budget.count()));
}

} // namespace mivra::test
