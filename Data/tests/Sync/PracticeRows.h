#pragma once

#include <QByteArray>
#include <QString>

namespace SQLite {
class Database;
}

namespace mivra::test {

// Inserts rows of the final schema with only the columns a repair looks at; everything else
// takes a plain value or its default.
void insertPatient(SQLite::Database &db, const QString &id, const QString &name,
                   const QString &createdAt = QStringLiteral("2026-01-01 09:00:00.000"));
void insertVisit(SQLite::Database &db, const QString &id, const QString &patientId, const QString &date,
                 const QString &notes = QStringLiteral("notes"), const QString &insurer = QString(),
                 const QString &updatedAt = QStringLiteral("2026-02-01 10:00:00.000"));
void insertRecording(SQLite::Database &db, const QString &id, const QString &patientId,
                     const QString &targetType = QString(), const QString &targetId = QString());
void insertInvoice(SQLite::Database &db, const QString &id, const QString &linkedVisitId, bool generatedClaim,
                   const QString &updatedAt, const QString &linkedPatientId = QString());
// An invoice whose row holds `file`, as a device that scanned it keeps it.
void insertInvoiceHolding(SQLite::Database &db, const QString &id, const QString &linkedVisitId, const QString &linkedPatientId,
                          const QByteArray &file, const QString &updatedAt = QStringLiteral("2026-03-01 11:00:00.000"));

} // namespace mivra::test
