#pragma once

#include "Domain/Patient.h"

#include <QString>
#include <QUuid>

namespace mivra {

// A patient as the shortcuts offer it: identified by the patient's id, shown by name.
struct PatientEntity {
    explicit PatientEntity(Patient patient) : patient(std::move(patient)) {}

    Patient patient;

    QUuid id() const { return patient.id; }
    const QString &patientName() const { return patient.name; }
    QString displayTitle() const { return patient.name; }

    // The identifier alone: the same patient before and after a rename is one entity.
    bool operator==(const PatientEntity &other) const { return id() == other.id(); }
};

} // namespace mivra
