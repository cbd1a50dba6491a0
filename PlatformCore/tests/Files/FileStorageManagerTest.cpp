/*
 * Runs the file store against real files in a temporary folder, reading the disk directly to check
 * what was written. Files go in through the store methods, which seal them, and come out as data,
 * as a private temporary copy or as an export. Around that path the tests cover failures that must
 * leave nothing behind, row paths that must not reach outside the store, the listings, and the
 * sealing of files already in place. A fixed key keeps most tests off the keychain; one test
 * installs a counting keychain to follow how the device key is loaded.
 */
#include "Files/FileStorageManager.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CipherError.h"
#include "Domain/Uuid.h"
#include "Files/SafePath.h"
#include "Files/SealedFile.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Keychain/InMemoryKeychain.h"
#include "Keychain/KeychainFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

using namespace mivra;

namespace {

// A key the store accepts. One of 5 bytes makes sealing throw, as a test below shows.
const QByteArray storeKey = QByteArray(32, '\x42');

// Gives an empty array for a file that cannot be opened, so a missing file looks like an empty
// one; tests that care also check that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing folders and replaces an existing file. The bytes are written out when the local
// QFile is destroyed on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Anchored at the start only, so a name with an extension still matches; the tests check the
// length separately.
const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));

class FileStorageManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_base = m_dir.filePath(QStringLiteral("data"));
        m_temp = m_dir.filePath(QStringLiteral("run"));
        // Built here rather than as a plain member because its folders are known only once m_dir
        // exists.
        m_store.emplace(m_base, storeKey, m_temp);
        m_source = m_dir.filePath(QStringLiteral("picked/Scan.JPG"));
        writeFile(m_source, QByteArray("plain picture bytes"));
    }

    QString attachments() const { return m_base + QStringLiteral("/attachments"); }
    QString invoices() const { return m_base + QStringLiteral("/insurance-invoices"); }
    // Takes in hidden entries and folders, so a half-written copy under a dotted name would show
    // up as well.
    QStringList decryptedEntries() const
    {
        return QDir(m_store->decryptedDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_base;
    QString m_temp;
    QString m_source;
    std::optional<FileStorageManager> m_store;
};

TEST_F(FileStorageManagerTest, LayoutUnderTheGivenBaseFolder)
{
    EXPECT_EQ(m_store->baseURL(), m_base);
    EXPECT_EQ(m_store->attachmentsDirectory(), attachments());
    EXPECT_EQ(m_store->insuranceInvoicesDirectory(), invoices());
    EXPECT_EQ(m_store->attachmentURL(QStringLiteral("A/b.jpg")), attachments() + QStringLiteral("/A/b.jpg"));
    EXPECT_EQ(m_store->insuranceInvoiceURL(QStringLiteral("x.pdf")), invoices() + QStringLiteral("/x.pdf"));
    EXPECT_EQ(m_store->decryptedDirectory(), m_temp + QStringLiteral("/mivra-decrypted"));
    // The store was constructed in SetUp, yet its base folder does not exist: folders are made
    // when something is first stored.
    EXPECT_FALSE(QFileInfo::exists(m_base)) << "creation makes no folder";
    EXPECT_TRUE(FileStorageManager::decryptedTemporaryDirectory().endsWith(QStringLiteral("/mivra-decrypted")));
}

TEST_F(FileStorageManagerTest, StoresAttachmentSealedUnderTheVisitFolder)
{
    const QUuid visit = QUuid::createUuid();
    const auto stored = m_store->storeAttachment(m_source, visit);

    const QStringList parts = stored.relativePath.split(QLatin1Char('/'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], Uuid::toUpperText(visit));
    // The stored name is a new UUID, so nothing of the picked name but its extension reaches the
    // disk.
    EXPECT_TRUE(upperUuid.match(parts[1]).hasMatch());
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral(".JPG"))) << "extension keeps its case";
    // 36 characters of UUID and the 4 of ".JPG".
    EXPECT_EQ(parts[1].size(), 36 + 4);

    const QString onDisk = attachments() + QLatin1Char('/') + stored.relativePath;
    const QByteArray sealed = readAll(onDisk);
    EXPECT_TRUE(AttachmentCrypto::isEncrypted(sealed));
    // The reported size is the sealed one: the 19 bytes of content plus the cipher's overhead.
    EXPECT_EQ(stored.size, sealed.size());
    EXPECT_EQ(stored.size, QByteArray("plain picture bytes").size() + AttachmentCrypto::overhead);
    EXPECT_EQ(m_store->decryptedAttachmentData(stored.relativePath), QByteArray("plain picture bytes"));
    EXPECT_EQ(readAll(m_source), QByteArray("plain picture bytes")) << "source left in place";
}

