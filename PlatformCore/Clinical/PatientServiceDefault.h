#pragma once

#include "Clinical/PatientService.h"

#include <memory>

namespace mivra {

class DatabasePool;
class FileStorageManager;
class PatientRepository;

// Patients are saved through their repository. A deletion removes the patient's rows and every
// row that depends on them (visits, their notes' revisions, attachments, recordings, invoices,
// action items, follow-ups) in one transaction on the database writer, and only after it commits
// removes the files those rows pointed to, so a failed deletion never leaves rows without files.
class PatientServiceDefault : public PatientService
{
public:
    static constexpr qsizetype maxNameLength = 100;

    // The stored files that deleted rows pointed to.
    struct StoredFiles;

    // Without a file store, deletions remove rows only.
    PatientServiceDefault(std::shared_ptr<PatientRepository> patientRepository, std::shared_ptr<DatabasePool> database,
                          std::shared_ptr<const FileStorageManager> fileStorageManager = nullptr);

    Patient createPatient(const QString &name) override;
    Patient renamePatient(const Patient &patient, const QString &name) override;
    void deletePatient(const QUuid &id) override;
    // Also every claim report.
    void deleteAllPatients() override;
    // Trims white space and line breaks; refuses an empty name and more than 100 characters.
    void validateName(const QString &name) const override;

private:
    void removeFiles(const StoredFiles &files) const;

    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<DatabasePool> m_database;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
};

} // namespace mivra
