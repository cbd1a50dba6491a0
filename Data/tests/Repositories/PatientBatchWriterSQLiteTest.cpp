/*
 * Writes import batches through PatientBatchWriterSQLite and counts rows to see what was kept. A
 * patient batch goes in whole or not at all, either by itself or as one of several inside a shared
 * transaction, and the patient's visit summary is taken from the stored visits. Practice batches
 * carry invoices and a provider profile: they leave one generated claim linked per visit and save
 * the profile by its id.
 */
#include "Repositories/PatientBatchWriterSQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Rows/VisitRecord.h"

#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

#include <SQLiteCpp/Exception.h>

#include <stdexcept>

namespace mivra::test {
namespace {

// Each call draws a new id, so two profiles made here are different rows; a test that wants the
// same row has to reuse the value.
ProviderProfile makeProfile(const QString &doctor, const QDateTime &updatedAt)
{
    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.doctorName = doctor;
    profile.healthProviderName = QStringLiteral("Consultorio");
    profile.updatedAt = updatedAt;
    return profile;
}

class PatientBatchWriterTest : public RepositoryTest
{
protected:
    std::unique_ptr<PatientBatchWriterSQLite> writer;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        writer = std::make_unique<PatientBatchWriterSQLite>(pool);
    }

    // The table name is joined into the text because SQL can't bind a name as a parameter.
    qint64 rows(const char *table) { return integer(std::string("SELECT COUNT(*) FROM ") + table); }
};

TEST_F(PatientBatchWriterTest, APatientWithoutRecordsIsOneRowAndTheSummaryIsThatOfItsVisits)
{
    PatientImportBatch batch;
    batch.patient = makePatient(QStringLiteral("Ana"), at(2, 8, 0, 500));
    // The batch claims seven visits and an insurer but brings no visits. The stored summary has to
    // be 0 and no insurer.
    batch.patient.visitCount = 7;
    batch.patient.mostRecentInsurer = Insurer::senasa;
    writer->write(batch);
    EXPECT_EQ(rows("patientRecord"), 1);

    PatientImportBatch withVisit;
    withVisit.patient = makePatient(QStringLiteral("Beto"), at(3));
    withVisit.patient.visitCount = 5;
    withVisit.visits = {makeVisit(withVisit.patient.id, at(4))};
    writer->write(withVisit);

    // The patients are told apart by id below, so the check doesn't lean on the order of the
    // result.
    const TolerantFetch<Patient> stored = PatientRepositorySQLite(pool).fetchAllTolerant();
    ASSERT_EQ(stored.items.size(), 2U);
    for (const Patient &patient : stored.items) {
        if (patient.id == batch.patient.id) {
            EXPECT_EQ(patient.updatedAt, at(2, 8, 0, 500));
            EXPECT_EQ(patient.visitCount, 0);
            EXPECT_EQ(patient.mostRecentInsurer, std::nullopt);
        } else {
            EXPECT_EQ(patient.visitCount, 1);
            EXPECT_EQ(patient.lastVisitDate, at(4));
            // Storing the visit of day 4 refreshes the summary but doesn't stamp the patient,
            // whose time stays at day 3 as imported.
            EXPECT_EQ(patient.updatedAt, at(3));
        }
    }
}

TEST_F(PatientBatchWriterTest, AFailingRowTakesTheWholePatientBatchBack)
{
    PatientImportBatch first;
    first.patient = makePatient(QStringLiteral("Ana"), at(2));
    const Visit taken = makeVisit(first.patient.id, at(3));
    first.visits = {taken};
    writer->write(first);

    PatientImportBatch again;
    // The same patient id a second time is refused: the writer inserts patients and doesn't update
    // a stored one.
    again.patient = first.patient;
    EXPECT_THROW(writer->write(again), SQLite::Exception);

    PatientImportBatch clash;
    clash.patient = makePatient(QStringLiteral("Carla"), at(2));
    // The third visit has an id that is already stored. The new patient, the two good visits and
    // the timeline must all disappear with it, which leaves the counts at 1, 1 and 0.
    clash.visits = {makeVisit(clash.patient.id, at(3)), makeVisit(clash.patient.id, at(4)), taken};
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = clash.patient.id;
    timeline.type = QStringLiteral("pregnancy");
    timeline.referenceDate = at(1, 0);
    timeline.createdAt = at(1);
    timeline.updatedAt = at(1);
    clash.timelines = {timeline};
    EXPECT_THROW(writer->write(clash), SQLite::Exception);

    EXPECT_EQ(rows("patientRecord"), 1);
    EXPECT_EQ(rows("visitRecord"), 1);
    EXPECT_EQ(rows("clinicalTimeline"), 0);
}

// Many batches in one transaction: a failing batch is undone alone, the summary still follows the
// visits, and nothing stays when the body throws or a reference is left dangling at commit.
TEST_F(PatientBatchWriterTest, BatchesInOneTransactionCommitTogether)
{
    PatientImportBatch ana;
    ana.patient = makePatient(QStringLiteral("Ana"), at(2));
    ana.visits = {makeVisit(ana.patient.id, at(3)), makeVisit(ana.patient.id, at(5))};
    PatientImportBatch clash;
    clash.patient = makePatient(QStringLiteral("Beto"), at(2));
    // The second visit belongs to Ana's batch and is already written when this one arrives, so its
    // id clashes within the same open transaction.
    clash.visits = {makeVisit(clash.patient.id, at(4)), ana.visits.first()};
    writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        transaction.write(ana);
        // The exception is caught inside the body, which then returns normally, and so Ana's batch
        // is committed. If it left the body, the whole transaction would be undone.
        EXPECT_THROW(transaction.write(clash), SQLite::Exception);
    });
    EXPECT_EQ(rows("patientRecord"), 1);
    EXPECT_EQ(rows("visitRecord"), 2);
    const Patient stored = PatientRepositorySQLite(pool).fetchAllTolerant().items.at(0);
    // Days 3 and 5 are Ana's own visits; the day 4 visit of the failed batch counts nowhere.
    EXPECT_EQ(stored.visitCount, 2);
    EXPECT_EQ(stored.lastVisitDate, at(5));

    PatientImportBatch carla;
    carla.patient = makePatient(QStringLiteral("Carla"), at(2));
    EXPECT_THROW(writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        transaction.write(carla);
        // The batch was written without trouble, yet an exception from the body takes it back. It
        // reaches the caller with its own type.
        throw std::runtime_error("checksum mismatch");
    }), std::runtime_error);
    PatientImportBatch orphan;
    orphan.patient = makePatient(QStringLiteral("Dora"), at(2));
    // The visit names a patient id that no row has. The valid batch written before it in the same
    // transaction must vanish as well.
    orphan.visits = {makeVisit(QUuid::createUuid(), at(4))};
    EXPECT_THROW(writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        transaction.write(carla);
        transaction.write(orphan);
    }), SQLite::Exception);
    EXPECT_EQ(rows("patientRecord"), 1);
    EXPECT_EQ(rows("visitRecord"), 2);
}

