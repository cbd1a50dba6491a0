// Dead columns dropped, English column names, the recordings table's shape, and visit types and
// insurers stored as codes.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <utility>
#include <vector>

namespace mivra::migrations {

namespace {

// Copies the type of each patient's latest visit by date; a patient without visits gets NULL. The
// text ends after the subquery's closing bracket, so a caller can append a WHERE that limits the
// patients.
const QString refreshMostRecentVisitType = QStringLiteral(
    "UPDATE patientRecord SET mostRecentVisitType = (\n"
    "    SELECT v.visitType FROM visitRecord v\n"
    "    WHERE v.patientId = patientRecord.id\n"
    "    ORDER BY v.date DESC\n"
    "    LIMIT 1\n"
    ")");

// Reads the whole result before returning, so the callers' updates never run while the same table
// is being stepped through. The query must return columns named id and visitType; NULL comes back
// as empty text.
std::vector<std::pair<QString, QString>> idAndVisitType(SQLite::Database &db, const char *sql)
{
    std::vector<std::pair<QString, QString>> rows;
    SQLite::Statement query(db, sql);
    while (query.executeStep())
        rows.emplace_back(Sql::text(query.getColumn("id")), Sql::text(query.getColumn("visitType")));
    return rows;
}

// Visits always get a code ("consultation" when the text names none); only changed rows are written.
void normaliseVisitTypes(SQLite::Database &db, bool skipCodes)
{
    for (const auto &[id, stored] : idAndVisitType(db, "SELECT id, visitType FROM visitRecord")) {
        // With skipCodes set, a value that already is a code is left alone and only other text is
        // looked up.
        if (skipCodes && MigrationSteps::isVisitTypeCode(stored))
            continue;
        QString code = MigrationSteps::visitTypeCode(stored);
        // The column is NOT NULL, so a visit cannot be cleared as an invoice can. Text that names
        // no type gives an empty code, becomes "consultation" here and is then written.
        if (code.isEmpty())
            code = QStringLiteral("consultation");
        if (code != stored)
            Sql::execute(db, QStringLiteral("UPDATE visitRecord SET visitType = ? WHERE id = ?"), {code, id});
    }
}

// Invoices get a code or NULL when the text names none.
void normaliseInvoiceVisitTypes(SQLite::Database &db, bool skipCodes)
{
    for (const auto &[id, stored] :
         idAndVisitType(db, "SELECT id, visitType FROM insurance_invoices WHERE visitType IS NOT NULL")) {
        if (skipCodes && MigrationSteps::isVisitTypeCode(stored))
            continue;
        const QString code = MigrationSteps::visitTypeCode(stored);
        // The check for an empty code matters for stored empty text: the two would compare equal,
        // and the row would keep empty text instead of getting NULL.
        if (!code.isEmpty() && code == stored)
            continue;
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET visitType = ? WHERE id = ?"),
                            {code.isEmpty() ? DatabaseValue() : DatabaseValue(code), id});
    }
}

} // namespace

// The values in these four columns are lost. No index created for either table covers them, so
// they can be dropped directly.
void migration20260708DropDeadInsuranceFields(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"provider_profile\" DROP COLUMN \"logoImageData\""),
        QStringLiteral("ALTER TABLE \"provider_profile\" DROP COLUMN \"clinicAddress\""),
        QStringLiteral("ALTER TABLE \"insurance_invoices\" DROP COLUMN \"diagnosis\""),
        QStringLiteral("ALTER TABLE \"insurance_invoices\" DROP COLUMN \"matchConfidence\""),
    });
}

