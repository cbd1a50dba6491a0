/*
 * Gives access to sealed files in one folder by relative path. Each path passes through SafePath
 * before the disk is touched: url() throws on a refused one, while find() and the two removals
 * report it in their result. Reading and exporting go on to SealedFile and AttachmentCrypto with
 * the shared key. A Found carries the location find() resolved, so the overloads taking one skip
 * that check.
 */
#include "Files/SealedFolder.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/SealingKey.h"
#include "Files/SafePath.h"
#include "Infrastructure/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivra {

namespace {

// exists() follows links and is false for one whose target is gone; isSymLink() makes such a link
// count as present.
bool somethingAt(const QFileInfo &info)
{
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

} // namespace

SealedFolder::SealedFolder(QString path, QString decryptedFolder, std::shared_ptr<const SealingKey> key)
    : m_path(std::move(path))
    , m_decryptedFolder(std::move(decryptedFolder))
    , m_key(std::move(key))
{
}

QString SealedFolder::url(const QString &relativePath) const
{
    return SafePath::resolveOrThrow(m_path, relativePath);
}

DecryptedFile SealedFolder::decryptedCopy(const QString &relativePath) const
{
    return SealedFile::decryptedCopy(url(relativePath), m_decryptedFolder, *m_key);
}

QByteArray SealedFolder::decryptedData(const QString &relativePath) const
{
    return decryptedDataAt(url(relativePath));
}

QByteArray SealedFolder::decryptedData(const Found &file) const
{
    return decryptedDataAt(file.location());
}

QByteArray SealedFolder::decryptedDataAt(const QString &location) const
{
    // The key is read only for a sealed file.
    return AttachmentCrypto::readFileDecryptingIfNeeded(
        location, SealedFile::isSealed(location) ? std::optional<QByteArray>(m_key->get()) : std::nullopt);
}

void SealedFolder::exportDecrypted(const QString &relativePath, const QString &destination, bool durable) const
{
    SealedFile::writePlain(url(relativePath), destination, *m_key, durable);
}

void SealedFolder::exportDecrypted(const Found &file, const QString &destination, bool durable) const
{
    SealedFile::writePlain(file.location(), destination, *m_key, durable);
}

// Nothing means the path was refused; a path with nothing at it still gives a Found, with exists()
// false. The values are those at the time of the call.
std::optional<SealedFolder::Found> SealedFolder::find(const QString &relativePath) const
{
    const auto location = SafePath::resolve(m_path, relativePath);
    if (!location)
        return std::nullopt;
    const QFileInfo info(*location);
    Found found;
    found.m_location = *location;
    found.m_exists = somethingAt(info);
    found.m_isFile = info.isFile();
    found.m_size = found.m_isFile ? info.size() : 0;
    return found;
}

bool SealedFolder::exists(const QString &relativePath) const
{
    const auto found = find(relativePath);
    return found && found->exists();
}

bool SealedFolder::remove(const QString &relativePath) const
{
    const auto location = SafePath::resolve(m_path, relativePath);
    if (!location)
        return false;
    // The result is ignored because the check below decides: a file that was already missing
    // counts as removed.
    removeItem(*location);
    return !somethingAt(QFileInfo(*location));
}

std::optional<qint64> SealedFolder::removeReturningSize(const QString &relativePath) const
{
    const auto target = SafePath::resolve(m_path, relativePath);
    if (!target || !somethingAt(QFileInfo(*target)))
        return std::nullopt;
    const QFileInfo info(*target);
    // Read before the removal, while there is still a file to measure. A link counts as 0, since
    // size() would give its target's size and the target stays.
    const qint64 size = info.isSymLink() ? 0 : info.size();
    if (!removeItem(*target))
        throw FileError(FileError::Code::fileWriteNoPermission);
    return size;
}

} // namespace mivra
