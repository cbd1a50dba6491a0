#include "Sync/PatientSummaryUpkeep.h"

#include <SQLiteCpp/Database.h>

namespace mivra::PatientSummaryUpkeep {

namespace {

// The summary of the patient row being updated, as the patient list defines it: the newest visit
// (latest date, the higher id among equal dates) gives the date and the type, the newest visit
// naming an insurer gives the insurer.
const QString derivedColumns = QStringLiteral(
    "(SELECT COUNT(*) FROM visitRecord WHERE visitRecord.patientId = patientRecord.id),\n"
    "(SELECT date FROM visitRecord WHERE visitRecord.patientId = patientRecord.id\n"
    "    ORDER BY date DESC, id DESC LIMIT 1),\n"
    "(SELECT visitType FROM visitRecord WHERE visitRecord.patientId = patientRecord.id\n"
    "    ORDER BY date DESC, id DESC LIMIT 1),\n"
    "(SELECT insurer FROM visitRecord WHERE visitRecord.patientId = patientRecord.id AND insurer IS NOT NULL\n"
    "    ORDER BY date DESC, id DESC LIMIT 1)");

} // namespace

QString refreshStatement(const QString &condition)
{
    return QStringLiteral("UPDATE patientRecord\n"
                          "SET (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) = (%1)\n"
                          "WHERE %2\n"
                          "AND (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) IS NOT (%1)")
        .arg(derivedColumns, condition);
}

void deferUntilFinished(SQLite::Database &db)
{
    db.exec("INSERT OR IGNORE INTO patientSummaryDeferral (deferring) VALUES (1)");
}

void finish(SQLite::Database &db)
{
    // Still deferring while the summaries are written, so the patient triggers only note the rows
    // this pass already covers instead of deriving every summary a second time.
    db.exec(refreshStatement(QStringLiteral("patientRecord.id IN (SELECT patientId FROM patientSummaryPending)"))
                .toStdString());
    db.exec("DELETE FROM patientSummaryPending");
    db.exec("DELETE FROM patientSummaryDeferral");
}

} // namespace mivra::PatientSummaryUpkeep
