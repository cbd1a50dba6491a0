/*
 * Keeps sealed files in folders below one base folder and hands out plain copies, bytes or exports
 * of them. New content passes through makeFolder(), SafePath and SealedFile with the shared key,
 * and the relative path returned for it is what later reads and deletes take, by way of the two
 * SealedFolder members. Moving a sealed file, or copying one to the invoices, shifts the bytes as
 * they lie, without the key. Where such a step has to copy, it fills a temporary name and renames
 * it last, so a partial copy does not take the final name.
 */
#include "Files/FileStorageManager.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/SealingKey.h"
#include "Domain/Uuid.h"
#include "Files/FileFailure.h"
#include "Files/SafePath.h"
#include "Files/SealedFile.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mivra {

namespace {

// Changing a folder name leaves the files already stored under the old one out of reach.
const QString attachmentsFolderName = QStringLiteral("attachments");
const QString invoicesFolderName = QStringLiteral("insurance-invoices");
// Lies inside the attachments folder and is also the first part of each recording's relative path,
// so rows that were saved with it depend on this spelling.
const QString recordingsFolderName = QStringLiteral("recordings");
const QString decryptedFolderName = QStringLiteral("mivra-decrypted");

void makeFolder(const QString &path)
{
    // mkpath() creates missing parents too and succeeds when the folder is already there, so each
    // store operation can call this without a test of its own.
    if (!QDir().mkpath(path))
        throw FileError(FileError::Code::fileWriteUnknown);
}

// Lists a folder's entries; hidden entries only when asked. A folder that cannot be read throws.
QFileInfoList listFolder(const QString &path, QDir::Filters filters)
{
    const QFileInfo info(path);
    if (!info.isDir())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    // QDir gives an empty list for a folder it cannot read, which callers would take for an empty
    // folder; removeEmptyAttachmentFolders() would then try to delete it. Execute permission is
    // needed as well, to look up the entries' details.
    if (!info.isReadable() || !info.isExecutable())
        throw FileError(FileError::Code::fileReadNoPermission);
    return QDir(path).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

void touch(const QString &path)
{
    QFile file(path);
    // Setting the time needs only an open file that the user owns. Read-only leaves the content
    // alone, while WriteOnly would truncate it.
    if (!file.open(QIODevice::ReadOnly))
        throw FileFailure::reading(file);
    if (!file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime))
        throw FileError(FileError::Code::fileWriteUnknown);
}

} // namespace

// The "//:" line is picked up by lupdate as a note for translators, so it has to stay directly
// above the translate() call.
QString FileStorageManager::InitializationError::localizedDescription() const
{
    //: File storage initialization error
    return QCoreApplication::translate("Mivra", "Application Support directory not available");
}

namespace {

QString baseFolder(const std::optional<QString> &given)
{
    if (given)
        return *given;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty answer means the system knows no such folder. Going on with it would turn the
    // store's folders into paths relative to the working directory.
    if (folder.isEmpty())
        throw FileStorageManager::InitializationError();
    return folder;
}

std::shared_ptr<const SealingKey> sealingKey(const std::optional<QByteArray> &given)
{
    return given ? std::make_shared<const SealingKey>(*given) : std::make_shared<const SealingKey>();
}

} // namespace

// The initializers rely on the members' declaration order: both SealedFolders need m_baseURL,
// m_key and, through decryptedDirectory(), m_temporaryRoot, so those must stay declared before
// them. The key is read from m_encryptionKey because the parameter has been moved from by then.
// The default temporary root is the parent of decryptedTemporaryDirectory(), since
// decryptedDirectory() appends the folder name again: "/run/user/1000/mivra-decrypted" becomes
// "/run/user/1000" and then the same path once more.
FileStorageManager::FileStorageManager(std::optional<QString> baseURL, std::optional<QByteArray> encryptionKey,
                                       std::optional<QString> temporaryRoot)
    : m_baseURL(baseFolder(baseURL))
    , m_temporaryRoot(temporaryRoot ? *temporaryRoot : QFileInfo(decryptedTemporaryDirectory()).path())
    , m_encryptionKey(std::move(encryptionKey))
    , m_key(sealingKey(m_encryptionKey))
    , m_attachments(QDir(m_baseURL).filePath(attachmentsFolderName), decryptedDirectory(), m_key)
    , m_insuranceInvoices(QDir(m_baseURL).filePath(invoicesFolderName), decryptedDirectory(), m_key)
{
}

