/*
 * Turns a run of folder and file entries into one compressed, sealed file. Content passes from
 * writeData into libarchive, whose compressed output comes back through State::sink; append
 * gathers it into chunks, seal encrypts them and writeOut stores them. The sealer's header goes
 * out first, each file must receive its declared bytes before the next entry starts, and commit
 * ends the stream. An exception raised inside the sink is parked in State and rethrown by fail
 * once libarchive has returned.
 */
#include "Archive/ArchiveStreamWriter.h"

#include "Archive/ArchiveContentError.h"
#include "Archive/ArchiveLibrary.h"
#include "Crypto/ArchiveCipher.h"
#include "Infrastructure/FileError.h"

#include <QIODevice>
#include <QSaveFile>

#include <algorithm>

namespace mivra {

namespace {

// 256 shifted left by 10 gives 262144 bytes, the largest piece addFile reads from a source at
// once.
constexpr qint64 copyBufferSize = qint64(256) << 10;

// libarchive's functions, once the writer's constructor has required them.
const ArchiveLibrary &libarchive()
{
    return *ArchiveLibrary::load();
}

struct ArchiveDeleter {
    void operator()(struct archive *a) const { libarchive().archive_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry *e) const { libarchive().archive_entry_free(e); }
};

} // namespace

// libarchive's compressed output is cut into chunks. A full chunk is sealed only once more bytes
// follow it, so the last one always carries the last-chunk flag.
struct ArchiveStreamWriter::State {
    QSaveFile file;
    ArchiveCipher::Sealer sealer;
    // Compressed bytes not yet sealed, at most one chunk of them.
    QByteArray pending;
    QByteArray sealed;
    std::exception_ptr error; // what the sink met inside libarchive's call
    // Declared after the file, the sealer and the chunk buffers, so it is destroyed before them.
    // Freeing an unfinished writer makes libarchive close it, which can still call sink on this
    // State.
    std::unique_ptr<struct archive, ArchiveDeleter> archive;
    qint64 remaining = 0; // bytes the current file still owes
    qint64 contentBytes = 0;
    QByteArray buffer;

    State(const QString &destination, const QByteArray &key)
        : file(destination)
        , sealer(key)
    {
    }

    void writeOut(const QByteArray &bytes)
    {
        if (file.write(bytes) != bytes.size())
            throw FileError(FileError::Code::fileWriteUnknown);
    }

    void seal(bool last)
    {
        sealer.sealChunk(pending, last, sealed);
        writeOut(sealed);
        pending.clear();
    }

    void append(const char *data, qint64 size)
    {
        // With a chunk size of 4, ten bytes seal two chunks and leave 2 bytes pending. Eight bytes
        // seal only the first: the second stays full in pending until more bytes arrive or commit
        // seals it as the last.
        while (size > 0) {
            if (pending.size() == sealer.chunkSize())
                seal(false);
            const qint64 take = std::min(size, sealer.chunkSize() - pending.size());
            pending.append(data, take);
            data += take;
            size -= take;
        }
    }

    static la_ssize_t sink(struct archive *, void *client, const void *buffer, size_t length)
    {
        auto *state = static_cast<State *>(client);
        // No exception may unwind through libarchive's C frames, so it is caught here and -1 tells
        // libarchive that the write failed. Returning the full length reports that all bytes were
        // taken.
        try {
            state->append(static_cast<const char *>(buffer), qint64(length));
            return la_ssize_t(length);
        } catch (...) {
            state->error = std::current_exception();
            return -1;
        }
    }

    [[noreturn]] void fail() const
    {
        // The sink's own exception names the real cause, such as a full disk, so it wins over the
        // general malformed error.
        if (error)
            std::rethrow_exception(error);
        throw ArchiveContentError(ArchiveContentError::Code::malformed);
    }

    void check(int result) const
    {
        // libarchive's codes fall with severity: ARCHIVE_WARN (-20) still passes, ARCHIVE_FAILED
        // (-25) and ARCHIVE_FATAL (-30) do not.
        if (result < ARCHIVE_WARN)
            fail();
    }

