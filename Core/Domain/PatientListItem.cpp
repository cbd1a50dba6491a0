/*
 * Hashes patient rows over the same six fields that equality compares, and picks the latest-seen
 * rows by filtering, sorting and then cutting its own copy of the list.
 */
#include "Domain/PatientListItem.h"

#include "Domain/OptionalHash.h"

#include <algorithm>

namespace mivra {

size_t qHash(const PatientListItem &item, size_t seed)
{
    return qHashMulti(seed, item.id, item.name, qHashOptional(item.lastVisitDate),
                      qHashOptional(item.mostRecentVisitType), qHashOptional(item.mobile),
                      qHashOptional(item.mostRecentInsurer));
}

QList<PatientListItem> latestSeen(QList<PatientListItem> rows, qsizetype limit)
{
    rows.removeIf([](const PatientListItem &row) { return !row.lastVisitDate.has_value(); });
    // The comparator dereferences both dates unchecked, so rows without a visit must already be
    // gone.
    std::stable_sort(rows.begin(), rows.end(), [](const PatientListItem &a, const PatientListItem &b) {
        return *a.lastVisitDate > *b.lastVisitDate;
    });
    // A negative limit is clamped to 0 and gives an empty list.
    if (rows.size() > limit)
        rows.resize(std::max<qsizetype>(limit, 0));
    return rows;
}

} // namespace mivra
