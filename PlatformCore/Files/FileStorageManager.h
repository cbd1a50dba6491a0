#pragma once

#include "Files/SealedFolder.h"
#include "Infrastructure/FileError.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

// The one store of the practice's files beside the database: visit attachments and recording
// audio under "attachments", insurance-invoice files under "insurance-invoices", each a
// SealedFolder. Every file is written sealed (AttachmentCrypto) and streamed through the cipher
// in pieces (SealedFile), so no file has to fit in memory; rows keep only relative paths, and
// each relative path is resolved through SafePath, so a path that leaves its folder is refused.
// No state but the two roots and the key: any thread may call any operation.
//
// Failures are thrown as FileError (file system), SafePath::UnsafePathError (a refused relative
// path) and AttachmentCrypto's errors, unless an operation says it ignores them.
class FileStorageManager
{
public:
    // A readable plain file: a private decrypted copy (isTemporary), removed when its holder lets
    // go of it or calls cleanup(), or the stored file itself when it was never sealed (never
    // removed).
    using DecryptedFile = mivra::DecryptedFile;

    // Where a store operation put a file: the path relative to its folder, and the sealed size.
    struct StoredFile {
        QString relativePath;
        qint64 size = 0;
        bool operator==(const StoredFile &) const = default;
    };

    struct RecordingFile {
        QString relativePath;
        QDateTime modifiedAt;
    };

    // The creation failure when no data folder is known; FileError fileNoSuchFile.
    class InitializationError : public FileError
    {
    public:
        InitializationError() : FileError(Code::fileNoSuchFile) {}
        // "Application Support directory not available", translated.
        QString localizedDescription() const;
    };

    // `baseURL` absent: the user's application data folder (InitializationError when the system
    // reports none). `encryptionKey` absent: the device data key, read from the keychain on the
    // first seal or open and kept for the store's life (SealingKey). `temporaryRoot` absent: the
    // user's private runtime folder; decrypted copies go to its "mivra-decrypted" folder.
    // Creates no folder and reads no key.
    explicit FileStorageManager(std::optional<QString> baseURL = std::nullopt,
                                std::optional<QByteArray> encryptionKey = std::nullopt,
                                std::optional<QString> temporaryRoot = std::nullopt);

    const QString &baseURL() const { return m_baseURL; }
    // The key given at creation; nothing for the device data key (the application's case).
    const std::optional<QByteArray> &encryptionKey() const { return m_encryptionKey; }

    const SealedFolder &attachments() const { return m_attachments; }
    const SealedFolder &insuranceInvoices() const { return m_insuranceInvoices; }

    QString attachmentsDirectory() const;
    QString insuranceInvoicesDirectory() const;
    // The stored file's location; throws SafePath::UnsafePathError for a path that leaves the
    // folder. Nothing is tested on disk otherwise.
    QString attachmentURL(const QString &relativePath) const;
    QString insuranceInvoiceURL(const QString &relativePath) const;
    // The stored invoice file's location when a file lies there; nothing for a missing file, an
    // empty path or a refused one. Never throws.
    std::optional<QString> existingInsuranceInvoiceURL(const QString &relativePath) const;

    // "mivra-decrypted" in this store's temporary root.
    QString decryptedDirectory() const;
    // "mivra-decrypted" in the user's private runtime folder (the cache folder when there is none).
    static QString decryptedTemporaryDirectory();

    // Storing: the source stays in place.
    StoredFile storeAttachment(const QString &source, const QUuid &visitId) const;
    StoredFile storeRecording(const QString &source, const QUuid &id) const;
    StoredFile storeInsuranceInvoice(const QString &source) const;