TEST_F(FileStorageManagerTest, NamesWithoutExtensionHaveNoDot)
{
    const QString bare = m_dir.filePath(QStringLiteral("picked/README"));
    writeFile(bare, "x");
    const auto invoice = m_store->storeInsuranceInvoice(bare);
    EXPECT_FALSE(invoice.relativePath.contains(QLatin1Char('.')));
    // Just the UUID, without a folder in front: invoices lie directly in their folder, while
    // attachments are grouped by visit.
    EXPECT_EQ(invoice.relativePath.size(), 36);
    EXPECT_TRUE(QFileInfo::exists(invoices() + QLatin1Char('/') + invoice.relativePath));
}

TEST_F(FileStorageManagerTest, StoringARecordingTwiceReplacesIt)
{
    const QUuid id = QUuid::createUuid();
    const QString audio = m_dir.filePath(QStringLiteral("picked/take.caf"));
    writeFile(audio, "first");
    // A recording is named after the given id instead of a random one, which is why storing it
    // again hits the same file.
    const auto first = m_store->storeRecording(audio, id);
    writeFile(audio, "second take");
    const auto second = m_store->storeRecording(audio, id);

    EXPECT_EQ(first.relativePath, QStringLiteral("recordings/") + Uuid::toUpperText(id) + QStringLiteral(".caf"));
    EXPECT_EQ(second.relativePath, first.relativePath);
    EXPECT_EQ(m_store->decryptedAttachmentData(first.relativePath), QByteArray("second take"));
    const auto listed = m_store->recordingFiles();
    // Two stores but one entry. Fatal, because the lines below read element 0.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].relativePath, first.relativePath);
    EXPECT_TRUE(listed[0].modifiedAt.isValid());
}

TEST_F(FileStorageManagerTest, StoreFailuresThrowAndLeaveNothing)
{
    const QUuid visit = QUuid::createUuid();
    EXPECT_THROW(m_store->storeAttachment(m_dir.filePath(QStringLiteral("missing.jpg")), visit), FileError);
    // Holds whether the visit folder was not made or was left empty, since QDir reports a missing
    // folder as empty.
    EXPECT_TRUE(QDir(attachments() + QLatin1Char('/') + Uuid::toUpperText(visit)).isEmpty());

    // Works on the same base folder as m_store, so the listing below would show a file it left
    // there. Invoice listings include hidden names, which covers dotted temporary files too.
    FileStorageManager badKey(m_base, QByteArray(5, 'k'), m_temp);
    EXPECT_THROW(badKey.storeInsuranceInvoice(m_source), CipherError);
    EXPECT_TRUE(m_store->storedInsuranceInvoiceFileNames().isEmpty());

    // A name handed in by an archive must stay inside the folder.
    EXPECT_THROW(m_store->writeEncryptedCopy(m_source, invoices(), QStringLiteral("../escaped.pdf")),
                 SafePath::UnsafePathError);
    EXPECT_FALSE(QFileInfo::exists(m_base + QStringLiteral("/escaped.pdf")));
}

