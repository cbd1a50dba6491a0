/*
 * Turns a sync document id into what a reader can recognise the record by: a patient's name, a
 * moment and a title. The id is split into table and row id, the table picks one fixed query from
 * a list, and the row it finds is copied into the label. Nothing is cached or written, so each
 * call reads the database as it stands.
 */
#include "SyncStatus/SyncRecordLabel.h"

#include "Database/DatabaseDate.h"
#include "Domain/Insurer.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra {

namespace {

// Per table: the patient's name, the moment and the title, each an SQL expression over the row
// "r" (NULL where the kind has none), as one query by the row's id.
struct SyncLabelQuery {
    const char *table;
    const char *from;
};


// Each text must end with the alias r and hold no outer WHERE, because the reader appends one on
// r.id. The column order is fixed: name, moment, title. An invoice prefers the linked patient's
// current name and falls back to the name stored on the invoice; a timeline entry prefers its
// target date to its reference date.
const SyncLabelQuery syncLabelQueries[] = {
    {"patientRecord", "SELECT r.name, NULL, NULL FROM patientRecord r"},
    {"visitRecord", "SELECT (SELECT name FROM patientRecord WHERE id = r.patientId), r.date, NULL FROM visitRecord r"},
    {"visit_revisions",
     "SELECT (SELECT p.name FROM visitRecord v JOIN patientRecord p ON p.id = v.patientId WHERE v.id = r.visitId), "
     "(SELECT date FROM visitRecord WHERE id = r.visitId), NULL FROM visit_revisions r"},
    {"visit_attachments",
     "SELECT (SELECT name FROM patientRecord WHERE id = r.patientId), (SELECT date FROM visitRecord WHERE id = r.visitId), "
     "r.filename FROM visit_attachments r"},
    {"insurance_invoices",
     "SELECT COALESCE((SELECT name FROM patientRecord WHERE id = r.linkedPatientId), r.patientName), r.serviceDate, "
     "r.filename FROM insurance_invoices r"},
    {"provider_profile", "SELECT NULL, NULL, NULL FROM provider_profile r"},
    {"action_items", "SELECT (SELECT name FROM patientRecord WHERE id = r.patientId), r.dueAt, NULL FROM action_items r"},
    {"recordings", "SELECT (SELECT name FROM patientRecord WHERE id = r.patientId), r.startedAt, NULL FROM recordings r"},
    {"recording_audio_payloads",
     "SELECT (SELECT p.name FROM recordings g JOIN patientRecord p ON p.id = g.patientId WHERE g.id = r.id), "
     "(SELECT startedAt FROM recordings WHERE id = r.id), NULL FROM recording_audio_payloads r"},
    {"clinicalTimeline",
     "SELECT (SELECT name FROM patientRecord WHERE id = r.patientId), COALESCE(r.targetDate, r.referenceDate), NULL "
     "FROM clinicalTimeline r"},
    {"claim_reports", "SELECT NULL, r.periodStart, r.insurer FROM claim_reports r"},
    {"custom_timeline_templates", "SELECT NULL, NULL, r.name FROM custom_timeline_templates r"},
};

// NULL and other non-text values become an empty string; line breaks and runs of spaces shrink to
// single spaces, so the text fits one line.
QString syncLabelText(const SQLite::Column &column)
{
    return column.isText() ? QString::fromStdString(column.getString()).simplified() : QString();
}

} // namespace

std::optional<SyncRecordLabel> readSyncRecordLabel(SQLite::Database &db, const QString &documentId)
{
    // "recordings:ab:c" gives the table "recordings" and the id "ab:c", since only the first colon
    // separates. Without a colon the id is empty and the lookup ends below.
    const QString tableName = documentId.section(QLatin1Char(':'), 0, 0);
    const QString id = documentId.section(QLatin1Char(':'), 1);
    const int table = synchronizedTableIndex(tableName);
    if (table < 0 || id.isEmpty())
        return std::nullopt;
    for (const SyncLabelQuery &query : syncLabelQueries) {
        if (tableName != QLatin1String(query.table))
            continue;
        // Only text from the fixed list is joined into the SQL; the id from the document is bound
        // as a parameter.
        SQLite::Statement statement(db, std::string(query.from) + " WHERE r.id = ?");
        statement.bind(1, id.toStdString());
        if (!statement.executeStep())
            return std::nullopt;
        SyncRecordLabel label;
        label.table = table;
        label.patientName = syncLabelText(statement.getColumn(0));
        label.moment = DatabaseDate::fromColumn(statement.getColumn(1));
        label.title = syncLabelText(statement.getColumn(2));
        // A claim report's title is the insurer as stored. It is replaced by the display name when
        // it can be parsed, and otherwise stays as stored.
        if (tableName == QLatin1String("claim_reports"))
            if (const std::optional<Insurer> insurer = fromText<Insurer>(label.title))
                label.title = displayName(*insurer);
        return label;
    }
    // Reached for a synchronised table that has no entry in the query list.
    return std::nullopt;
}

} // namespace mivra
