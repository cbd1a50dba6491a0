/*
 * Packs a folder tree into a sealed archive and reads one back as a stream in which each layer
 * pulls from the one below. EntryWalker asks libarchive for the next tar entry, libarchive calls
 * SealedSource::read() for bytes, and that opens one sealed chunk at a time. Checked entries go to
 * a handler: Extractor writes them to disk, while verification passes one that does nothing.
 * Errors in the source are stored there and rethrown once libarchive has returned. Entries are
 * handled before later chunks are opened, so a read can still throw after files have been written.
 */
#include "Archive/ArchiveEncryption.h"

#include "Archive/ArchiveContentError.h"
#include "Archive/ArchiveLibrary.h"
#include "Archive/ArchiveStreamWriter.h"
#include "Crypto/ArchiveCipher.h"
#include "Infrastructure/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

namespace mivra::ArchiveEncryption {

namespace {

constexpr qint64 copyBufferSize = qint64(256) << 10;
// Kept free on the extraction volume beyond what the entries declare.
constexpr qint64 freeSpaceReserve = qint64(256) << 20;
// Counted in bytes, not characters: a name of 128 two-byte letters has 256 bytes and is refused.
constexpr int maxComponentBytes = 255;

// libarchive's functions, once readEntries() has required them: every object below was made by it.
const ArchiveLibrary &libarchive()
{
    // Dereferences without a check, which is why readEntries() calls ArchiveLibrary::require()
    // before anything else.
    return *ArchiveLibrary::load();
}

struct ArchiveDeleter {
    void operator()(struct archive *a) const { libarchive().archive_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveDeleter>;

[[noreturn]] void throwMalformed()
{
    throw ArchiveContentError(ArchiveContentError::Code::malformed);
}

// The source's own error comes first: libarchive reports just a failed read, and without this a
// broken seal or an unreadable file would show up as a malformed archive.
[[noreturn]] void rethrowOr(const std::exception_ptr &error)
{
    if (error)
        std::rethrow_exception(error);
    throwMalformed();
}

// Names that are packed: plain files and folders, no hidden names, no links.
QFileInfoList packedEntries(const QString &folder)
{
    QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Sorting makes the entry order depend on the names and not on how the file system lists them.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    return entries;
}

// Depth first, with each folder added before its contents. Names are relative to the source
// folder: file "c" in "a/b" is packed as "a/b/c".
void packFolder(ArchiveStreamWriter &writer, const QString &folder, const QString &prefix, const Progress &progress)
{
    for (const QFileInfo &info : packedEntries(folder)) {
        const QString relative = prefix + info.fileName();
        if (info.isDir()) {
            writer.addFolder(relative);
            packFolder(writer, info.filePath(), relative + QLatin1Char('/'), progress);
        } else if (info.isFile()) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                throw FileError(FileError::Code::fileReadUnknown);
            writer.addFile(relative, file, file.size());
            if (progress)
                progress(writer.contentBytes());
        }
    }
}

// Opening side: one sealed chunk at a time, authenticated before libarchive sees it.
struct SealedSource {
    QIODevice &device;
    // Optional because it can be built only after the header has been read from the device.
    std::optional<ArchiveCipher::Opener> opener;
    QByteArray sealed;
    QByteArray plain;
    std::exception_ptr error;
    bool finished = false;
    // A reference, so the caller's Progress must outlive the source.
    const Progress &progress;

    SealedSource(QIODevice &d, const QByteArray &key, const Progress &p)
        : device(d)
        , progress(p)
    {
        const QByteArray header = device.read(ArchiveCipher::headerSize);
        opener.emplace(header, key);
    }

