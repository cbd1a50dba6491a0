#pragma once

#include "Domain/Patient.h"

#include <QString>
#include <QUuid>

namespace mivra {

// Creating a patient from a typed name, renaming and deleting patients, with name validation and
// the removal of the files the deleted rows pointed to. Calls may block and may come from any
// thread; database errors pass through unchanged.
class PatientService
{
public:
    virtual ~PatientService() = default;

    // Throws PatientServiceError before anything is written.
    virtual Patient createPatient(const QString &name) = 0;
    // Throws PatientServiceError for a refused name, AppError::patientNotFound when the patient is
    // no longer stored.
    virtual Patient renamePatient(const Patient &patient, const QString &name) = 0;
    virtual void deletePatient(const QUuid &id) = 0;
    virtual void deleteAllPatients() = 0;
    // Throws PatientServiceError.
    virtual void validateName(const QString &name) const = 0;
};

} // namespace mivra
