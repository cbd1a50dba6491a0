#pragma once

#include "Infrastructure/AppEvent.h"

#include <QObject>

#include <utility>

namespace mivra {

// The one process-wide stream of application events. send() hands an event synchronously, on
// the calling thread, to every subscription that exists at that moment; nothing is buffered or
// replayed. Publishers and subscribers keep to the main thread.
class EventBus : public QObject
{
    Q_OBJECT

public:
    // The one bus; the container's "eventBus" registration is this same object.
    static EventBus &shared();

    void send(const AppEvent &event);

    // Calls `handler(const AppEvent &)` for every event sent from now on, until `context` is
    // destroyed or the returned connection is disconnected; a destroyed subscriber is never
    // called and is not kept alive.
    template <typename Handler>
    QMetaObject::Connection subscribe(const QObject *context, Handler &&handler)
    {
        return connect(this, &EventBus::eventSent, context, std::forward<Handler>(handler), Qt::DirectConnection);
    }

Q_SIGNALS:
    void eventSent(const mivra::AppEvent &event);

private:
    EventBus() = default;
};

} // namespace mivra
