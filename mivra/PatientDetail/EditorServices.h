#pragma once

#include <memory>

namespace mivra {

class AttachmentService;
class ClinicalTimelineService;
class FileStorageManager;
class PatientRepository;
class PatientService;
class RecordingRepository;
class VisitRepository;
class VisitRevisionRepository;
class VisitService;

// The collaborators of the editor model, resolved once when it is made.
struct EditorServices {
    std::shared_ptr<VisitRepository> visits;
    std::shared_ptr<const PatientRepository> patients;
    std::shared_ptr<PatientService> patientService;
    std::shared_ptr<VisitService> visitService;
    // Watched for text a conflicting edit replaced (kept as a revision of the edited visit).
    std::shared_ptr<const VisitRevisionRepository> revisions;
    std::shared_ptr<AttachmentService> attachments;
    std::shared_ptr<const RecordingRepository> recordings;
    std::shared_ptr<ClinicalTimelineService> timelines;
    // Removes a deleted attachment's sealed file; none keeps the file.
    std::shared_ptr<const FileStorageManager> files;
};

} // namespace mivra
