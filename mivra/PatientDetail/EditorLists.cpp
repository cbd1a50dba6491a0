// The open patient's follow-ups, attachments and recordings.
#include "PatientDetail/EditorOpening.h"
#include "PatientDetail/EditorViewModel.h"

#include "Clinical/ClinicalTimelineService.h"
#include "Files/AttachmentService.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"
#include "Repositories/RecordingRepository.h"

#include <algorithm>

namespace mivra {

// Reads the open follow-ups of the patient shown now. The error travels inside the Attempt, so one
// completion handles both outcomes and checks the patient before either: a failure for a patient
// already left is not reported. That is why the separate error callback is empty.
void EditorViewModel::loadActiveTimelines()
{
    const std::optional<Patient> patient = currentPatient();
    if (!patient)
        return;
    m_timelineLoad.run(
        [timelines = m_services.timelines, id = patient->id] { return attempt([&] { return timelines->fetchOpen(id); }); },
        [this, id = patient->id](Attempt<QList<ClinicalTimeline>> loaded) {
            if (!m_state.patient || m_state.patient->id != id)
                return; // another patient opened meanwhile
            if (loaded.error) {
                // The list shown stays; an empty one would say the patient has no follow-ups.
                reportFailure(QStringLiteral("loadActiveTimelines failed"), loaded.error);
                return;
            }
            setActiveTimelines(*loaded.value);
        },
        [](const ErrorState &) {});
}

// Shared path for completing, reopening and deleting a follow-up. The list is not edited locally;
// it is read again after the write succeeds, so a failed change leaves it as it was.
void EditorViewModel::changeTimeline(std::function<void()> change, const QString &operation)
{
    if (refusesWrites())
        return;
    m_writes.run(std::move(change),
                 [this] {
                     // This reloads for whichever patient is open when the write finishes, which
                     // may differ from the one whose follow-up was changed.
                     loadActiveTimelines();
                     Q_EMIT clinicalTimelineDidUpdate();
                 },
                 [this, operation](const std::exception_ptr &error) { reportFailure(operation, error); });
}

void EditorViewModel::deactivateTimeline(const ClinicalTimeline &timeline)
{
    changeTimeline([timelines = m_services.timelines, id = timeline.id] { timelines->markCompleted(id); },
                   QStringLiteral("deactivateTimeline failed"));
}

void EditorViewModel::reopenTimeline(const ClinicalTimeline &timeline)
{
    // Reopening passes the whole follow-up to the service, while completing and deleting need just
    // its id.
    changeTimeline([timelines = m_services.timelines, timeline] { timelines->reopen(timeline); },
                   QStringLiteral("reopenTimeline failed"));
}

void EditorViewModel::deleteTimeline(const ClinicalTimeline &timeline)
{
    changeTimeline([timelines = m_services.timelines, id = timeline.id] { timelines->deleteTimeline(id); },
                   QStringLiteral("deleteTimeline failed"));
}

// Refreshes one visit's attachments and leaves the entries of other visits alone. A failure is
// logged and the earlier list stays.
void EditorViewModel::loadAttachments(const QUuid &visitId)
{
    m_attachmentLoad.run(
        [attachments = m_services.attachments, visitId] { return attachments->attachmentsByVisitId(visitId); },
        [this, visitId](QList<VisitAttachment> list) {
            // Inserting replaces the visit's whole list, so rows removed from the store disappear
            // here too.
            m_attachments.insert(visitId, std::move(list));
            Q_EMIT attachmentsChanged();
        },
        [](const ErrorState &error) {
            qCCritical(lcAppDatabase).noquote() << QStringLiteral("Error loading attachments: %1").arg(error.description);
        });
}

void EditorViewModel::loadPatientRecordings(const QUuid &patientId)
{
    struct Loaded {
        QList<VisitAttachment> attachments;
        Attempt<QList<Recording>> recordings;
    };
    // The two reads fail differently. If the attachments cannot be read, the whole load ends in
    // the error callback and nothing changes; a recordings failure is held in the result, so the
    // attachments are still shown.
    m_recordingLoad.run(
        [services = m_services, patientId] {
            Loaded loaded;
            loaded.attachments = services.attachments->attachmentsByPatientId(patientId);
            loaded.recordings = attempt([&] { return services.recordings->fetchByPatientId(patientId); });
            return loaded;
        },
        [this](Loaded loaded) {
            // Groups the flat list by visit, keeping its order: a of visit 1, b of visit 2 and c
            // of visit 1 become 1: a, c and 2: b. A visit without attachments gets no entry.
            QHash<QUuid, QList<VisitAttachment>> byVisit;
            for (const VisitAttachment &attachment : std::as_const(loaded.attachments))
                byVisit[attachment.visitId].append(attachment);
            // The whole map is replaced, so entries from an earlier patient or visit do not
            // linger.
            m_attachments = std::move(byVisit);
            Q_EMIT attachmentsChanged();
            if (loaded.recordings.error) {
                // The recordings shown before stay in place; only the attachments have been
                // refreshed.
                logSystem(QStringLiteral("Error loading patient recordings data: %1"), loaded.recordings.error);
                return;
            }
            // Discarded recordings are left out before the comparison, so a change among them
            // alone does not signal a new list.
            QList<Recording> kept;
            for (const Recording &recording : std::as_const(*loaded.recordings.value)) {
                if (recording.status != RecordingStatus::discarded)
                    kept.append(recording);
            }
            if (kept != m_patientRecordings) {
                m_patientRecordings = std::move(kept);
                Q_EMIT patientRecordingsChanged();
            }
        },
        [](const ErrorState &error) {
            qCCritical(lcAppDatabase).noquote()
                << QStringLiteral("Error loading patient recordings data: %1").arg(error.description);
        });
}

void EditorViewModel::addAttachment(const QUuid &visitId, const QString &fileURL, VisitAttachmentKind kind)
{
    // A file dropped onto a record deleted elsewhere is not taken, and the doctor is told why.
    if (refusesWrites()) {
        setError(AppError::patientNotFound());
        return;
    }
    m_writes.run(
        [attachments = m_services.attachments, visitId, fileURL, kind] {
            return attachments->addAttachment(visitId, fileURL, false, kind);
        },
        [this, visitId](const VisitAttachment &added) {
            // A reload that followed the stored rows may have brought it in already.
            QList<VisitAttachment> &listed = m_attachments[visitId];
            // Compared by id: if a reload already listed the attachment, appending it again would
            // show it twice, and the reload has already sent the signal.
            if (std::any_of(listed.cbegin(), listed.cend(), [&](const VisitAttachment &a) { return a.id == added.id; }))
                return;
            listed.append(added);
            Q_EMIT attachmentsChanged();
        },
        [this](const std::exception_ptr &error) { setError(AppError::attachmentError(error)); });
}

void EditorViewModel::deleteAttachment(const VisitAttachment &attachment)
{
    // The attachment is captured by value because its storage path is still needed after the row
    // is deleted. The row goes first: if that throws, the file is not touched and the entry stays
    // listed.
    m_writes.run(
        [attachments = m_services.attachments, files = m_services.files, attachment] {
            attachments->deleteAttachment(attachment.id);
            // The row is gone: its sealed file goes with it rather than waiting for a clean-up.
            if (files)
                files->deleteAttachmentFile(attachment.storagePath);
        },
        [this, attachment] {
            // Looked up with find, since indexing would create an empty entry for a visit that is
            // no longer in the map, for instance after a load replaced it.
            const auto entry = m_attachments.find(attachment.visitId);
            if (entry == m_attachments.end())
                return;
            entry->removeIf([&](const VisitAttachment &listed) { return listed.id == attachment.id; });
            Q_EMIT attachmentsChanged();
        },
        [this](const std::exception_ptr &error) { setError(AppError::attachmentError(error)); });
}

} // namespace mivra
