#pragma once

#include "Domain/TracedError.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>

namespace mivra {

namespace CryptoPrimitives {
class AesGcmStream;
}

// The seal of a practice archive file (docs/archive-format.md): a 64-byte header, then the
// compressed stream in chunks, each sealed with AES-256-GCM under a key derived from the archive
// key (the export code's or the backup key) and the header's salt. A chunk's nonce is the file's
// random prefix and the chunk's counter; its associated data is the whole header and a flag
// marking the last chunk, so a changed, reordered, truncated or extended file never opens.
namespace ArchiveCipher {

// Safe description "ArchiveSealError.<code>".
class SealError : public TracedError
{
public:
    enum class Code {
        notAnArchive,       // no "MVA1" at the start
        unsupportedVersion, // a seal version this build does not know
        wrongKey,           // the key check fails: another export code (or device)
        damagedHeader,      // the key is right, the header's tag is not
        damagedContent,     // a chunk does not authenticate where it lies
        truncated,          // the file ends before its last chunk
        tooLarge,           // more chunks than the nonce counter can number
    };

    explicit SealError(Code code);
    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};

inline constexpr char magic[] = "MVA1";
inline constexpr quint8 version = 1;
inline constexpr int headerSize = 64;
inline constexpr int tagSize = 16;
inline constexpr qint64 chunkSize = qint64(1) << 20;
// Chunk sizes a reader accepts from an authenticated header.
inline constexpr qint64 minimumChunkSize = 4096;
inline constexpr qint64 maximumChunkSize = qint64(16) << 20;

// Seals the plaintext one chunk at a time. header() goes first in the file.
class Sealer
{
public:
    // Throws CipherError (a key other than 32 bytes, the random source).
    explicit Sealer(const QByteArray &archiveKey, qint64 chunkSize = ArchiveCipher::chunkSize);
    ~Sealer();
    Sealer(const Sealer &) = delete;
    Sealer &operator=(const Sealer &) = delete;

    const QByteArray &header() const { return m_header; }
    qint64 chunkSize() const { return m_chunkSize; }
    // Seals one chunk of at most chunkSize() bytes (only the last may be shorter, even empty) into
    // `out`: the ciphertext and its tag. Throws SealError::tooLarge and CipherError.
    void sealChunk(QByteArrayView plaintext, bool last, QByteArray &out);

private:
    QByteArray m_header;
    QByteArray m_key;
    qint64 m_chunkSize;
    std::uint32_t m_counter = 0;
    bool m_finished = false;
};

// Opens the chunks of one file in order.
class Opener
{
public:
    // Checks the header: throws SealError (notAnArchive, unsupportedVersion, wrongKey,
    // damagedHeader; truncated for fewer than headerSize bytes) and CipherError.
    Opener(QByteArrayView header, const QByteArray &archiveKey);
    ~Opener();
    Opener(const Opener &) = delete;
    Opener &operator=(const Opener &) = delete;

    qint64 chunkSize() const { return m_chunkSize; }
    // The size of a sealed full chunk on disk.
    qint64 sealedChunkSize() const { return m_chunkSize + tagSize; }
    // Opens the next chunk (ciphertext and tag) into `out`. `last` says that nothing follows it
    // in the file. Nothing unauthenticated is left in `out`: on failure it is emptied. Throws
    // SealError (damagedContent, truncated, tooLarge).
    void openChunk(QByteArrayView sealed, bool last, QByteArray &out);
    // The next chunk opened is the one numbered `chunk` (from 0). The chunks skipped are not
    // authenticated: for a check of a file's end only.
    void seek(std::uint32_t chunk) { m_counter = chunk; }

private:
    QByteArray m_header;
    QByteArray m_key;
    qint64 m_chunkSize = 0;
    std::uint32_t m_counter = 0;
};

// Whether the bytes begin with the magic. Never throws.
bool hasMagic(QByteArrayView start) noexcept;

} // namespace ArchiveCipher
} // namespace mivra
