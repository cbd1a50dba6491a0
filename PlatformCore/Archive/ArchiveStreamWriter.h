#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace mivra {

// Writes one sealed archive file entry by entry (docs/archive-format.md): a POSIX pax tar stream,
// compressed with zstd and sealed in chunks, straight to the destination with no folder tree on
// disk first. Entries are plain folders and files under relative "/"-joined paths, modes 0755 and
// 0644, no owners, no times; a file's size is declared before its bytes. The destination is
// written through a temporary file (mode 0600) that takes its name only in commit(); dropped
// without a commit, nothing is left. Memory does not grow with the number or size of entries.
class ArchiveStreamWriter
{
public:
    // Each piece of a file's bytes as it is written (a checksum follows them).
    using PieceHandler = std::function<void(const char *data, qint64 size)>;

    // Throws FileError when the destination cannot be written, CipherError for a key other than
    // 32 bytes, ArchiveContentError::malformed when the tar or zstd writer cannot start.
    ArchiveStreamWriter(const QString &destination, const QByteArray &key);
    ~ArchiveStreamWriter();
    ArchiveStreamWriter(const ArchiveStreamWriter &) = delete;
    ArchiveStreamWriter &operator=(const ArchiveStreamWriter &) = delete;

    // Every method below throws FileError when the destination cannot be written and
    // ArchiveContentError::malformed when the tar or zstd writer fails or a file's bytes do not
    // match its declared size.
    void addFolder(const QString &relativePath);
    void addFile(const QString &relativePath, const QByteArray &bytes);
    // `size` bytes read from `source` in pieces, each also handed to `onPiece` when given. Throws
    // FileError (fileReadUnknown) when the source fails or ends early.
    void addFile(const QString &relativePath, QIODevice &source, qint64 size, const PieceHandler &onPiece = {});

    // Plain bytes of file contents written so far.
    qint64 contentBytes() const;

    // Ends the stream, seals the last chunk and gives the file its name.
    void commit();

private:
    struct State;
    void beginFile(const QString &relativePath, qint64 size);
    void writeData(const char *data, qint64 size);
    std::unique_ptr<State> m_state;
};

} // namespace mivra
