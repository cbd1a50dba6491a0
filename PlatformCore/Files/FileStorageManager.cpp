#include "Files/FileStorageManager.h"

#include "Crypto/AttachmentCrypto.h"
#include "Database/PrivateFiles.h"
#include "Domain/Uuid.h"
#include "Files/SafePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

namespace mivra {

namespace {

const QString attachmentsFolderName = QStringLiteral("attachments");
const QString invoicesFolderName = QStringLiteral("insurance-invoices");
const QString recordingsFolderName = QStringLiteral("recordings");
const QString decryptedFolderName = QStringLiteral("mivra-decrypted");

FileError readError(const QFile &file)
{
    if (!file.exists())
        return FileError(FileError::Code::fileReadNoSuchFile);
    if (file.error() == QFileDevice::PermissionsError)
        return FileError(FileError::Code::fileReadNoPermission);
    return FileError(FileError::Code::fileReadUnknown);
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::Code::fileReadUnknown);
    return bytes;
}

// One atomic write: the bytes go to a temporary file that then takes the target's place.
void writeAtomically(const QString &path, const QByteArray &bytes, bool ownerOnly = false)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(file.error() == QFileDevice::PermissionsError ? FileError::Code::fileWriteNoPermission
                                                                       : FileError::Code::fileWriteUnknown);
    }
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw FileError(FileError::Code::fileWriteUnknown);
    }
    if (!file.commit())
        throw FileError(FileError::Code::fileWriteUnknown);
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw FileError(FileError::Code::fileWriteUnknown);
}

void makePrivateFolder(const QString &path)
{
    if (!PrivateFiles::makeFolder(path))
        throw FileError(FileError::Code::fileWriteUnknown);
    // A folder left by an earlier run keeps whatever mode it had: narrow it again.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw FileError(FileError::Code::fileWriteNoPermission);
}

bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a file or link, or a real folder with its content; a link to a folder loses only the link.
bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString pathExtension(const QString &path)
{
    return QFileInfo(path).suffix();
}

QString withExtension(const QString &name, const QString &extension)
{
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

// Lists a folder's entries; hidden entries only when asked. A folder that cannot be read throws.
QFileInfoList listFolder(const QString &path, QDir::Filters filters)
{
    const QFileInfo info(path);
    if (!info.isDir())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    if (!info.isReadable() || !info.isExecutable())
        throw FileError(FileError::Code::fileReadNoPermission);
    return QDir(path).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

void touch(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(file);
    if (!file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime))
        throw FileError(FileError::Code::fileWriteUnknown);
}

} // namespace

void FileStorageManager::DecryptedFile::cleanup() const
{
    if (isTemporary)
        QFile::remove(url);
}

QString FileStorageManager::InitializationError::localizedDescription() const
{
    //: File storage initialization error
    return QCoreApplication::translate("Mivra", "Application Support directory not available");
}

FileStorageManager::FileStorageManager(std::optional<QString> baseURL, std::optional<QByteArray> encryptionKey,
                                       std::optional<QString> temporaryRoot)
    : m_encryptionKey(std::move(encryptionKey))
{
    if (baseURL) {
        m_baseURL = *baseURL;
    } else {
        m_baseURL = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (m_baseURL.isEmpty())
            throw InitializationError();
    }
    m_temporaryRoot = temporaryRoot ? *temporaryRoot : QFileInfo(decryptedTemporaryDirectory()).path();
}

QString FileStorageManager::attachmentsDirectory() const
{
    return QDir(m_baseURL).filePath(attachmentsFolderName);
}

QString FileStorageManager::insuranceInvoicesDirectory() const
{
    return QDir(m_baseURL).filePath(invoicesFolderName);
}

QString FileStorageManager::attachmentURL(const QString &relativePath) const
{
    return SafePath::resolveOrThrow(attachmentsDirectory(), relativePath);
}