    // A fresh upper-case UUID, then "." and the source's extension when it has one.
    static QString uniqueFileName(const QString &source);
    // Creates `folder` and seals the source into folder/fileName in one atomic write, replacing
    // what was there. Returns the sealed size.
    qint64 writeEncryptedCopy(const QString &source, const QString &folder, const QString &fileName) const;
    // As writeEncryptedCopy(), for bytes handed over in pieces (a file read from an archive).
    std::unique_ptr<SealedFile::Writer> encryptedWriter(const QString &folder, const QString &fileName) const;
    // Moves a file this store sealed into folder/fileName (folder created) in one rename, so it
    // is either whole there or not there. Throws FileError; the name must stay inside the folder.
    void moveSealedFile(const QString &sealedFile, const QString &folder, const QString &fileName) const;
    // Flushes everything written to the store's volume to disk in one step, for many files
    // written without a sync each. Throws FileError.
    void syncToDisk() const;
    // moveSealedFile() to where storeRecording() puts the recording's audio.
    StoredFile moveSealedRecording(const QString &sealedFile, qint64 sealedSize, const QUuid &id,
                                   const QString &keepingExtensionOf) const;
    // Copies a stored attachment, still sealed, into the invoice folder as `id` + the extension of
    // `filename`; a target that already exists is only touched. Returns the name and its size.
    StoredFile copyAttachmentFileToInsuranceInvoices(const QString &relativePath, const QString &filename,
                                                     const QUuid &id) const;

    // Reading.
    DecryptedFile decryptedCopy(const QString &storedFile) const;
    DecryptedFile decryptedAttachmentCopy(const QString &relativePath) const;
    DecryptedFile decryptedInsuranceInvoiceCopy(const QString &relativePath) const;
    QByteArray decryptedAttachmentData(const QString &relativePath) const;
    QByteArray decryptedInsuranceInvoiceData(const QString &relativePath) const;
    // The plain bytes written atomically to `destination` (mode 0600), replacing a file there;
    // synced to disk unless `durable` is false (copies into a temporary folder).
    void exportDecryptedAttachment(const QString &relativePath, const QString &destination, bool durable = true) const;
    void exportDecryptedInsuranceInvoice(const QString &relativePath, const QString &destination,
                                         bool durable = true) const;
    // False also for a refused path.
    bool attachmentFileExists(const QString &relativePath) const;
    QSet<QString> existingAttachmentPaths(const QStringList &relativePaths) const;

    // Seals a plain, non-empty file where it lies; whether it did. Never throws.
    bool encryptInPlaceIfNeeded(const QString &path) const;

    // Deleting. The plain deletes ignore every failure, a refused path included.
    void deleteAttachmentFile(const QString &relativePath) const;
    void deleteInsuranceInvoiceFile(const QString &relativePath) const;
    // Whether nothing lies at the path afterwards (false for a refused path).
    bool removeAttachmentFile(const QString &relativePath) const;
    // The visit's folder with everything in it, in either spelling of its identifier.
    void deleteAttachmentFolder(const QUuid &visitId) const;
    // Guarded removals: the removed file's size, nothing when nothing was removed (a path outside
    // the folder, the folder itself, a missing file). Throws FileError when removal fails.
    std::optional<qint64> deleteAttachmentFileReturningSize(const QString &relativePath) const;
    std::optional<qint64> deleteInsuranceInvoiceFileReturningSize(const QString &relativePath) const;
    // Removes every sub-folder of "attachments" that holds nothing but hidden entries.
    void removeEmptyAttachmentFolders() const;

    // Inventories.
    // "<sub-folder>/<file>" of every non-hidden file one level below "attachments".
    QSet<QString> storedAttachmentPaths() const;
    // Every entry of "insurance-invoices" that is not a folder, hidden ones included.
    QSet<QString> storedInsuranceInvoiceFileNames() const;
    // "recordings/<file>" with its modification date; empty on any failure.
    std::vector<RecordingFile> recordingFiles() const;

    // Removes this store's "mivra-decrypted" folder; failures ignored.
    void purgeDecryptedFiles() const;
    // Removes the default "mivra-decrypted" folder; failures ignored. Called once at start.
    static void purgeDecryptedTemporaryFiles();

private:
    QString m_baseURL;
    QString m_temporaryRoot;
    std::optional<QByteArray> m_encryptionKey;
    std::shared_ptr<const SealingKey> m_key;
    SealedFolder m_attachments;
    SealedFolder m_insuranceInvoices;
};

} // namespace mivra
