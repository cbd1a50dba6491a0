// The end of the import tables, action items, insurance invoices, the provider profile and the
// first billing and demographic columns.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>

namespace mivra::migrations {

namespace {

// Shared by the two migrations that may add this column, so both give it the same definition.
// SQLite accepts a new NOT NULL column only with a non-NULL default, and existing attachments read
// as 'general'.
const QString addAttachmentKind = QStringLiteral(
    "ALTER TABLE \"visit_attachments\" ADD COLUMN \"kind\" TEXT NOT NULL DEFAULT 'general'");
// Has to run after the statement above, since the index needs the column to exist.
const QString indexAttachmentKind = QStringLiteral(
    "CREATE INDEX \"idx_visit_attachments_kind\" ON \"visit_attachments\"(\"kind\")");

} // namespace

// IF EXISTS lets this pass on a database that holds only some of these tables, or none. Rows still
// in them are lost.
void migration20260405DropSmartImportTables(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE IF EXISTS history_entries"),
        QStringLiteral("DROP TABLE IF EXISTS extracted_visits"),
        QStringLiteral("DROP TABLE IF EXISTS document_lines"),
        QStringLiteral("DROP TABLE IF EXISTS import_sessions"),
    });
}

// Adds document storage per patient and the list of action items. Where foreign keys are enforced,
// deleting a patient removes both its documents and its action items, and deleting a visit removes
// the items tied to it. An item may leave patientId and visitId NULL and then depends on neither.
// targetType and targetId carry no foreign key, so an item stays when its target is deleted.
void migration20260427AddPatientDocumentsAndActionItems(SQLite::Database &db)
{
    // Each index comes after the table or column it covers. The one on status and dueAt lets a
    // query for a single status read its items already ordered by due date.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"insuranceStatus\" TEXT NOT NULL DEFAULT 'unknown'"),
        addAttachmentKind,
        indexAttachmentKind,
        QStringLiteral("CREATE TABLE \"patient_documents\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"patientId\" TEXT NOT NULL REFERENCES \"patientRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"kind\" TEXT NOT NULL, "
                       "\"filename\" TEXT NOT NULL, "
                       "\"fileSize\" INTEGER NOT NULL, "
                       "\"contentType\" TEXT NOT NULL, "
                       "\"storagePath\" TEXT NOT NULL, "
                       "\"note\" TEXT, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL, "
                       "\"icloudFilePayload\" BLOB)"),
        QStringLiteral("CREATE INDEX \"idx_patient_documents_patientId\" ON \"patient_documents\"(\"patientId\")"),
        QStringLiteral("CREATE INDEX \"idx_patient_documents_kind\" ON \"patient_documents\"(\"kind\")"),
        QStringLiteral("CREATE TABLE \"action_items\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"kind\" TEXT NOT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"patientId\" TEXT REFERENCES \"patientRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"visitId\" TEXT REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"targetType\" TEXT, "
                       "\"targetId\" TEXT, "
                       "\"dueAt\" DATETIME NOT NULL, "
                       "\"snoozedUntil\" DATETIME, "
                       "\"notifiedAt\" DATETIME, "
                       "\"completedAt\" DATETIME, "
                       "\"dismissedAt\" DATETIME, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_action_items_status_dueAt\" ON \"action_items\"(\"status\", \"dueAt\")"),
        QStringLiteral("CREATE INDEX \"idx_action_items_patientId\" ON \"action_items\"(\"patientId\")"),
        QStringLiteral("CREATE INDEX \"idx_action_items_visitId\" ON \"action_items\"(\"visitId\")"),
        QStringLiteral("CREATE INDEX \"idx_action_items_kind\" ON \"action_items\"(\"kind\")"),
    });
}

// Adds the attachment kind only where it is missing. A database that got the column from the
// preceding migration leaves at the check; without it, the ALTER TABLE would fail there with a
// duplicate column name.
void migration20260427EnsureVisitAttachmentKind(SQLite::Database &db)
{
    if (Sql::hasColumn(db, QStringLiteral("visit_attachments"), QStringLiteral("kind")))
        return;
    MigrationSteps::run(db, {addAttachmentKind, indexAttachmentKind});
}

// Takes back the patient documents and the insurance status added on 20260427, while action_items
// and the attachment kind stay.
void migration20260518RemovePatientDocumentsAndInsuranceStatus(SQLite::Database &db)
{
    // Items of the three listed kinds are deleted and all others are kept. Dropping
    // patient_documents also drops its two indexes. The statements touch rows only; files named by
    // storagePath are not handled here.
    MigrationSteps::run(db, {
        QStringLiteral("DELETE FROM action_items\n"
                       "WHERE kind IN ('identityDocumentRequest', 'insuranceStatusQuestion', 'insuranceProofRequest')"),
        QStringLiteral("DROP TABLE \"patient_documents\""),
        QStringLiteral("ALTER TABLE \"patientRecord\" DROP COLUMN \"insuranceStatus\""),
    });
}