TEST_F(FileStorageManagerTest, DecryptedCopyIsPrivateAndGoneAfterCleanup)
{
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    auto copy = m_store->decryptedAttachmentCopy(stored.relativePath);

    EXPECT_TRUE(copy.isTemporary());
    EXPECT_EQ(QFileInfo(copy.url()).path(), m_store->decryptedDirectory());
    EXPECT_TRUE(copy.url().endsWith(QStringLiteral(".JPG")));
    EXPECT_EQ(readAll(copy.url()), QByteArray("plain picture bytes"));
    // All access bits of group and others. The file and its folder are both checked against them,
    // whatever the owner may do.
    const QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(copy.url()) & groupOrOther, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(m_store->decryptedDirectory()) & groupOrOther, QFileDevice::Permissions());

    // Saved first, so the check does not depend on what url() returns after the cleanup.
    const QString url = copy.url();
    copy.cleanup();
    EXPECT_FALSE(QFileInfo::exists(url));
    EXPECT_TRUE(decryptedEntries().isEmpty());
}

TEST_F(FileStorageManagerTest, DecryptedCopyRemovesItselfWhenItsLastHolderLetsGo)
{
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    QString url;
    {
        // The inner block ends the holder's life, so its destructor runs before the last two
        // checks.
        auto first = m_store->decryptedAttachmentCopy(stored.relativePath);
        url = first.url();
        FileStorageManager::DecryptedFile holder = std::move(first);
        EXPECT_FALSE(first.isTemporary()) << "the moved-from copy owns nothing";
        // Must do nothing: if the moved-from copy still knew the path, it would delete a file the
        // holder is using.
        first.cleanup();
        ASSERT_TRUE(QFileInfo::exists(url)) << "only the holder removes it";

        // Taking another copy's place removes the one held before.
        holder = m_store->decryptedAttachmentCopy(stored.relativePath);
        EXPECT_FALSE(QFileInfo::exists(url));
        url = holder.url();
        EXPECT_TRUE(QFileInfo::exists(url));
    }
    EXPECT_FALSE(QFileInfo::exists(url));
    EXPECT_TRUE(decryptedEntries().isEmpty());
}

TEST_F(FileStorageManagerTest, UnsealedFileIsServedInPlaceAndNeverRemovedByCleanup)
{
    const QString legacy = attachments() + QStringLiteral("/V/legacy.pdf");
    writeFile(legacy, "old plaintext");
    {
        // The block covers both ways of removal, the explicit cleanup and the destructor; neither
        // may touch a file the store did not create for the copy.
        auto copy = m_store->decryptedAttachmentCopy(QStringLiteral("V/legacy.pdf"));
        EXPECT_EQ(copy.url(), legacy);
        EXPECT_FALSE(copy.isTemporary());
        copy.cleanup();
    }
    EXPECT_TRUE(QFileInfo::exists(legacy));
    EXPECT_EQ(m_store->decryptedAttachmentData(QStringLiteral("V/legacy.pdf")), QByteArray("old plaintext"));
}

// Every way into and out of the store, for sizes around the piece the cipher is streamed in.
class StreamedSizeTest : public FileStorageManagerTest, public ::testing::WithParamInterface<qint64> {};

TEST_P(StreamedSizeTest, StoresAndOpensEveryWay)
{
    QByteArray plain(GetParam(), Qt::Uninitialized);
    // The i * 7 part repeats every 256 bytes; i / 4099 shifts it by one every 4099 bytes, so
    // distant stretches are not exact copies. Byte 4099 is (28693 + 1) & 0xff = 22 rather than 21.
    // Pieces put back in the wrong order would show.
    for (qint64 i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 7 + i / 4099) & 0xff);
    writeFile(m_source, plain);

    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    const QByteArray sealed = readAll(attachments() + QLatin1Char('/') + stored.relativePath);
    EXPECT_EQ(stored.size, plain.size() + AttachmentCrypto::overhead);
    EXPECT_EQ(sealed.size(), stored.size);
    // The comparison sits inside EXPECT_TRUE so that a failure does not print both arrays in full.
    EXPECT_TRUE(AttachmentCrypto::decrypt(sealed, storeKey) == plain) << "the blob format of a whole-file seal";

    EXPECT_TRUE(m_store->decryptedAttachmentData(stored.relativePath) == plain);
    const auto copy = m_store->decryptedAttachmentCopy(stored.relativePath);
    EXPECT_TRUE(readAll(copy.url()) == plain);
    const QString exported = m_dir.filePath(QStringLiteral("exported.jpg"));
    // The third way out, straight to a path the caller names, after the data and the temporary
    // copy above.
    m_store->exportDecryptedAttachment(stored.relativePath, exported);
    EXPECT_TRUE(readAll(exported) == plain);

    // A blob sealed whole, as every file stored so far was, opens through the stream.
    const QString whole = attachments() + QStringLiteral("/V/whole.bin");
    writeFile(whole, AttachmentCrypto::encrypt(plain, storeKey));
    // The unnamed copy lives until the end of the full expression, so its file is still there
    // while readAll() runs.
    EXPECT_TRUE(readAll(m_store->decryptedAttachmentCopy(QStringLiteral("V/whole.bin")).url()) == plain);
}

