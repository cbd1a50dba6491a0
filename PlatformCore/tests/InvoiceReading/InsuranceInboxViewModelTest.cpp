/*
 * Exercises the invoice inbox from adding a file to reading it, against the fixture's repositories
 * and file store and a scripted reader. An import checks the file, stores it, saves a pending
 * invoice and selects it, so the tests look at the rows, the stored files, the selection and the
 * error message together. Imports, links, searches and most readings return futures that are
 * settled before anything is checked. The list is filled by observing the repository, so tests
 * that use it first wait for the expected number of items.
 */
#include "InvoiceReading/InsuranceInboxViewModel.h"
#include "Files/RecordFileLimit.h"
#include "Files/RepositoryMocks.h"
#include "InvoiceFileFixtures.h"
#include "InvoiceReadingFixture.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Throw;
using mivra::testing::invoicePdfBytes;
using mivra::testing::invoicePhotoBytes;

class InsuranceInboxViewModelTest : public InvoiceReadingTest
{
protected:
    // Shared with the inbox, so a test can change the answer or make the reader hold after the
    // inbox has been built.
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    // Held by pointer so that a test can destroy the inbox while a reading is still running.
    std::unique_ptr<InsuranceInboxViewModel> inbox;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        // The clock is fixed at at(7), which lets the time of attachment be compared exactly.
        inbox = std::make_unique<InsuranceInboxViewModel>(invoices, patients, reader, store, [] { return at(7); });
    }

    QStringList storedFiles() const
    {
        // Lists what is really on disk, so a file left behind without an invoice shows up even
        // though no row mentions it.
        return QDir(store->insuranceInvoicesDirectory()).entryList(QDir::Files);
    }

    void waitFor(const std::function<bool()> &done, CallSite where = CallSite::here())
    {
        waitUntil(done, [this] { return "items: " + std::to_string(inbox->items().size()); }, where);
    }
};

TEST_F(InsuranceInboxViewModelTest, ImportStoresASealedPendingInvoiceWithItsPayloadAndSelectsIt)
{
    const QByteArray pdfBytes = invoicePdfBytes();
    // The capital extension checks two things: the type is still recognised, and the stored path
    // keeps the ending as it was written.
    const QString pdf = writePlainFile(QStringLiteral("Factura Pérez.PDF"), pdfBytes);
    const QString bare = writePlainFile(QStringLiteral("scan"), invoicePhotoBytes());

    settled(inbox->importInvoice(pdf));
    const std::optional<QUuid> first = inbox->selectedItemID();
    ASSERT_TRUE(first.has_value());
    const InsuranceInvoice invoice = stored(*first);
    EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::pending);
    EXPECT_EQ(invoice.filename, QStringLiteral("Factura Pérez.PDF"));
    EXPECT_EQ(invoice.contentType, QStringLiteral("com.adobe.pdf"));
    EXPECT_TRUE(invoice.storagePath.endsWith(QStringLiteral(".PDF")));
    // The recorded size is that of the file in the store, not of pdfBytes, since the stored file
    // has to be decrypted to give the original bytes back.
    EXPECT_EQ(invoice.fileSize, QFileInfo(store->insuranceInvoiceURL(invoice.storagePath)).size());
    EXPECT_EQ(invoice.attachedAt, at(7));
    EXPECT_FALSE(invoice.linkedPatientId.has_value());
    EXPECT_TRUE(invoices->hasFilePayload(invoice.id));
    EXPECT_EQ(store->decryptedInsuranceInvoiceData(invoice.storagePath), pdfBytes);

    settled(inbox->importInvoice(bare, patient.id, visit.id, patient.name));
    const InsuranceInvoice linked = stored(*inbox->selectedItemID());
    // No name extension: the bytes say what it is.
    EXPECT_EQ(linked.contentType, QStringLiteral("public.png"));
    EXPECT_FALSE(linked.storagePath.contains(QLatin1Char('.')));
    EXPECT_EQ(linked.linkedPatientId, patient.id);
    EXPECT_EQ(linked.linkedVisitId, visit.id);
    EXPECT_EQ(linked.patientName, patient.name);
    EXPECT_TRUE(inbox->errorMessage().isEmpty());
}

