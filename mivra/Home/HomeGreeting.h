#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace mivra {

// "Good morning" before noon, "Good afternoon" until 19:00, "Good evening" after, in the user's
// time zone; followed by ", " and the doctor's name as stored (trimmed) when there is one.
QString homeGreeting(const QDateTime &now, const QTimeZone &zone, const std::optional<QString> &doctorName);

} // namespace mivra
