#include "Sync/PatientSummaryUpkeep.h"

#include <SQLiteCpp/Database.h>

namespace mivra::PatientSummaryUpkeep {

namespace {

// The summary of the patient `patient` names, as the patient list defines it: the newest visit
// (latest date, the higher id among equal dates) gives the date and the type, the newest visit
// naming an insurer gives the insurer.
QString derivedColumns(const QString &patient)
{
    return QStringLiteral("(SELECT COUNT(*) FROM visitRecord WHERE visitRecord.patientId = %1),\n"
                          "(SELECT date FROM visitRecord WHERE visitRecord.patientId = %1\n"
                          "    ORDER BY date DESC, id DESC LIMIT 1),\n"
                          "(SELECT visitType FROM visitRecord WHERE visitRecord.patientId = %1\n"
                          "    ORDER BY date DESC, id DESC LIMIT 1),\n"
                          "(SELECT insurer FROM visitRecord WHERE visitRecord.patientId = %1 AND insurer IS NOT NULL\n"
                          "    ORDER BY date DESC, id DESC LIMIT 1)")
        .arg(patient);
}

} // namespace

QString refreshStatement(const QString &condition)
{
    return QStringLiteral("UPDATE patientRecord\n"
                          "SET (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) = (%1)\n"
                          "WHERE %2\n"
                          "AND (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) IS NOT (%1)")
        .arg(derivedColumns(QStringLiteral("patientRecord.id")), condition);
}

void deferUntilFinished(SQLite::Database &db)
{
    db.exec("INSERT OR IGNORE INTO patientSummaryDeferral (deferring) VALUES (1)");
}

void finish(SQLite::Database &db)
{
    // Still deferring while the summaries are written, so the patient triggers only note the rows
    // this pass already covers instead of deriving every summary a second time.
    // Each noted patient's summary derived once (materialized), and written where it differs.
    db.exec(QStringLiteral("WITH derived (patientId, visitCount, lastVisitDate, visitType, insurer) AS MATERIALIZED\n"
                           "    (SELECT patientId, %1 FROM patientSummaryPending AS pending)\n"
                           "UPDATE patientRecord\n"
                           "SET (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) =\n"
                           "    (derived.visitCount, derived.lastVisitDate, derived.visitType, derived.insurer)\n"
                           "FROM derived\n"
                           "WHERE patientRecord.id = derived.patientId\n"
                           "AND (patientRecord.visitCount, patientRecord.lastVisitDate, patientRecord.mostRecentVisitType,\n"
                           "     patientRecord.mostRecentInsurer)\n"
                           "    IS NOT (derived.visitCount, derived.lastVisitDate, derived.visitType, derived.insurer)")
                .arg(derivedColumns(QStringLiteral("pending.patientId")))
                .toStdString());
    db.exec("DELETE FROM patientSummaryPending");
    db.exec("DELETE FROM patientSummaryDeferral");
}

void keepNoted(SQLite::Database &db)
{
    db.exec("DELETE FROM patientSummaryDeferral");
}

bool hasNoted(SQLite::Database &db)
{
    return db.execAndGet("SELECT EXISTS (SELECT 1 FROM patientSummaryPending)").getInt() != 0;
}

} // namespace mivra::PatientSummaryUpkeep