QString FileStorageManager::attachmentsDirectory() const
{
    return m_attachments.path();
}

QString FileStorageManager::insuranceInvoicesDirectory() const
{
    return m_insuranceInvoices.path();
}

QString FileStorageManager::attachmentURL(const QString &relativePath) const
{
    return m_attachments.url(relativePath);
}

QString FileStorageManager::insuranceInvoiceURL(const QString &relativePath) const
{
    return m_insuranceInvoices.url(relativePath);
}

std::optional<QString> FileStorageManager::existingInsuranceInvoiceURL(const QString &relativePath) const
{
    if (relativePath.isEmpty())
        return std::nullopt;
    try {
        QString url = m_insuranceInvoices.url(relativePath);
        // isFile() is false for a folder and follows links, so a link counts only when it leads to
        // a regular file.
        if (QFileInfo(url).isFile())
            return url;
    } catch (const std::exception &error) {
        // A path that leaves the folder names no file of ours.
        qCWarning(lcFileStorage).noquote() << "Refused an invoice path outside its folder:"
                                           << SafeErrorDescription::describe(error);
    }
    return std::nullopt;
}

QString FileStorageManager::decryptedDirectory() const
{
    return QDir(m_temporaryRoot).filePath(decryptedFolderName);
}

QString FileStorageManager::decryptedTemporaryDirectory()
{
    // The runtime folder is the user's own (0700); the cache folder stands in where there is none.
    QString root = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(root).filePath(decryptedFolderName);
}

// The name is fresh on each call, so storing one source twice gives two files. The result looks
// like "<VISIT UUID>/<new UUID>.pdf". If sealing throws, the visit's folder may remain without a
// file; removeEmptyAttachmentFolders() clears such folders.
FileStorageManager::StoredFile FileStorageManager::storeAttachment(const QString &source, const QUuid &visitId) const
{
    const QString folderName = Uuid::toUpperText(visitId);
    const QString fileName = uniqueFileName(source);
    const qint64 size = writeEncryptedCopy(source, QDir(attachmentsDirectory()).filePath(folderName), fileName);
    return {folderName + QLatin1Char('/') + fileName, size};
}

// The name comes from the id, not from a fresh UUID: storing again under the same id and extension
// replaces the earlier audio, while another extension makes a second file beside it.
FileStorageManager::StoredFile FileStorageManager::storeRecording(const QString &source, const QUuid &id) const
{
    const QString fileName = SealedFile::nameKeepingExtension(Uuid::toUpperText(id), source);
    const qint64 size =
        writeEncryptedCopy(source, QDir(attachmentsDirectory()).filePath(recordingsFolderName), fileName);
    return {recordingsFolderName + QLatin1Char('/') + fileName, size};
}

// Invoices lie flat in their folder, so the file name alone is the relative path.
FileStorageManager::StoredFile FileStorageManager::storeInsuranceInvoice(const QString &source) const
{
    const QString fileName = uniqueFileName(source);
    return {fileName, writeEncryptedCopy(source, insuranceInvoicesDirectory(), fileName)};
}

QString FileStorageManager::uniqueFileName(const QString &source)
{
    return SealedFile::uniqueFileName(source);
}

qint64 FileStorageManager::writeEncryptedCopy(const QString &source, const QString &folder,
                                              const QString &fileName) const
{
    makeFolder(folder);
    // The name may come from an archive: it must stay a name inside the folder.
    return SealedFile::seal(source, SafePath::resolveOrThrow(folder, fileName), *m_key);
}

std::unique_ptr<SealedFile::Writer> FileStorageManager::encryptedWriter(const QString &folder,
                                                                       const QString &fileName) const
{
    makeFolder(folder);
    return std::make_unique<SealedFile::Writer>(SafePath::resolveOrThrow(folder, fileName), *m_key);
}