// Empty, a single byte, one less than a piece, exactly one, one more, and two pieces with a
// remainder: the sizes where a loop over pieces can go wrong at its start or end.
INSTANTIATE_TEST_SUITE_P(AroundThePieceSize, StreamedSizeTest,
                         ::testing::Values(qint64(0), qint64(1), SealedFile::pieceSize - 1, SealedFile::pieceSize,
                                           SealedFile::pieceSize + 1, 2 * SealedFile::pieceSize + 33));

TEST_F(FileStorageManagerTest, NoPlaintextIsReleasedBeforeTheTagVerifies)
{
    // Three full pieces and 5 bytes, so most of the content has passed through the cipher before
    // the damage is met.
    QByteArray plain(3 * SealedFile::pieceSize + 5, 'p');
    writeFile(m_source, plain);
    const auto stored = m_store->storeInsuranceInvoice(m_source);
    const QString onDisk = invoices() + QLatin1Char('/') + stored.relativePath;

    // One altered byte in the last piece: everything before it has been opened when the tag fails.
    QByteArray sealed = readAll(onDisk);
    // The tag starts at size - tagSize, and two bytes before that is the fourth of the 5 bytes in
    // the last piece. The tag itself stays as it was.
    sealed[sealed.size() - AttachmentCrypto::tagSize - 2] ^= 0x01;
    writeFile(onDisk, sealed);

    const QString destination = m_dir.filePath(QStringLiteral("out/invoice.jpg"));
    // An older file at the destination shows that a failed export neither empties nor replaces it.
    writeFile(destination, "earlier export");
    EXPECT_THROW(m_store->exportDecryptedInsuranceInvoice(stored.relativePath, destination), CipherError);
    EXPECT_EQ(readAll(destination), QByteArray("earlier export"));
    // Hidden files are listed as well, so a temporary file with a leading dot would count.
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("invoice.jpg")})
        << "no temporary file left beside it";

    // The other two ways out must fail alike, and the copy must not stay in the decrypted folder.
    EXPECT_THROW(m_store->decryptedInsuranceInvoiceCopy(stored.relativePath), CipherError);
    EXPECT_TRUE(decryptedEntries().isEmpty());
    EXPECT_THROW(m_store->decryptedInsuranceInvoiceData(stored.relativePath), CipherError);
}

// A keychain that counts its reads and can be made to refuse them.
class CountingKeychain : public InMemoryKeychain
{
public:
    std::atomic<int> reads{0};
    std::optional<KeychainStatus> readFailure;

    KeychainReadResult read(const KeychainQuery &query) override
    {
        // Counted before the refusal, so failed reads are included.
        ++reads;
        if (readFailure)
            return {*readFailure, {}};
        return InMemoryKeychain::read(query);
    }
};