QString FileStorageManager::insuranceInvoiceURL(const QString &relativePath) const
{
    return SafePath::resolveOrThrow(insuranceInvoicesDirectory(), relativePath);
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

FileStorageManager::StoredFile FileStorageManager::storeAttachment(const QString &source, const QUuid &visitId) const
{
    const QString folderName = Uuid::toUpperText(visitId);
    const QString fileName = uniqueFileName(source);
    const qint64 size = writeEncryptedCopy(source, QDir(attachmentsDirectory()).filePath(folderName), fileName);
    return {folderName + QLatin1Char('/') + fileName, size};
}

FileStorageManager::StoredFile FileStorageManager::storeRecording(const QString &source, const QUuid &id) const
{
    const QString fileName = withExtension(Uuid::toUpperText(id), pathExtension(source));
    const qint64 size =
        writeEncryptedCopy(source, QDir(attachmentsDirectory()).filePath(recordingsFolderName), fileName);
    return {recordingsFolderName + QLatin1Char('/') + fileName, size};
}

FileStorageManager::StoredFile FileStorageManager::storeInsuranceInvoice(const QString &source) const
{
    const QString fileName = uniqueFileName(source);
    return {fileName, writeEncryptedCopy(source, insuranceInvoicesDirectory(), fileName)};
}

QString FileStorageManager::uniqueFileName(const QString &source)
{
    return withExtension(Uuid::toUpperText(QUuid::createUuid()), pathExtension(source));
}

qint64 FileStorageManager::writeEncryptedCopy(const QString &source, const QString &folder,
                                              const QString &fileName) const
{
    makeFolder(folder);
    // The name may come from an archive: it must stay a name inside the folder.
    const QString target = SafePath::resolveOrThrow(folder, fileName);
    const QByteArray sealed = AttachmentCrypto::encrypt(readWholeFile(source), m_encryptionKey);
    writeAtomically(target, sealed);
    return sealed.size();
}

FileStorageManager::StoredFile FileStorageManager::copyAttachmentFileToInsuranceInvoices(
    const QString &relativePath, const QString &filename, const QUuid &id) const
{
    const QString source = attachmentURL(relativePath);
    const QString idText = Uuid::toUpperText(id);
    const QString targetName = withExtension(idText, pathExtension(filename));
    const QString folder = insuranceInvoicesDirectory();
    const QString target = SafePath::resolveOrThrow(folder, targetName);
    const QString temporary = QDir(folder).filePath(idText + QStringLiteral(".bridge-copy-tmp"));

    makeFolder(folder);
    if (!QFileInfo::exists(target)) {
        QFile::remove(temporary);
        try {
            if (!QFile::copy(source, temporary))
                throw FileError(QFileInfo::exists(source) ? FileError::Code::fileWriteUnknown
                                                          : FileError::Code::fileReadNoSuchFile);
            touch(temporary);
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
    const QFileInfo info(target);
    if (!info.exists())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    return {targetName, info.size()};
}

FileStorageManager::DecryptedFile FileStorageManager::decryptedCopy(const QString &storedFile) const
{
    const QByteArray bytes = readWholeFile(storedFile);
    if (!AttachmentCrypto::isEncrypted(bytes))
        return {storedFile, false};
    const QByteArray plain = AttachmentCrypto::decrypt(bytes, m_encryptionKey);
    const QString folder = decryptedDirectory();
    makePrivateFolder(folder);
    const QString copy =
        QDir(folder).filePath(withExtension(Uuid::toUpperText(QUuid::createUuid()), pathExtension(storedFile)));
    writeAtomically(copy, plain, true);
    return {copy, true};
}

FileStorageManager::DecryptedFile FileStorageManager::decryptedAttachmentCopy(const QString &relativePath) const
{
    return decryptedCopy(attachmentURL(relativePath));
}

FileStorageManager::DecryptedFile FileStorageManager::decryptedInsuranceInvoiceCopy(const QString &relativePath) const
{
    return decryptedCopy(insuranceInvoiceURL(relativePath));
}

QByteArray FileStorageManager::decryptedAttachmentData(const QString &relativePath) const
{
    return AttachmentCrypto::readFileDecryptingIfNeeded(attachmentURL(relativePath), m_encryptionKey);
}

QByteArray FileStorageManager::decryptedInsuranceInvoiceData(const QString &relativePath) const
{
    return AttachmentCrypto::readFileDecryptingIfNeeded(insuranceInvoiceURL(relativePath), m_encryptionKey);
}

void FileStorageManager::exportDecrypted(const QString &storedFile, const QString &destination) const
{
    writeAtomically(destination, AttachmentCrypto::readFileDecryptingIfNeeded(storedFile, m_encryptionKey));
}

void FileStorageManager::exportDecryptedAttachment(const QString &relativePath, const QString &destination) const
{
    exportDecrypted(attachmentURL(relativePath), destination);
}

void FileStorageManager::exportDecryptedInsuranceInvoice(const QString &relativePath,
                                                         const QString &destination) const
{
    exportDecrypted(insuranceInvoiceURL(relativePath), destination);
}

bool FileStorageManager::attachmentFileExists(const QString &relativePath) const
{
    const auto path = SafePath::resolve(attachmentsDirectory(), relativePath);
    return path && somethingAt(*path);
}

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
        QByteArray head;
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            head = file.read(6);
        }
        if (head.isEmpty() || AttachmentCrypto::isEncrypted(head))
            return false;
        // Judged again on the whole content: a file sealed meanwhile must not be sealed twice.
        const QByteArray plain = readWholeFile(path);
        if (plain.isEmpty() || AttachmentCrypto::isEncrypted(plain))
            return false;
        writeAtomically(path, AttachmentCrypto::encrypt(plain, m_encryptionKey));
        return true;
    } catch (...) {
        return false;
    }
}

