#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace mivra::test {

// Time zones and wall-clock times that tests of dates share: defined once for all the files of a
// test program, which compiles its files together.
inline const QTimeZone santoDomingoZone("America/Santo_Domingo");
inline const QTimeZone newYorkZone("America/New_York");

// The instant at which clocks in `zone` show that date and time.
inline QDateTime wallClock(const QTimeZone &zone, int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), zone);
}

} // namespace mivra::test