    // The next chunk's plaintext; empty at the end.
    void next()
    {
        plain.clear();
        if (finished)
            return;
        sealed = device.read(opener->sealedChunkSize());
        // An empty read before the end of the device is a read error; an empty read at the end,
        // with no last chunk opened yet, means that the archive was cut short.
        if (sealed.isEmpty() && !device.atEnd())
            throw FileError(FileError::Code::fileReadUnknown);
        if (sealed.isEmpty())
            throw ArchiveCipher::SealError(ArchiveCipher::SealError::Code::truncated);
        // The end of the device decides which chunk counts as the last one, so a file cut between
        // two chunks presents an earlier chunk to openChunk() as the last.
        const bool last = device.atEnd();
        opener->openChunk(sealed, last, plain);
        finished = last;
        // Reports the position in the sealed file, whereas packing reports the writer's content
        // bytes.
        if (progress)
            progress(device.pos());
    }

    // Whatever follows the tar stream's end still has to authenticate up to the last chunk.
    void drain()
    {
        while (!finished)
            next();
    }

    // libarchive's read callback: a size of 0 means the end, a negative one failure. The buffer
    // points into `plain`, which stays untouched until the next call. Exceptions are kept in
    // `error` because they must not unwind through libarchive's C code.
    static la_ssize_t read(struct archive *, void *client, const void **buffer)
    {
        auto *source = static_cast<SealedSource *>(client);
        try {
            source->next();
            *buffer = source->plain.constData();
            return la_ssize_t(source->plain.size());
        } catch (...) {
            source->error = std::current_exception();
            return -1;
        }
    }
};

[[noreturn]] void refuse(ArchiveContentError::Code code = ArchiveContentError::Code::unsafeEntry)
{
    throw ArchiveContentError(code);
}

// The entry's path split into its names; anything that could leave the destination is refused.
QList<QByteArray> safeComponents(archive_entry *entry, bool folder, int maxDepth)
{
    const char *raw = libarchive().archive_entry_pathname_utf8(entry);
    if (!raw)
        raw = libarchive().archive_entry_pathname(entry);
    if (!raw)
        refuse();
    QByteArray path(raw);
    // Tar names folders with a trailing slash, so one is dropped: "a/b/" gives "a" and "b". A file
    // named "a/" keeps it, splits into "a" and an empty name and is refused, as is "/a", whose
    // first name is empty.
    if (folder && path.endsWith('/'))
        path.chop(1);
    const QList<QByteArray> names = path.split('/');
    if (names.size() > maxDepth)
        refuse();
    for (const QByteArray &name : names) {
        if (name.isEmpty() || name == "." || name == ".." || name.size() > maxComponentBytes)
            refuse();
    }
    return names;
}

void makeFolderIn(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return;
    struct stat info {};
    // A folder that already exists is accepted, since place() asks for the same parents again for
    // each file in them. lstat() does not follow links, so a link to a folder does not pass as
    // one.
    if (errno == EEXIST && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return;
    refuse(errno == EEXIST ? ArchiveContentError::Code::duplicateEntry : ArchiveContentError::Code::writeFailed);
}

// Walks the tar entries, refusing anything unsafe before the handler sees it.
struct EntryWalker {
    struct archive *archive;
    SealedSource &source;
    qint64 maxTotal = 0;
    int maxDepth = 0;
    // Sum of the sizes declared so far; it never exceeds maxTotal.
    qint64 declared = 0;

    [[noreturn]] void failed() { rethrowOr(source.error); }

    void run(const EntryHandler &handler)
    {
        const ArchiveUtf8Names names;
        for (;;) {
            archive_entry *entry = nullptr;
            const int result = libarchive().archive_read_next_header(archive, &entry);
            if (result == ARCHIVE_EOF)
                break;
            // A warning still leaves a usable entry; just the results below ARCHIVE_WARN end the
            // walk.
            if (result < ARCHIVE_WARN)
                failed();
            const auto type = libarchive().archive_entry_filetype(entry);
            // The type alone is not enough, because a hard link can carry the type of a regular
            // file. The mask 07000 covers set-user-ID, set-group-ID and the sticky bit.
            if (libarchive().archive_entry_hardlink(entry) || libarchive().archive_entry_symlink(entry)
                || (type != AE_IFREG && type != AE_IFDIR) || (libarchive().archive_entry_perm(entry) & 07000) != 0)
                refuse();
            Entry checked;
            checked.folder = type == AE_IFDIR;
            checked.names = safeComponents(entry, checked.folder, maxDepth);
            checked.size = checked.folder ? 0 : libarchive().archive_entry_size(entry);
            if (checked.size < 0 || (!checked.folder && !libarchive().archive_entry_size_is_set(entry)))
                refuse();
            // Compared by subtraction because adding could overflow when maxTotal is the largest
            // qint64, as in verifyEncryptedArchive(). With a limit of 100 and 70 declared, a size
            // of 40 exceeds the remaining 30 and is refused before any of its data is read.
            if (checked.size > maxTotal - declared)
                refuse(ArchiveContentError::Code::entryTooLarge);
            declared += checked.size;

            qint64 delivered = 0;
            // Valid only during the handler's call, as it refers to this iteration's locals.
            const ReadData read = [&](char *to, qint64 max) -> qint64 {
                const la_ssize_t got = libarchive().archive_read_data(archive, to, size_t(max));
                if (got < 0)
                    failed();
                delivered += got;
                if (delivered > checked.size)
                    throwMalformed();
                return got;
            };
            handler(checked, read);
            if (!checked.folder) {
                // What the handler left unread still counts against the declared size.
                char rest[4096];
                // A handler may stop early: of 10 declared bytes it reads 4, this loop takes the
                // other 6, and the totals agree. A file with fewer bytes than declared ends as
                // malformed.
                while (read(rest, sizeof rest) > 0) {
                }
                if (delivered != checked.size)
                    throwMalformed();
            }
        }
        source.drain();
    }
};

// Writes each entry below `root`: files 0600, folders 0700, a name already there refused.
struct Extractor {
    QByteArray root;
    QByteArray buffer = QByteArray(copyBufferSize, Qt::Uninitialized);

    // Makes the missing parents on the way: for a file "a/b/c" it makes "a" and "a/b" below the
    // root and returns the path of "c" unmade. The root itself is not made, so it has to exist.
    QByteArray place(const QList<QByteArray> &names, bool folder)
    {
        QByteArray path = root;
        for (qsizetype i = 0; i < names.size(); ++i) {
            path += '/';
            path += names[i];
            if (i + 1 < names.size() || folder)
                makeFolderIn(path);
        }
        return path;
    }

    void writeFile(const QByteArray &path, const ReadData &read)
    {
        // O_EXCL makes a second entry of the same name fail instead of overwriting the first, and
        // O_NOFOLLOW refuses a link in the last place.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            refuse(errno == EEXIST ? ArchiveContentError::Code::duplicateEntry
                                   : ArchiveContentError::Code::writeFailed);
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        for (;;) {
            const qint64 got = read(buffer.data(), buffer.size());
            if (got == 0)
                break;
            // write() may take fewer bytes than offered, so the rest is offered again from `off`;
            // an interrupted call is simply repeated.
            for (qint64 off = 0; off < got;) {
                const ssize_t n = ::write(fd, buffer.constData() + off, size_t(got - off));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    refuse(ArchiveContentError::Code::writeFailed);
                off += n;
            }
        }
    }

    void operator()(const Entry &entry, const ReadData &read)
    {
        const QByteArray path = place(entry.names, entry.folder);
        if (!entry.folder)
            writeFile(path, read);
    }
};

qint64 allowedTotal(const ExtractLimits &limits, const QString &volumeOf)
{
    if (limits.maxTotalBytes)
        return *limits.maxTotalBytes;
    const qint64 available = QStorageInfo(volumeOf).bytesAvailable();
    // With 1 GiB available, 768 MiB may be written; with 200 MiB the difference is negative and
    // becomes 0, which admits just folders and empty files.
    return std::max<qint64>(0, available - freeSpaceReserve);
}

} // namespace

void writeEncryptedArchive(const QString &destination, const QByteArray &key, const QString &sourceFolder,
                           const Progress &progress)
{
    if (!QFileInfo(sourceFolder).isDir())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    ArchiveStreamWriter writer(destination, key);
    packFolder(writer, sourceFolder, QString(), progress);
    // Reached only when the whole tree has been added; an exception while packing skips it.
    writer.commit();
}

void readEntries(QIODevice &device, const QByteArray &key, const QString &volumeOf, const EntryHandler &handler,
                 const ExtractLimits &limits, const Progress &progress)
{
    ArchiveLibrary::require();
    // Declared before the archive so that it is destroyed after it: libarchive holds a pointer to
    // it.
    SealedSource source(device, key, progress);
    ArchivePtr archive(libarchive().archive_read_new());
    // Opening may already pull the first chunk, so a wrong key can surface here through
    // source.error.
    if (!archive || libarchive().archive_read_support_filter_zstd(archive.get()) != ARCHIVE_OK
        || libarchive().archive_read_support_format_tar(archive.get()) != ARCHIVE_OK
        || libarchive().archive_read_open(archive.get(), &source, nullptr, &SealedSource::read, nullptr) != ARCHIVE_OK)
        rethrowOr(source.error);
    EntryWalker walker{archive.get(), source, allowedTotal(limits, volumeOf), limits.maxDepth};
    walker.run(handler);
}

void readEncryptedArchive(QIODevice &device, const QString &destinationFolder, const QByteArray &key,
                          const ExtractLimits &limits, const Progress &progress)
{
    Extractor extractor{QFile::encodeName(QDir::cleanPath(destinationFolder))};
    readEntries(device, key, destinationFolder, std::ref(extractor), limits, progress);
}

void readEncryptedArchive(const QString &source, const QString &destinationFolder, const QByteArray &key,
                          const ExtractLimits &limits, const Progress &progress)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    readEncryptedArchive(file, destinationFolder, key, limits, progress);
}

// The handler ignores the data, but the walker still reads each entry to its end and drains the
// source, so every chunk is opened. The depth limit and the entry checks apply as in an
// extraction.
void verifyEncryptedArchive(const QString &source, const QByteArray &key)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    // Nothing is written, so the free space is no limit.
    ExtractLimits limits;
    limits.maxTotalBytes = std::numeric_limits<qint64>::max();
    readEntries(file, key, QFileInfo(source).absolutePath(), [](const Entry &, const ReadData &) {}, limits);
}

