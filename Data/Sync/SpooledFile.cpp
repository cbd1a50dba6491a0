/*
 * Streams a download into a uniquely named file, hashing it on the way, and then passes the duty
 * of removing that file from the writer to a shared SpooledFile.
 */
#include "Sync/SpooledFile.h"

#include "Database/PrivateFiles.h"
#include "Sync/SyncLog.h"

#include <QDir>
#include <QFile>

#include <system_error>

namespace mivra {

namespace {

// The name every spooled file starts with in the download folder.
const QString spoolPrefix = QStringLiteral("mivra-sync-");

// The detail goes to the log because the exception carries only a general I/O error.
[[noreturn]] void failWriting(const char *what, const QFileDevice &file)
{
    qCWarning(lcSyncData) << what << file.errorString();
    throw std::system_error(std::make_error_code(std::errc::io_error));
}

} // namespace

SpooledFile::~SpooledFile()
{
    QFile::remove(m_path);
}

SpoolWriter::SpoolWriter(const QString &folder)
    : m_file(folder + QLatin1Char('/') + spoolPrefix + QStringLiteral("XXXXXX"))
{
    if (!PrivateFiles::makeFolder(folder) || !m_file.open())
        failWriting("Could not make a file for a download:", m_file);
}

bool SpoolWriter::write(QByteArrayView piece)
{
    // A short write counts as a failure. Digest and size then leave the piece out, though the file
    // may hold part of it.
    if (m_file.write(piece.data(), piece.size()) != piece.size())
        return false;
    m_digest.addData(piece);
    m_size += piece.size();
    return true;
}

QByteArray SpoolWriter::sha256() const
{
    return m_digest.result().toHex();
}

std::shared_ptr<const SpooledFile> SpoolWriter::finish()
{
    // Flushing brings a late write error out while the writer still owns the file and removes it.
    if (!m_file.flush())
        failWriting("Could not write a downloaded file:", m_file);
    // Created before auto-removal is switched off: if this throws, the writer still cleans up.
    auto spooled = std::make_shared<const SpooledFile>(m_file.fileName(), m_size, sha256());
    m_file.setAutoRemove(false); // the spooled file removes it now
    m_file.close();
    return spooled;
}

void SpoolWriter::removeLeftovers(const QString &folder)
{
    const QDir downloads(folder);
    const QStringList leftovers = downloads.entryList({spoolPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        QFile::remove(downloads.filePath(name));
    if (!leftovers.isEmpty())
        qCInfo(lcSyncData) << "Removed" << leftovers.size() << "files left by a download that stopped";
}

} // namespace mivra
