/*
 * Builds patients, visits and attachments with fresh ids and just enough fields for a repository
 * test. Nothing is stored: the caller saves the values, and passes a visit to makeAttachment() to
 * tie the two together.
 */
#pragma once

#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra::test {

// Small domain values for arranging repository tests.
inline Patient makePatient(const QString &name, const QDateTime &moment)
{
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = name;
    patient.createdAt = moment;
    patient.updatedAt = moment;
    return patient;
}

inline Visit makeVisit(const QUuid &patientId, const QDateTime &date, VisitType type = VisitType::consultation,
                       std::optional<Insurer> insurer = std::nullopt)
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patientId;
    visit.date = date;
    visit.visitType = type;
    visit.insurer = insurer;
    // The creation and update times follow the visit date, so a test that needs them apart has to
    // set them afterwards.
    visit.createdAt = date;
    visit.updatedAt = date;
    return visit;
}

inline VisitAttachment makeAttachment(const Visit &visit, const QString &storagePath, qint64 fileSize,
                                      const QDateTime &createdAt)
{
    VisitAttachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.visitId = visit.id;
    // Taken from the visit, so an attachment cannot name a different patient than its visit does.
    attachment.patientId = visit.patientId;
    // The storage path doubles as the file name, so distinct paths also give distinct names.
    attachment.filename = storagePath;
    attachment.fileSize = fileSize;
    attachment.contentType = QStringLiteral("public.jpeg");
    attachment.createdAt = createdAt;
    attachment.storagePath = storagePath;
    return attachment;
}

} // namespace mivra::test
