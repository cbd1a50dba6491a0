#pragma once

#include "Domain/Insurer.h"
#include "Domain/RichText.h"
#include "Domain/Visit.h"
#include "Domain/VisitRevision.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>

namespace mivra {

// Creating, changing, restoring and deleting visits, and keeping each visit's revision history
// without flooding it while the doctor types. Calls may block and may come from any thread;
// database errors pass through unchanged.
class VisitService
{
public:
    virtual ~VisitService() = default;

    // A consultation; asks for the visit's insurance invoice when its patient exists.
    virtual Visit createVisit(const QUuid &patientId, const QDateTime &date, const RichText &richNotes,
                              const std::optional<Insurer> &insurer) = 0;
    // Stores the visit with the given changes; writes no revision.
    virtual Visit updateVisit(const Visit &visit, const std::optional<QDateTime> &date,
                              const std::optional<RichText> &richNotes) = 0;
    // The visit with its revisions, attachments and action items; its invoices stay, unlinked.
    virtual void deleteVisit(const QUuid &id) = 0;
    // Always writes a revision of the visit as given.
    virtual void addRevision(const Visit &visit, VisitRevision::ChangeType changeType) = 0;
    // Newest first.
    virtual QList<VisitRevision> revisions(const QUuid &visitId) = 0;
    // Saves the visit, with a revision when the revision rule asks for one, in one transaction.
    virtual void saveWithRevision(const Visit &visit, VisitRevision::ChangeType changeType) = 0;
    virtual void deleteRevision(const QUuid &id) = 0;
    virtual void deleteRevisions(const QUuid &visitId) = 0;
    // The visit with the revision's date and notes, saved together with a restoration revision.
    virtual Visit restore(const Visit &visit, const VisitRevision &revision) = 0;

    // Text an edit made elsewhere replaced (a "notesReplaced" revision) and the doctor's two
    // answers to it. Each settles that revision and its copies (the same text kept on another
    // computer too), whichever computer answers first.
    // The kept text becomes the visit's notes again, with a restoration revision; the notes it
    // replaces are kept in a revision first. Answers the stored visit; nothing when it is gone.
    virtual std::optional<Visit> restoreReplacedNotes(const VisitRevision &kept) = 0;
    // The notes stay as they stand; the kept text stays in the visit's history as an ordinary
    // revision.
    virtual void keepCurrentNotes(const VisitRevision &kept) = 0;
};

} // namespace mivra
