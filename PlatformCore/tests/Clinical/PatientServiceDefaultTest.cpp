/*
 * Checks creating, renaming, validating and deleting patients, with real rows and real files. The
 * fixture's addPractice() builds a patient with dependent rows and files, and rowsOf() and
 * existingFiles() then count what is left of that practice. Deletion has to clear rows and files
 * together, or leave both untouched when the database refuses. Name validation needs neither store
 * and runs as a separate parameterised test.
 */
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/PatientServiceError.h"
#include "Infrastructure/AppError.h"

#include "ClinicalServiceFixture.h"

#include "Database/Sql.h"
#include "Files/TypedDrafts.h"
#include "TestSupport/SqliteMemory.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

class PatientServiceDefaultTest : public test::ClinicalServiceTest
{
protected:
    // Returns a fresh service on each call; what carries over between calls lives in the shared
    // patients repository and file store.
    PatientServiceDefault service() { return PatientServiceDefault(patients, files); }

    // The table name is joined straight into the SQL, because a table name cannot be a bound
    // parameter. Pass only fixed names from the test.
    qint64 count(const char *table) { return integer(std::string("SELECT COUNT(*) FROM ") + table); }
};

TEST_F(PatientServiceDefaultTest, DeletingAPatientRemovesEveryDependentRowThenItsFilesButKeepsItsClaims)
{
    const Practice gone = addPractice(QStringLiteral("Ana"));
    // A second patient acts as the control: its rows and files must survive, which shows that the
    // deletion is limited to one patient.
    const Practice kept = addPractice(QStringLiteral("Berta"), 1);

    service().deletePatient(gone.patient.id);

    EXPECT_EQ(rowsOf(gone), 0);
    EXPECT_EQ(count("recordings"), 1);
    // The invoice is a financial record: it stays with its file, tied to nobody.
    EXPECT_EQ(count("insurance_invoices"), 2);
    // Exactly one invoice has lost both links, so the other one, Berta's, is still tied to its
    // patient or visit.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM insurance_invoices WHERE linkedPatientId IS NULL AND linkedVisitId IS NULL"), 1);
    EXPECT_TRUE(QFile::exists(gone.invoiceFile));
    EXPECT_EQ(existingFiles(gone), 1);
    for (const Visit &visit : gone.visits)
        EXPECT_FALSE(QFileInfo::exists(files->attachmentURL(Uuid::toUpperText(visit.id))));

    // One row from each of eight counts, since Berta has a single visit.
    EXPECT_EQ(rowsOf(kept), 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(existingFiles(kept), 3);
}

// A patient whose visits hold large files, one brought by a sync into a folder that spells the
// visit in lower case: deleting the patient takes every row and file of its visits, leaves no visit
// folder in either spelling and nothing beside the database, keeps its invoice's file in its row,
// and SQLite never holds a file whole.
TEST_F(PatientServiceDefaultTest, DeletingAPatientWithLargeFilesLeavesNothingBehindInFlatMemory)
{
    const Practice gone = addPractice(QStringLiteral("Ana"));
    // Twelve mebibytes plus nine bytes, or 12,582,921, so the payload is not a whole number of
    // mebibytes.
    constexpr qint64 size = 12 * 1024 * 1024 + 9;
    QByteArray large(size, Qt::Uninitialized);
    // Fills the buffer with a varying pattern, since Qt::Uninitialized leaves its content
    // undefined. The index is a qint64, so the product cannot overflow at this size.
    for (qint64 i = 0; i < size; ++i)
        large[i] = char((i * 7919) >> 9);
    const Visit &second = gone.visits.last();
    // The folder name uses the database spelling of the id, while the first test looks for folders
    // under the upper-case one. On a case-sensitive file system these are two different folders.
    const QString synced = Uuid::toDatabaseText(second.id) + QStringLiteral("/synced.jpg");
    AttachmentRepositorySQLite(pool).save(test::makeAttachment(second, synced, size, at(4)));
    touch(files->attachmentsDirectory() + QLatin1Char('/') + synced);
    pool->write([&](SQLite::Database &db) {
        // There is no WHERE clause, so every attachment row gets the large payload, including the
        // one just saved.
        Sql::execute(db, "UPDATE visit_attachments SET icloudFilePayload = ?", {large});
        Sql::execute(db, "UPDATE insurance_invoices SET icloudFilePayload = ?", {large});
    });

    // Only the deletion runs inside the measured call; the large writes above are finished by then
    // and do not count as growth.
    const qint64 growth = test::sqlitePeakGrowth([&] { service().deletePatient(gone.patient.id); });

    // Half the payload is the limit, about 6.3 million bytes, so loading even one file whole would
    // exceed it.
    EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
    EXPECT_EQ(rowsOf(gone), 0);
    EXPECT_EQ(count("visit_attachments"), 0);
    EXPECT_EQ(existingFiles(gone), 1); // the invoice's
    // SQLite's length() of a blob counts bytes, so equality means that the invoice's payload is
    // still there at full size.
    EXPECT_EQ(integer("SELECT length(icloudFilePayload) FROM insurance_invoices"), size);
    // Visit folders are named by id and contain hyphens, so this filter catches both the
    // upper-case and the lower-case spelling.
    EXPECT_EQ(QDir(files->attachmentsDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("-")),
              QStringList());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*-aside-*")}, QDir::Files), QStringList());
}

TEST_F(PatientServiceDefaultTest, AFailedDeletionKeepsEveryRowAndFile)
{
    const Practice practice = addPractice(QStringLiteral("Ana"));
    const qint64 rows = rowsOf(practice);
    // The trigger aborts the delete of the patient row itself. Dependent rows removed earlier in
    // the same operation must therefore come back by rollback, and files may go only once the rows
    // are gone for good.
    exec("CREATE TRIGGER refuse BEFORE DELETE ON patientRecord BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_ANY_THROW(service().deletePatient(practice.patient.id));
    EXPECT_ANY_THROW(service().deleteAllPatients());

    EXPECT_EQ(rowsOf(practice), rows);
    EXPECT_EQ(existingFiles(practice), 4);
}

TEST_F(PatientServiceDefaultTest, DeletingEverythingLeavesNoRowOrFile)
{
    const Practice first = addPractice(QStringLiteral("Ana"));
    const Practice second = addPractice(QStringLiteral("Berta"), 1);
    // A claim report has no patient column here, so removing patients one by one would not reach
    // it; deleteAllPatients() has to clear the table as well.
    exec("INSERT INTO claim_reports (id, insurer, periodStart, status, claimCount, amountClaimed, sentAt, updatedAt) "
         "VALUES ('" + text(QUuid::createUuid()) + "', 'humano', '2026-09-01', 'sent', 1, 10, '2026-09-01', '2026-09-01')");
    // Drafts are kept in the file store and not in a table, so the row counts below would miss
    // them. One of each of three kinds is left behind and looked up again after the deletion.
    ASSERT_TRUE(keepClaimDraft(second.visits.first().id));
    const QUuid reviewedInvoice = QUuid::createUuid();
    ASSERT_TRUE(TypedDrafts::keep(*files, TypedDrafts::Kind::invoiceReview, reviewedInvoice, "{}"));
    ASSERT_TRUE(TypedDrafts::keep(*files, TypedDrafts::Kind::newVisit, QUuid::createUuid(), "{}"));

    service().deleteAllPatients();

    for (const char *table : {"patientRecord", "visitRecord", "visit_revisions", "visit_attachments", "recordings",
                              "insurance_invoices", "action_items", "clinicalTimeline", "claim_reports"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(existingFiles(first) + existingFiles(second), 0);
    EXPECT_FALSE(hasClaimDraft(second.visits.first().id)) << "a claim form's kept corrections outlived its patient";
    EXPECT_TRUE(TypedDrafts::kept(*files, TypedDrafts::Kind::invoiceReview).isEmpty())
        << "an invoice review's kept corrections outlived the data";
    EXPECT_TRUE(TypedDrafts::kept(*files, TypedDrafts::Kind::newVisit).isEmpty())
        << "a New Visit's kept notes outlived the data";
    EXPECT_TRUE(QDir(files->attachmentsDirectory()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .filter(QStringLiteral("-")).isEmpty());
}

TEST_F(PatientServiceDefaultTest, WithoutAFileStoreOnlyRowsGo)
{
    const Practice practice = addPractice(QStringLiteral("Ana"));
    // Built without a file store, the service still removes the rows, and all four files stay on
    // disk.
    PatientServiceDefault(patients).deletePatient(practice.patient.id);
    EXPECT_EQ(rowsOf(practice), 0);
    EXPECT_EQ(existingFiles(practice), 4);
}

TEST_F(PatientServiceDefaultTest, CreatesAndRenamesWithTrimmedNames)
{
    PatientServiceDefault patientService = service();
    const Patient created = patientService.createPatient(QStringLiteral(" \tAna Pérez\n "));
    EXPECT_EQ(created.name, QStringLiteral("Ana Pérez"));
    EXPECT_EQ(created.visitCount, 0);
    const std::optional<Patient> stored = patients->fetch(created.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Ana Pérez"));

    // Sets a field that createPatient() did not fill, to show that a rename changes the name and
    // carries the other details over.
    Patient withDetails = *stored;
    withDetails.mobile = QStringLiteral("809-555-0101");
    const Patient renamed = patientService.renamePatient(withDetails, QStringLiteral("  Ana María Pérez "));
    EXPECT_EQ(renamed.name, QStringLiteral("Ana María Pérez"));
    EXPECT_EQ(renamed.id, created.id);
    EXPECT_EQ(renamed.createdAt, withDetails.createdAt);
    EXPECT_EQ(renamed.mobile, withDetails.mobile);
    EXPECT_EQ(patients->fetch(created.id)->name, QStringLiteral("Ana María Pérez"));

    // The count afterwards shows that the rejected name stored nothing; the one patient is the
    // renamed one.
    EXPECT_THROW(patientService.createPatient(QStringLiteral("  ")), PatientServiceError);
    EXPECT_EQ(patients->count(), 1);
}

TEST_F(PatientServiceDefaultTest, RenamingAPatientDeletedMeanwhileReportsItAndNeverBringsItBack)
{
    PatientServiceDefault patientService = service();
    const Patient created = patientService.createPatient(QStringLiteral("Ana Pérez"));
    patientService.deletePatient(created.id);

    try {
        // The caller's copy is still complete, so a save that inserts a missing row would recreate
        // the patient. The rename has to report patientNotFound instead.
        patientService.renamePatient(created, QStringLiteral("Ana María Pérez"));
        ADD_FAILURE() << "the rename of a deleted patient succeeded";
    } catch (const AppError &error) {
        EXPECT_EQ(error.errorCase(), AppError::Case::patientNotFound);
    }
    EXPECT_FALSE(patients->fetch(created.id));
    EXPECT_EQ(patients->count(), 0);
}

// An empty error means that the name is valid.
struct NameCase {
    QString name;
    std::optional<PatientServiceError> error;
};

class PatientNameValidationTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PatientNameValidationTest, Validates)
{
    // Both stores are null, so validateName() must decide from the text alone.
    const PatientServiceDefault service(nullptr, nullptr);
    const NameCase &c = GetParam();
    try {
        service.validateName(c.name);
        // Reached only when nothing was thrown, so this fails for a case that expected an error.
        EXPECT_FALSE(c.error) << c.name.toStdString();
    } catch (const PatientServiceError &error) {
        ASSERT_TRUE(c.error) << c.name.toStdString();
        EXPECT_EQ(error, *c.error);
    }
}

// Repeats a whole string, which QString(count, char) cannot do for a letter followed by a
// combining accent, as that takes two code units.
QString repeated(const QString &piece, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}

// The limit of 100 applies after trimming, so 100 letters with two spaces on each side pass. "e"
// plus a combining accent counts as one character: 100 of them are 200 code units and pass, 101 do
// not.
INSTANTIATE_TEST_SUITE_P(
    Names, PatientNameValidationTest,
    ::testing::Values(NameCase{QStringLiteral("Ana"), std::nullopt},
                      NameCase{QString(), PatientServiceError::emptyName()},
                      NameCase{QStringLiteral(" \t "), PatientServiceError::emptyName()},
                      // Line breaks are blank too: a name of one line break is no name.
                      NameCase{QStringLiteral("\n"), PatientServiceError::emptyName()},
                      NameCase{QStringLiteral(" \r\n\u2028"), PatientServiceError::emptyName()},
                      NameCase{QString(100, QLatin1Char('a')), std::nullopt},
                      NameCase{QStringLiteral("  ") + QString(100, QLatin1Char('a')) + QStringLiteral("  "), std::nullopt},
                      NameCase{QString(101, QLatin1Char('a')), PatientServiceError::nameTooLong(100)},
                      // Characters as seen, not code units.
                      NameCase{repeated(QStringLiteral("e\u0301"), 100), std::nullopt},
                      NameCase{repeated(QStringLiteral("e\u0301"), 101), PatientServiceError::nameTooLong(100)}));

TEST(PatientServiceErrorTest, TextsCarryTheLimit)
{
    const PatientServiceError error = PatientServiceError::nameTooLong(100);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Patient name cannot exceed 100 characters"));
    EXPECT_EQ(error.recoverySuggestion(), QStringLiteral("Please use a shorter name (maximum 100 characters)."));
    // Equality covers the limit as well as the kind of error, which the parameterised test relies
    // on when it compares errors.
    EXPECT_FALSE(error == PatientServiceError::nameTooLong(99));
    EXPECT_FALSE(error == PatientServiceError::emptyName());
}

} // namespace
