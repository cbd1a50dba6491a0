/*
 * Streams files through AttachmentCrypto's cipher and swaps the results into place. A sealed file
 * is laid out as the blob start, the ciphertext and then the tag; sealOpenFile() and Writer write
 * in that order, and writePlain() reads it back. Each of them writes through a PendingFile, which
 * renames its temporary file over the target on commit() and removes it when destroyed without
 * one. pump() moves the bytes piece by piece, changing each in its buffer. DecryptedFile owns the
 * plain copy that decryptedCopy() makes and deletes it when done.
 */
#include "Files/SealedFile.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/SealingKey.h"
#include "Database/PrivateFiles.h"
#include "Domain/Uuid.h"
#include "Files/FileFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace mivra {

DecryptedFile::DecryptedFile(QString url, bool isTemporary)
    : m_url(std::move(url))
    , m_isTemporary(isTemporary)
{
}

// Clears the flag in `other`, so that its destructor does not remove the copy this object now
// owns.
DecryptedFile::DecryptedFile(DecryptedFile &&other) noexcept
    : m_url(std::move(other.m_url))
    , m_isTemporary(std::exchange(other.m_isTemporary, false))
{
}

DecryptedFile &DecryptedFile::operator=(DecryptedFile &&other) noexcept
{
    // Assigning to itself must do nothing: cleanup() would delete the very copy being kept.
    if (this != &other) {
        cleanup();
        m_url = std::move(other.m_url);
        m_isTemporary = std::exchange(other.m_isTemporary, false);
    }
    return *this;
}

DecryptedFile::~DecryptedFile()
{
    cleanup();
}

void DecryptedFile::cleanup()
{
    if (m_isTemporary)
        QFile::remove(m_url);
    // Cleared even when the removal failed, so a second call or the destructor does not try the
    // path again.
    m_isTemporary = false;
}

namespace {

// Reads errno, so it has to be called straight after the system call that failed.
FileError errnoWriteFailure()
{
    return FileError(errno == ENOSPC ? FileError::Code::fileWriteOutOfSpace : FileError::Code::fileWriteUnknown);
}

// A file written under a hidden temporary name beside its target, mode 0600 from its creation,
// that takes the target's name only on commit() and is removed otherwise.
class PendingFile
{
public:
    // For a target /a/scan.pdf the template is /a/.scan.pdf.XXXXXX, the X's being replaced by
    // QTemporaryFile. Staying in the target's folder keeps the rename within one file system,
    // which rename(2) requires.
    explicit PendingFile(const QString &target)
        : m_target(target)
        , m_file(QFileInfo(target).dir().filePath(QLatin1Char('.') + QFileInfo(target).fileName()
                                                  + QStringLiteral(".XXXXXX")))
    {
        if (!m_file.open())
            throw FileFailure::writing(m_file);
    }

    QFile &file() { return m_file; }

    void commit(bool durable)
    {
        // Qt's own buffer has to reach the kernel first: fdatasync() and the rename know nothing
        // of bytes still held in m_file.
        if (!m_file.flush())
            throw FileFailure::writing(m_file);
        if (durable && ::fdatasync(m_file.handle()) != 0)
            throw errnoWriteFailure();
        // rename(2) puts the file in place of one at the target in a single step.
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw errnoWriteFailure();
        // Turned off last, so that a throw from any step above still leaves the temporary file to
        // be removed.
        m_file.setAutoRemove(false);
    }

private:
    QString m_target;
    QTemporaryFile m_file;
};

void openForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileFailure::reading(file);
}

// A short read is a failure here even when the file reports no error, as at an early end of file.
void readExactly(QFile &file, char *to, qint64 size)
{
    if (file.read(to, size) != size)
        throw FileFailure::reading(file);
}

void writeExactly(QFile &file, const char *from, qint64 size)
{
    if (file.write(from, size) != size)
        throw FileFailure::writing(file);
}

// Reads `in` to its end, or `size` bytes, in pieces; each piece passes through `transform` in its
// buffer, then goes to `out`. Returns the bytes moved.
template<typename Transform>
qint64 pump(QFile &in, QFile &out, std::optional<qint64> size, Transform transform)
{
    QByteArray buffer(std::min(size.value_or(SealedFile::pieceSize), SealedFile::pieceSize), Qt::Uninitialized);
    qint64 done = 0;
    while (!size || done < *size) {
        // With a size of 2,500,000 and pieces of 1,048,576 bytes, the reads ask for 1,048,576,
        // 1,048,576 and 402,848 bytes.
        const qint64 wanted = size ? std::min(*size - done, SealedFile::pieceSize) : SealedFile::pieceSize;
        const qint64 got = in.read(buffer.data(), wanted);
        // With a given size a short read means the file ended too early. Without one, short reads
        // are normal and a read of 0 bytes ends the loop.
        if (got < 0 || (size && got != wanted))
            throw FileFailure::reading(in);
        if (got == 0)
            break;
        transform(buffer.data(), got);
        writeExactly(out, buffer.constData(), got);
        done += got;
    }
    return done;
}

// Seals from the source's current position, so the caller must have it at the start. The source
// may be the target itself: the rename replaces the name, while the open file still refers to the
// old content.
qint64 sealOpenFile(QFile &source, const QString &target, const SealingKey &key)
{
    AttachmentCrypto::Sealer sealer(key.get());
    PendingFile pending(target);
    writeExactly(pending.file(), sealer.blobStart().constData(), AttachmentCrypto::ciphertextOffset);
    // The piece is encrypted in place, the same buffer serving as input and output. The count
    // returned is of plain bytes, to which the overhead is added for the sealed size.
    const qint64 plainSize = pump(source, pending.file(), std::nullopt,
                                  [&](char *piece, qint64 size) { sealer.update(piece, piece, size); });
    char tag[AttachmentCrypto::tagSize];
    sealer.finish(tag);
    writeExactly(pending.file(), tag, AttachmentCrypto::tagSize);
    pending.commit(true);
    return plainSize + AttachmentCrypto::overhead;
}