void FileStorageManager::moveSealedFile(const QString &sealedFile, const QString &folder, const QString &fileName) const
{
    makeFolder(folder);
    const QString target = SafePath::resolveOrThrow(folder, fileName);
    // rename() replaces an existing target in one step, so a reader finds either the old file or
    // the new one.
    if (std::rename(QFile::encodeName(sealedFile).constData(), QFile::encodeName(target).constData()) == 0)
        return;
    // EXDEV means that the two paths are on different file systems, which rename() cannot bridge.
    // Any other error is final.
    if (errno != EXDEV)
        throw FileError(errno == ENOSPC ? FileError::Code::fileWriteOutOfSpace : FileError::Code::fileWriteUnknown);
    // The folder lies on another volume: a copy under a hidden name that then takes the target's.
    const QString temporary = QDir(folder).filePath(QLatin1Char('.') + fileName + QStringLiteral(".moving"));
    // QFile::copy() refuses to overwrite, so a leftover of an interrupted move would block this
    // one. For "A.m4a" the temporary name is ".A.m4a.moving"; its leading dot keeps it out of
    // storedAttachmentPaths() and recordingFiles().
    QFile::remove(temporary);
    // The second rename runs only after a complete copy, and it stays within the target's folder,
    // so it does not meet the volume border again.
    if (!QFile::copy(sealedFile, temporary)
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        throw FileError(FileError::Code::fileWriteUnknown);
    }
    // The source goes last, once the target is whole. A failure here is ignored and merely leaves
    // the sealed source behind as a duplicate.
    QFile::remove(sealedFile);
}

void FileStorageManager::syncToDisk() const
{
    // The two folders may lie on volumes of their own: each volume once.
    QSet<dev_t> synced;
    for (const QString &folder : {m_baseURL, attachmentsDirectory(), insuranceInvoicesDirectory()}) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A folder that was never created holds nothing to flush.
            if (errno == ENOENT)
                continue;
            throw FileError(FileError::Code::fileWriteUnknown);
        }
        struct stat info {};
        int result = ::fstat(fd, &info);
        // With all three folders on one volume, the first pass calls syncfs() and the other two
        // only open the folder and compare its device number.
        if (result == 0 && !synced.contains(info.st_dev)) {
            result = ::syncfs(fd);
            synced.insert(info.st_dev);
        }
        ::close(fd);
        // Tested after close(), so the descriptor is released on failure too.
        if (result != 0)
            throw FileError(FileError::Code::fileWriteUnknown);
    }
}

// The extension comes from a separate name because the sealed file's own name need not carry it.
// The size is passed through as the caller gave it, not measured.
FileStorageManager::StoredFile FileStorageManager::moveSealedRecording(const QString &sealedFile, qint64 sealedSize,
                                                                      const QUuid &id,
                                                                      const QString &keepingExtensionOf) const
{
    const QString fileName = SealedFile::nameKeepingExtension(Uuid::toUpperText(id), keepingExtensionOf);
    moveSealedFile(sealedFile, QDir(attachmentsDirectory()).filePath(recordingsFolderName), fileName);
    return {recordingsFolderName + QLatin1Char('/') + fileName, sealedSize};
}

// The target name depends only on the id and the extension, which makes the call repeatable: a
// second call finds the first one's file, keeps its content without comparing it to the source,
// and renews its date.
FileStorageManager::StoredFile FileStorageManager::copyAttachmentFileToInsuranceInvoices(
    const QString &relativePath, const QString &filename, const QUuid &id) const
{
    const QString source = attachmentURL(relativePath);
    const QString idText = Uuid::toUpperText(id);
    const QString targetName = SealedFile::nameKeepingExtension(idText, filename);
    const QString folder = insuranceInvoicesDirectory();
    const QString target = SafePath::resolveOrThrow(folder, targetName);
    const QString temporary = QDir(folder).filePath(idText + QStringLiteral(".bridge-copy-tmp"));

    makeFolder(folder);
    if (!QFileInfo::exists(target)) {
        // QFile::copy() does not overwrite, so remains of an interrupted call have to go first.
        QFile::remove(temporary);
        try {
            // The cause is worked out afterwards: if the source exists, the writing side failed,
            // otherwise the attachment is missing.
            if (!QFile::copy(source, temporary))
                throw FileError(QFileInfo::exists(source) ? FileError::Code::fileWriteUnknown
                                                          : FileError::Code::fileReadNoSuchFile);
            // Dated before the rename, so the file already has its fresh time when it appears
            // under the final name.
            touch(temporary);
            // Unlike std::rename() above, QFile::rename() fails when the target exists, so a file
            // that appeared there in the meantime is not replaced.
            if (!QFile::rename(temporary, target))
                throw FileError(FileError::Code::fileWriteUnknown);
        } catch (...) {
            QFile::remove(temporary);
            throw;
        }
    } else {
        // Already copied by an earlier call: only mark it as fresh.
        touch(target);
    }
    // Read after both branches, so the size is that of the file really in place, whether it was
    // copied now or earlier.
    const QFileInfo info(target);
    if (!info.exists())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    return {targetName, info.size()};
}

