/*
 * Checks the pass that encrypts attachment and invoice files still lying plain on disk. The files
 * are real, in a temporary folder, while mocked repositories supply the rows that name them. run
 * makes one pass and reports what it saw and sealed; runIfNeeded adds a done flag and a count of
 * failures per file, both kept in settings. Several tests call runIfNeeded repeatedly with the
 * same settings, as successive starts of the application would.
 */
#include "Files/AttachmentEncryptionMigration.h"

#include "Crypto/AttachmentCrypto.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "RepositoryMocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// A usable key has 32 bytes; the tests that need an unusable one pass 5 bytes instead.
const QByteArray migrationKey(32, '\x33');

class AttachmentEncryptionMigrationTest : public ::testing::Test
{
protected:
    // The store is built here and not as a plain member, so that a failed temporary folder stops
    // the test first.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store.emplace(m_dir.filePath(QStringLiteral("data")), migrationKey, m_dir.filePath(QStringLiteral("run")));
    }

    // nullopt gives a row without a file, whereas an empty byte array gives a file of zero bytes.
    // The migration treats these as different cases, so keep them apart.
    VisitAttachment attachmentWithFile(const QString &storagePath, const std::optional<QByteArray> &bytes)
    {
        VisitAttachment a;
        a.id = QUuid::createUuid();
        a.storagePath = storagePath;
        if (bytes)
            write(m_store->attachmentsDirectory() + QLatin1Char('/') + storagePath, *bytes);
        return a;
    }

    InsuranceInvoice invoiceWithFile(const QString &name, const QByteArray &bytes)
    {
        InsuranceInvoice invoice;
        invoice.id = QUuid::createUuid();
        invoice.storagePath = name;
        write(m_store->insuranceInvoicesDirectory() + QLatin1Char('/') + name, bytes);
        return invoice;
    }

    // Creates missing parent folders such as V. It returns void because ASSERT needs that, so a
    // failure here ends only this helper and not the test calling it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, just like one that is empty.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString attachmentPath(const VisitAttachment &a) const { return m_store->attachmentsDirectory() + '/' + a.storagePath; }

    // Declared before the store, so the folder is deleted only after the store is gone.
    QTemporaryDir m_dir;
    std::optional<FileStorageManager> m_store;
    // NiceMock keeps unexpected calls quiet, and fetchAll returns an empty list until a test says
    // otherwise.
    NiceMock<MockAttachmentRepository> m_attachments;
    NiceMock<MockInsuranceInvoiceRepository> m_invoices;
};

TEST_F(AttachmentEncryptionMigrationTest, SealsPlainFilesOnceAndRefreshesAttachmentPayloads)
{
    const VisitAttachment plain = attachmentWithFile(QStringLiteral("V/plain.jpg"), QByteArray("abc"));
    const VisitAttachment empty = attachmentWithFile(QStringLiteral("V/empty.txt"), QByteArray());
    const VisitAttachment sealed = attachmentWithFile(QStringLiteral("V/sealed.pdf"), AttachmentCrypto::encrypt("x", migrationKey));
    const VisitAttachment missing = attachmentWithFile(QStringLiteral("V/missing.pdf"), std::nullopt);
    // Its path leads out of the attachments folder, and no file exists there.
    const VisitAttachment hostile = attachmentWithFile(QStringLiteral("../outside.txt"), std::nullopt);
    const InsuranceInvoice invoice = invoiceWithFile(QStringLiteral("I.pdf"), "%PDF plain invoice");
    // Kept to compare byte for byte, because a file sealed twice would differ even if it could
    // still be opened.
    const QByteArray sealedBefore = read(attachmentPath(sealed));

    ON_CALL(m_attachments, fetchAll())
        .WillByDefault(Return(QList<VisitAttachment>{plain, empty, sealed, missing, hostile}));
    ON_CALL(m_invoices, fetchAll()).WillByDefault(Return(QList<InsuranceInvoice>{invoice}));
    // The limit of one spans both passes below: the second must not refresh the payload again, and
    // the other four rows never get one.
    EXPECT_CALL(m_attachments, storeFilePayload(plain.id, m_store->attachmentsDirectory())).Times(1);
    EXPECT_CALL(m_invoices, storeFilePayload(_, _)).Times(0);

    const auto first = AttachmentEncryptionMigration::run(*m_store, m_attachments, m_invoices);
    // The 2 counts plain.jpg and I.pdf. The empty, already sealed, missing and outside rows add
    // nothing and do not keep the pass from being complete.
    EXPECT_EQ(first, (AttachmentEncryptionMigration::Result{true, 2, true, true, {}}));
    // Three bytes of content plus the fixed cost of sealing.
    EXPECT_EQ(read(attachmentPath(plain)).size(), 3 + AttachmentCrypto::overhead);
    EXPECT_EQ(m_store->decryptedAttachmentData(plain.storagePath), QByteArray("abc"));
    EXPECT_EQ(m_store->decryptedInsuranceInvoiceData(invoice.storagePath), QByteArray("%PDF plain invoice"));
    // An empty file stays at zero bytes and is not given an encrypted form.
    EXPECT_TRUE(read(attachmentPath(empty)).isEmpty());
    EXPECT_EQ(read(attachmentPath(sealed)), sealedBefore);
    EXPECT_FALSE(QFileInfo::exists(m_store->attachmentsDirectory() + QStringLiteral("/../outside.txt")));

    // run takes no settings, so nothing but the files themselves can tell it that the work is
    // done.
    const auto second = AttachmentEncryptionMigration::run(*m_store, m_attachments, m_invoices);
    EXPECT_EQ(second, (AttachmentEncryptionMigration::Result{true, 0, true, true, {}}));
    EXPECT_EQ(m_store->decryptedAttachmentData(plain.storagePath), QByteArray("abc")) << "never sealed twice";
}

