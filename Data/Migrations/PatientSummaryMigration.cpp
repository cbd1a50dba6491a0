// The patient row's copy of its visit summary, kept in step with the visits by the database itself.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"

#include <SQLiteCpp/Database.h>

namespace mivra::migrations {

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

// Sets the summary of the patients that `condition` selects, writing only rows whose summary
// differs, so a visit edit that changes none of it leaves the patient row alone.
QString refresh(const QString &condition)
{
    return QStringLiteral("UPDATE patientRecord\n"
                          "SET (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) = (%1)\n"
                          "WHERE %2\n"
                          "AND (visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer) IS NOT (%1)")
        .arg(derivedColumns, condition);
}

QString trigger(const QString &name, const QString &event, const QString &condition)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER %2\nBEGIN\n%3;\nEND").arg(name, event, refresh(condition));
}

} // namespace

// Every write path (the repositories, imports, rows applied by sync, repairs) keeps the summary
// right, so the patient list reads it from the row instead of from the visits. A patient write
// that carries a summary of its own (a stale value, another device's copy) gets the derived one.
// Triggers do not fire recursively here (recursive_triggers is off), so the patient trigger's own
// update ends the chain.
void migration20261213PatientVisitSummaryFollowsVisits(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        // Each part of the summary is one step into this index, with no sort.
        QStringLiteral("CREATE INDEX visitRecord_newest_of_patient ON visitRecord(patientId, date, id, visitType, insurer)"),
        refresh(QStringLiteral("1")),
        trigger(QStringLiteral("visitRecord_summary_after_insert"), QStringLiteral("INSERT ON visitRecord"),
                QStringLiteral("patientRecord.id = NEW.patientId")),
        trigger(QStringLiteral("visitRecord_summary_after_delete"), QStringLiteral("DELETE ON visitRecord"),
                QStringLiteral("patientRecord.id = OLD.patientId")),
        trigger(QStringLiteral("visitRecord_summary_after_update"),
                QStringLiteral("UPDATE OF patientId, date, visitType, insurer, id ON visitRecord"),
                QStringLiteral("patientRecord.id IN (OLD.patientId, NEW.patientId)")),
        trigger(QStringLiteral("patientRecord_summary_after_insert"), QStringLiteral("INSERT ON patientRecord"),
                QStringLiteral("patientRecord.id = NEW.id")),
        trigger(QStringLiteral("patientRecord_summary_after_update"),
                QStringLiteral("UPDATE OF id, visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer ON patientRecord"),
                QStringLiteral("patientRecord.id = NEW.id")),
    });
}

} // namespace mivra::migrations
