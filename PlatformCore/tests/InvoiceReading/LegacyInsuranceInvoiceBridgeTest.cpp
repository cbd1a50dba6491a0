/*
 * Runs the bridge that turns visit attachments of the invoice kind into stored insurance invoices,
 * against a real SQLite database and a sealed file store in a temporary folder. Each test arranges
 * old attachments, calls run() and compares its counts with the rows and files left behind. The
 * bridge may run again at any time: a later run recognises an invoice that was already made and
 * only restores what that invoice has lost. Mocks stand in for the repositories where a save or
 * the scan has to fail.
 */
#include "InvoiceReading/LegacyInsuranceInvoiceBridge.h"
#include "Files/RepositoryMocks.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "InvoiceReadingFixture.h"

#include <QDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::Throw;
using Result = LegacyInsuranceInvoiceBridge::Result;

class LegacyInsuranceInvoiceBridgeTest : public InvoiceReadingTest
{
protected:
    std::shared_ptr<AttachmentRepositorySQLite> attachments;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        attachments = std::make_shared<AttachmentRepositorySQLite>(pool);
    }

    // An invoice kept the old way: an attachment of the invoice kind with its sealed file.
    VisitAttachment legacyInvoice(bool withFile = true)
    {
        const FileStorageManager::StoredFile file =
            store->storeAttachment(writePlainFile(QStringLiteral("factura.jpg"), "jpeg bytes"), visit.id);
        VisitAttachment attachment = makeAttachment(visit, file.relativePath, file.size, at(4));
        attachment.filename = QStringLiteral("factura.jpg");
        attachment.kind = VisitAttachmentKind::insuranceInvoice;
        attachments->save(attachment);
        // The file is stored first and then removed, so the attachment row keeps a real path and
        // size but points at nothing.
        if (!withFile)
            store->deleteAttachmentFile(file.relativePath);
        return attachment;
    }

    // The fixed clock tells the two dates of a bridged invoice apart: updatedAt comes from here,
    // at(9), while attachedAt is taken over from the attachment, at(4).
    Result run() { return LegacyInsuranceInvoiceBridge::run(*store, *attachments, *invoices, [] { return at(9); }); }

    QStringList invoiceFiles() const { return QDir(store->insuranceInvoicesDirectory()).entryList(QDir::Files); }
};

TEST_F(LegacyInsuranceInvoiceBridgeTest, AnOldInvoiceBecomesAPendingLinkedInvoiceOnceAndIsThenLeftAlone)
{
    EXPECT_EQ(run(), Result{});
    const VisitAttachment attachment = legacyInvoice();

    // The third count is the invoice made by this run. In the second run below that 1 moves to the
    // second place, because the invoice is already there.
    EXPECT_EQ(run(), (Result{1, 0, 1, 0, 0, 0, false}));

    // The invoice takes over the attachment's id, which is how a later run finds it again.
    const InsuranceInvoice invoice = stored(attachment.id);
    EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::pending);
    EXPECT_EQ(invoice.linkedPatientId, patient.id);
    EXPECT_EQ(invoice.linkedVisitId, visit.id);
    EXPECT_EQ(invoice.patientName, patient.name);
    EXPECT_EQ(invoice.attachedAt, at(4));
    EXPECT_EQ(invoice.updatedAt, at(9));
    EXPECT_TRUE(invoice.storagePath.startsWith(attachment.id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    EXPECT_EQ(store->decryptedInsuranceInvoiceData(invoice.storagePath), QByteArray("jpeg bytes"));
    EXPECT_TRUE(invoices->hasFilePayload(invoice.id));

    const Result again = run();
    EXPECT_EQ(again, (Result{1, 1, 0, 0, 0, 0, false}));
    EXPECT_TRUE(again.isComplete());
}

TEST_F(LegacyInsuranceInvoiceBridgeTest, MissingFilesWaitAndLostFilesOrPayloadsAreRepaired)
{
    const VisitAttachment waiting = legacyInvoice(false);
    const Result first = run();
    EXPECT_EQ(first.waitingForFile, 1);
    EXPECT_FALSE(first.isComplete());
    EXPECT_FALSE(invoices->fetch(waiting.id).has_value());

    // The waiting attachment stays in the database, so the runs below meet it too; they compare
    // only the repaired count.
    const VisitAttachment attachment = legacyInvoice();
    run();
    const InsuranceInvoice bridged = stored(attachment.id);
    store->deleteInsuranceInvoiceFile(bridged.storagePath);
    EXPECT_EQ(run().repaired, 1);
    // The invoice is read again because the check must follow the path stored after the repair,
    // not the one from before.
    EXPECT_TRUE(QFileInfo::exists(store->insuranceInvoiceURL(stored(attachment.id).storagePath)));

    exec("UPDATE insurance_invoices SET icloudFilePayload = NULL");
    EXPECT_EQ(run().repaired, 1);
    EXPECT_TRUE(invoices->hasFilePayload(attachment.id));
}

TEST_F(LegacyInsuranceInvoiceBridgeTest, AFailedSaveLeavesNoCopyAndAFailedScanIsReported)
{
    legacyInvoice();
    NiceMock<MockInsuranceInvoiceRepository> failing;
    // Finding no invoice makes the attachment look new, so the run goes on to the save, which
    // throws.
    ON_CALL(failing, fetch(_)).WillByDefault(Return(std::nullopt));
    ON_CALL(failing, save(_, false)).WillByDefault(Throw(std::runtime_error("database is locked")));

    const Result result = LegacyInsuranceInvoiceBridge::run(*store, *attachments, failing);

    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.bridged, 0);
    EXPECT_TRUE(invoiceFiles().isEmpty());

    NiceMock<MockAttachmentRepository> unreadable;
    // An error while reading the attachments must come back as a flag in the result, not as an
    // exception.
    ON_CALL(unreadable, fetchWithContext(_)).WillByDefault(Throw(std::runtime_error("disk I/O error")));
    EXPECT_TRUE(LegacyInsuranceInvoiceBridge::run(*store, unreadable, *invoices).scanFailed);
}

} // namespace
} // namespace mivra::test
