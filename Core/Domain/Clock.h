#pragma once

#include <QDateTime>

#include <functional>

namespace mivra {

// The source of "now" for everything whose result depends on the time: services, providers and
// view models take one so tests can fix or step the time. An empty clock reads the system's.
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}

// Reads `clock`, or the system's time when none was given.
inline QDateTime nowFrom(const Clock &clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

} // namespace mivra
