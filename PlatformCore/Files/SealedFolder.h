#pragma once

#include "Files/SealedFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace mivra {

class SealingKey;

// One folder of the store's sealed files ("attachments", "insurance-invoices"), read and cleared
// by the relative paths that rows keep. Every relative path resolves through SafePath, so one
// that leaves the folder is refused. No state but the folder, the folder of decrypted copies and
// the key: any thread may call any operation.
class SealedFolder
{
public:
    SealedFolder(QString path, QString decryptedFolder, std::shared_ptr<const SealingKey> key);

    const QString &path() const { return m_path; }

    // The file's location; throws SafePath::UnsafePathError for a path that leaves the folder.
    // Nothing is tested on disk otherwise.
    QString url(const QString &relativePath) const;

    // Reading (SealedFile): a private decrypted copy, the whole plaintext in memory, or the plain
    // bytes written to `destination` in one atomic write, synced to disk.
    DecryptedFile decryptedCopy(const QString &relativePath) const;
    QByteArray decryptedData(const QString &relativePath) const;
    // `durable` false skips the sync to disk, for copies into a temporary folder.
    void exportDecrypted(const QString &relativePath, const QString &destination, bool durable = true) const;

    // One look-up of a stored file: its location (the path checked once) and what lies there.
    // Reading by it looks the file up no further.
    class Found
    {
    public:
        const QString &location() const { return m_location; }
        bool exists() const { return m_exists; } // anything at all, as exists() answers
        bool isFile() const { return m_isFile; }
        qint64 size() const { return m_size; }

    private:
        friend class SealedFolder;
        QString m_location;
        bool m_exists = false;
        bool m_isFile = false;
        qint64 m_size = 0;
    };
    // Nothing for a refused path.
    std::optional<Found> find(const QString &relativePath) const;
    QByteArray decryptedData(const Found &file) const;
    void exportDecrypted(const Found &file, const QString &destination, bool durable = true) const;

    // Whether anything lies at the path; false for a refused path.
    bool exists(const QString &relativePath) const;

    // Removes whatever lies at the path (a folder with its content; a link, not what it points
    // to), ignoring a failure. Whether nothing lies there afterwards; false for a refused path.
    bool remove(const QString &relativePath) const;

    // Guarded removal: the removed file's size, nothing when nothing was removed (a refused path,
    // the folder itself, a missing file). Throws FileError when the removal fails.
    std::optional<qint64> removeReturningSize(const QString &relativePath) const;

private:
    QByteArray decryptedDataAt(const QString &location) const;

    QString m_path;
    QString m_decryptedFolder;
    std::shared_ptr<const SealingKey> m_key;
};

} // namespace mivra