    void header(const QString &relativePath, bool folder, qint64 size)
    {
        // The previous file still owes bytes, and a new header now would leave its entry shorter
        // than declared.
        if (remaining != 0)
            throw ArchiveContentError(ArchiveContentError::Code::malformed);
        const ArchiveUtf8Names names;
        std::unique_ptr<archive_entry, EntryDeleter> entry(libarchive().archive_entry_new());
        libarchive().archive_entry_set_pathname_utf8(entry.get(), relativePath.toUtf8().constData());
        libarchive().archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        libarchive().archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
        libarchive().archive_entry_set_size(entry.get(), folder ? 0 : size);
        check(libarchive().archive_write_header(archive.get(), entry.get()));
        // Set only after the header was accepted; writeData counts this down to zero.
        remaining = folder ? 0 : size;
    }
};

// The comma operator runs require() before State is built, so the library is demanded before
// anything calls libarchive().
ArchiveStreamWriter::ArchiveStreamWriter(const QString &destination, const QByteArray &key)
    : m_state((ArchiveLibrary::require(), std::make_unique<State>(destination, key)))
{
    State &state = *m_state;
    if (!state.file.open(QIODevice::WriteOnly))
        throw FileError(FileError::Code::fileWriteUnknown);
    state.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    state.pending.reserve(state.sealer.chunkSize());
    // Written directly and not through append, because the sealer's header stands before the
    // chunks and is not part of one.
    state.writeOut(state.sealer.header());
    state.archive.reset(libarchive().archive_write_new());
    // The restricted pax format adds extended headers only where the plain tar header cannot hold
    // a value. A last block of 1 byte turns off padding, so the output ends where the compressed
    // data ends.
    if (!state.archive || libarchive().archive_write_set_format_pax_restricted(state.archive.get()) != ARCHIVE_OK
        || libarchive().archive_write_add_filter_zstd(state.archive.get()) != ARCHIVE_OK
        || libarchive().archive_write_set_bytes_in_last_block(state.archive.get(), 1) != ARCHIVE_OK)
        state.fail();
    // Level 1 on one worker thread of zstd's own, which compresses while this thread reads,
    // checksums and seals: most of a practice's bytes are scans and photos that do not compress
    // further, and a higher level or more workers cost time or buffers for little gain. The
    // stream stays one ordinary zstd stream; a library without worker threads refuses the option
    // and compresses here.
    libarchive().archive_write_set_filter_option(state.archive.get(), "zstd", "compression-level", "1");
    libarchive().archive_write_set_filter_option(state.archive.get(), "zstd", "threads", "1");
    // libarchive keeps this State pointer for every sink call. It stays valid because State lives
    // on the heap behind m_state.
    if (libarchive().archive_write_open2(state.archive.get(), &state, nullptr, &State::sink, nullptr, nullptr) != ARCHIVE_OK)
        state.fail();
}

// Defined here because unique_ptr needs the complete State type to delete it.
ArchiveStreamWriter::~ArchiveStreamWriter() = default; // QSaveFile drops its temporary file

void ArchiveStreamWriter::addFolder(const QString &relativePath)
{
    m_state->header(relativePath, true, 0);
}

void ArchiveStreamWriter::addFile(const QString &relativePath, const QByteArray &bytes)
{
    beginFile(relativePath, bytes.size());
    writeData(bytes.constData(), bytes.size());
}

void ArchiveStreamWriter::addFile(const QString &relativePath, QIODevice &source, qint64 size, const PieceHandler &onPiece)
{
    beginFile(relativePath, size);
    QByteArray &buffer = m_state->buffer;
    // Allocated on the first streamed file and reused for the later ones.
    if (buffer.isEmpty())
        buffer.resize(copyBufferSize);
    qint64 copied = 0;
    // 600000 bytes from a source that fills each read arrive as 262144, 262144 and 75712. Shorter
    // reads just take more rounds, a size of 0 reads nothing, and bytes beyond `size` stay unread
    // in the source.
    while (copied < size) {
        const qint64 read = source.read(buffer.data(), std::min(copyBufferSize, size - copied));
        if (read <= 0)
            throw FileError(FileError::Code::fileReadUnknown);
        if (onPiece)
            onPiece(buffer.constData(), read);
        writeData(buffer.constData(), read);
        copied += read;
    }
}

void ArchiveStreamWriter::beginFile(const QString &relativePath, qint64 size)
{
    m_state->header(relativePath, false, size);
}

void ArchiveStreamWriter::writeData(const char *data, qint64 size)
{
    State &state = *m_state;
    // With 10 bytes declared and 7 written, 3 remain, so a piece of 4 is refused before libarchive
    // sees it.
    if (size > state.remaining)
        throw ArchiveContentError(ArchiveContentError::Code::malformed);
    if (size > 0 && libarchive().archive_write_data(state.archive.get(), data, size_t(size)) != la_ssize_t(size))
        state.fail();
    state.remaining -= size;
    state.contentBytes += size;
}

qint64 ArchiveStreamWriter::contentBytes() const
{
    return m_state->contentBytes;
}

void ArchiveStreamWriter::commit()
{
    State &state = *m_state;
    if (state.remaining != 0)
        throw ArchiveContentError(ArchiveContentError::Code::malformed);
    // Closing flushes the compressor's last output through sink into pending. Only then can the
    // final chunk be sealed, and only after that may the file take its name; a throw at any step
    // leaves the destination name untouched.
    if (libarchive().archive_write_close(state.archive.get()) != ARCHIVE_OK)
        state.fail();
    state.seal(true);
    if (!state.file.commit())
        throw FileError(FileError::Code::fileWriteUnknown);
}

} // namespace mivra
