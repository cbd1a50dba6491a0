/*
 * Looks up each content group's counts and adds up the estimated bytes of the optional groups a
 * scope includes.
 */
#include "Archive/ArchiveExportInventory.h"

#include <limits>

namespace mivra {

ArchiveExportGroupInventory ArchiveExportInventory::groupInventory(ArchiveContentGroup group) const
{
    switch (group) {
    case ArchiveContentGroup::patientsVisitsAgenda:
        // The core records carry no byte estimate, so the size stays unset instead of 0.
        return {coreCount(), std::nullopt};
    case ArchiveContentGroup::visitAttachments:
        return visitAttachments;
    case ArchiveContentGroup::insuranceInvoices:
        return insuranceInvoices;
    case ArchiveContentGroup::insuranceReports:
        return insuranceReports;
    case ArchiveContentGroup::recordingAudio:
        return recordingAudio;
    }
    return {};
}

qint64 ArchiveExportInventory::saturatingAdd(qint64 total, qint64 bytes)
{
    if (bytes < 0)
        return total;
    // Tested by subtraction because total + bytes could itself overflow: with bytes 10, a total
    // above max - 10 returns max.
    if (total > std::numeric_limits<qint64>::max() - bytes)
        return std::numeric_limits<qint64>::max();
    return total + bytes;
}

qint64 ArchiveExportInventory::estimatedBytes(const ArchiveExportScope &scope) const
{
    qint64 total = 0;
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        if (group == ArchiveContentGroup::patientsVisitsAgenda || !scope.includes(group))
            continue;
        // A group without an estimate, such as reports given only an item count, adds nothing.
        if (const auto bytes = groupInventory(group).estimatedBytes)
            total = saturatingAdd(total, *bytes);
    }
    return total;
}

} // namespace mivra
