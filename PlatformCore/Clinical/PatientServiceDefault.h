#pragma once

#include "Clinical/PatientService.h"
#include "Domain/Clock.h"
#include "Repositories/PatientRepository.h"

#include <memory>

namespace mivra {

class FileStorageManager;

// Patients are saved through their repository. A deletion removes the patient's rows and every
// row that depends on them in one transaction (the repository's deleteWithDependants: invoices
// stay, unlinked), and only after it commits removes the files those rows pointed to, so a failed
// deletion never leaves rows without files.
class PatientServiceDefault : public PatientService
{
public:
    static constexpr qsizetype maxNameLength = 100;

    // Without a file store, deletions remove rows only. `clock` stamps new patients.
    explicit PatientServiceDefault(std::shared_ptr<PatientRepository> patientRepository,
                                   std::shared_ptr<const FileStorageManager> fileStorageManager = nullptr,
                                   Clock clock = {});

    Patient createPatient(const QString &name) override;
    Patient renamePatient(const Patient &patient, const QString &name) override;
    void deletePatient(const QUuid &id) override;
    // Also every claim report.
    void deleteAllPatients() override;
    // Trims white space and line breaks; refuses an empty name and more than 100 characters.
    void validateName(const QString &name) const override;

private:
    void removeFiles(const PatientRepository::RemovedFiles &files) const;

    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    Clock m_clock;
};

} // namespace mivra