// A rename keeps the stored values, and SQLite adjusts the indexes that refer to the column. Every
// later statement has to use the new names.
void migration20260708RenameDRFieldsToEnglish(SQLite::Database &db)
{
    // Table, old name, new name. cedula appears twice because both tables have such a column.
    const char *const renames[][3] = {
        {"patientRecord", "cedula", "identificationNumber"},
        {"patientRecord", "nss", "socialSecurityNumber"},
        {"patientRecord", "sector", "neighborhood"},
        {"provider_profile", "cedula", "identificationNumber"},
        {"provider_profile", "rnc", "taxRegistryId"},
        {"provider_profile", "exequatur", "medicalLicenseNumber"},
        {"provider_profile", "pssName", "healthProviderName"},
        {"provider_profile", "ncf", "fiscalReceiptNumber"},
        {"provider_profile", "ncfSequence", "fiscalReceiptSequence"},
    };
    QStringList statements;
    for (const auto &rename : renames) {
        // The second entry gives: ALTER TABLE "patientRecord" RENAME COLUMN "nss" TO
        // "socialSecurityNumber".
        statements << QStringLiteral("ALTER TABLE \"%1\" RENAME COLUMN \"%2\" TO \"%3\"")
                          .arg(QLatin1String(rename[0]), QLatin1String(rename[1]), QLatin1String(rename[2]));
    }
    MigrationSteps::run(db, statements);
}

// Existing recordings read NULL here. Column and index are both removed again on 20260718.
void migration20260709AddRecordingSessionId(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"recordings\" ADD COLUMN \"sessionId\" TEXT"),
        QStringLiteral("CREATE INDEX \"idx_recordings_sessionId\" ON \"recordings\"(\"sessionId\")"),
    });
}

// The id is primary key and foreign key at once, so a recording has at most one payload row, and
// that row goes with the recording where foreign keys are enforced.
void migration20260710AddRecordingAudioPayloadsTable(SQLite::Database &db)
{
    db.exec("CREATE TABLE recording_audio_payloads (\n"
            "    id TEXT PRIMARY KEY NOT NULL REFERENCES recordings(id) ON DELETE CASCADE,\n"
            "    icloudFilePayload BLOB\n"
            ")");
}

// Moves visits and invoices from free text to visit type codes; the order of the steps carries the
// result.
void migration20260716VisitCategoriesAsCode(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"provider_profile\" DROP COLUMN \"visitCategoriesJSON\""),
        QStringLiteral("ALTER TABLE \"provider_profile\" RENAME COLUMN \"categoryPricesJSON\" TO \"visitTypePricesJSON\""),
        QStringLiteral("ALTER TABLE \"visitRecord\" RENAME COLUMN \"category\" TO \"visitType\""),
    });
    // Runs after the rename, since it reads visitType, and before the refresh below, so that
    // patients receive codes and not the old text. With false, each stored value goes through the
    // lookup.
    normaliseVisitTypes(db, false);
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"mostRecentVisitType\" TEXT"),
        refreshMostRecentVisitType,
        QStringLiteral("ALTER TABLE \"insurance_invoices\" RENAME COLUMN \"serviceType\" TO \"visitType\""),
    });
    // Can only run once serviceType has become visitType.
    normaliseInvoiceVisitTypes(db, false);
}

// On visits and patients the column loses its Id suffix. Invoices keep insurerId, which holds
// codes from here on, beside their insurer text. The profile's accepted insurers and provider
// codes restart as an empty list and an empty object, so earlier choices have to be entered again.
void migration20260716InsurerAsCode(SQLite::Database &db)
{
    // The stored identifiers pointed at rows of the insurer table, which goes away here; they
    // cannot become codes and are cleared.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"visitRecord\" RENAME COLUMN \"insurerId\" TO \"insurer\""),
        QStringLiteral("UPDATE visitRecord SET insurer = NULL"),
        QStringLiteral("ALTER TABLE \"patientRecord\" RENAME COLUMN \"mostRecentInsurerId\" TO \"mostRecentInsurer\""),
        QStringLiteral("UPDATE patientRecord SET mostRecentInsurer = NULL"),
        QStringLiteral("UPDATE insurance_invoices SET insurerId = NULL"),
        QStringLiteral("ALTER TABLE \"provider_profile\" RENAME COLUMN \"acceptedInsurerIdsJSON\" TO \"acceptedInsurersJSON\""),
        QStringLiteral("ALTER TABLE \"provider_profile\" DROP COLUMN \"claimFontName\""),
        QStringLiteral("UPDATE provider_profile SET acceptedInsurersJSON = '[]', insurerProviderCodesJSON = '{}'"),
        QStringLiteral("DROP TABLE \"insurer_form_template\""),
        QStringLiteral("DROP TABLE \"insurer\""),
    });
}