// An empty or broken file would be queued, sent to the reading account and shown in review as if
// it were still on its way: it is refused at once, named, and nothing is stored.
TEST_F(InsuranceInboxViewModelTest, AnEmptyOrUndecodableFileIsRefusedWithItsReason)
{
    QByteArray truncatedPdf = invoicePdfBytes();
    truncatedPdf.truncate(40);
    // junk.jpg and cut.pdf begin with the opening bytes of their formats, so a look at the start
    // of the file would accept them; only decoding shows that they are broken. The last one has no
    // extension to go by either.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty.pdf", {}, "is empty"},
        {"empty.jpg", {}, "is empty"},
        {"junk.jpg", "\xff\xd8\xff\xe0 not really a photo", "could not be opened"},
        {"cut.pdf", truncatedPdf, "could not be opened"},
        {"notes", "plain words", "could not be opened"},
    };
    // One inbox takes all the files in turn, so the message must contain the current name: a
    // reason alone could be left over from the file before.
    for (const auto &refused : cases) {
        const QString name = QString::fromUtf8(refused.name);
        settled(inbox->importInvoice(writePlainFile(name, refused.bytes)));
        EXPECT_TRUE(inbox->errorMessage().contains(name) && inbox->errorMessage().contains(QLatin1String(refused.reason)))
            << inbox->errorMessage().toStdString();
    }
    EXPECT_TRUE(invoices->fetchAll().isEmpty());
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_FALSE(inbox->selectedItemID().has_value());

    settled(inbox->importInvoice(writePlainFile(QStringLiteral("photo.jpg"), invoicePhotoBytes("JPEG"))));
    EXPECT_EQ(invoices->fetchAll().size(), 1) << "a photo that decodes is taken";
}

