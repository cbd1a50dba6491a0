#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace SQLite {
class Database;
}

namespace mivra {

// A subscription to a fetch that runs again after every commit that changed a table it read.
// Dropping (or cancelling) it stops delivery: once the destructor returns, no value arrives.
class DatabaseObservation
{
public:
    // What the pool keeps of one observation; shared with deliveries still queued to a context.
    struct State : std::enable_shared_from_this<State> {
        // Runs the fetch on an open read transaction; answers the delivery of its result.
        std::function<std::function<void()>(SQLite::Database &)> fetch;
        std::function<void(const QString &error)> onEnd;
        bool hasContext = false;
        QPointer<QObject> context;

        std::atomic<bool> cancelled{false};
        // Held while a value is fetched and delivered, so values arrive in commit order and a
        // cancellation waits for a delivery in progress on another thread.
        std::recursive_mutex deliveryMutex;
        std::mutex regionMutex;
        std::optional<QSet<QString>> region; // nothing until the first fetch: everything counts

        bool observes(const QSet<QString> &changedTables);
        // Runs `action` on the context's thread (queued) or right here without a context.
        void dispatch(std::function<void()> action);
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

} // namespace mivra
