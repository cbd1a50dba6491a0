#pragma once

#include "Archive/ArchiveExportInventory.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

#include <array>

namespace mivra {

enum class ArchiveContentState { included, leftOutByChoice, emptyWhenExported };

template <>
struct StoredCases<ArchiveContentState> {
    static constexpr StoredCase<ArchiveContentState> cases[] = {
        {ArchiveContentState::included, u"included"},
        {ArchiveContentState::leftOutByChoice, u"leftOutByChoice"},
        {ArchiveContentState::emptyWhenExported, u"emptyWhenExported"},
    };
};

struct ArchiveContentCounts {
    qint64 itemCount = 0;
    std::optional<qint64> patientCount;
    std::optional<qint64> visitCount;
    std::optional<qint64> agendaItemCount;
    std::optional<qint64> recordingEntryCount;
    bool operator==(const ArchiveContentCounts &) const = default;
};

struct ArchiveContentGroupSummary {
    ArchiveContentState state = ArchiveContentState::emptyWhenExported;
    ArchiveContentCounts counts;
    bool operator==(const ArchiveContentGroupSummary &) const = default;
};

// A group the archive left out by the user's choice, as the import reports it.
struct ArchiveChosenOmission {
    ArchiveContentGroup group = ArchiveContentGroup::visitAttachments;
    qint64 itemCount = 0;
    qint64 clearedReferenceCount = 0;
    bool operator==(const ArchiveChosenOmission &) const = default;
};

// Per content group: carried, left out by choice, or empty when the archive was made. The
// manifest's "contentGroups".
class ArchiveContentSummary
{
public:
    ArchiveContentSummary() = default;
    ArchiveContentSummary(const ArchiveExportInventory &inventory, const ArchiveExportScope &scope);

    const ArchiveContentGroupSummary &summary(ArchiveContentGroup group) const;
    bool hasOmissionsByChoice() const;
    QList<ArchiveChosenOmission> groupsLeftOutByChoice(const QHash<ArchiveContentGroup, qint64> &clearedReferences) const;

    QJsonObject toJson() const;
    // Throws DecodingError when a group, its state or its item count is missing or malformed.
    static ArchiveContentSummary fromJson(const QJsonObject &object);

    bool operator==(const ArchiveContentSummary &) const = default;

private:
    std::array<ArchiveContentGroupSummary, 5> m_groups{};
};

} // namespace mivra