void makePrivateFolder(const QString &path)
{
    if (!PrivateFiles::makeFolder(path))
        throw FileError(FileError::Code::fileWriteUnknown);
    // A folder left by an earlier run keeps whatever mode it had: narrow it again.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw FileError(FileError::Code::fileWriteNoPermission);
}

} // namespace

namespace SealedFile {

qint64 seal(const QString &source, const QString &target, const SealingKey &key)
{
    QFile file(source);
    openForReading(file);
    return sealOpenFile(file, target, key);
}

// The sealer is declared before the pending file and so is built first: the key is fetched before
// a temporary file exists.
struct Writer::Private {
    AttachmentCrypto::Sealer sealer;
    PendingFile pending;
    QByteArray buffer;
    qint64 plainSize = 0;

    Private(const QString &target, const SealingKey &key)
        : sealer(key.get())
        , pending(target)
    {
        writeExactly(pending.file(), sealer.blobStart().constData(), AttachmentCrypto::ciphertextOffset);
    }
};

Writer::Writer(const QString &target, const SealingKey &key)
    : d(std::make_unique<Private>(target, key))
{
}

Writer::~Writer() = default;

void Writer::write(const char *data, qint64 size)
{
    // `data` is const, so the ciphertext needs a buffer of its own. It grows to the largest piece
    // seen and is reused; only its first `size` bytes are written.
    if (d->buffer.size() < size)
        d->buffer.resize(size);
    d->sealer.update(data, d->buffer.data(), size);
    writeExactly(d->pending.file(), d->buffer.constData(), size);
    d->plainSize += size;
}

// Must be the last call, made once: the tag closes the blob, and the temporary file has moved to
// the target's name afterwards.
qint64 Writer::commit(bool durable)
{
    char tag[AttachmentCrypto::tagSize];
    d->sealer.finish(tag);
    writeExactly(d->pending.file(), tag, AttachmentCrypto::tagSize);
    d->pending.commit(durable);
    return d->plainSize + AttachmentCrypto::overhead;
}

bool sealInPlaceIfPlain(const QString &path, const SealingKey &key)
{
    QFile file(path);
    openForReading(file);
    const QByteArray head = file.read(AttachmentCrypto::headerSize + 1);
    if (head.isEmpty() || AttachmentCrypto::isEncrypted(head))
        return false;
    // Reading the head moved the position; without going back, the sealed file would lack its
    // first bytes.
    if (!file.seek(0))
        throw FileFailure::reading(file);
    sealOpenFile(file, path, key);
    return true;
}

bool isSealed(const QString &path)
{
    QFile file(path);
    openForReading(file);
    const QByteArray head = file.read(AttachmentCrypto::headerSize + 1);
    // A file shorter than the header is no failure, so the error state is asked instead of the
    // length read.
    if (file.error() != QFileDevice::NoError)
        throw FileFailure::reading(file);
    return AttachmentCrypto::isEncrypted(head);
}

void writePlain(const QString &stored, const QString &destination, const SealingKey &key, bool durable)
{
    QFile in(stored);
    openForReading(in);
    const qint64 size = in.size();
    const QByteArray start = in.read(AttachmentCrypto::ciphertextOffset);
    if (in.error() != QFileDevice::NoError)
        throw FileFailure::reading(in);

    if (!AttachmentCrypto::isEncrypted(start)) {
        // Stored before encryption: the bytes as they are.
        PendingFile pending(destination);
        // These bytes were already taken from `in` to look for the header; pump() carries on after
        // them.
        writeExactly(pending.file(), start.constData(), start.size());
        pump(in, pending.file(), std::nullopt, [](char *, qint64) {});
        pending.commit(durable);
        return;
    }
    if (size < AttachmentCrypto::overhead) {
        // Too short to be opened: decrypt() gives the error.
        AttachmentCrypto::decrypt(start + in.readAll(), key.get());
    }
    AttachmentCrypto::Opener opener(start, key.get());
    PendingFile pending(destination);
    // The overhead is the blob start plus the tag, so this many bytes, counted from behind the
    // start, stop exactly before the tag.
    pump(in, pending.file(), size - AttachmentCrypto::overhead,
         [&](char *piece, qint64 pieceSize) { opener.update(piece, piece, pieceSize); });
    char tag[AttachmentCrypto::tagSize];
    readExactly(in, tag, AttachmentCrypto::tagSize);
    // Until the tag verifies, the plaintext stays under its temporary name, removed on failure.
    opener.finish(tag);
    pending.commit(durable);
}

QString nameKeepingExtension(const QString &name, const QString &keepingExtensionOf)
{
    // suffix() is what follows the last dot: for "scan.tar.gz" a name "A" becomes "A.gz".
    const QString extension = QFileInfo(keepingExtensionOf).suffix();
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

QString uniqueFileName(const QString &keepingExtensionOf)
{
    return nameKeepingExtension(Uuid::toUpperText(QUuid::createUuid()), keepingExtensionOf);
}

DecryptedFile decryptedCopy(const QString &stored, const QString &folder, const SealingKey &key)
{
    // The false flag keeps the stored original from being deleted when the holder lets go of it.
    if (!isSealed(stored))
        return {stored, false};
    makePrivateFolder(folder);
    const QString copy = QDir(folder).filePath(uniqueFileName(stored));
    // Not synced to disk: the copy is temporary and can be made again from the stored file.
    writePlain(stored, copy, key, false);
    return {copy, true};
}

} // namespace SealedFile
} // namespace mivra
