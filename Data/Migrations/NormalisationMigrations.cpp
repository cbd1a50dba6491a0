// One stored form for identifiers (lower-case UUID text) and numeric time stamps for the clinical
// tables.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QRegularExpression>

#include <optional>
#include <utility>
#include <vector>

namespace mivra::migrations {

namespace {

using IdentifierColumns = std::vector<std::pair<QString, QStringList>>;

// Lists identifiers together with the columns that refer to them. Both sides of a reference need
// the same conversion: if patientRecord.id were lowered and visitRecord.patientId were not, the
// two would no longer match.
const IdentifierColumns &identifierColumns()
{
    static const IdentifierColumns columns = {
        {QStringLiteral("patientRecord"), {QStringLiteral("id")}},
        {QStringLiteral("visitRecord"), {QStringLiteral("id"), QStringLiteral("patientId")}},
        {QStringLiteral("visit_revisions"), {QStringLiteral("id"), QStringLiteral("visitId")}},
        {QStringLiteral("visit_attachments"), {QStringLiteral("id"), QStringLiteral("visitId")}},
        {QStringLiteral("visit_transcripts"),
         {QStringLiteral("id"), QStringLiteral("visitId"), QStringLiteral("attachmentId")}},
        {QStringLiteral("transcription_jobs"),
         {QStringLiteral("id"), QStringLiteral("visitId"), QStringLiteral("attachmentId")}},
        {QStringLiteral("visitTemplateData"), {QStringLiteral("id"), QStringLiteral("patientId")}},
        {QStringLiteral("clinicalTimeline"),
         {QStringLiteral("id"), QStringLiteral("patientId"), QStringLiteral("visitTemplateDataId")}},
    };
    return columns;
}

// Wraps a name in double quotes without escaping quotes inside it, which suffices for the fixed
// names in identifierColumns().
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A 16-byte blob becomes dashed lower-case hexadecimal; text is trimmed of spaces and lowered.
QString uuidTextExpression(const QString &column)
{
    // The 32 hexadecimal digits are cut at positions 1, 9, 13, 17 and 21 into groups of 8, 4, 4, 4
    // and 12. The blob 00112233445566778899AABBCCDDEEFF becomes
    // 00112233-4455-6677-8899-aabbccddeeff. A blob of another length, or a number, falls to the
    // ELSE branch and is kept as it is.
    const QString hex = QStringLiteral("    substr(lower(hex(") + column + QStringLiteral(")),");
    return QStringLiteral("CASE\n")
        + QStringLiteral("  WHEN ") + column + QStringLiteral(" IS NULL THEN NULL\n")
        + QStringLiteral("  WHEN typeof(") + column + QStringLiteral(") = 'blob' AND length(") + column
        + QStringLiteral(") = 16 THEN\n")
        + hex + QStringLiteral("1,8) || '-' ||\n")
        + hex + QStringLiteral("9,4) || '-' ||\n")
        + hex + QStringLiteral("13,4) || '-' ||\n")
        + hex + QStringLiteral("17,4) || '-' ||\n")
        + hex + QStringLiteral("21,12)\n")
        + QStringLiteral("  WHEN typeof(") + column + QStringLiteral(") = 'text' THEN lower(trim(") + column
        + QStringLiteral("))\n")
        + QStringLiteral("  ELSE ") + column + QStringLiteral("\n")
        + QStringLiteral("END");
}

int foreignKeyViolations(SQLite::Database &db)
{
    SQLite::Statement check(db, "PRAGMA foreign_key_check");
    int rows = 0;
    while (check.executeStep())
        ++rows;
    return rows;
}

// Seconds since 1970 of a stored time stamp: the stored date forms first, then ISO 8601 text with
// a zone designator. Nothing when neither reads.
std::optional<double> secondsSince1970(const SQLite::Column &column)
{
    // Milliseconds are divided as a double, so fractions of a second survive.
    if (const auto date = DatabaseDate::fromColumn(column))
        return static_cast<double>(date->toMSecsSinceEpoch()) / 1000.0;

    QString text;
    if (column.getType() == SQLITE_TEXT)
        text = QString::fromStdString(column.getString());
    else if (column.getType() == SQLITE_BLOB)
        text = QString::fromUtf8(static_cast<const char *>(column.getBlob()), column.getBytes());
    // Null and numeric values leave the text empty and end here if the stored date forms did not
    // read them.
    if (text.isEmpty())
        return std::nullopt;

    // The zone is required because Qt reads ISO text without one as local time, which would make
    // the result depend on the machine. "1970-01-01T00:01:00.500Z" gives 60.5.
    static const QRegularExpression internetDateTime(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!internetDateTime.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks only the shape: "2026-13-01T00:00:00Z" matches it but is no real date, so
    // the parsed value is tested as well.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return static_cast<double>(parsed.toMSecsSinceEpoch()) / 1000.0;
}

// For columns declared NOT NULL: a null or unreadable stamp becomes 0, the start of 1970, so that
// one bad value does not stop the copy of the table.
DatabaseValue requiredTimestamp(const SQLite::Column &column)
{
    return secondsSince1970(column).value_or(0.0);
}

// For nullable columns: null stays null, and a value that cannot be read also becomes null rather
// than an invented date.
DatabaseValue optionalTimestamp(const SQLite::Column &column)
{
    if (column.isNull())
        return std::monostate();
    if (const auto seconds = secondsSince1970(column))
        return *seconds;
    return std::monostate();
}

// Keeps null apart from empty text. A null copied into a NOT NULL column therefore makes the
// insert fail instead of passing as an empty string.
DatabaseValue textValue(const SQLite::Column &column)
{
    if (column.isNull())
        return std::monostate();
    return QString::fromStdString(column.getString());
}

// The values must stand in the order of the question marks in the statement. The statement is
// prepared anew for each row.
void insertRow(SQLite::Database &db, const char *sql, const std::vector<DatabaseValue> &values)
{
    SQLite::Statement insert(db, sql);
    Sql::bindAll(insert, values);
    insert.exec();
}

// Turns enforcement back on after a failed step (one more try); the step's own failure is what the
// migrator reports, so a failure here is only logged.
void restoreForeignKeysAfterFailure(SQLite::Database &db)
{
    // Runs inside a catch block that rethrows afterwards; an exception leaving this function would
    // take the place of the original one.
    try {
        db.exec("PRAGMA foreign_keys = ON");
    } catch (const SQLite::Exception &error) {
        qCWarning(MigrationSteps::log, "Could not turn foreign keys back on: %s", error.what());
    }
}

} // namespace

void migration20260404NormalizeUUIDColumnsToText(SQLite::Database &db)
{
    // Broken references that exist already would be indistinguishable from ones caused by the
    // conversion, so the step refuses to start with any.
    if (const int before = foreignKeyViolations(db); before > 0) {
        throw SQLite::Exception("foreign_key_check failed before UUID normalization (" + std::to_string(before)
                                    + " violation(s))",
                                SQLITE_ABORT);
    }
    // Parents and children change in separate statements. Once patientRecord.id is rewritten,
    // visitRecord.patientId may not match until its own update, which enforcement would reject.
    db.exec("PRAGMA foreign_keys = OFF");
    for (const auto &[table, columns] : identifierColumns()) {
        // An UPDATE without assignments is a syntax error.
        if (columns.isEmpty())
            continue;
        QStringList assignments;
        // All columns of a table go into a single UPDATE, so each row is rewritten once.
        for (const QString &column : columns)
            assignments << quoted(column) + QStringLiteral(" = ") + uuidTextExpression(quoted(column));
        try {
            db.exec((QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ")
                     + assignments.join(QStringLiteral(", ")))
                        .toStdString());
        } catch (const SQLite::Exception &) {
            // Enforcement is a setting of the connection, not of the statement, so without this
            // the connection would go on with it off after the failure.
            restoreForeignKeysAfterFailure(db);
            throw;
        }
    }
    try {
        db.exec("PRAGMA foreign_keys = ON");
    } catch (const SQLite::Exception &) {
        restoreForeignKeysAfterFailure(db);
        throw;
    }
    // Turning enforcement on does not examine rows already stored, so the references are checked
    // explicitly. By now the updates have been executed; the exception reports the failure but
    // does not reverse them.
    if (const int after = foreignKeyViolations(db); after > 0) {
        throw SQLite::Exception("foreign_key_check failed after UUID normalization (" + std::to_string(after)
                                    + " violation(s))",
                                SQLITE_ABORT);
    }
}

void migration20260407CloudKitISO8601StringTimestampsTemplateTimeline(SQLite::Database &)
{
    // Superseded before release; kept so that its identifier is recorded.
}

// SQLite cannot change a column's declared type in place, so each table is copied into a "_new"
// table that then takes its name. With enforcement on, DROP TABLE first deletes the rows and so
// sets off ON DELETE CASCADE in tables that refer to it; the rebuild therefore depends on
// enforcement being off.
void migration20260408TemplateTimelineDatetimeColumns(SQLite::Database &db)
{
    db.exec("CREATE TABLE visitTemplateData_new (\n"
            "    id TEXT PRIMARY KEY NOT NULL,\n"
            "    patientId TEXT NOT NULL REFERENCES patientRecord(id) ON DELETE CASCADE,\n"
            "    templateId TEXT NOT NULL,\n"
            "    variantId TEXT NOT NULL,\n"
            "    fields TEXT NOT NULL,\n"
            "    createdAt DATETIME NOT NULL,\n"
            "    updatedAt DATETIME NOT NULL\n"
            ")");
    {
        // Columns are fetched by name, so their order in the old table does not matter. The
        // enclosing block finalises this statement before the table is dropped, since SQLite
        // refuses to drop a table that is still being read.
        SQLite::Statement rows(db, "SELECT * FROM visitTemplateData");
        while (rows.executeStep()) {
            insertRow(db,
                      "INSERT INTO visitTemplateData_new (id, patientId, templateId, variantId, fields, createdAt, "
                      "updatedAt) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {textValue(rows.getColumn("id")), textValue(rows.getColumn("patientId")),
                       textValue(rows.getColumn("templateId")), textValue(rows.getColumn("variantId")),
                       textValue(rows.getColumn("fields")), requiredTimestamp(rows.getColumn("createdAt")),
                       requiredTimestamp(rows.getColumn("updatedAt"))});
        }
    }
    // The order counts. Dropping the old table frees both its name and its index names; with the
    // old index still there, CREATE INDEX IF NOT EXISTS would silently do nothing. The timeline's
    // replacement is created after the rename, when the visitTemplateData it refers to is already
    // the new table.
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE visitTemplateData"),
        QStringLiteral("ALTER TABLE visitTemplateData_new RENAME TO visitTemplateData"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_visitTemplateData_patientId ON visitTemplateData (patientId)"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_patient_type_open"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_template_type"),
        QStringLiteral("CREATE TABLE clinicalTimeline_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord(id) ON DELETE CASCADE,\n"
                       "    type TEXT NOT NULL,\n"
                       "    referenceDate DATETIME NOT NULL,\n"
                       "    targetDate DATETIME,\n"
                       "    completedAt DATETIME,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL,\n"
                       "    note TEXT,\n"
                       "    visitTemplateDataId TEXT REFERENCES visitTemplateData(id) ON DELETE CASCADE\n"
                       ")"),
    });
    {
        SQLite::Statement rows(db, "SELECT * FROM clinicalTimeline");
        while (rows.executeStep()) {
            // Only referenceDate, createdAt and updatedAt fall back to 0. An unreadable targetDate
            // or completedAt becomes null, and a null completedAt brings the row into the partial
            // index on patientId and type built below.
            insertRow(db,
                      "INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, completedAt, "
                      "createdAt, updatedAt, note, visitTemplateDataId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {textValue(rows.getColumn("id")), textValue(rows.getColumn("patientId")),
                       textValue(rows.getColumn("type")), requiredTimestamp(rows.getColumn("referenceDate")),
                       optionalTimestamp(rows.getColumn("targetDate")),
                       optionalTimestamp(rows.getColumn("completedAt")),
                       requiredTimestamp(rows.getColumn("createdAt")), requiredTimestamp(rows.getColumn("updatedAt")),
                       textValue(rows.getColumn("note")), textValue(rows.getColumn("visitTemplateDataId"))});
        }
    }
    // Both indexes are partial: the first holds only rows without completedAt, the second only
    // rows tied to template data. A query must imply the same condition for SQLite to use them.
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_open "
                       "ON clinicalTimeline (patientId, type) WHERE completedAt IS NULL"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_template_type "
                       "ON clinicalTimeline (visitTemplateDataId, type) WHERE visitTemplateDataId IS NOT NULL"),
    });
}

} // namespace mivra::migrations