TEST_F(FileStorageManagerTest, DeviceKeyIsReadOnceOnFirstUseAndAFailedReadIsTriedAgain)
{
    const auto keychain = std::make_shared<CountingKeychain>();
    KeychainFactory::setShared(keychain);
    // Resets the shared keychain when the test ends, also after an exception. A shared_ptr calls
    // its deleter even for a null pointer, which a unique_ptr would not do.
    const std::shared_ptr<void> restore(nullptr, [](void *) { KeychainFactory::setShared(nullptr); });

    // Without a key of its own the store asks the shared keychain, and only when it has to seal or
    // open something.
    const FileStorageManager store(m_base, std::nullopt, m_temp);
    writeFile(attachments() + QStringLiteral("/V/legacy.txt"), "stored before sealing");
    EXPECT_EQ(store.decryptedAttachmentData(QStringLiteral("V/legacy.txt")), QByteArray("stored before sealing"));
    EXPECT_EQ(keychain->reads, 0) << "neither creating the store nor reading a plain file asks for the key";

    keychain->readFailure = KeychainStatus::interactionNotAllowed;
    // The refusal surfaces as an error and must not be remembered; the store after the reset has
    // to succeed on the same object.
    EXPECT_THROW(store.storeAttachment(m_source, QUuid::createUuid()), AttachmentCrypto::CryptoError);
    keychain->readFailure.reset();

    const auto stored = store.storeAttachment(m_source, QUuid::createUuid());
    // Taken after the first success and including the refused read, so the checks below rule out
    // further reads without fixing how many a load takes.
    const int readsForTheKey = keychain->reads;
    store.storeInsuranceInvoice(m_source);
    EXPECT_EQ(store.decryptedAttachmentData(stored.relativePath), QByteArray("plain picture bytes"));
    EXPECT_EQ(readAll(store.decryptedAttachmentCopy(stored.relativePath).url()), QByteArray("plain picture bytes"));
    EXPECT_TRUE(store.encryptInPlaceIfNeeded(attachments() + QStringLiteral("/V/legacy.txt")));
    EXPECT_EQ(keychain->reads, readsForTheKey) << "the key is kept for the run";

    const QByteArray sealed = readAll(attachments() + QLatin1Char('/') + stored.relativePath);
    // Loading the key here reads the keychain again, so this has to come after the count was
    // compared.
    EXPECT_EQ(AttachmentCrypto::decrypt(sealed, AttachmentCrypto::loadDataKey(*keychain)), "plain picture bytes")
        << "sealed under the device data key";
}

TEST_F(FileStorageManagerTest, UnreadableFileThrowsAFileErrorThatNamesNoPath)
{
    // The folder does not exist either; the name is made to look like one that identifies a
    // patient.
    const QString missing = QStringLiteral("V/Perez-Maria-biopsy.pdf");
    // The three ways of reading are wrapped as functions so that one loop can hold them to the
    // same error.
    const auto reads = std::vector<std::function<void()>>{
        [&] { m_store->decryptedAttachmentData(missing); },
        [&] { m_store->decryptedAttachmentCopy(missing); },
        [&] { m_store->exportDecryptedAttachment(missing, m_dir.filePath(QStringLiteral("out.pdf"))); },
    };
    for (const auto &read : reads) {
        try {
            read();
            ADD_FAILURE() << "a missing file was read";
        } catch (const FileError &error) {
            EXPECT_EQ(error.code(), int(FileError::Code::fileReadNoSuchFile));
            // Descriptions may be shown or logged, so the file name must not appear in them.
            EXPECT_FALSE(SafeErrorDescription::describe(error).contains(QStringLiteral("Perez")));
        }
    }
}

TEST_F(FileStorageManagerTest, WrongKeyThrowsAndLeavesNoCopy)
{
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    // Shares both folders with m_store, so decryptedEntries() would show a copy it left behind.
    FileStorageManager other(m_base, QByteArray(32, '\x07'), m_temp);
    EXPECT_THROW(other.decryptedAttachmentCopy(stored.relativePath), CipherError);
    EXPECT_TRUE(decryptedEntries().isEmpty());
}

TEST_F(FileStorageManagerTest, PurgeRemovesCopiesAndToleratesAMissingFolder)
{
    m_store->purgeDecryptedFiles(); // nothing there yet
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    // Still held when the purge deletes its file, so its own removal at the end of the test finds
    // nothing to remove.
    const auto copy = m_store->decryptedAttachmentCopy(stored.relativePath);
    ASSERT_TRUE(QFileInfo::exists(copy.url()));
    m_store->purgeDecryptedFiles();
    EXPECT_FALSE(QFileInfo::exists(m_store->decryptedDirectory()));
}