// Creates the invoice table. Unlike action items, an invoice outlives its patient and its visit:
// ON DELETE SET NULL clears the link and keeps the row.
void migration20260615AddInsuranceInvoicesTable(SQLite::Database &db)
{
    // Only the file's details, attachedAt, status and updatedAt are required; what describes the
    // claim may be NULL. Because serviceDate can be missing and attachedAt cannot, the claim
    // report migration falls back from the first to the second.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"insurance_invoices\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"filename\" TEXT NOT NULL, "
                       "\"fileSize\" INTEGER NOT NULL, "
                       "\"contentType\" TEXT NOT NULL, "
                       "\"storagePath\" TEXT NOT NULL, "
                       "\"attachedAt\" DATETIME NOT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"linkedPatientId\" TEXT REFERENCES \"patientRecord\"(\"id\") ON DELETE SET NULL, "
                       "\"linkedVisitId\" TEXT REFERENCES \"visitRecord\"(\"id\") ON DELETE SET NULL, "
                       "\"matchConfidence\" DOUBLE, "
                       "\"insurer\" TEXT, "
                       "\"patientName\" TEXT, "
                       "\"memberId\" TEXT, "
                       "\"serviceDate\" DATETIME, "
                       "\"amountClaimed\" DOUBLE, "
                       "\"serviceType\" TEXT, "
                       "\"diagnosis\" TEXT, "
                       "\"rawOCRText\" TEXT, "
                       "\"updatedAt\" DATETIME NOT NULL, "
                       "\"icloudFilePayload\" BLOB)"),
        QStringLiteral("CREATE INDEX \"idx_insurance_invoices_attachedAt\" ON \"insurance_invoices\"(\"attachedAt\")"),
        QStringLiteral("CREATE INDEX \"idx_insurance_invoices_linkedVisitId\" ON \"insurance_invoices\"(\"linkedVisitId\")"),
    });
}

// Existing visits all become 'Consultation'. The migration of 20260716 renames this column to
// visitType and turns its text into codes, and the NOT NULL set here still holds after that.
void migration20260615AddVisitBillingFields(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"visitRecord\" ADD COLUMN \"category\" TEXT NOT NULL DEFAULT 'Consultation'")});
}

// Both columns are nullable and have no default, so visits from before this step read NULL in
// them.
void migration20260615AddVisitProcedureDocument(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"visitRecord\" ADD COLUMN \"procedureName\" TEXT"),
        QStringLiteral("ALTER TABLE \"visitRecord\" ADD COLUMN \"procedureBody\" TEXT"),
    });
}

// Needs insurance_invoices, so it has to follow the migration that creates that table. The patient
// gets its own insurer and memberId beside those on each invoice; neither is linked to the other
// by a key.
void migration20260615AddPatientInsuranceAndClaimSnapshot(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"insurer\" TEXT"),
        QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"memberId\" TEXT"),
        QStringLiteral("ALTER TABLE \"insurance_invoices\" ADD COLUMN \"formDataJSON\" TEXT"),
    });
}

// No column has a default, so an insert must supply each of them except signatureImageData.
// Several names last only until the migration of 20260708, which renames cedula, rnc and pssName.
void migration20260615AddProviderProfileTable(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral("CREATE TABLE \"provider_profile\" ("
                                            "\"id\" TEXT PRIMARY KEY NOT NULL, "
                                            "\"doctorName\" TEXT NOT NULL, "
                                            "\"specialty\" TEXT NOT NULL, "
                                            "\"cedula\" TEXT NOT NULL, "
                                            "\"rnc\" TEXT NOT NULL, "
                                            "\"pssName\" TEXT NOT NULL, "
                                            "\"signatureImageData\" BLOB, "
                                            "\"insurerCodigosJSON\" TEXT NOT NULL, "
                                            "\"updatedAt\" DATETIME NOT NULL)")});
}

// The table may already hold a profile, so the NOT NULL columns need a default. The two image
// columns allow NULL and go without one.
void migration20260615ExtendProviderProfile(SQLite::Database &db)
{
    // Some of these are short-lived: logoImageData and clinicAddress are dropped on 20260708,
    // visitCategoriesJSON on 20260716, when acceptedInsurerIdsJSON also gets a new name. The names
    // here must stay as they are, because those later statements look for them.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"exequatur\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"clinicAddress\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"clinicPhone\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"ncf\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"stampImageData\" BLOB"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"logoImageData\" BLOB"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"acceptedInsurerIdsJSON\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"visitCategoriesJSON\" TEXT NOT NULL DEFAULT ''"),
    });
}

// Adds ten nullable columns, so existing patients read NULL in each until someone fills them in.
void migration20260617AddPatientDemographics(SQLite::Database &db)
{
    QStringList statements;
    // Name and declared type of each column. cedula, nss and sector keep these names only until
    // the renames of 20260708.
    const std::pair<const char *, const char *> columns[] = {
        {"birthDate", "DATETIME"}, {"sex", "TEXT"},   {"cedula", "TEXT"}, {"nss", "TEXT"},
        {"phone", "TEXT"},         {"mobile", "TEXT"}, {"email", "TEXT"},  {"address", "TEXT"},
        {"sector", "TEXT"},        {"city", "TEXT"},
    };
    for (const auto &[name, type] : columns) {
        // SQLite cannot bind identifiers, so name and type become part of the text. The first pair
        // gives: ALTER TABLE "patientRecord" ADD COLUMN "birthDate" DATETIME.
        statements << QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"%1\" %2")
                          .arg(QLatin1String(name), QLatin1String(type));
    }
    MigrationSteps::run(db, statements);
}

// An existing profile starts with an empty JSON object, meaning no prices stored. The column
// becomes visitTypePricesJSON on 20260716.
void migration20260617AddCategoryPrices(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"provider_profile\" ADD COLUMN \"categoryPricesJSON\" TEXT NOT NULL DEFAULT '{}'")});
}

// An existing profile starts at 0. The migration of 20260708 renames the column to
// fiscalReceiptSequence and keeps the number reached.
void migration20260617AddNCFSequence(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"provider_profile\" ADD COLUMN \"ncfSequence\" INTEGER NOT NULL DEFAULT 0")});
}

} // namespace mivra::migrations