// Opens the header and the last chunk only, so the cost stays that of one chunk however large the
// file is. Damage in the chunks between goes unnoticed here; verifyEncryptedArchive() reads them
// all.
void checkEncryptedArchiveEnds(const QString &source, const QByteArray &key)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    ArchiveCipher::Opener opener(file.read(ArchiveCipher::headerSize), key);
    const qint64 body = file.size() - ArchiveCipher::headerSize;
    if (body < ArchiveCipher::tagSize)
        throw ArchiveCipher::SealError(ArchiveCipher::SealError::Code::truncated);
    // The last chunk is what follows the whole chunks before it, as a reader splits the file.
    const qint64 chunk = (body - 1) / opener.sealedChunkSize();
    // The chunk index must fit the 32 bits passed to seek() below.
    if (chunk >= qint64(std::numeric_limits<std::uint32_t>::max()))
        throw ArchiveCipher::SealError(ArchiveCipher::SealError::Code::tooLarge);
    // With sealed chunks of 100 bytes, a body of 250 gives chunk 2, the 50 bytes from offset 200.
    // A body of exactly 200 gives chunk 1, the full last one; without the minus one above it would
    // be chunk 2, with nothing in it.
    if (!file.seek(ArchiveCipher::headerSize + chunk * opener.sealedChunkSize()))
        throw FileError(FileError::Code::fileReadUnknown);
    const QByteArray sealed = file.readAll();
    // readAll() does not report an error, so a short read shows only in the size.
    if (sealed.size() != body - chunk * opener.sealedChunkSize())
        throw FileError(FileError::Code::fileReadUnknown);
    opener.seek(std::uint32_t(chunk));
    QByteArray plain;
    opener.openChunk(sealed, true, plain);
}

// Looks at the first four bytes alone and needs no key; a file that cannot be opened counts as not
// encrypted.
bool isEncryptedArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ArchiveCipher::hasMagic(file.read(4));
}

} // namespace mivra::ArchiveEncryption
