/*
 * Writes single rows into the practice tables for the reconciler tests, one INSERT per helper with
 * the values bound as parameters. Columns that a test doesn't choose get fixed literals, so two
 * rows differ only in what the caller passes. The helpers don't look at each other's rows, so a
 * patient's visit summary stays as inserted until the code under test recomputes it.
 */
#include "PracticeRows.h"

#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

namespace mivra::test {

namespace {

// Only a null QString becomes SQL NULL. An empty or blank string that isn't null stays text, so a
// caller can store an insurer of two spaces as distinct from none.
DatabaseValue orNull(const QString &text)
{
    return text.isNull() ? DatabaseValue() : DatabaseValue(text);
}

} // namespace

// createdAt is bound twice, so a new patient's updatedAt equals it. visitCount starts at 0 and
// insertVisit doesn't raise it.
void insertPatient(SQLite::Database &db, const QString &id, const QString &name, const QString &createdAt)
{
    Sql::execute(db,
                        QStringLiteral("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) "
                                       "VALUES (?, ?, ?, ?, 0)"),
                        {id, name, createdAt, createdAt});
}

// The visit date also serves as createdAt, while updatedAt is separate so that tests can make one
// copy newer than another. Two visits with the same date, notes and insurer are therefore equal
// apart from ids, patient and updatedAt.
void insertVisit(SQLite::Database &db, const QString &id, const QString &patientId, const QString &date,
                 const QString &notes, const QString &insurer, const QString &updatedAt)
{
    Sql::execute(db,
                        QStringLiteral("INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, "
                                       "visitType, insurer) VALUES (?, ?, ?, ?, ?, ?, 'consultation', ?)"),
                        {id, patientId, date, notes, date, updatedAt, orNull(insurer)});
}

// Leaving out both target arguments stores NULLs, which gives a recording that belongs to a
// patient but to no visit.
void insertRecording(SQLite::Database &db, const QString &id, const QString &patientId, const QString &targetType,
                     const QString &targetId)
{
    Sql::execute(db,
                        QStringLiteral("INSERT INTO recordings (id, patientId, targetType, targetId, deviceId, status, "
                                       "startedAt, createdAt, updatedAt) VALUES (?, ?, ?, ?, 'device', 'transcribed', "
                                       "'2026-01-01 09:00:00.000', '2026-01-01 09:00:00.000', '2026-01-01 09:00:00.000')"),
                        {id, patientId, orNull(targetType), orNull(targetId)});
}

// generatedClaim decides only whether formDataJSON holds an empty object or NULL.
void insertInvoice(SQLite::Database &db, const QString &id, const QString &linkedVisitId, bool generatedClaim,
                   const QString &updatedAt, const QString &linkedPatientId)
{
    Sql::execute(db,
                        QStringLiteral("INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, "
                                       "attachedAt, status, linkedVisitId, linkedPatientId, formDataJSON, updatedAt) "
                                       "VALUES (?, 'claim.pdf', 1, 'com.adobe.pdf', 'x/claim.pdf', "
                                       "'2026-01-01 09:00:00.000', 'reviewed', ?, ?, ?, ?)"),
                        {id, orNull(linkedVisitId), orNull(linkedPatientId),
                         generatedClaim ? DatabaseValue(QStringLiteral("{}")) : DatabaseValue(), updatedAt});
}

void insertInvoiceHolding(SQLite::Database &db, const QString &id, const QString &linkedVisitId, const QString &linkedPatientId,
                          const QByteArray &file, const QString &updatedAt)
{
    insertInvoice(db, id, linkedVisitId, false, updatedAt, linkedPatientId);
    Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"), {file, id});
}

} // namespace mivra::test