TEST_F(FileStorageManagerTest, ExportWritesPlainBytes)
{
    const auto stored = m_store->storeInsuranceInvoice(m_source);
    const QString destination = m_dir.filePath(QStringLiteral("export.jpg"));
    // The destination exists already, and the export has to replace it completely.
    writeFile(destination, "to be replaced");
    m_store->exportDecryptedInsuranceInvoice(stored.relativePath, destination);
    EXPECT_EQ(readAll(destination), QByteArray("plain picture bytes"));
    EXPECT_EQ(m_store->decryptedInsuranceInvoiceData(stored.relativePath), QByteArray("plain picture bytes"));
}

TEST_F(FileStorageManagerTest, HostileRowPathsNeverReachOutsideTheFolders)
{
    const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "keep me");
    // From data/attachments two steps up is m_dir, where the victim lies, so without a check this
    // path would really reach it.
    const QString viaDotDot = QStringLiteral("../../victim.txt");
    const QString absolute = victim;
    ASSERT_TRUE(QDir().mkpath(attachments()));
    // The link points at m_dir, so LINK/victim.txt looks as if it stayed inside the folder. Only
    // resolving the link shows that it does not.
    ASSERT_TRUE(QFile::link(m_dir.path(), attachments() + QStringLiteral("/LINK")));
    const QString viaLink = QStringLiteral("LINK/victim.txt");

    for (const QString &path : {viaDotDot, absolute, viaLink}) {
        SCOPED_TRACE(path.toStdString());
        // Calls that must hand over a path, bytes or a copy throw, while checks and deletions
        // answer false, nothing or an empty optional.
        EXPECT_THROW(m_store->attachmentURL(path), SafePath::UnsafePathError);
        EXPECT_THROW(m_store->decryptedAttachmentData(path), SafePath::UnsafePathError);
        EXPECT_THROW(m_store->exportDecryptedAttachment(path, m_dir.filePath(QStringLiteral("out"))),
                     SafePath::UnsafePathError);
        EXPECT_FALSE(m_store->attachmentFileExists(path));
        EXPECT_FALSE(m_store->removeAttachmentFile(path));
        m_store->deleteAttachmentFile(path);
        m_store->deleteInsuranceInvoiceFile(path);
        EXPECT_EQ(m_store->deleteAttachmentFileReturningSize(path), std::nullopt);
        EXPECT_EQ(m_store->deleteInsuranceInvoiceFileReturningSize(path), std::nullopt);
        EXPECT_THROW(m_store->copyAttachmentFileToInsuranceInvoices(path, QStringLiteral("a.txt"), QUuid::createUuid()),
                     SafePath::UnsafePathError);
    }
    // The check that counts: after all deletions through all three paths the file is unchanged.
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
}

TEST_F(FileStorageManagerTest, GuardedRemovalReturnsTheSizeOnlyForAFileInside)
{
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    const QString folder = stored.relativePath.section(QLatin1Char('/'), 0, 0);
    // The dot names the attachments folder itself, which is inside but is no file to delete.
    EXPECT_EQ(m_store->deleteAttachmentFileReturningSize(QStringLiteral(".")), std::nullopt);
    EXPECT_EQ(m_store->deleteAttachmentFileReturningSize(folder + QStringLiteral("/missing.jpg")), std::nullopt);
    // The size is the sealed one recorded when the file was stored, so it tells how much room was
    // freed. A second deletion has nothing to report.
    EXPECT_EQ(m_store->deleteAttachmentFileReturningSize(stored.relativePath), stored.size);
    EXPECT_FALSE(m_store->attachmentFileExists(stored.relativePath));
    EXPECT_EQ(m_store->deleteAttachmentFileReturningSize(stored.relativePath), std::nullopt);
}

