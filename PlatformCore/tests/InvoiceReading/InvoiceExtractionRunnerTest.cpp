/*
 * Runs stored invoices through InvoiceExtractionRunner, which hands a plain copy of the file to a
 * reader, merges the answer into the invoice and tries to link a patient. A scripted reader
 * supplies each answer or error, and its whileReading hook edits the stored invoice in the middle
 * of a run. The tests compare the returned kind (completed, deferred or failed) with the status
 * left in the repository. Two rules recur: edits made during a reading survive it, and a sent
 * claim is not changed.
 */
#include "InvoiceReading/InvoiceCLIProcessRunning.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "InvoiceReadingFixture.h"

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using Key = InsuranceInvoiceFieldKey;
using Kind = InvoiceExtractionRunResult::Kind;

// A reading that is complete except for a visit type. Its member number has five digits, fewer
// than the eight that a test below shows to be too short for a link, so this reading links by
// name.
InsuranceExtractionResult fullReading()
{
    InsuranceExtractionResult result;
    result.insurer = QStringLiteral("Humano");
    result.patientName = QStringLiteral("MARIA ALTAGRACIA PEREZ");
    result.serviceDate = QDateTime(QDate(2026, 9, 2), QTime(0, 0), QTimeZone::utc());
    result.amountClaimed = 2500.0;
    result.memberId = QStringLiteral("12345");
    // The keys mix amount_claimed and serviceDate styles. visit_type has a score but no value in
    // the reading, which lets a test check that such a score is dropped.
    result.extractionConfidence = {{QStringLiteral("insurer"), 0.95},
                                   {QStringLiteral("amount_claimed"), 0.9},
                                   {QStringLiteral("visit_type"), 0.1},
                                   {QStringLiteral("serviceDate"), 0.92}};
    result.rawText = QStringLiteral("{\"insurer\":\"Humano\"}");
    return result;
}

class InvoiceExtractionRunnerTest : public InvoiceReadingTest
{
protected:
    ScriptedReader reader;

    InvoiceExtractionRunResult run(const QUuid &id)
    {
        return InvoiceExtractionRunner::run(id, *invoices, *patients, reader, *store);
    }
};

TEST_F(InvoiceExtractionRunnerTest, ReadingFillsFieldsLinksThePatientByNameAndRemovesThePlainCopy)
{
    const InsuranceInvoice invoice = storePendingInvoice(QByteArrayLiteral("%PDF plain bytes"));
    reader.answer = fullReading();

    EXPECT_EQ(run(invoice.id), InvoiceExtractionRunResult::completed());

    EXPECT_EQ(reader.seenBytes, QByteArrayLiteral("%PDF plain bytes"));
    // The reader got a path to a decrypted copy, and that file must be gone once the run returns.
    EXPECT_FALSE(QFileInfo::exists(reader.seenPath));
    const InsuranceInvoice read = stored(invoice.id);
    EXPECT_EQ(read.insurer, QStringLiteral("Humano"));
    EXPECT_EQ(read.amountClaimed, 2500.0);
    EXPECT_EQ(read.linkedPatientId, patient.id);
    // The reading has the name in capitals without accents; after the link the invoice carries the
    // patient's own spelling.
    EXPECT_EQ(read.patientName, patient.name);
    EXPECT_EQ(read.rawOCRText, QStringLiteral("{\"insurer\":\"Humano\"}"));
    EXPECT_EQ(read.fieldConfidence.value(Key::amountClaimed), 0.9);
    EXPECT_FALSE(read.fieldConfidence.contains(Key::visitType));
    // The member number came without a confidence score and is still marked as machine-read, so
    // provenance follows the value and not the score.
    EXPECT_EQ(read.fieldProvenance.value(Key::memberId), FieldProvenance::machineExtracted);
    // No visit and no visit type yet: the doctor reviews it.
    EXPECT_EQ(read.status, InsuranceInvoiceStatus::needsReview);
}

