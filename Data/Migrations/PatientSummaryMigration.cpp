// The patient row's copy of its visit summary, kept in step with the visits by the database itself.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Sync/PatientSummaryUpkeep.h"

#include <SQLiteCpp/Database.h>

namespace mivra::migrations {

namespace {

using PatientSummaryUpkeep::refreshStatement;

struct SummaryTrigger {
    QString name;
    QString event;
    QString condition;    // the patient rows to refresh, over patientRecord
    QString notedPatient; // a SELECT of the patient ids (column `id`) to note while deferring
};

const QList<SummaryTrigger> &summaryTriggers()
{
    static const QList<SummaryTrigger> triggers{
        {QStringLiteral("visitRecord_summary_after_insert"), QStringLiteral("INSERT ON visitRecord"),
         QStringLiteral("patientRecord.id = NEW.patientId"), QStringLiteral("SELECT NEW.patientId AS id")},
        {QStringLiteral("visitRecord_summary_after_delete"), QStringLiteral("DELETE ON visitRecord"),
         QStringLiteral("patientRecord.id = OLD.patientId"), QStringLiteral("SELECT OLD.patientId AS id")},
        {QStringLiteral("visitRecord_summary_after_update"),
         QStringLiteral("UPDATE OF patientId, date, visitType, insurer, id ON visitRecord"),
         QStringLiteral("patientRecord.id IN (OLD.patientId, NEW.patientId)"),
         QStringLiteral("SELECT OLD.patientId AS id UNION SELECT NEW.patientId")},
        {QStringLiteral("patientRecord_summary_after_insert"), QStringLiteral("INSERT ON patientRecord"),
         QStringLiteral("patientRecord.id = NEW.id"), QStringLiteral("SELECT NEW.id AS id")},
        {QStringLiteral("patientRecord_summary_after_update"),
         QStringLiteral("UPDATE OF id, visitCount, lastVisitDate, mostRecentVisitType, mostRecentInsurer ON patientRecord"),
         QStringLiteral("patientRecord.id = NEW.id"), QStringLiteral("SELECT NEW.id AS id")},
    };
    return triggers;
}

QString trigger(const QString &name, const QString &event, const QString &condition)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER %2\nBEGIN\n%3;\nEND").arg(name, event, refreshStatement(condition));
}

// A trigger's condition for "summaries are being deferred" (a sync batch is being written).
QString deferringSummaries()
{
    return QStringLiteral("EXISTS (SELECT 1 FROM patientSummaryDeferral)");
}

} // namespace

// Every write path (the repositories, imports, rows applied by sync, repairs) keeps the summary
// right, so the patient list reads it from the row instead of from the visits. A patient write
// that carries a summary of its own (a stale value, another device's copy) gets the derived one.
// Triggers do not fire recursively here (recursive_triggers is off), so the patient trigger's own
// update ends the chain.
void migration20261213PatientVisitSummaryFollowsVisits(SQLite::Database &db)
{
    QStringList steps{
        // Each part of the summary is one step into this index, with no sort.
        QStringLiteral("CREATE INDEX visitRecord_newest_of_patient ON visitRecord(patientId, date, id, visitType, insurer)"),
        refreshStatement(QStringLiteral("1")),
    };
    for (const SummaryTrigger &summary : summaryTriggers())
        steps.append(trigger(summary.name, summary.event, summary.condition));
    MigrationSteps::run(db, steps);
}

// Applying a batch from the server derived each patient's summary twice per incoming visit (the
// visit's trigger, then the patient's on that update). While a row of patientSummaryDeferral
// exists the triggers only note the patient, and the batch's end writes each noted summary once.
void migration20261214PatientSummaryDeferredWhileApplying(SQLite::Database &db)
{
    QStringList steps{
        QStringLiteral("CREATE TABLE patientSummaryDeferral (deferring INTEGER PRIMARY KEY CHECK (deferring = 1))"),
        QStringLiteral("CREATE TABLE patientSummaryPending (patientId TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID"),
    };
    const QString deferring = deferringSummaries();
    for (const SummaryTrigger &summary : summaryTriggers()) {
        steps.append(QStringLiteral("DROP TRIGGER %1").arg(summary.name));
        steps.append(QStringLiteral("CREATE TRIGGER %1 AFTER %2 WHEN NOT %3\nBEGIN\n%4;\nEND")
                         .arg(summary.name, summary.event, deferring, refreshStatement(summary.condition)));
        steps.append(QStringLiteral("CREATE TRIGGER %1_deferred AFTER %2 WHEN %3\nBEGIN\n"
                                    "INSERT OR IGNORE INTO patientSummaryPending (patientId)\n"
                                    "SELECT id FROM (%4) WHERE id IS NOT NULL;\nEND")
                         .arg(summary.name, summary.event, deferring, summary.notedPatient));
    }
    MigrationSteps::run(db, steps);
}

// The sidebar's recent patients are the latest by lastVisitDate: read through an index, a few
// rows instead of every patient of the practice, at every launch.
void migration20261215PatientLastVisitDateIndex(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral("CREATE INDEX idx_patientRecord_lastVisitDate ON patientRecord(lastVisitDate)")});
}

// A noting trigger fired by an upsert's update takes on that statement's ABORT, in place of its
// own OR IGNORE: a second visit of one patient updated in a batch failed on the patient noted
// already. The noting now skips a patient already noted, whatever statement fires it.
void migration20261215PatientNotedOnceWhateverFiresIt(SQLite::Database &db)
{
    QStringList steps;
    const QString deferring = deferringSummaries();
    for (const SummaryTrigger &summary : summaryTriggers()) {
        steps.append(QStringLiteral("DROP TRIGGER %1_deferred").arg(summary.name));
        steps.append(QStringLiteral("CREATE TRIGGER %1_deferred AFTER %2 WHEN %3\nBEGIN\n"
                                    "INSERT INTO patientSummaryPending (patientId)\n"
                                    "SELECT id FROM (%4) AS noted WHERE id IS NOT NULL\n"
                                    "AND NOT EXISTS (SELECT 1 FROM patientSummaryPending WHERE patientId = noted.id);\nEND")
                         .arg(summary.name, summary.event, deferring, summary.notedPatient));
    }
    MigrationSteps::run(db, steps);
}

// Every lookup of a patient's visits (the summary, the patient's visit list, the cascade of a
// patient's deletion) is served by visitRecord_newest_of_patient, which begins with patientId: the
// index on patientId alone only cost each visit written one more random page.
void migration20261215VisitPatientIndexCoveredByNewest(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral("DROP INDEX IF EXISTS visitRecord_new_on_patientId")});
}

} // namespace mivra::migrations
