#pragma once

#include "Domain/EnumText.h"
#include "Domain/RichText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// A saved earlier state of a visit's date and notes, tagged with the change that caused it.
struct VisitRevision {
    // Why the snapshot was taken. Stored as the case name.
    enum class ChangeType {
        notesEdit,
        dateChange,
        categoryChange,
        insurerChange,
        creation,
        restoration,
        // Text that an edit made at the same time elsewhere (another computer, another window)
        // replaced without having seen it: kept here until the doctor restores it or keeps the
        // notes as they stand. Builds that do not know this case leave such rows out.
        notesReplaced,
    };

    QUuid id;
    QUuid visitId;
    QDateTime date;
    RichText richNotes;
    QDateTime createdAt;
    ChangeType changeType = ChangeType::notesEdit;

    // The notes' characters in order without formatting; the archive keeps it beside the notes.
    QString plainText() const { return richNotes.plainText(); }

    // Whether replacing the notes `replaced` by `replacing` loses text worth keeping: `replaced`
    // holds more than blanks and its text is not found whole within `replacing`'s.
    static bool losesText(const RichText &replaced, const RichText &replacing);

    // Identity alone: two snapshots with one id are one revision.
    bool operator==(const VisitRevision &other) const { return id == other.id; }
};

size_t qHash(const VisitRevision &revision, size_t seed = 0);

template <>
struct StoredCases<VisitRevision::ChangeType> {
    static constexpr StoredCase<VisitRevision::ChangeType> cases[] = {
        {VisitRevision::ChangeType::notesEdit, u"notesEdit"},
        {VisitRevision::ChangeType::dateChange, u"dateChange"},
        {VisitRevision::ChangeType::categoryChange, u"categoryChange"},
        {VisitRevision::ChangeType::insurerChange, u"insurerChange"},
        {VisitRevision::ChangeType::creation, u"creation"},
        {VisitRevision::ChangeType::restoration, u"restoration"},
        {VisitRevision::ChangeType::notesReplaced, u"notesReplaced"},
    };
};
size_t qHash(VisitRevision::ChangeType type, size_t seed = 0) noexcept;

// The localized title ("Notes Edited", "Date Changed", ...).
QString title(VisitRevision::ChangeType type);
// The icon name ("pencil", "calendar", "tag", "building.2", "plus.circle", "arrow.uturn.backward",
// "exclamationmark.triangle");
// the UI kit maps each to an icon of its own set.
QString symbolName(VisitRevision::ChangeType type);

} // namespace mivra