// Takes the stored file's full location, while the two methods below take a path relative to their
// folder.
FileStorageManager::DecryptedFile FileStorageManager::decryptedCopy(const QString &storedFile) const
{
    return SealedFile::decryptedCopy(storedFile, decryptedDirectory(), *m_key);
}

FileStorageManager::DecryptedFile FileStorageManager::decryptedAttachmentCopy(const QString &relativePath) const
{
    return m_attachments.decryptedCopy(relativePath);
}

FileStorageManager::DecryptedFile FileStorageManager::decryptedInsuranceInvoiceCopy(const QString &relativePath) const
{
    return m_insuranceInvoices.decryptedCopy(relativePath);
}

QByteArray FileStorageManager::decryptedAttachmentData(const QString &relativePath) const
{
    return m_attachments.decryptedData(relativePath);
}

QByteArray FileStorageManager::decryptedInsuranceInvoiceData(const QString &relativePath) const
{
    return m_insuranceInvoices.decryptedData(relativePath);
}

void FileStorageManager::exportDecryptedAttachment(const QString &relativePath, const QString &destination,
                                                   bool durable) const
{
    m_attachments.exportDecrypted(relativePath, destination, durable);
}

void FileStorageManager::exportDecryptedInsuranceInvoice(const QString &relativePath, const QString &destination,
                                                         bool durable) const
{
    m_insuranceInvoices.exportDecrypted(relativePath, destination, durable);
}

bool FileStorageManager::attachmentFileExists(const QString &relativePath) const
{
    return m_attachments.exists(relativePath);
}

// Repeated paths collapse into one entry, and refused ones are left out like missing ones, because
// attachmentFileExists() answers false for both.
QSet<QString> FileStorageManager::existingAttachmentPaths(const QStringList &relativePaths) const
{
    QSet<QString> existing;
    for (const QString &relativePath : relativePaths) {
        if (attachmentFileExists(relativePath))
            existing.insert(relativePath);
    }
    return existing;
}

bool FileStorageManager::encryptInPlaceIfNeeded(const QString &path) const
{
    try {
        // False therefore has two meanings: there was nothing to seal, or sealing failed. Only a
        // failure is logged.
        return SealedFile::sealInPlaceIfPlain(path, *m_key);
    } catch (const std::exception &error) {
        // Answered, never thrown: the file stays as it was and the caller counts it as not sealed.
        qCWarning(lcFileStorage).noquote() << "Could not seal a plain file in place:"
                                           << SafeErrorDescription::describe(error);
        return false;
    }
}

void FileStorageManager::deleteAttachmentFile(const QString &relativePath) const
{
    // The same call as in removeAttachmentFile(), with its answer dropped.
    m_attachments.remove(relativePath);
}

void FileStorageManager::deleteInsuranceInvoiceFile(const QString &relativePath) const
{
    m_insuranceInvoices.remove(relativePath);
}

bool FileStorageManager::removeAttachmentFile(const QString &relativePath) const
{
    return m_attachments.remove(relativePath);
}

void FileStorageManager::deleteAttachmentFolder(const QUuid &visitId) const
{
    // The folder the stored paths find first goes (the upper-case one), then one in lower case
    // beside it, which rows from elsewhere made before.
    const QString folder = Uuid::toUpperText(visitId);
    // The limit of two also ends the loop when a folder cannot be removed and therefore goes on
    // existing.
    for (int spellings = 2; spellings > 0 && m_attachments.exists(folder); --spellings)
        m_attachments.remove(folder);
}

