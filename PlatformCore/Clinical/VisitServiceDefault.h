#pragma once

#include "Clinical/VisitService.h"
#include "Domain/Clock.h"

#include <memory>

namespace mivra {

class ActionItemWorkflowServicing;
class FileStorageManager;
class PatientRepository;
class VisitRepository;
class VisitRevisionRepository;

// The visit service over the visit and revision repositories. Operations that write more than one
// row (a save with its revision, a restore, a deletion with its dependants) are one repository
// operation each, so one transaction; a deleted visit's files go only after it commits.
class VisitServiceDefault : public VisitService
{
public:
    // The revision rule's thresholds.
    static constexpr double revisionInterval = 60.0; // seconds since the newest revision
    static constexpr qsizetype revisionLengthChange = 200; // characters of plain notes

    VisitServiceDefault(std::shared_ptr<VisitRepository> visitRepository,
                        std::shared_ptr<VisitRevisionRepository> visitRevisionRepository,
                        std::shared_ptr<PatientRepository> patientRepository = nullptr,
                        std::shared_ptr<const FileStorageManager> fileStorageManager = nullptr,
                        std::shared_ptr<ActionItemWorkflowServicing> actionItemWorkflowService = nullptr,
                        Clock clock = {});

    // Whether saving `visit` deserves a revision: always without one yet; never when the notes and
    // date equal the newest revision; otherwise for any change but a notes edit, more than 60 s
    // after the newest revision, or a length change of more than 200 characters.
    static bool needsRevision(const Visit &visit, const std::optional<VisitRevision> &latest,
                              VisitRevision::ChangeType changeType, const QDateTime &now);

    Visit createVisit(const QUuid &patientId, const QDateTime &date, const RichText &richNotes,
                      const std::optional<Insurer> &insurer) override;
    Visit updateVisit(const Visit &visit, const std::optional<QDateTime> &date,
                      const std::optional<RichText> &richNotes) override;
    void deleteVisit(const QUuid &id) override;
    void addRevision(const Visit &visit, VisitRevision::ChangeType changeType) override;
    QList<VisitRevision> revisions(const QUuid &visitId) override;
    void saveWithRevision(const Visit &visit, VisitRevision::ChangeType changeType) override;
    void deleteRevision(const QUuid &id) override;
    void deleteRevisions(const QUuid &visitId) override;
    Visit restore(const Visit &visit, const VisitRevision &revision) override;
    std::optional<Visit> restoreReplacedNotes(const VisitRevision &kept) override;
    void keepCurrentNotes(const VisitRevision &kept) override;

private:
    // The "notesReplaced" revisions of the visit holding the same text as `kept`, `kept` included.
    QList<VisitRevision> copiesOf(const VisitRevision &kept) const;

    std::shared_ptr<VisitRepository> m_visitRepository;
    std::shared_ptr<VisitRevisionRepository> m_visitRevisionRepository;
    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    std::shared_ptr<ActionItemWorkflowServicing> m_actionItemWorkflowService;
    Clock m_clock;
};

} // namespace mivra
