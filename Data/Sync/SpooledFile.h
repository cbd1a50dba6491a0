#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace mivra {

// A file a payload on its way into a row was written into, removed when the last record holding it
// goes (applied, refused or dropped). It carries the SHA-256 of the bytes written into it, taken as
// they were written, so that they are not read again only to hash them.
class SpooledFile
{
public:
    explicit SpooledFile(QString path, qint64 size, QByteArray sha256)
        : m_path(std::move(path))
        , m_size(size)
        , m_sha256(std::move(sha256))
    {
    }
    ~SpooledFile();
    SpooledFile(const SpooledFile &) = delete;
    SpooledFile &operator=(const SpooledFile &) = delete;

    const QString &path() const { return m_path; }
    qint64 size() const { return m_size; }
    const QByteArray &sha256() const { return m_sha256; } // lower-case hex

private:
    QString m_path;
    qint64 m_size;
    QByteArray m_sha256;
};

// Writes a spooled file into the store's download folder a piece at a time, hashing the bytes as
// they go. A writer dropped before finish() removes its file.
class SpoolWriter
{
public:
    // Throws std::system_error when the folder or the file cannot be made.
    explicit SpoolWriter(const QString &folder);

    // False when the piece could not be written.
    bool write(QByteArrayView piece);
    qint64 size() const { return m_size; }
    QByteArray sha256() const; // lower-case hex, of what was written so far
    QString errorString() const { return m_file.errorString(); }

    // The file as written, handed over. Throws std::system_error when it cannot be flushed.
    std::shared_ptr<const SpooledFile> finish();

    // Removes the spooled files that earlier runs left in `folder` (a process killed mid-download
    // leaves its part behind); call it only while no spooled file of this process is in use.
    static void removeLeftovers(const QString &folder);

private:
    QTemporaryFile m_file;
    QCryptographicHash m_digest{QCryptographicHash::Sha256};
    qint64 m_size = 0;
};

} // namespace mivra