TEST_F(InvoiceExtractionRunnerTest, LinksMadeDuringTheReadingSurviveIt)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    reader.answer = fullReading();
    // Runs inside the reader call, after the runner has loaded the invoice and before it writes
    // the answer.
    reader.whileReading = [&] {
        // The doctor links the visit on another screen while the tool reads.
        InsuranceInvoice edited = stored(invoice.id);
        // The processing status is already saved when the reader starts, so other screens can see
        // that a reading is under way.
        EXPECT_EQ(edited.status, InsuranceInvoiceStatus::processing);
        edited.linkedVisitId = visit.id;
        edited.visitType = VisitType::consultation;
        invoices->savePreservingFilePayload(edited);
    };

    EXPECT_EQ(run(invoice.id), InvoiceExtractionRunResult::completed());

    const InsuranceInvoice read = stored(invoice.id);
    // This holds only if the runner merges into the invoice as it is stored after the reading;
    // saving the copy it started with would erase the link.
    EXPECT_EQ(read.linkedVisitId, visit.id);
    EXPECT_EQ(read.visitType, VisitType::consultation);
    EXPECT_EQ(read.insurer, QStringLiteral("Humano"));
    // Complete and read with confidence: ready to claim.
    EXPECT_EQ(read.status, InsuranceInvoiceStatus::processed);
}

TEST_F(InvoiceExtractionRunnerTest, MemberNumberLinksBeforeTheNameAndCandidatesShorterThanFourAreSkipped)
{
    Patient other = makePatient(QStringLiteral("Juan Rodríguez"), at(1));
    // The spaces are part of the test: the reading gives 40255566677 and must match all the same.
    other.socialSecurityNumber = QStringLiteral("402 555 666 77");
    patients->save(other, false);
    const InsuranceInvoice invoice = storePendingInvoice();

    // The name in this reading is still the first patient's, so the two clues disagree and the
    // member number has to win.
    InsuranceExtractionResult byMember = fullReading();
    byMember.memberId = QStringLiteral("40255566677");
    reader.answer = byMember;
    run(invoice.id);
    EXPECT_EQ(stored(invoice.id).linkedPatientId, other.id);
    EXPECT_EQ(stored(invoice.id).patientName, other.name);

    const InsuranceInvoice second = storePendingInvoice();
    InsuranceExtractionResult byCandidates = fullReading();
    byCandidates.patientName.reset();
    byCandidates.memberId = QStringLiteral("12345678"); // eight digits never link
    // "Ana" has three letters and is passed over, and the second candidate makes the link.
    byCandidates.patientNameCandidates = {QStringLiteral("Ana"), QStringLiteral("Maria Altagracia Perez")};
    reader.answer = byCandidates;
    run(second.id);
    EXPECT_EQ(stored(second.id).linkedPatientId, patient.id);
    EXPECT_EQ(stored(second.id).fieldProvenance.value(Key::patientName), FieldProvenance::machineExtracted);

    const InsuranceInvoice third = storePendingInvoice();
    // Four letters is long enough to be tried, but a single name is too weak to link. The invoice
    // then gets neither a patient nor a name.
    byCandidates.patientNameCandidates = {QStringLiteral("Luis")}; // one token: never confident
    reader.answer = byCandidates;
    run(third.id);
    EXPECT_FALSE(stored(third.id).linkedPatientId.has_value());
    EXPECT_FALSE(stored(third.id).patientName.has_value());
}

TEST_F(InvoiceExtractionRunnerTest, AnInvoiceAwaitingReviewStaysInReview)
{
    InsuranceInvoice invoice = storePendingInvoice();
    invoice.status = InsuranceInvoiceStatus::needsReview;
    invoice.linkedVisitId = visit.id;
    // With a visit, a visit type and a full reading, a pending invoice would end as processed.
    // This one was already in review, so the reading must not take it away from the doctor.
    invoice.visitType = VisitType::consultation;
    invoices->savePreservingFilePayload(invoice);
    reader.answer = fullReading();

    run(invoice.id);

    EXPECT_EQ(stored(invoice.id).status, InsuranceInvoiceStatus::needsReview);
}

// One failed reading and what it must leave behind: the stored status, the kind returned and
// whether a message comes with it.
struct ErrorCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    // Holds either one of the reader's own error cases or any other exception, so cancellation and
    // unrelated errors fit in the same table.
    std::variant<InsuranceExtractionError::Case, std::exception_ptr> error;
    InsuranceInvoiceStatus status;
    Kind kind;
    bool hasMessage;
};

class RunnerErrorTest : public InvoiceExtractionRunnerTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(RunnerErrorTest, AccountProblemsLeaveTheInvoicePendingAndUnchangedInvoiceProblemsFailIt)
{
    const ErrorCase &param = GetParam();
    InsuranceInvoice invoice = storePendingInvoice();
    // Set before the run so that the last check can show that an error leaves fields already
    // filled as they were.
    invoice.insurer = QStringLiteral("Senasa");
    invoices->savePreservingFilePayload(invoice);
    // Copies whichever alternative the table holds into the reader's answer.
    std::visit([&](const auto &error) { reader.answer = error; }, param.error);

    const InvoiceExtractionRunResult result = run(invoice.id);