TEST_F(AttachmentEncryptionMigrationTest, FailedPayloadRefreshKeepsTheFileSealedAndCounted)
{
    const VisitAttachment plain = attachmentWithFile(QStringLiteral("V/a.jpg"), QByteArray("plain"));
    ON_CALL(m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{plain}));
    // The exception must not leave run, or the test would fail at the call below.
    EXPECT_CALL(m_attachments, storeFilePayload(_, _)).WillOnce([](const QUuid &, const QString &) {
        throw std::runtime_error("locked");
    });
    const auto result = AttachmentEncryptionMigration::run(*m_store, m_attachments, m_invoices);
    // The file still counts, and it stays sealed: a failed refresh of the stored copy does not
    // undo the encryption.
    EXPECT_EQ(result.filesEncrypted, 1);
    EXPECT_TRUE(AttachmentCrypto::isEncrypted(read(attachmentPath(plain))));
}

TEST_F(AttachmentEncryptionMigrationTest, DoneFlagIsSetOnlyWhenNothingWasLeftPlain)
{
    // A file inside the temporary folder keeps the flag away from the real settings and from the
    // other tests.
    QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString key = QLatin1String(AttachmentEncryptionMigration::defaultsKey);

    // No rows at all: nothing seen, the flag stays unset.
    auto result = AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings);
    ASSERT_TRUE(result.has_value());
    // The pass did run, as the result is present, but having seen no rows it does not count as
    // finished.
    EXPECT_FALSE(result->sawData);
    EXPECT_FALSE(settings.contains(key));

    // A listing that fails leaves the flag unset even though the other listing saw rows.
    const InsuranceInvoice invoice = invoiceWithFile(QStringLiteral("I.pdf"), "plain");
    ON_CALL(m_invoices, fetchAll()).WillByDefault(Return(QList<InsuranceInvoice>{invoice}));
    QList<VisitAttachment> listed;
    // Takes over from the default: the first listing throws, later ones return listed as it stands
    // at that moment, so the test can change the rows between passes.
    EXPECT_CALL(m_attachments, fetchAll())
        .WillOnce([]() -> QList<VisitAttachment> { throw std::runtime_error("busy"); })
        .WillRepeatedly([&] { return listed; });
    result = AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings);
    // The invoice row was seen although listing the attachments failed, so seeing data is not
    // enough to be complete.
    EXPECT_TRUE(result->sawData);
    EXPECT_FALSE(result->complete);
    EXPECT_FALSE(settings.contains(key));

    // A plain file that cannot be sealed (here: no usable key) leaves the flag unset too.
    const VisitAttachment stuck = attachmentWithFile(QStringLiteral("V/stuck.jpg"), QByteArray("plain"));
    listed = {stuck};
    // Works on the same base folder as m_store, so it meets the same files and differs only in its
    // key.
    const FileStorageManager keyless(m_store->baseURL(), QByteArray(5, 'k'), m_dir.filePath(QStringLiteral("run")));
    result = AttachmentEncryptionMigration::runIfNeeded(keyless, m_attachments, m_invoices, settings);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->complete);
    // A failed attempt must leave the original content as it was.
    EXPECT_EQ(read(attachmentPath(stuck)), QByteArray("plain"));
    EXPECT_FALSE(settings.contains(key));

    // Everything sealed: the flag is set and the next start does not run again.
    result = AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(AttachmentEncryptionMigration::isDone(*result));
    EXPECT_TRUE(settings.value(key).toBool());
    // No result means the pass was skipped, unlike a pass that ran and found nothing.
    EXPECT_FALSE(AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings).has_value());
}

