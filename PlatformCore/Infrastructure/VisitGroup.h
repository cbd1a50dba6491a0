#pragma once

#include "Domain/DateGroupable.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <vector>

namespace mivra {

// Dated list items of one calendar day, for the day sections of visit lists (visits, feed rows,
// list rows).
template <DateGroupable T>
struct VisitGroup {
    QDateTime date;          // start of the day in the calendar used for grouping
    std::vector<T> visits;   // the day's items in their input order

    bool operator==(const VisitGroup &) const = default;

    // Groups by calendar day in `zone` (the user's time zone unless given), newest day first;
    // within a day the items keep their input order.
    static std::vector<VisitGroup> groupedByDay(const std::vector<T> &items,
                                                const QTimeZone &zone = QTimeZone::systemTimeZone())
    {
        std::map<QDate, std::vector<T>> byDay;
        for (const T &item : items)
            byDay[QDateTime(item.date).toTimeZone(zone).date()].push_back(item);

        std::vector<VisitGroup> groups;
        groups.reserve(byDay.size());
        for (auto it = byDay.rbegin(); it != byDay.rend(); ++it)
            groups.push_back(VisitGroup{it->first.startOfDay(zone), std::move(it->second)});
        return groups;
    }
};

} // namespace mivra
