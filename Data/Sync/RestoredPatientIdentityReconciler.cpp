/*
 * Folds a patient without visits into the one patient with visits that has the same name and
 * createdAt. candidateQuery() builds a single SELECT, partly fixed and partly generated from the
 * column and table lists, and reconcile() reads its pairs before changing a row. An exception
 * midway leaves the pairs already handled changed, so undoing them is up to the caller's
 * transaction.
 */
#include "Sync/RestoredPatientIdentityReconciler.h"

#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>

#include <utility>
#include <vector>

namespace mivra::RestoredPatientIdentityReconciler {

namespace {

// orphanID's row is deleted and survivorID's row takes its recordings. Several orphans can share
// one survivor, but an orphan has just one.
struct Candidate {
    QString orphanID;
    QString survivorID;
};

struct DependentTable {
    const char *table;
    const char *patientColumn;
};

// Rows that point at a patient and would keep an alias alive; filtered against the live schema.
constexpr DependentTable dependentTables[] = {
    {"clinicalTimeline", "patientId"},   {"action_items", "patientId"},
    {"visit_attachments", "patientId"},  {"patient_documents", "patientId"},
    {"insurance_invoices", "linkedPatientId"}, {"visitTemplateData", "patientId"},
    {"focus_events", "patientId"},
};

// Unlike dependentTables, these names go into the query unchecked: a column missing from
// patientRecord makes the whole statement fail.
const char *const personalTextColumns[] = {
    "contactIdentifier", "memberId", "sex", "identificationNumber", "socialSecurityNumber", "phone",
    "mobile", "email", "address", "neighborhood", "city",
};

QString candidateQuery(SQLite::Database &db)
{
    // The LEFT JOIN keeps patients without visits, with a visitCount of 0. Exactly one patient
    // with visits may share the fingerprint: counts of 3, 0, 0 give two pairs with the same
    // survivor, while 3, 2, 0 give none, since the survivor would be ambiguous.
    QString sql = QStringLiteral(
        "WITH patient_stats AS (\n"
        "    SELECT\n"
        "        patient.id,\n"
        "        patient.name,\n"
        "        patient.createdAt,\n"
        "        COUNT(visit.id) AS visitCount\n"
        "    FROM patientRecord AS patient\n"
        "    LEFT JOIN visitRecord AS visit ON visit.patientId = patient.id\n"
        "    GROUP BY patient.id\n"
        "),\n"
        "eligible_fingerprints AS (\n"
        "    SELECT name, createdAt\n"
        "    FROM patient_stats\n"
        "    GROUP BY name, createdAt\n"
        "    HAVING SUM(CASE WHEN visitCount > 0 THEN 1 ELSE 0 END) = 1\n"
        "        AND SUM(CASE WHEN visitCount = 0 THEN 1 ELSE 0 END) > 0\n"
        ")\n"
        "SELECT orphan.id AS orphanID, survivor.id AS survivorID\n"
        "FROM eligible_fingerprints AS fingerprint\n"
        "JOIN patient_stats AS orphan_stats\n"
        "    ON orphan_stats.name = fingerprint.name\n"
        "    AND orphan_stats.createdAt = fingerprint.createdAt\n"
        "    AND orphan_stats.visitCount = 0\n"
        "JOIN patient_stats AS survivor\n"
        "    ON survivor.name = fingerprint.name\n"
        "    AND survivor.createdAt = fingerprint.createdAt\n"
        "    AND survivor.visitCount > 0\n"
        "JOIN patientRecord AS orphan ON orphan.id = orphan_stats.id\n"
        "WHERE orphan.id != survivor.id\n"
        "    AND trim(orphan.name) != ''\n");
    // NULL, empty text and text made only of spaces count as no data; anything else keeps the
    // patient.
    for (const char *column : personalTextColumns)
        sql += QStringLiteral("    AND nullif(trim(orphan.%1), '') IS NULL\n").arg(QLatin1String(column));
    // A NULL insuranceDefaultsJSON fails this comparison, so such a patient is kept. A recording
    // with a target also keeps the patient; one without is moved by reconcile().
    sql += QStringLiteral(
        "    AND orphan.birthDate IS NULL\n"
        "    AND trim(orphan.insuranceDefaultsJSON) = '{}'\n"
        "    AND NOT EXISTS (\n"
        "        SELECT 1 FROM recordings\n"
        "        WHERE recordings.patientId = orphan.id\n"
        "        AND (targetType IS NOT NULL OR targetId IS NOT NULL)\n"
        "    )\n");

    QStringList clauses;
    for (const DependentTable &dependent : dependentTables) {
        const QString table = QLatin1String(dependent.table);
        const QString column = QLatin1String(dependent.patientColumn);
        // Naming an absent table or column would stop the statement from being prepared, so its
        // check is left out.
        if (Sql::tableExists(db, table) && Sql::hasColumn(db, table, column)) {
            clauses.append(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = orphan.id)").arg(table, column));
        }
    }
    // With no clauses, a bare AND would end up in front of ORDER BY.
    if (!clauses.isEmpty())
        sql += QStringLiteral("AND ") + clauses.join(QStringLiteral("\nAND ")) + QLatin1Char('\n');
    sql += QStringLiteral("ORDER BY survivor.id, orphan.id");
    return sql;
}

} // namespace

Result reconcile(SQLite::Database &db)
{
    // Collected first, with the query closed at the end of the block, because the loop below
    // changes the tables it reads.
    std::vector<Candidate> candidates;
    {
        SQLite::Statement query(db, candidateQuery(db).toStdString());
        while (query.executeStep()) {
            candidates.push_back({Sql::text(query.getColumn("orphanID")),
                                  Sql::text(query.getColumn("survivorID"))});
        }
    }

    Result result;
    for (const Candidate &candidate : candidates) {
        int recordings = 0;
        {
            SQLite::Statement count(db, "SELECT COUNT(*) FROM recordings WHERE patientId = ?");
            Sql::bindAll(count, {candidate.orphanID});
            if (count.executeStep())
                recordings = count.getColumn(0).getInt();
        }
        // Moved before the delete, so that these recordings no longer point at the orphan when its
        // row goes.
        Sql::execute(db, QStringLiteral("UPDATE recordings SET patientId = ?, updatedAt = ? WHERE patientId = ?"),
                            {candidate.survivorID, DatabaseDate::toText(QDateTime::currentDateTimeUtc()),
                             candidate.orphanID});
        result.recordingsMoved += recordings;
        result.patientsRemoved +=
            Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {candidate.orphanID});
    }
    return result;
}

} // namespace mivra::RestoredPatientIdentityReconciler
