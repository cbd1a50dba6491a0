#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace mivra {

// Packs a folder into one sealed archive file and back: a POSIX pax tar stream of the folder's
// plain files and folders (paths relative to it, no owners, no times, modes 0644 and 0755),
// compressed with zstd and sealed in chunks (ArchiveCipher, docs/archive-format.md). Both ways
// stream: memory does not grow with the folder. There is no unsealed form.
namespace ArchiveEncryption {

// Bytes of the stream so far, for progress; called from the working thread.
using Progress = std::function<void(qint64 bytesDone)>;

struct ExtractLimits {
    // The most bytes the entries may declare in total; nothing means the free space of the
    // destination's volume less a reserve.
    std::optional<qint64> maxTotalBytes;
    // The deepest an entry may lie below the destination.
    int maxDepth = 12;
};

// Writes the folder's tree into `destination` through a temporary file that replaces it only
// once the archive is whole (mode 0600). Hidden names and symbolic links are left out. Throws
// FileError (reading the folder, writing the file), CipherError for a key other than 32 bytes,
// ArchiveContentError::malformed for a failure of the tar or zstd writer.
void writeEncryptedArchive(const QString &destination, const QByteArray &key, const QString &sourceFolder,
                           const Progress &progress = {});

// Extracts the archive at `source` into `destinationFolder`, which must exist and be private to
// this operation. Only plain files and folders are written, each below the destination, files
// 0600 and folders 0700; the whole file is authenticated before this returns. Throws
// ArchiveCipher::SealError (not an archive, wrong key, damage, truncation), ArchiveContentError
// (a refused entry, a broken stream) and FileError (the source cannot be read). On a throw the
// destination may hold some files: the caller removes it.
void readEncryptedArchive(const QString &source, const QString &destinationFolder, const QByteArray &key,
                          const ExtractLimits &limits = {}, const Progress &progress = {});
void readEncryptedArchive(QIODevice &source, const QString &destinationFolder, const QByteArray &key,
                          const ExtractLimits &limits = {}, const Progress &progress = {});

// One entry of an archive being read, its path already checked: relative, each name neither
// empty, "." nor "..", within the depth limit; a plain file or a folder, no set-id bits.
struct Entry {
    QList<QByteArray> names;
    bool folder = false;
    qint64 size = 0;
};
// Hands out the current file's next bytes, up to `max` into `to`; 0 at its end.
using ReadData = std::function<qint64(char *to, qint64 max)>;
// Sees every entry in the archive's order; what it leaves of a file's bytes is read past.
using EntryHandler = std::function<void(const Entry &, const ReadData &)>;

// Reads the archive entry by entry without writing anything itself: the same checks and limits
// as readEncryptedArchive() (declared sizes against the free space of `volumeOf`'s volume unless
// `limits` says otherwise), the whole file authenticated before this returns. Throws as
// readEncryptedArchive() does, and whatever the handler throws.
void readEntries(QIODevice &source, const QByteArray &key, const QString &volumeOf, const EntryHandler &handler,
                 const ExtractLimits &limits = {}, const Progress &progress = {});

// Reads the whole archive at `source` without writing anything: every chunk authenticated up to
// the last, the zstd and tar streams read to their end, every entry checked as an extraction
// would. Throws as readEncryptedArchive() does.
void verifyEncryptedArchive(const QString &source, const QByteArray &key);

// Checks only the archive's header and its last chunk, which must authenticate as the last at its
// place: a cut, emptied, extended or re-keyed file fails; damage between them is not seen. Reads
// at most one chunk. Throws ArchiveCipher::SealError and FileError (the source cannot be read).
void checkEncryptedArchiveEnds(const QString &source, const QByteArray &key);

// Whether the file begins with the archive's magic. Never throws.
bool isEncryptedArchive(const QString &path);

} // namespace ArchiveEncryption
} // namespace mivra
