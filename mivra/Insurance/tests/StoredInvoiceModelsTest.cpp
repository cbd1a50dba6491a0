/*
 * Checks the models behind the invoice detail and the queued photo preview directly, with no QML
 * involved. Each test stores an invoice through the fixture, gives the model its id and waits for
 * the load to settle before reading the fields. Between those two steps the models keep showing
 * the earlier invoice, and the tests look at that moment as well. They also cover an id that
 * matches no invoice and a record whose stored file is gone.
 */
#include "Insurance/QueuedInvoicePreviewModel.h"
#include "Insurance/ReportInvoiceDetailModel.h"

#include "Domain/Uuid.h"
#include "InvoiceReadingFixture.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class StoredInvoiceModelsTest : public InvoiceReadingTest
{
protected:
    // A fixed locale, so that expected texts such as "Sep 2, 2026" do not depend on the machine's
    // settings.
    const QLocale english{QLocale::English, QLocale::UnitedStates};

    // Read into the fixture's visit, sent and paid.
    InsuranceInvoice storePaidClaim()
    {
        // Starts from a pending invoice already in the store and fills in every field the detail
        // shows, so no row falls back to a dash. The second save writes the changes before the
        // model reads them.
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.status = InsuranceInvoiceStatus::processed;
        invoice.insurer = QStringLiteral("Humano");
        invoice.patientName = patient.name;
        invoice.memberId = QStringLiteral("00112345678");
        invoice.serviceDate = at(2);
        invoice.amountClaimed = 1500.0;
        invoice.visitType = VisitType::consultation;
        invoice.linkedPatientId = patient.id;
        invoice.linkedVisitId = visit.id;
        invoice.submissionStatus = InsuranceClaimSubmissionStatus::paid;
        invoices->savePreservingFilePayload(invoice);
        return invoice;
    }

    // Only the value of each row, in display order, so one comparison covers both the content and
    // the order of the rows.
    static QStringList values(const ReportInvoiceDetailModel &model)
    {
        QStringList shown;
        for (const QVariant &row : model.rows())
            shown.append(row.toMap().value(QStringLiteral("value")).toString());
        return shown;
    }
};

TEST_F(StoredInvoiceModelsTest, DetailShowsTheFieldsStatesAndTheUnlinkedNote)
{
    ReportInvoiceDetailModel detail(invoices, store, english);
    EXPECT_FALSE(detail.loaded());
    EXPECT_FALSE(detail.hasInvoice());

    const InsuranceInvoice paid = storePaidClaim();
    detail.setInvoiceID(Uuid::toDatabaseText(paid.id));
    EXPECT_FALSE(detail.loaded()) << "only the progress indicator while the first read runs";
    // The read runs in the background; before it settles the model still reports nothing loaded.
    settled(detail.load());
    ASSERT_TRUE(detail.hasInvoice());
    EXPECT_EQ(detail.nameLine(), patient.name);
    // The order is insurer, member number, service date, amount, visit type, reading state and
    // submission state. The pending invoice below gives the same seven rows, with dashes for the
    // first five.
    EXPECT_EQ(values(detail), (QStringList{"Humano", "00112345678", "Sep 2, 2026", "RD$ 1,500.00", "Consultation",
                                           "Ready", "Paid"}));
    EXPECT_FALSE(detail.showsUnlinkedNote());
    EXPECT_FALSE(detail.imageURL().isEmpty());

    // A pending photo: nothing read yet, no visit.
    const InsuranceInvoice pending = storePendingInvoice();
    detail.setInvoiceID(Uuid::toDatabaseText(pending.id));
    // A new id clears loaded at once but leaves hasInvoice true, so the two have to be read
    // together to tell a first load from a change of invoice.
    EXPECT_FALSE(detail.loaded());
    EXPECT_TRUE(detail.hasInvoice()) << "the invoice shown before stays until the new read ends";
    settled(detail.load());
    EXPECT_EQ(detail.nameLine(), QStringLiteral("Unknown patient"));
    EXPECT_EQ(values(detail), (QStringList{"—", "—", "—", "—", "—", "Pending", "Not yet sent"}));
    // Row 3, counting from zero, is the amount. Its present flag tells a missing value from a real
    // one without comparing against the dash.
    EXPECT_FALSE(detail.rows().at(3).toMap().value("present").toBool());
    EXPECT_TRUE(detail.showsUnlinkedNote());

    // A fresh random id matches no stored invoice. The load still completes, and loaded without an
    // invoice is what marks it as unavailable.
    detail.setInvoiceID(Uuid::toDatabaseText(QUuid::createUuid()));
    settled(detail.load());
    EXPECT_TRUE(detail.loaded());
    EXPECT_FALSE(detail.hasInvoice()) << "unavailable";
}