// patientId and visitId carry no foreign key, so an event stays when its patient or visit is
// deleted.
void migration20260717AddFocusEventsTable(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"focus_events\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"deviceId\" TEXT NOT NULL, "
                       "\"at\" DATETIME NOT NULL, "
                       "\"kind\" TEXT NOT NULL, "
                       "\"patientId\" TEXT, "
                       "\"visitId\" TEXT, "
                       "\"screen\" TEXT)"),
        QStringLiteral("CREATE INDEX \"idx_focus_events_at\" ON \"focus_events\"(\"at\")"),
    });
}

void migration20260717RecordingsDropMatchTrailAddPlatform(SQLite::Database &db)
{
    // Recordings made before this step all read 'macOS', and so does a later insert that leaves
    // the column out.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"recordings\" DROP COLUMN \"matchTrail\""),
        QStringLiteral("ALTER TABLE \"recordings\" ADD COLUMN \"capturedOnPlatform\" TEXT NOT NULL DEFAULT 'macOS'"),
    });
}

// The index on "at" disappears with its table, so it needs no statement of its own.
void migration20260717DropFocusEventsTable(SQLite::Database &db)
{
    db.exec("DROP TABLE \"focus_events\"");
}

void migration20260718DropRecordingSessionId(SQLite::Database &db)
{
    // The index goes first: an indexed column cannot be dropped.
    MigrationSteps::run(db, {
        QStringLiteral("DROP INDEX \"idx_recordings_sessionId\""),
        QStringLiteral("ALTER TABLE \"recordings\" DROP COLUMN \"sessionId\""),
    });
}

// A second pass over the visit types for text that is not a code; values that are codes stay
// unchanged.
void migration20260718NormalizeLegacyVisitTypeText(SQLite::Database &db)
{
    normaliseVisitTypes(db, true);
    normaliseInvoiceVisitTypes(db, true);
    // Runs last so that patients pick up the corrected visits. The appended WHERE belongs to the
    // UPDATE, not to the subquery: patients whose value is NULL keep NULL even if they have
    // visits.
    db.exec((refreshMostRecentVisitType + QStringLiteral("\nWHERE mostRecentVisitType IS NOT NULL")).toStdString());
}

// Replaces the combined insurer code wherever these tables hold it: visits, patients, invoices and
// the profile. Invoices need two updates, one for the code in insurerId and one for the display
// text in insurer.
void migration20260720SplitPrimeraHumano(SQLite::Database &db)
{
    // In the JSON columns the search text includes the quotation marks, so only a complete string
    // matches and a longer one that merely contains the code is left alone. The list
    // ["arsPrimeraHumano"] becomes ["arsPrimera"].
    MigrationSteps::run(db, {
        QStringLiteral("UPDATE visitRecord SET insurer = 'arsPrimera' WHERE insurer = 'arsPrimeraHumano'"),
        QStringLiteral("UPDATE patientRecord SET mostRecentInsurer = 'arsPrimera'\n"
                       "WHERE mostRecentInsurer = 'arsPrimeraHumano'"),
        QStringLiteral("UPDATE insurance_invoices SET insurerId = 'arsPrimera'\n"
                       "WHERE insurerId = 'arsPrimeraHumano'"),
        QStringLiteral("UPDATE insurance_invoices SET insurer = 'ARS Primera'\n"
                       "WHERE insurer = 'ARS Primera / Humano'"),
        QStringLiteral("UPDATE provider_profile SET\n"
                       "    acceptedInsurersJSON = REPLACE(acceptedInsurersJSON, '\"arsPrimeraHumano\"', '\"arsPrimera\"'),\n"
                       "    insurerProviderCodesJSON = REPLACE(insurerProviderCodesJSON, '\"arsPrimeraHumano\"', '\"arsPrimera\"')"),
    });
}

// Existing profiles start with an empty JSON object, apart from the codes in
// insurerProviderCodesJSON, which are not copied over.
void migration20260809InsurerDoctorCodes(SQLite::Database &db)
{
    db.exec("ALTER TABLE provider_profile\nADD COLUMN insurerDoctorCodesJSON TEXT NOT NULL DEFAULT '{}'");
}

} // namespace mivra::migrations
