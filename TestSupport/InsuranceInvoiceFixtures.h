/*
 * Builds one fixed insurance invoice for tests, the caller choosing only its status. Its dates are
 * given as Santo Domingo wall-clock times and stored in UTC, so they come out the same whatever
 * the machine's own zone.
 */
#pragma once

#include "Domain/InsuranceInvoice.h"

#include <QTimeZone>

namespace mivra::testing {

inline QDateTime santoDomingo(int year, int month, int day, int hour = 9)
{
    // Santo Domingo keeps UTC-4 all year: 7 March 2024 at the default hour 9 becomes 13:00 UTC the
    // same day.
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone("America/Santo_Domingo")).toUTC();
}

// An invoice the reader finished with every field filled and linked, not yet submitted.
inline InsuranceInvoice readInvoice(InsuranceInvoiceStatus status)
{
    InsuranceInvoice invoice;
    invoice.id = QUuid::fromString(QStringLiteral("1d2e3f40-5a6b-4c7d-8e9f-0a1b2c3d4e5f"));
    invoice.filename = QStringLiteral("factura.jpg");
    invoice.fileSize = 1'260'000;
    invoice.contentType = QStringLiteral("public.jpeg");
    // The UUID of `id` in upper case, with the extension of `filename`: change the three together.
    invoice.storagePath = QStringLiteral("1D2E3F40-5A6B-4C7D-8E9F-0A1B2C3D4E5F.jpg");
    invoice.attachedAt = santoDomingo(2024, 3, 7);
    invoice.status = status;
    invoice.linkedPatientId = QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
    invoice.linkedVisitId = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"));
    invoice.insurer = QStringLiteral("ARS Primera");
    invoice.insurerId = Insurer::arsPrimera;
    invoice.patientName = QStringLiteral("Ramón Núñez");
    invoice.memberId = QStringLiteral("00123456");
    invoice.serviceDate = santoDomingo(2024, 3, 6);
    invoice.amountClaimed = 1500;
    invoice.visitType = VisitType::consultation;
    invoice.updatedAt = santoDomingo(2024, 3, 7, 10);
    return invoice;
}

} // namespace mivra::testing