TEST_F(AttachmentEncryptionMigrationTest, FileThatCanNeverBeSealedStopsHoldingTheBackfillAfterBoundedAttempts)
{
    QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString doneKey = QLatin1String(AttachmentEncryptionMigration::defaultsKey);
    const QString failuresKey = QLatin1String(AttachmentEncryptionMigration::failuresKey);

    // A folder where the attachment's file should be: it exists, so it is never "missing".
    const VisitAttachment folder = attachmentWithFile(QStringLiteral("V/folder.jpg"), std::nullopt);
    // Creates a directory at the path where the file belongs, which no attempt can seal.
    ASSERT_TRUE(QDir().mkpath(attachmentPath(folder)));
    // Has a row but no file yet; the file is written at the second attempt.
    const VisitAttachment later = attachmentWithFile(QStringLiteral("V/later.jpg"), std::nullopt);
    QList<VisitAttachment> listed{folder};
    // Captures the list by reference, so a row appended in the loop shows up in the next pass.
    ON_CALL(m_attachments, fetchAll()).WillByDefault([&] { return listed; });

    // Stops one short of the limit, and the pass after the loop is the one that reaches it. With a
    // limit of 3, attempts 1 and 2 run here. The limit must be at least 3, or the later file would
    // never be written and the check after the loop would fail.
    for (int attempt = 1; attempt < AttachmentEncryptionMigration::maxAttemptsPerFile; ++attempt) {
        if (attempt == 2) {
            // A plain file added between starts is still sealed while the folder holds out.
            write(attachmentPath(later), "plain");
            listed.append(later);
        }
        const auto result = AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings);
        ASSERT_TRUE(result.has_value()) << "attempt " << attempt;
        // The file is named by its kind and id. The same text is the key of its failure count in
        // settings, as the lookup below shows.
        EXPECT_EQ(result->unsealable, QStringList{QStringLiteral("attachment:") + Uuid::toDatabaseText(folder.id)});
        EXPECT_FALSE(settings.contains(doneKey)) << "attempt " << attempt;
        // The count rises by one with each start and is kept in settings, since no object carries
        // it from one pass to the next.
        EXPECT_EQ(settings.value(failuresKey).toMap().value(result->unsealable.first()).toInt(), attempt);
    }
    EXPECT_TRUE(AttachmentCrypto::isEncrypted(read(attachmentPath(later))));

    const auto last = AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings);
    ASSERT_TRUE(last.has_value());
    // The pass itself is still incomplete. The flag is set because the only file left has used up
    // its attempts.
    EXPECT_FALSE(last->complete);
    EXPECT_TRUE(settings.value(doneKey).toBool()) << "done without the file that can never be sealed";
    // The counts are dropped along with setting the flag, as no further pass will need them.
    EXPECT_FALSE(settings.contains(failuresKey));
    EXPECT_FALSE(AttachmentEncryptionMigration::runIfNeeded(*m_store, m_attachments, m_invoices, settings).has_value());
}

// When the key is at fault, every file would fail. Counting that against the files would use up
// their attempts and end the migration with them still plain.
TEST_F(AttachmentEncryptionMigrationTest, UnusableKeyCountsAgainstNoFile)
{
    QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const VisitAttachment plain = attachmentWithFile(QStringLiteral("V/plain.jpg"), QByteArray("plain"));
    ON_CALL(m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{plain}));
    const FileStorageManager keyless(m_store->baseURL(), QByteArray(5, 'k'), m_dir.filePath(QStringLiteral("run")));

    // Runs from 0 up to and including the limit, one pass more than would be enough to give up on
    // a file.
    for (int attempt = 0; attempt <= AttachmentEncryptionMigration::maxAttemptsPerFile; ++attempt) {
        const auto result = AttachmentEncryptionMigration::runIfNeeded(keyless, m_attachments, m_invoices, settings);
        ASSERT_TRUE(result.has_value());
        // The pass could not judge the files with this key, so it lists none as unsealable.
        EXPECT_FALSE(result->judgedEveryFile);
        EXPECT_TRUE(result->unsealable.isEmpty());
    }
    // With the flag unset, a later start with a usable key still gets to seal the file.
    EXPECT_FALSE(settings.contains(QLatin1String(AttachmentEncryptionMigration::defaultsKey)));
    EXPECT_EQ(read(attachmentPath(plain)), QByteArray("plain"));
}

} // namespace
