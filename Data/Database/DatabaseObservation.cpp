#include "Database/DatabaseObservation.h"

#include <QMetaObject>
#include <QObject>

namespace mivra {

bool DatabaseObservation::State::observes(const QSet<QString> &changedTables)
{
    std::lock_guard lock(regionMutex);
    return !region || region->intersects(changedTables);
}

void DatabaseObservation::State::dispatch(std::function<void()> action)
{
    if (!hasContext) {
        action();
        return;
    }
    QObject *target = context.data();
    if (!target) {
        // The receiver is gone: nobody is left to deliver to.
        cancelled = true;
        return;
    }
    QMetaObject::invokeMethod(
        target,
        [self = shared_from_this(), action = std::move(action)] {
            if (!self->cancelled)
                action();
        },
        Qt::QueuedConnection);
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
    std::lock_guard lock(m_state->deliveryMutex);
    m_state->cancelled = true;
}

bool DatabaseObservation::isActive() const
{
    return !m_state->cancelled;
}

} // namespace mivra
