#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace mivra {

class SealingKey;

// A readable plain file handed to a reader: a private decrypted copy (isTemporary), removed as
// soon as its holder lets go of it, or a stored file that was never sealed, which is never
// removed. Move-only: one holder owns a copy.
class DecryptedFile
{
public:
    DecryptedFile(QString url, bool isTemporary);
    DecryptedFile(DecryptedFile &&other) noexcept;
    DecryptedFile &operator=(DecryptedFile &&other) noexcept;
    DecryptedFile(const DecryptedFile &) = delete;
    DecryptedFile &operator=(const DecryptedFile &) = delete;
    ~DecryptedFile();

    const QString &url() const { return m_url; }
    bool isTemporary() const { return m_isTemporary; }

    // Removes a temporary copy now; a failure is ignored. Does nothing for a stored file.
    void cleanup();

private:
    QString m_url;
    bool m_isTemporary = false;
};

// Stored files streamed through the cipher in pieces, so no file has to fit in memory: the
// sealed-blob format of AttachmentCrypto on disk, one piece of at most pieceSize bytes in memory.
// Every file is written under a temporary name beside its target (mode 0600 from the start) and
// takes the target's name only when complete; a failure leaves the target as it was. The key is
// asked for only when a sealed file is met. Failures are thrown as FileError and AttachmentCrypto's
// errors.
namespace SealedFile {

inline constexpr qint64 pieceSize = qint64(1) << 20;

// Seals the file at `source` into `target`, replacing a file there, synced to disk before it
// takes the name. Returns the sealed size.
qint64 seal(const QString &source, const QString &target, const SealingKey &key);

// Seals bytes handed over in pieces (a file being read from an archive) into `target`: written
// under a temporary name beside it and renamed only by commit(); dropped without a commit, the
// temporary file goes and the target stays as it was.
class Writer
{
public:
    Writer(const QString &target, const SealingKey &key);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void write(const char *data, qint64 size);
    // Ends the blob, syncs it to disk unless `durable` is false (a caller that syncs many files at
    // once later) and gives it the target's name. Returns the sealed size.
    qint64 commit(bool durable = true);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Seals a plain, non-empty file where it lies; whether it did. A file that already starts with
// the blob header is left alone; the header is judged on the very file that is then sealed.
bool sealInPlaceIfPlain(const QString &path, const SealingKey &key);

// Whether the file starts with the blob header. Throws FileError when it cannot be read.
bool isSealed(const QString &path);

// The plain bytes of a stored file written to `destination`, replacing a file there: a sealed
// file is opened, one never sealed is copied as it is. Nothing takes the destination's name
// before the whole file is written and its tag verified. `durable`: synced to disk first.
void writePlain(const QString &stored, const QString &destination, const SealingKey &key, bool durable);

// `name`, then "." and the extension of `keepingExtensionOf` when it has one.
QString nameKeepingExtension(const QString &name, const QString &keepingExtensionOf);

// A fresh upper-case UUID named as nameKeepingExtension() names it.
QString uniqueFileName(const QString &keepingExtensionOf);

// A stored file as a readable plain file: a sealed file opened into a private copy in `folder`
// (made 0700 when missing) under uniqueFileName(stored); a file never sealed is handed out as it
// lies.
DecryptedFile decryptedCopy(const QString &stored, const QString &folder, const SealingKey &key);

} // namespace SealedFile
} // namespace mivra