std::optional<qint64> FileStorageManager::deleteAttachmentFileReturningSize(const QString &relativePath) const
{
    return m_attachments.removeReturningSize(relativePath);
}

std::optional<qint64> FileStorageManager::deleteInsuranceInvoiceFileReturningSize(const QString &relativePath) const
{
    return m_insuranceInvoices.removeReturningSize(relativePath);
}

void FileStorageManager::removeEmptyAttachmentFolders() const
{
    const QString root = attachmentsDirectory();
    // Without this test listFolder() would throw for a store that has no attachments yet.
    if (!QFileInfo(root).isDir())
        return;
    // Linked folders are not ours to empty: listing skips links.
    for (const QFileInfo &entry : listFolder(root, QDir::Dirs | QDir::NoSymLinks)) {
        // Hidden entries are not asked for, so a folder with only a ".DS_Store" counts as empty.
        // QDir::System adds broken links and special files, which keep their folder. An unreadable
        // folder throws and ends the sweep.
        if (listFolder(entry.filePath(), QDir::AllEntries | QDir::System).isEmpty()) {
            // Recursive because hidden entries may remain, and a plain rmdir() fails on those. The
            // recordings folder can go this way too; the next recording creates it again.
            if (!QDir(entry.filePath()).removeRecursively())
                throw FileError(FileError::Code::fileWriteNoPermission);
        }
    }
}

QSet<QString> FileStorageManager::storedAttachmentPaths() const
{
    const QString root = QDir::cleanPath(attachmentsDirectory());
    QSet<QString> paths;
    // Only a root that is truly absent means an empty store. A link whose target is gone goes on
    // to listFolder(), which throws, so callers do not mistake unreachable files for deleted ones.
    if (!QFileInfo(root).exists() && !QFileInfo(root).isSymLink())
        return paths;
    for (const QFileInfo &folder : listFolder(root, QDir::Dirs | QDir::NoSymLinks)) {
        for (const QFileInfo &child : listFolder(folder.filePath(), QDir::Files | QDir::System)) {
            if (child.fileName() != QLatin1String(".DS_Store"))
                paths.insert(folder.fileName() + QLatin1Char('/') + child.fileName());
        }
    }
    return paths;
}

QSet<QString> FileStorageManager::storedInsuranceInvoiceFileNames() const
{
    const QString root = QDir::cleanPath(insuranceInvoicesDirectory());
    QSet<QString> names;
    // As in storedAttachmentPaths(), a dangling link is an error and not an empty folder.
    if (!QFileInfo(root).exists() && !QFileInfo(root).isSymLink())
        return names;
    // Hidden entries are asked for here, so temporary files left by an interrupted move or copy
    // show up in the result as well.
    for (const QFileInfo &entry : listFolder(root, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (!entry.isDir())
            names.insert(entry.fileName());
    }
    return names;
}

std::vector<FileStorageManager::RecordingFile> FileStorageManager::recordingFiles() const
{
    std::vector<RecordingFile> files;
    QFileInfoList entries;
    try {
        entries = listFolder(QDir(attachmentsDirectory()).filePath(recordingsFolderName),
                             QDir::AllEntries | QDir::System);
    } catch (const FileError &error) {
        // Logged at debug level only, since the folder does not exist until the first recording is
        // stored.
        qCDebug(lcFileStorage).noquote() << "No recordings folder to list:" << SafeErrorDescription::describe(error);
        return files;
    }
    // Stands in for an unreadable date, so that such a file sorts as the oldest.
    const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const QFileInfo &entry : std::as_const(entries)) {
        const QDateTime modified = entry.lastModified();
        files.push_back({recordingsFolderName + QLatin1Char('/') + entry.fileName(),
                         modified.isValid() ? modified.toUTC() : distantPast});
    }
    return files;
}

void FileStorageManager::purgeDecryptedFiles() const
{
    // Removes the whole folder, including copies that a DecryptedFile still refers to, so no copy
    // may be in use at this point.
    QDir(decryptedDirectory()).removeRecursively();
}

// Static, so it works before any store exists. It does not reach the copies of a store that was
// given another temporary root; purgeDecryptedFiles() is for those.
void FileStorageManager::purgeDecryptedTemporaryFiles()
{
    QDir(decryptedTemporaryDirectory()).removeRecursively();
}

} // namespace mivra