TEST_F(PatientBatchWriterTest, PracticeInvoicesKeepOneGeneratedClaimPerVisit)
{
    PatientImportBatch patientBatch;
    patientBatch.patient = makePatient(QStringLiteral("Ana"), at(1));
    const Visit visit = makeVisit(patientBatch.patient.id, at(2));
    patientBatch.visits = {visit};
    writer->write(patientBatch);

    InsuranceInvoice older = makeInvoice(patientBatch.patient.id, visit.id, at(3));
    older.formDataJSON = QStringLiteral("{}");
    InsuranceInvoice newer = makeInvoice(patientBatch.patient.id, visit.id, at(4));
    newer.formDataJSON = QStringLiteral("{}");
    // Has the latest day of the three but no form data, so it neither takes the link from a claim
    // nor loses its own.
    const InsuranceInvoice plain = makeInvoice(patientBatch.patient.id, visit.id, at(5));
    PracticeImportBatch practice;
    practice.insuranceInvoices = {older, newer, plain};
    writer->writePractice(practice);

    // The newer claim and the plain invoice keep their link. The older claim stays stored with its
    // link set to NULL.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM insurance_invoices WHERE linkedVisitId IS NOT NULL"), 2);
    EXPECT_TRUE(text("SELECT linkedVisitId FROM insurance_invoices WHERE id = " + sqlText(newer.id)));
    EXPECT_FALSE(text("SELECT linkedVisitId FROM insurance_invoices WHERE id = " + sqlText(older.id)));
    EXPECT_TRUE(text("SELECT linkedVisitId FROM insurance_invoices WHERE id = " + sqlText(plain.id)));
}

TEST_F(PatientBatchWriterTest, ProviderProfileIsSavedByIdWithoutPruningOthers)
{
    const ProviderProfile stored = makeProfile(QStringLiteral("Dra. Pérez"), at(2));
    PracticeImportBatch first;
    first.providerProfile = stored;
    writer->writePractice(first);

    PracticeImportBatch sameId;
    sameId.providerProfile = stored;
    // Changes only the name and keeps the id, so the next write must update the row and leave the
    // count at 1.
    sameId.providerProfile->doctorName = QStringLiteral("Dra. Pérez Gómez");
    writer->writePractice(sameId);
    EXPECT_EQ(rows("provider_profile"), 1);
    EXPECT_EQ(text("SELECT doctorName FROM provider_profile"), QStringLiteral("Dra. Pérez Gómez"));
    // The time is still that of day 2: an import keeps `updatedAt` as given and doesn't stamp it.
    EXPECT_EQ(text("SELECT updatedAt FROM provider_profile"), QStringLiteral("2026-09-02 09:00:00.000"));

    PracticeImportBatch another;
    another.providerProfile = makeProfile(QStringLiteral("Dr. Luna"), at(3));
    writer->writePractice(another);
    // A batch without a profile leaves the stored ones in place, so both rows remain.
    writer->writePractice(PracticeImportBatch{});
    EXPECT_EQ(rows("provider_profile"), 2);
}

} // namespace
} // namespace mivra::test
