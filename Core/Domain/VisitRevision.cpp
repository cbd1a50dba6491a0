/*
 * Supplies what revisions need beyond their data: hashes, the test for lost text, and a title and
 * icon name for each kind of change.
 */
#include "Domain/VisitRevision.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace mivra {

using ChangeType = VisitRevision::ChangeType;

size_t qHash(const VisitRevision &revision, size_t seed)
{
    // Equality looks at the id alone, so the hash must too: mixing in another field could give
    // equal revisions different hashes.
    return qHash(revision.id, seed);
}

size_t qHash(ChangeType type, size_t seed) noexcept
{
    // Hashes the case's text rather than its number, so reordering the enum does not change the
    // result for a given seed.
    return qHash(toText(type), seed);
}

bool VisitRevision::losesText(const RichText &replaced, const RichText &replacing)
{
    // Trimming lets changes in outer blanks pass: "Fever " replaced by "Fever, cough" loses
    // nothing, while "Fever, cough" replaced by "cough, Fever" does, because the old text is no
    // longer there in one piece.
    const QString kept = replaced.plainText().trimmed();
    return !kept.isEmpty() && !replacing.plainText().contains(kept);
}

QString title(ChangeType type)
{
    switch (type) {
    case ChangeType::notesEdit:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Notes Edited");
    case ChangeType::dateChange:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Date Changed");
    case ChangeType::categoryChange:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Category Changed");
    case ChangeType::insurerChange:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Insurer Changed");
    case ChangeType::creation:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Created");
    case ChangeType::restoration:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Restored");
    case ChangeType::notesReplaced:
        //: Revision change type
        return QCoreApplication::translate("Mivra", "Replaced Text Kept");
    }
    // Control must not get here, so a new change type needs a branch above and in symbolName().
    Q_UNREACHABLE();
}

QString symbolName(ChangeType type)
{
    switch (type) {
    case ChangeType::notesEdit:
        return QStringLiteral("pencil");
    case ChangeType::dateChange:
        return QStringLiteral("calendar");
    case ChangeType::categoryChange:
        return QStringLiteral("tag");
    case ChangeType::insurerChange:
        return QStringLiteral("building.2");
    case ChangeType::creation:
        return QStringLiteral("plus.circle");
    case ChangeType::restoration:
        return QStringLiteral("arrow.uturn.backward");
    case ChangeType::notesReplaced:
        return QStringLiteral("exclamationmark.triangle");
    }
    Q_UNREACHABLE();
}

} // namespace mivra