// A file too large to travel with its row to the doctor's other computers is refused when it is
// added, with the largest size, rather than stored and then failing at every sync.
TEST_F(InsuranceInboxViewModelTest, AFileTooLargeToTravelWithItsRowIsRefusedBeforeItIsStored)
{
    const QString path = writePlainFile(QStringLiteral("scan.pdf"), invoicePdfBytes());
    QFile sparse(path);
    // One byte over the limit is enough to be refused.
    ASSERT_TRUE(sparse.resize(RecordFileLimit::largestFileBytes + 1)); // sparse: no disk taken
    settled(inbox->importInvoice(path));
    EXPECT_TRUE(inbox->errorMessage().contains(QLatin1String("too large")) && inbox->errorMessage().contains(QLatin1String("998 MB")))
        << inbox->errorMessage().toStdString();
    EXPECT_TRUE(invoices->fetchAll().isEmpty());
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(InsuranceInboxViewModelTest, AFailedSaveLeavesNoOrphanFileAndShowsTheError)
{
    auto failing = std::make_shared<NiceMock<MockInsuranceInvoiceRepository>>();
    // Fails just the saves whose second argument is true, the form an import uses. The file must
    // then be gone from the store, because no row would ever point to it.
    ON_CALL(*failing, save(_, true)).WillByDefault(Throw(std::runtime_error("database is locked")));
    InsuranceInboxViewModel model(failing, patients, reader, store);

    settled(model.importInvoice(writePlainFile(QStringLiteral("a.pdf"), invoicePdfBytes())));

    EXPECT_FALSE(model.errorMessage().isEmpty());
    EXPECT_FALSE(model.selectedItemID().has_value());
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(InsuranceInboxViewModelTest, AFailedPayloadFillIsRetriedThenShown)
{
    auto flaky = std::make_shared<NiceMock<MockInsuranceInvoiceRepository>>();
    // Two single actions also set the expected count to exactly two calls: the first try and one
    // retry. A third call, or no retry, fails the test.
    EXPECT_CALL(*flaky, storeFilePayload(_, _))
        .WillOnce(Throw(std::runtime_error("database is locked")))
        .WillOnce(Throw(std::runtime_error("database is locked")));
    InsuranceInboxViewModel model(flaky, patients, reader, store);

    settled(model.importInvoice(writePlainFile(QStringLiteral("a.pdf"), invoicePdfBytes())));

    EXPECT_FALSE(model.errorMessage().isEmpty());
    EXPECT_TRUE(model.selectedItemID().has_value()); // saved all the same
}

TEST_F(InsuranceInboxViewModelTest, TheListShowsInsurerOrNameNewestFirstAndKeepsAUsableSelection)
{
    InsuranceInvoice named = storePendingInvoice();
    named.patientName = QStringLiteral("Ana");
    named.attachedAt = at(5);
    invoices->savePreservingFilePayload(named);
    InsuranceInvoice blank = storePendingInvoice();
    // Removes the file but keeps the row, which is why this item must later come without an image
    // address.
    store->deleteInsuranceInvoiceFile(blank.storagePath);
    InsuranceInvoice full = storePendingInvoice();
    full.insurer = QStringLiteral("Humano");
    full.patientName = QStringLiteral("Ana");
    full.attachedAt = at(9);
    invoices->savePreservingFilePayload(full);

    // The list arrives asynchronously, so items are not read until all three rows are there.
    inbox->observeInvoices();
    waitFor([&] { return inbox->items().size() == 3; });

    const QList<InsuranceInvoiceListItem> &items = inbox->items();
    EXPECT_EQ(items[0].id, full.id);
    EXPECT_EQ(items[0].primaryText, QStringLiteral("Humano"));
    EXPECT_EQ(items[0].secondaryText, QStringLiteral("Ana"));
    EXPECT_EQ(items[1].primaryText, QStringLiteral("Ana"));
    // Without an insurer the patient's name moves up to the first text and is still shown in the
    // second. With neither, fixed texts take both places.
    EXPECT_EQ(items[1].secondaryText, QStringLiteral("Ana"));
    EXPECT_EQ(items[2].primaryText, QStringLiteral("Insurance invoice"));
    EXPECT_EQ(items[2].secondaryText, QStringLiteral("Unlinked"));
    EXPECT_TRUE(items[0].imageURL.has_value());
    EXPECT_FALSE(items[2].imageURL.has_value());
    // Nothing has been selected by hand: the inbox picks the first item itself.
    EXPECT_EQ(inbox->selectedItemID(), full.id);

    // Deletes the selected invoice straight in the repository. The observation has to notice it,
    // and the selection must move to the new first item instead of pointing at a row that is gone.
    invoices->deleteInvoice(full.id);
    waitFor([&] { return inbox->items().size() == 2; });
    EXPECT_EQ(inbox->selectedItemID(), named.id);
}

TEST_F(InsuranceInboxViewModelTest, LinkingAnotherPatientDropsTheVisitAndClaimsAreLeftAlone)
{
    const Patient other = makePatient(QStringLiteral("Luis Gómez"), at(1));
    patients->save(other, false);
    InsuranceInvoice invoice = storePendingInvoice();
    invoice.linkedPatientId = patient.id;
    invoice.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(invoice);

    // Linking the same patient again keeps the visit. The next link changes the patient, and the
    // visit must go because it belongs to the first one.
    settled(inbox->linkInvoice(invoice.id, patient));
    EXPECT_EQ(stored(invoice.id).linkedVisitId, visit.id);
    settled(inbox->linkInvoice(invoice.id, other));
    EXPECT_FALSE(stored(invoice.id).linkedVisitId.has_value());
    EXPECT_EQ(stored(invoice.id).patientName, other.name);

    InsuranceInvoice submitted = makeInvoice(patient.id, visit.id, at(3));
    // A claim already sent keeps its patient: the link request is passed over without an error
    // message.
    submitted.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->save(submitted, false);
    settled(inbox->linkInvoice(submitted.id, other));
    EXPECT_EQ(stored(submitted.id).linkedPatientId, patient.id);
    EXPECT_TRUE(inbox->errorMessage().isEmpty());
}

TEST_F(InsuranceInboxViewModelTest, SearchAndSuggestionsSkipBlankTextsAndUnlikeNames)
{
    patients->save(makePatient(QStringLiteral("Bo Xu"), at(1)), false);

    // Spaces and line breaks count as no search text, which gives an empty list and not every
    // patient.
    EXPECT_TRUE(settled(inbox->searchPatients(QStringLiteral(" \n "))).isEmpty());
    EXPECT_EQ(settled(inbox->searchPatients(QStringLiteral(" Altagracia "))).size(), 1);
    EXPECT_TRUE(settled(inbox->suggestedPatients(QStringLiteral("Maria Perez"), 0)).isEmpty());
    // The limit of 5 leaves room for both stored patients, so Bo Xu is left out for the unlike
    // name and not for lack of space.
    const QList<Patient> suggested = settled(inbox->suggestedPatients(QStringLiteral("Maria Perez"), 5));
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(suggested[0].id, patient.id);
}

TEST_F(InsuranceInboxViewModelTest, ClosingTheInboxStopsItsReadingAndTheInvoiceWaits)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    reader->holdUntilCancelled = true;
    // The future is not settled here, because the reader holds until it is cancelled and the wait
    // would not end.
    inbox->runExtraction(invoice.id);
    // Makes sure the reading is under way before the inbox goes; otherwise the reset could come
    // before there is anything to cancel.
    waitFor([&] { return reader->holding.load(); });

    // Destroying the inbox cancels the reading, and the invoice must return to pending so that it
    // can be read later.
    inbox.reset();
    EXPECT_TRUE(reachesStatus(invoice.id, InsuranceInvoiceStatus::pending));
}

TEST_F(InsuranceInboxViewModelTest, ACompletedReadingClearsAnEarlierMessage)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    reader->answer = InsuranceExtractionError::Case::invalidVendorResponse;
    settled(inbox->runExtraction(invoice.id));
    EXPECT_FALSE(inbox->errorMessage().isEmpty());

    // An empty result is still a completed reading, so it is enough to clear the message left by
    // the failed one.
    reader->answer = InsuranceExtractionResult{};
    settled(inbox->runExtraction(invoice.id));
    EXPECT_TRUE(inbox->errorMessage().isEmpty());
}

} // namespace
} // namespace mivra::test
