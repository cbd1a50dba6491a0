/*
 * Decides when one observation's fetch may run and where its result goes; the pool supplies the
 * threads. requestRefresh() claims the single loop, which calls beginRefresh() before each fetch
 * and then setRegion() and deliver(), or fail(). One mutex guards the bookkeeping, the other is
 * held while a callback without a context runs.
 */
#include "Database/DatabaseObservation.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

namespace mivra {

bool DatabaseObservation::State::observes(const QSet<QString> &changedTables)
{
    std::lock_guard lock(m_mutex);
    return !m_region || m_region->intersects(changedTables);
}

std::optional<DatabaseObservation::State::Clock::time_point> DatabaseObservation::State::requestRefresh(Clock::duration interval)
{
    std::lock_guard lock(m_mutex);
    m_refreshDue = true;
    if (m_queryRunning)
        return std::nullopt; // the running or waiting loop fetches once more
    m_queryRunning = true;
    // With an interval of 100 ms and a last fetch at 1000, a request at 1030 answers 1100 and one
    // at 1250 answers 1250.
    return std::max(Clock::now(), m_lastFetch + interval);
}

DatabaseObservation::State::Next DatabaseObservation::State::beginRefresh(Clock::duration interval,
                                                                          Clock::time_point &until)
{
    std::lock_guard lock(m_mutex);
    if (!m_refreshDue || !isActive()) {
        // Cleared under the lock that checked the due flag, so a request either is seen by this
        // loop or starts a new one.
        m_queryRunning = false;
        return Next::stop;
    }
    const Clock::time_point now = Clock::now();
    if (now < m_lastFetch + interval) {
        until = m_lastFetch + interval;
        // The loop stays claimed and the refresh due, so commits during the wait start no second
        // loop.
        return Next::wait;
    }
    // Cleared before the fetch, so that a commit during it marks another refresh as due.
    m_refreshDue = false;
    m_lastFetch = now;
    return Next::fetch;
}

void DatabaseObservation::State::setRegion(QSet<QString> tables)
{
    std::lock_guard lock(m_mutex);
    m_region = std::move(tables);
}

void DatabaseObservation::State::deliver(std::function<void()> action)
{
    if (!hasContext) {
        std::lock_guard callback(m_callbackMutex);
        if (isActive())
            action();
        return;
    }
    std::lock_guard lock(m_mutex);
    if (!isActive())
        return;
    // If values 1, 2 and 3 arrive before the context's thread gets to run, one queued call
    // delivers 3.
    m_undelivered = std::move(action);
    if (m_deliveryPosted)
        return; // the queued delivery takes the newer value
    m_deliveryPosted = true;
    post([self = shared_from_this()] {
        std::function<void()> newest;
        {
            std::lock_guard lock(self->m_mutex);
            newest = std::exchange(self->m_undelivered, {});
            self->m_deliveryPosted = false;
        }
        if (newest && self->isActive())
            newest();
    });
}

void DatabaseObservation::State::fail(const QString &message)
{
    std::function<void()> notice;
    if (onEnd)
        notice = [onEnd = onEnd, message] { onEnd(message); };
    {
        std::lock_guard lock(m_mutex);
        ended = true;
        m_undelivered = {};
        if (!notice || cancelled)
            return;
        if (hasContext) {
            post([self = shared_from_this(), notice] {
                // Tests cancelled alone, because ended is already set and isActive() would
                // suppress the notice.
                if (!self->cancelled)
                    notice();
            });
            return;
        }
    }
    // m_mutex is released by now, so onEnd may call cancel(), which locks it.
    std::lock_guard callback(m_callbackMutex);
    if (!cancelled)
        notice();
}

// Called with m_mutex held, so that cancel() cannot slip between the check and the post.
void DatabaseObservation::State::post(std::function<void()> action)
{
    QObject *target = context.data();
    if (!target) {
        cancelled = true; // the receiver is gone: nobody is left to deliver to
        return;
    }
    // Queued even on the target's own thread: a direct call would run the action under m_mutex,
    // which a delivery locks again.
    QMetaObject::invokeMethod(target, std::move(action), Qt::QueuedConnection);
}

void DatabaseObservation::State::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        cancelled = true;
        m_undelivered = {};
    }
    // Waits only for a callback in progress (never for a fetch); a no-op with a context.
    std::lock_guard callback(m_callbackMutex);
}

DatabaseObservation::DatabaseObservation(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

DatabaseObservation::~DatabaseObservation()
{
    cancel();
}

void DatabaseObservation::cancel()
{
    m_state->cancel();
}

bool DatabaseObservation::isActive() const
{
    return m_state->isActive();
}

} // namespace mivra
