/*
 * Builds the per-group summary from two sides: an export derives it from the inventory and the
 * chosen scope, an import reads it back from the manifest's JSON. Both fill the same array,
 * indexed by the group's enum value, so those values must stay within its five slots. The queries
 * afterwards look only at the stored states and counts.
 */
#include "Archive/ArchiveContentSummary.h"

#include "Archive/ArchiveJson.h"

namespace mivra {

ArchiveContentSummary::ArchiveContentSummary(const ArchiveExportInventory &inventory, const ArchiveExportScope &scope)
{
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        const qint64 count = inventory.groupInventory(group).itemCount;
        ArchiveContentGroupSummary &summary = m_groups[size_t(group)];
        summary.counts.itemCount = count;
        // Emptiness is tested before the scope: a group with 0 items that the user also deselected
        // is emptyWhenExported, so it is not reported as an omission. With 12 items and deselected
        // it becomes leftOutByChoice and keeps the count 12.
        if (count == 0)
            summary.state = ArchiveContentState::emptyWhenExported;
        else
            summary.state = scope.includes(group) ? ArchiveContentState::included : ArchiveContentState::leftOutByChoice;
        // The other groups leave these counts unset, which is different from a count of 0.
        if (group == ArchiveContentGroup::patientsVisitsAgenda) {
            summary.counts.patientCount = inventory.patientCount;
            summary.counts.visitCount = inventory.visitCount;
            summary.counts.agendaItemCount = inventory.agendaItemCount;
            summary.counts.recordingEntryCount = inventory.recordingEntryCount;
        }
    }
}

const ArchiveContentGroupSummary &ArchiveContentSummary::summary(ArchiveContentGroup group) const
{
    return m_groups[size_t(group)];
}

bool ArchiveContentSummary::hasOmissionsByChoice() const
{
    return std::any_of(m_groups.begin(), m_groups.end(), [](const ArchiveContentGroupSummary &group) {
        return group.state == ArchiveContentState::leftOutByChoice;
    });
}

QList<ArchiveChosenOmission>
ArchiveContentSummary::groupsLeftOutByChoice(const QHash<ArchiveContentGroup, qint64> &clearedReferences) const
{
    QList<ArchiveChosenOmission> out;
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        const ArchiveContentGroupSummary &s = summary(group);
        // The cleared references come from the caller and default to 0, so a group missing from
        // the hash is still listed.
        if (s.state == ArchiveContentState::leftOutByChoice)
            out.append({group, s.counts.itemCount, clearedReferences.value(group, 0)});
    }
    return out;
}

QJsonObject ArchiveContentSummary::toJson() const
{
    QJsonObject object;
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        const ArchiveContentGroupSummary &s = summary(group);
        QJsonObject counts;
        ArchiveJson::put(counts, QStringLiteral("itemCount"), s.counts.itemCount);
        ArchiveJson::put(counts, QStringLiteral("patientCount"), s.counts.patientCount);
        ArchiveJson::put(counts, QStringLiteral("visitCount"), s.counts.visitCount);
        ArchiveJson::put(counts, QStringLiteral("agendaItemCount"), s.counts.agendaItemCount);
        ArchiveJson::put(counts, QStringLiteral("recordingEntryCount"), s.counts.recordingEntryCount);
        QJsonObject entry;
        ArchiveJson::put(entry, QStringLiteral("state"), s.state);
        entry.insert(QStringLiteral("counts"), counts);
        // Keyed by the group's text rather than its array index, so the order in the object does
        // not matter to fromJson().
        object.insert(toText(group), entry);
    }
    return object;
}

ArchiveContentSummary ArchiveContentSummary::fromJson(const QJsonObject &object)
{
    ArchiveContentSummary summary;
    const ArchiveJson::Reader groups(object, QStringLiteral("contentGroups"));
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        const ArchiveJson::Reader entry(groups.object(toText(group)), toText(group));
        const ArchiveJson::Reader counts(entry.object(QStringLiteral("counts")), QStringLiteral("counts"));
        ArchiveContentGroupSummary &s = summary.m_groups[size_t(group)];
        s.state = entry.enumeration<ArchiveContentState>(QStringLiteral("state"));
        s.counts.itemCount = counts.integer(QStringLiteral("itemCount"));
        // An absent count stays unset instead of becoming 0, so a summary without it compares
        // equal after reading; a count that is present is read like the required itemCount.
        auto optionalCount = [&](const QString &name) {
            return counts.has(name) ? std::optional(counts.integer(name)) : std::nullopt;
        };
        s.counts.patientCount = optionalCount(QStringLiteral("patientCount"));
        s.counts.visitCount = optionalCount(QStringLiteral("visitCount"));
        s.counts.agendaItemCount = optionalCount(QStringLiteral("agendaItemCount"));
        s.counts.recordingEntryCount = optionalCount(QStringLiteral("recordingEntryCount"));
    }
    return summary;
}

} // namespace mivra
