/*
 * Emits each event through one bus, created on first use.
 */
#include "Infrastructure/EventBus.h"

namespace mivra {

EventBus &EventBus::shared()
{
    static EventBus bus;
    return bus;
}

void EventBus::send(const AppEvent &event)
{
    Q_EMIT eventSent(event);
}

} // namespace mivra