    EXPECT_EQ(result.kind, param.kind);
    EXPECT_EQ(result.message.has_value(), param.hasMessage);
    const InsuranceInvoice after = stored(invoice.id);
    EXPECT_EQ(after.status, param.status);
    EXPECT_EQ(after.insurer, QStringLiteral("Senasa"));
}

// A deferred run goes with pending and a failed run with failed. Deferrals for rate limits and for
// being offline carry a message, while an unavailable device and a cancelled run stay silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerErrorTest,
    ::testing::Values(
        ErrorCase{"rateLimited", InsuranceExtractionError::Case::rateLimited, InsuranceInvoiceStatus::pending,
                  Kind::deferred, true},
        ErrorCase{"offline", InsuranceExtractionError::Case::offline, InsuranceInvoiceStatus::pending, Kind::deferred,
                  true},
        ErrorCase{"notAvailable", InsuranceExtractionError::Case::notAvailableOnThisDevice,
                  InsuranceInvoiceStatus::pending, Kind::deferred, false},
        ErrorCase{"cancelled", std::make_exception_ptr(CLIProcessError::cancelled()), InsuranceInvoiceStatus::pending,
                  Kind::deferred, false},
        ErrorCase{"suspiciousAmount", InsuranceExtractionError::Case::suspiciousAmount, InsuranceInvoiceStatus::failed,
                  Kind::failed, true},
        ErrorCase{"otherError", std::make_exception_ptr(std::runtime_error("disk full")), InsuranceInvoiceStatus::failed,
                  Kind::failed, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InvoiceExtractionRunnerTest, SubmittedMissingOrUnsafeFilesAreNotRead)
{
    InsuranceInvoice submitted = storePendingInvoice();
    submitted.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->savePreservingFilePayload(submitted);
    InsuranceInvoice missing = storePendingInvoice();
    // Only the file goes. The invoice record stays, as on a device that has not received the image
    // yet.
    store->deleteInsuranceInvoiceFile(missing.storagePath);
    InsuranceInvoice unsafe = storePendingInvoice();
    writePlainFile(QStringLiteral("outside.pdf"), "x");
    // The path climbs out of the store, so the runner must refuse it before handing anything to
    // the reader.
    unsafe.storagePath = QStringLiteral("../../outside.pdf");
    invoices->savePreservingFilePayload(unsafe);

    EXPECT_EQ(run(submitted.id), InvoiceExtractionRunResult::failed(QStringLiteral("Sent claims are read-only.")));
    EXPECT_EQ(run(missing.id), InvoiceExtractionRunResult::failed(QStringLiteral("Image not available on this device yet.")));
    EXPECT_EQ(run(unsafe.id).kind, Kind::failed);
    // An id with no invoice is not an error: there is nothing to read, so the run counts as
    // completed.
    EXPECT_EQ(run(QUuid::createUuid()), InvoiceExtractionRunResult::completed());

    // Holds for all four runs above: each was settled before the reader was called.
    EXPECT_EQ(reader.calls, 0);
    // The whole invoice is compared, so a refused run may not leave a changed status or a stray
    // field behind.
    EXPECT_EQ(stored(submitted.id), submitted);
    EXPECT_EQ(stored(missing.id), missing);
}

// Whether the reading succeeds or fails, a claim sent while it ran is left as it was sent.
TEST_F(InvoiceExtractionRunnerTest, AClaimSubmittedDuringTheReadingKeepsItsFieldsAndStatus)
{
    using Answer = std::variant<InsuranceExtractionResult, InsuranceExtractionError::Case, std::exception_ptr>;
    // One answer for each way a reading can end: success, an account problem, an invoice problem,
    // cancellation and an unrelated error.
    for (const Answer &answer : {Answer(fullReading()), Answer(InsuranceExtractionError::Case::rateLimited),
                                 Answer(InsuranceExtractionError::Case::invalidVendorResponse),
                                 Answer(std::make_exception_ptr(CLIProcessError::cancelled())),
                                 Answer(std::make_exception_ptr(std::runtime_error("disk full")))}) {
        InsuranceInvoice invoice = storePendingInvoice();
        // Starts in review, a status that differs from processing, pending and failed, so the
        // check after the run can tell a kept status from one written by the run.
        invoice.status = InsuranceInvoiceStatus::needsReview;
        invoices->savePreservingFilePayload(invoice);
        reader.answer = answer;
        // Set anew in each round, because it captures that round's invoice by reference.
        reader.whileReading = [&] {
            InsuranceInvoice sent = stored(invoice.id);
            sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
            invoices->savePreservingFilePayload(sent);
        };

        // The refusal replaces whatever the reading itself would have returned, so even a deferral
        // or a success is reported as failed.
        EXPECT_EQ(run(invoice.id), InvoiceExtractionRunResult::failed(QStringLiteral("Sent claims are read-only.")))
            << "answer " << answer.index();

        const InsuranceInvoice after = stored(invoice.id);
        EXPECT_EQ(after.status, InsuranceInvoiceStatus::needsReview) << "answer " << answer.index();
        EXPECT_EQ(after.submissionStatus, InsuranceClaimSubmissionStatus::sent);
        // For the first answer this shows that a good reading is thrown away: it named an insurer,
        // and none was stored.
        EXPECT_FALSE(after.insurer.has_value());
    }
}

// The member number names another patient than the one linked: the visit was the first
// patient's, so it goes, and the invoice is not claim-ready on a stranger's visit.
TEST_F(InvoiceExtractionRunnerTest, RelinkingAnotherPatientDropsTheVisitOfTheFirst)
{
    Patient other = makePatient(QStringLiteral("Juan Rodríguez"), at(1));
    other.socialSecurityNumber = QStringLiteral("402 555 666 77");
    patients->save(other, false);
    // Makes a fresh invoice with patient, visit and visit type set, so a full reading would
    // complete it unless the visit is dropped.
    const auto linkedToMaria = [&] {
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.linkedPatientId = patient.id;
        invoice.linkedVisitId = visit.id;
        invoice.visitType = VisitType::consultation;
        invoices->savePreservingFilePayload(invoice);
        return invoice.id;
    };

    const QUuid relinked = linkedToMaria();
    InsuranceExtractionResult byMember = fullReading();
    // The reading still names the first patient, but the number belongs to the other one and
    // decides the link.
    byMember.memberId = QStringLiteral("40255566677");
    reader.answer = byMember;
    run(relinked);
    EXPECT_EQ(stored(relinked).linkedPatientId, other.id);
    EXPECT_FALSE(stored(relinked).linkedVisitId.has_value());
    // The visit type is still set and the reading is full, so it is the lost visit that sends the
    // invoice to review.
    EXPECT_EQ(stored(relinked).status, InsuranceInvoiceStatus::needsReview);

    // Read as María's own invoice: her visit stays.
    const QUuid kept = linkedToMaria();
    // The short member number links no one, so the name decides and confirms the patient already
    // linked. The visit is dropped only when the patient changes.
    reader.answer = fullReading();
    run(kept);
    EXPECT_EQ(stored(kept).linkedPatientId, patient.id);
    EXPECT_EQ(stored(kept).linkedVisitId, visit.id);
}

TEST_F(InvoiceExtractionRunnerTest, ReopenForReviewTakesBackOnlyProcessedUnsubmittedInvoices)
{
    const auto withStatus = [&](InsuranceInvoiceStatus status, bool submitted) {
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.status = status;
        // Set on each invoice, whatever its status, so that the test can see reopening clear it.
        invoice.reviewAuthorizedAt = at(4);
        if (submitted)
            invoice.submissionStatus = InsuranceClaimSubmissionStatus::sent;
        invoices->savePreservingFilePayload(invoice);
        return invoice.id;
    };
    const QUuid processed = withStatus(InsuranceInvoiceStatus::processed, false);
    EXPECT_TRUE(InsuranceInvoiceLifecycle::reopenForReview(processed, *invoices));
    EXPECT_EQ(stored(processed).status, InsuranceInvoiceStatus::needsReview);
    // Reopening takes the doctor's approval back as well, so the invoice has to be confirmed
    // again.
    EXPECT_FALSE(stored(processed).reviewAuthorizedAt.has_value());

    // These were never finished, so there is nothing to take back: the call answers false and the
    // status stays.
    for (const auto status : {InsuranceInvoiceStatus::needsReview, InsuranceInvoiceStatus::failed,
                              InsuranceInvoiceStatus::pending}) {
        const QUuid id = withStatus(status, false);
        EXPECT_FALSE(InsuranceInvoiceLifecycle::reopenForReview(id, *invoices));
        EXPECT_EQ(stored(id).status, status);
    }
    // Being sent outweighs being processed, and an unknown id simply answers false.
    EXPECT_FALSE(InsuranceInvoiceLifecycle::reopenForReview(withStatus(InsuranceInvoiceStatus::processed, true), *invoices));
    EXPECT_FALSE(InsuranceInvoiceLifecycle::reopenForReview(QUuid::createUuid(), *invoices));
}

} // namespace
} // namespace mivra::test
