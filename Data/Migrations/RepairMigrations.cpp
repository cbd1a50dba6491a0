// Claim submission columns and the repairs of claim links, attachment patients and patients
// duplicated by a restore.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Sync/GeneratedClaimLinkReconciler.h"
#include "Sync/RestoredActivePatientIdentityReconciler.h"
#include "Sync/RestoredPatientIdentityReconciler.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>

namespace mivra::migrations {

void migration20260809SeedDoctorCodesFromProviderCodes(SQLite::Database &db)
{
    // The copy must come before the clearing, or the codes would be lost. A profile with doctor
    // codes '{}' and provider codes '{"a":"1"}' ends with these swapped. One that already has
    // doctor codes keeps them, and its provider codes are cleared all the same.
    MigrationSteps::run(db, {
        QStringLiteral("UPDATE provider_profile SET insurerDoctorCodesJSON = insurerProviderCodesJSON\n"
                       "WHERE insurerDoctorCodesJSON = '{}' OR insurerDoctorCodesJSON = ''"),
        QStringLiteral("UPDATE provider_profile SET insurerProviderCodesJSON = '{}'"),
    });
}

void migration20260810PatientInsuranceDefaults(SQLite::Database &db)
{
    // SQLite accepts a new NOT NULL column only with a non-null default; existing patients then
    // read as '{}'.
    db.exec("ALTER TABLE patientRecord\nADD COLUMN insuranceDefaultsJSON TEXT NOT NULL DEFAULT '{}'");
}

void migration20260825InvoiceClaimSubmission(SQLite::Database &db)
{
    // Existing invoices get null in both columns. claimReportId is declared without a foreign key,
    // so the database does not check that the report exists; the index serves lookups of a
    // report's invoices.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE insurance_invoices ADD COLUMN submissionStatus TEXT"),
        QStringLiteral("ALTER TABLE insurance_invoices ADD COLUMN claimReportId TEXT"),
        QStringLiteral("CREATE INDEX \"idx_insurance_invoices_claimReportId\" ON \"insurance_invoices\"(\"claimReportId\")"),
    });
}

void migration20260825InvoiceReviewAuthorization(SQLite::Database &db)
{
    // Nullable and without a default, so existing invoices start with no authorisation time.
    db.exec("ALTER TABLE insurance_invoices ADD COLUMN reviewAuthorizedAt DATETIME");
}

void migration20260825EnforceOneGeneratedClaimPerVisit(SQLite::Database &db)
{
    // Only invoices with form data count: a visit with two of them and one without is listed, a
    // visit with one of each is not. The list is read in full before reconciliation starts, so
    // changes to the invoices cannot disturb the query.
    const QStringList visits = Sql::fetchTexts(
        db, "SELECT linkedVisitId FROM insurance_invoices\n"
            "WHERE linkedVisitId IS NOT NULL AND formDataJSON IS NOT NULL\n"
            "GROUP BY linkedVisitId HAVING COUNT(*) > 1");
    GeneratedClaimLinkReconciler::reconcile(visits, db);
}

void migration20260826InsuranceInvoiceExtractionProvenance(SQLite::Database &db)
{
    // Both columns are nullable, so invoices stored earlier hold null rather than an empty JSON
    // object.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE insurance_invoices ADD COLUMN fieldConfidenceJSON TEXT"),
        QStringLiteral("ALTER TABLE insurance_invoices ADD COLUMN fieldProvenanceJSON TEXT"),
    });
}

void migration20260826ClaimReportDueDate(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE claim_reports ADD COLUMN dueDate DATETIME"),
        QStringLiteral("ALTER TABLE claim_reports ADD COLUMN dueDateRule TEXT"),
    });
}

void migration20260901RepairVisitAttachmentPatientIds(SQLite::Database &db)
{
    // The visit decides: an attachment marked P1 whose visit belongs to P2 is changed to P2.
    // Attachments without a matching visit are left alone, and the inequality keeps rows that
    // already agree from being written again.
    db.exec("UPDATE visit_attachments\n"
            "SET patientId = (\n"
            "    SELECT visitRecord.patientId\n"
            "    FROM visitRecord\n"
            "    WHERE visitRecord.id = visit_attachments.visitId\n"
            ")\n"
            "WHERE EXISTS (\n"
            "    SELECT 1\n"
            "    FROM visitRecord\n"
            "    WHERE visitRecord.id = visit_attachments.visitId\n"
            ")\n"
            "AND patientId != (\n"
            "    SELECT visitRecord.patientId\n"
            "    FROM visitRecord\n"
            "    WHERE visitRecord.id = visit_attachments.visitId\n"
            ")");
}

void migration20260905ReconcileRestoredPatientIdentities(SQLite::Database &db)
{
    RestoredPatientIdentityReconciler::reconcile(db);
}

void migration20260905MergeRestoredActivePatientIdentities(SQLite::Database &db)
{
    // The merge comes first so that the second reconciler works on its outcome, including patients
    // the merge has altered.
    const RestoredActivePatientIdentityReconciler::Result merged = RestoredActivePatientIdentityReconciler::reconcile(db);
    const RestoredPatientIdentityReconciler::Result removed = RestoredPatientIdentityReconciler::reconcile(db);
    // Silent when no patient was merged or removed. The message holds counts only, no patient
    // data.
    if (merged.patientsMerged > 0 || removed.patientsRemoved >= 1) {
        qCInfo(MigrationSteps::log,
               "Patient repair merged %ld active aliases, removed %ld duplicate visits, moved %ld distinct visits, "
               "removed %ld empty aliases, and reassigned %ld recordings",
               long(merged.patientsMerged), long(merged.duplicateVisitsRemoved), long(merged.visitsMoved),
               long(removed.patientsRemoved), long(removed.recordingsMoved));
    }
}

} // namespace mivra::migrations
