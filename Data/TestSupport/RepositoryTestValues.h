/*
 * Builds patients, visits, attachments and invoices in memory, each with a new random id, and
 * leaves saving them to the test. The ids tie them together: a visit takes a patient's id, an
 * attachment takes both ids from its visit, and an invoice is given the ids of a patient and a
 * visit.
 */
#pragma once

#include "Domain/InsuranceInvoice.h"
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
    // Equal creation and update times make the patient look never edited.
    patient.createdAt = moment;
    patient.updatedAt = moment;
    return patient;
}

// One moment serves as the visit's date and as both of its timestamps, so a test that needs them
// to differ must set them afterwards. Without an insurer argument the field stays empty.
inline Visit makeVisit(const QUuid &patientId, const QDateTime &date, VisitType type = VisitType::consultation,
                       std::optional<Insurer> insurer = std::nullopt)
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patientId;
    visit.date = date;
    visit.visitType = type;
    visit.insurer = insurer;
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
    // Taken from the visit rather than passed in, so the two links cannot disagree.
    attachment.patientId = visit.patientId;
    attachment.filename = storagePath;
    attachment.fileSize = fileSize;
    attachment.contentType = QStringLiteral("public.jpeg");
    attachment.createdAt = createdAt;
    attachment.storagePath = storagePath;
    return attachment;
}

// A processed invoice that holds everything one claim line needs.
inline InsuranceInvoice makeInvoice(const QUuid &patientId, const QUuid &visitId, const QDateTime &attachedAt)
{
    InsuranceInvoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.filename = QStringLiteral("invoice.jpg");
    invoice.fileSize = 1200;
    invoice.contentType = QStringLiteral("public.jpeg");
    // Every invoice has the same filename, so the path is built from the id to keep the stored
    // files apart.
    invoice.storagePath = invoice.id.toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    invoice.attachedAt = attachedAt;
    invoice.status = InsuranceInvoiceStatus::processed;
    invoice.linkedPatientId = patientId;
    invoice.linkedVisitId = visitId;
    invoice.insurer = QStringLiteral("Humano");
    invoice.insurerId = Insurer::humano;
    invoice.patientName = QStringLiteral("Ana");
    invoice.memberId = QStringLiteral("M-1");
    invoice.serviceDate = attachedAt;
    invoice.amountClaimed = 1500.0;
    invoice.visitType = VisitType::consultation;
    invoice.updatedAt = attachedAt;
    return invoice;
}

} // namespace mivra::test