void FileStorageManager::deleteAttachmentFile(const QString &relativePath) const
{
    if (const auto path = SafePath::resolve(attachmentsDirectory(), relativePath))
        removeItem(*path);
}

void FileStorageManager::deleteInsuranceInvoiceFile(const QString &relativePath) const
{
    if (const auto path = SafePath::resolve(insuranceInvoicesDirectory(), relativePath))
        removeItem(*path);
}

bool FileStorageManager::removeAttachmentFile(const QString &relativePath) const
{
    const auto path = SafePath::resolve(attachmentsDirectory(), relativePath);
    if (!path)
        return false;
    removeItem(*path);
    return !somethingAt(*path);
}

void FileStorageManager::deleteAttachmentFolder(const QUuid &visitId) const
{
    removeItem(QDir(attachmentsDirectory()).filePath(Uuid::toUpperText(visitId)));
}

std::optional<qint64> FileStorageManager::guardedRemoval(const QString &folder, const QString &relativePath) const
{
    const auto target = SafePath::resolve(folder, relativePath);
    if (!target || !somethingAt(*target))
        return std::nullopt;
    const QFileInfo info(*target);
    const qint64 size = info.isSymLink() ? 0 : info.size();
    if (!removeItem(*target))
        throw FileError(FileError::Code::fileWriteNoPermission);
    return size;
}

std::optional<qint64> FileStorageManager::deleteAttachmentFileReturningSize(const QString &relativePath) const
{
    return guardedRemoval(attachmentsDirectory(), relativePath);
}

std::optional<qint64> FileStorageManager::deleteInsuranceInvoiceFileReturningSize(const QString &relativePath) const
{
    return guardedRemoval(insuranceInvoicesDirectory(), relativePath);
}

void FileStorageManager::removeEmptyAttachmentFolders() const
{
    const QString root = attachmentsDirectory();
    if (!QFileInfo(root).isDir())
        return;
    // Linked folders are not ours to empty: listing skips links.
    for (const QFileInfo &entry : listFolder(root, QDir::Dirs | QDir::NoSymLinks)) {
        if (listFolder(entry.filePath(), QDir::AllEntries | QDir::System).isEmpty()) {
            if (!QDir(entry.filePath()).removeRecursively())
                throw FileError(FileError::Code::fileWriteNoPermission);
        }
    }
}

QSet<QString> FileStorageManager::storedAttachmentPaths() const
{
    const QString root = QDir::cleanPath(attachmentsDirectory());
    QSet<QString> paths;
    if (!somethingAt(root))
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
    if (!somethingAt(root))
        return names;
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
    } catch (const FileError &) {
        return files;
    }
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
    removeItem(decryptedDirectory());
}

void FileStorageManager::purgeDecryptedTemporaryFiles()
{
    removeItem(decryptedTemporaryDirectory());
}

} // namespace mivra