TEST_F(StoredInvoiceModelsTest, ExtractionStateTitles)
{
    // One check for each status used here; processed reads as "Ready", the same word the detail's
    // state row shows.
    EXPECT_EQ(invoiceExtractionStateTitle(InsuranceInvoiceStatus::pending), "Pending");
    EXPECT_EQ(invoiceExtractionStateTitle(InsuranceInvoiceStatus::processing), "Processing");
    EXPECT_EQ(invoiceExtractionStateTitle(InsuranceInvoiceStatus::processed), "Ready");
    EXPECT_EQ(invoiceExtractionStateTitle(InsuranceInvoiceStatus::needsReview), "Needs review");
    EXPECT_EQ(invoiceExtractionStateTitle(InsuranceInvoiceStatus::failed), "Failed");
}

TEST_F(StoredInvoiceModelsTest, PreviewNamesThePhotoRotatesAndSurvivesAMissingFile)
{
    QueuedInvoicePreviewModel preview(invoices, store, english);
    const InsuranceInvoice queued = storePendingInvoice();
    preview.setInvoiceID(Uuid::toDatabaseText(queued.id));
    settled(preview.load());
    ASSERT_TRUE(preview.hasInvoice());
    // With no patient name the preview says "Claim photo", where the detail says "Unknown
    // patient".
    EXPECT_EQ(preview.nameLine(), QStringLiteral("Claim photo"));
    EXPECT_EQ(preview.filename(), queued.filename);
    EXPECT_FALSE(preview.addedText().isEmpty());
    EXPECT_TRUE(preview.addedText().contains(QStringLiteral("2026")));
    EXPECT_FALSE(preview.imageURL().isEmpty());

    QSignalSpy turns(&preview, &QueuedInvoicePreviewModel::rotationQuarterTurnsChanged);
    // Turns count in quarters and wrap from 3 to 0. The wrap is announced too, so four turns give
    // four signals.
    for (int expected : {1, 2, 3, 0}) {
        preview.rotateClockwise();
        EXPECT_EQ(preview.rotationQuarterTurns(), expected);
    }
    EXPECT_EQ(turns.count(), 4);

    // Turned, then another invoice whose stored file is gone (not yet synced to this device).
    preview.rotateClockwise();
    InsuranceInvoice named = storePendingInvoice();
    named.patientName = QStringLiteral("Ana Pérez");
    invoices->savePreservingFilePayload(named);
    // The path is looked up while the file still exists, then the file is deleted. The database
    // record stays, so the name can load while the picture cannot.
    ASSERT_TRUE(QFile::remove(*store->existingInsuranceInvoiceURL(named.storagePath)));
    preview.setInvoiceID(Uuid::toDatabaseText(named.id));
    // The rotation resets as soon as the id is set, but the name changes only once the load has
    // settled.
    EXPECT_EQ(preview.rotationQuarterTurns(), 0) << "a new invoice starts unturned";
    EXPECT_EQ(preview.nameLine(), QStringLiteral("Claim photo")) << "the earlier invoice stays meanwhile";
    settled(preview.load());
    EXPECT_EQ(preview.nameLine(), QStringLiteral("Ana Pérez"));
    EXPECT_TRUE(preview.imageURL().isEmpty()) << "the viewer shows its not-on-this-device placeholder";
}

} // namespace
} // namespace mivra::test