TEST_F(FileStorageManagerTest, PlainDeletesAndRemoveReport)
{
    const QUuid visit = QUuid::createUuid();
    const auto a = m_store->storeAttachment(m_source, visit);
    EXPECT_TRUE(m_store->removeAttachmentFile(a.relativePath));
    // True means that the path is free now, not that this call removed something; false is the
    // answer for a refused path.
    EXPECT_TRUE(m_store->removeAttachmentFile(a.relativePath)) << "already free";
    m_store->deleteAttachmentFile(a.relativePath); // missing: ignored

    const auto b = m_store->storeAttachment(m_source, visit);
    // Of the three paths only the first has a file. The deleted one and the one leading outside
    // are left out without an error.
    EXPECT_EQ(m_store->existingAttachmentPaths({b.relativePath, a.relativePath, QStringLiteral("../x")}),
              QSet<QString>{b.relativePath});
    m_store->deleteAttachmentFolder(visit);
    EXPECT_FALSE(QFileInfo::exists(attachments() + QLatin1Char('/') + Uuid::toUpperText(visit)));
    m_store->deleteAttachmentFolder(visit); // again: ignored
}

TEST_F(FileStorageManagerTest, InventoriesListOneLevelAndSkipHiddenAttachmentFiles)
{
    EXPECT_TRUE(m_store->storedAttachmentPaths().isEmpty());
    EXPECT_TRUE(m_store->storedInsuranceInvoiceFileNames().isEmpty());
    // With no folder on disk yet the listings are empty instead of failing.
    EXPECT_TRUE(m_store->recordingFiles().empty());

    writeFile(attachments() + QStringLiteral("/V1/a.jpg"), "a");
    writeFile(attachments() + QStringLiteral("/V1/.hidden"), "h");
    writeFile(attachments() + QStringLiteral("/V1/.DS_Store"), "d");
    // Too deep, as loose.jpg below is too high: an attachment counts only exactly one folder down.
    writeFile(attachments() + QStringLiteral("/V1/deeper/b.jpg"), "b");
    writeFile(attachments() + QStringLiteral("/recordings/R.caf"), "r");
    writeFile(attachments() + QStringLiteral("/loose.jpg"), "l");
    writeFile(invoices() + QStringLiteral("/I.pdf"), "i");
    // Hidden invoices are listed, unlike hidden attachments.
    writeFile(invoices() + QStringLiteral("/.hidden-invoice"), "h");
    QDir().mkpath(invoices() + QStringLiteral("/folder"));

    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(m_store->storedAttachmentPaths(), (QSet<QString>{QStringLiteral("V1/a.jpg"), QStringLiteral("recordings/R.caf")}));
    EXPECT_EQ(m_store->storedInsuranceInvoiceFileNames(),
              (QSet<QString>{QStringLiteral("I.pdf"), QStringLiteral(".hidden-invoice")}));
}

