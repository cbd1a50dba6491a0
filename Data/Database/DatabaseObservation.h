#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace SQLite {
class Database;
}

namespace mivra {

// A subscription to a fetch that runs again, on the pool's query threads, after commits that
// changed a table it read. Commits that arrive while a fetch runs are folded into one more fetch,
// so a burst of writes yields the newest value once and a value never follows a newer one.
// Dropping (or cancelling) it never waits for a running fetch; once the destructor returns no
// value arrives.
class DatabaseObservation
{
public:
    // What the pool keeps of one observation; shared with queued fetches and deliveries.
    struct State : std::enable_shared_from_this<State> {
        // Runs the fetch on an open read transaction; answers the delivery of its result.
        std::function<std::function<void()>(SQLite::Database &)> fetch;
        std::function<void(const QString &error)> onEnd;
        bool hasContext = false;
        QPointer<QObject> context;

        std::atomic<bool> cancelled{false}; // dropped by its owner, or its pool closed
        std::atomic<bool> ended{false};     // its fetch failed

        bool isActive() const { return !cancelled && !ended; }
        // Whether a commit that changed `changedTables` concerns this observation.
        bool observes(const QSet<QString> &changedTables);
        using Clock = std::chrono::steady_clock;
        // Marks a refresh as due. Answers when the caller must start the query loop: now, or once
        // `interval` has passed since the last fetch began; nothing when a loop runs or waits.
        std::optional<Clock::time_point> requestRefresh(Clock::duration interval);
        enum class Next { fetch, stop, wait };
        // Before a fetch: takes the due refresh (fetch), ends the loop when none is due (stop), or
        // answers the time before which the next fetch must not begin (wait, `until` set).
        Next beginRefresh(Clock::duration interval, Clock::time_point &until);
        void setRegion(QSet<QString> tables);
        // Hands a fetched value over: queued to the context's thread, where only the newest
        // undelivered value runs, or right here (a query thread) without a context.
        void deliver(std::function<void()> action);
        // Ends the observation after a failed fetch and tells onEnd once.
        void fail(const QString &message);
        void cancel();

    private:
        std::mutex m_mutex; // guards the members below and orders posting against cancel()
        std::optional<QSet<QString>> m_region; // nothing until the first fetch: everything counts
        bool m_queryRunning = false; // a loop runs, or waits for its time
        bool m_refreshDue = false;
        Clock::time_point m_lastFetch; // when the last fetch began; the clock's epoch before any
        std::function<void()> m_undelivered;
        bool m_deliveryPosted = false;
        // Held while a value is handed to a callback without a context, so that cancel() returns
        // only once no callback runs. A callback may drop its own observation.
        std::recursive_mutex m_callbackMutex;

        void post(std::function<void()> action);
    };

    explicit DatabaseObservation(std::shared_ptr<State> state);
    ~DatabaseObservation();
    DatabaseObservation(const DatabaseObservation &) = delete;
    DatabaseObservation &operator=(const DatabaseObservation &) = delete;

    void cancel();
    // False once cancelled, or once its fetch failed (the failure is logged and onEnd is told).
    bool isActive() const;

private:
    std::shared_ptr<State> m_state;
};

// A running observation of a repository: values keep arriving until it is dropped.
using RepositoryObservation = std::unique_ptr<DatabaseObservation>;

} // namespace mivra