TEST_F(FileStorageManagerTest, RemovesEmptyFoldersIncludingThoseWithOnlyHiddenFiles)
{
    m_store->removeEmptyAttachmentFolders(); // no folder yet
    writeFile(attachments() + QStringLiteral("/HIDDEN/.x"), "h");
    // Completely empty, and removed although the store uses this folder for recordings.
    QDir().mkpath(attachments() + QStringLiteral("/recordings"));
    writeFile(attachments() + QStringLiteral("/FULL/a.jpg"), "a");
    writeFile(attachments() + QStringLiteral("/loose.jpg"), "l");
    // A linked folder's content is not ours.
    writeFile(m_dir.filePath(QStringLiteral("elsewhere/.keep")), "k");
    // Its target holds only a hidden file, so a cleanup that followed the link would take the
    // folder for empty and delete a file outside the store.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), attachments() + QStringLiteral("/LINKED")));

    m_store->removeEmptyAttachmentFolders();
    EXPECT_FALSE(QFileInfo::exists(attachments() + QStringLiteral("/HIDDEN")));
    EXPECT_FALSE(QFileInfo::exists(attachments() + QStringLiteral("/recordings")));
    EXPECT_TRUE(QFileInfo::exists(attachments() + QStringLiteral("/FULL/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(attachments() + QStringLiteral("/loose.jpg")));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("elsewhere/.keep"))));
}

TEST_F(FileStorageManagerTest, CopyToInvoicesKeepsSealedBytesAndCopiesOnce)
{
    const auto stored = m_store->storeAttachment(m_source, QUuid::createUuid());
    const QUuid id = QUuid::createUuid();
    const auto first = m_store->copyAttachmentFileToInsuranceInvoices(stored.relativePath, QStringLiteral("scan.pdf"), id);
    // The name is the id plus the extension of the given file name, not that of the stored file,
    // which ends in .JPG.
    EXPECT_EQ(first.relativePath, Uuid::toUpperText(id) + QStringLiteral(".pdf"));
    EXPECT_EQ(first.size, stored.size);
    const QString target = invoices() + QLatin1Char('/') + first.relativePath;
    // Equal byte for byte, so the file was copied as it is: sealing it anew would change the size
    // or the bytes.
    EXPECT_EQ(readAll(target), readAll(attachments() + QLatin1Char('/') + stored.relativePath));

    // The second call only renews the date, even when the source has gone.
    {
        QFile file(target);
        // setFileTime() works only on an open file. Three days back leaves no doubt whether the
        // next call renewed the date.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
    }
    // With the source gone the next call can succeed only by finding the earlier copy under the
    // same id.
    m_store->deleteAttachmentFile(stored.relativePath);
    const auto second = m_store->copyAttachmentFileToInsuranceInvoices(stored.relativePath, QStringLiteral("scan.pdf"), id);
    EXPECT_EQ(second, first);
    EXPECT_GT(QFileInfo(target).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-60));
    EXPECT_EQ(m_store->storedInsuranceInvoiceFileNames(), QSet<QString>{first.relativePath});

    // A new id with the source gone: the copy fails and leaves no temporary file behind.
    const QUuid other = QUuid::createUuid();
    EXPECT_THROW(m_store->copyAttachmentFileToInsuranceInvoices(stored.relativePath, QStringLiteral("noext"), other),
                 FileError);
    // The listing includes hidden names, so a dotted temporary file would appear in it.
    EXPECT_EQ(m_store->storedInsuranceInvoiceFileNames(), QSet<QString>{first.relativePath});
}

// One row of the table below; sealsIt is the expected return value, and name becomes part of the
// test's name.
struct InPlaceCase {
    const char *name;
    QByteArray content; // empty with exists=false: missing
    bool exists;
    bool sealsIt;
};

class EncryptInPlaceTest : public FileStorageManagerTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(EncryptInPlaceTest, SealsOnlyNonEmptyPlainFiles)
{
    const InPlaceCase c = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("inplace.bin"));
    QByteArray content = c.content;
    // A marker replaced with a real blob, which can only be made with the key at run time.
    if (content == "SEALED")
        content = AttachmentCrypto::encrypt("x", storeKey);
    if (c.exists)
        writeFile(path, content);

    EXPECT_EQ(m_store->encryptInPlaceIfNeeded(path), c.sealsIt);
    if (!c.exists) {
        // Sealing must not create the file it was asked to look at.
        EXPECT_FALSE(QFileInfo::exists(path));
    } else if (c.sealsIt) {
        EXPECT_TRUE(AttachmentCrypto::isEncrypted(readAll(path)));
        // Opening it again proves that the content was sealed whole and not lost on the way.
        EXPECT_EQ(AttachmentCrypto::decrypt(readAll(path), storeKey), content);
    } else {
        // Empty and already sealed files stay byte for byte as they were, so a repeated run does
        // not seal a file twice.
        EXPECT_EQ(readAll(path), content);
    }
}

// The row with MVE1 shows that these four bytes alone do not make a sealed file: it is still plain
// and gets sealed.
INSTANTIATE_TEST_SUITE_P(Cases, EncryptInPlaceTest,
                         ::testing::Values(InPlaceCase{"missing", {}, false, false},
                                           InPlaceCase{"empty", {}, true, false},
                                           InPlaceCase{"sealed", "SEALED", true, false},
                                           InPlaceCase{"threeBytes", "abc", true, true},
                                           InPlaceCase{"magicTooShort", "MVE1", true, true},
                                           InPlaceCase{"plain", "hello world", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
