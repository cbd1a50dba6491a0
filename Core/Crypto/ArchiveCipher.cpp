/*
 * Seals and opens archives as a fixed header followed by chunks that each carry their own tag.
 * Sealer and Opener derive the same content key from the archive key and the header's salt, so a
 * complete header comes before any chunk work. Each chunk then gets a fresh AES-GCM stream whose
 * nonce comes from a running counter, so chunks must be opened in the order they were sealed.
 * Sizes, the counter limit and the last-chunk flag are checked on both sides, and failures surface
 * as SealError or CipherError.
 */
#include "Crypto/ArchiveCipher.h"

#include "Crypto/CipherError.h"
#include "Crypto/CryptoPrimitives.h"

#include <QtEndian>

#include <cstring>

namespace mivra::ArchiveCipher {

namespace {

// Header layout; docs/archive-format.md describes it for other readers.
constexpr int versionOffset = 4;
constexpr int reservedOffset = 5;
constexpr int chunkSizeOffset = 8;
constexpr int prefixOffset = 12;
constexpr int prefixSize = 8;
constexpr int saltOffset = 20;
constexpr int saltSize = 16;
constexpr int keyCheckOffset = 36;
constexpr int keyCheckSize = 12;
// The tag fills the rest of the header: 48 + 16 = 64 = headerSize.
constexpr int headerTagOffset = 48;

// The last counter value names the header's own tag, never a chunk.
constexpr std::uint32_t headerCounter = 0xFFFFFFFFu;

constexpr char contentInfo[] = "mivra.archive.content.v1";
constexpr char keyCheckInfo[] = "mivra.archive.check.v1";

QString codeName(SealError::Code code)
{
    switch (code) {
    case SealError::Code::notAnArchive:
        return QStringLiteral("notAnArchive");
    case SealError::Code::unsupportedVersion:
        return QStringLiteral("unsupportedVersion");
    case SealError::Code::wrongKey:
        return QStringLiteral("wrongKey");
    case SealError::Code::damagedHeader:
        return QStringLiteral("damagedHeader");
    case SealError::Code::damagedContent:
        return QStringLiteral("damagedContent");
    case SealError::Code::truncated:
        return QStringLiteral("truncated");
    case SealError::Code::tooLarge:
        return QStringLiteral("tooLarge");
    }
    return QStringLiteral("unknown");
}

// Joins the 8-byte prefix and the big-endian counter into 12 bytes; counter 1 gives the prefix
// followed by 00 00 00 01. Under one content key no counter may seal twice, since GCM breaks when
// a nonce repeats.
QByteArray nonce(const QByteArray &header, std::uint32_t counter)
{
    QByteArray out = header.mid(prefixOffset, prefixSize);
    char big[4];
    qToBigEndian(counter, big);
    out.append(big, 4);
    return out;
}

// Reads just the salt from the header, so it can run as soon as bytes 20 to 35 are filled, before
// the tag exists.
QByteArray contentKey(const QByteArray &archiveKey, const QByteArray &header)
{
    return CryptoPrimitives::hkdfSha256(archiveKey, header.mid(saltOffset, saltSize), contentInfo,
                                        CryptoPrimitives::aesGcmKeySize);
}

// Takes no salt, so one archive key gives the same 12 bytes in each file. The separate info string
// keeps this openly stored value independent of the content key.
QByteArray keyCheck(const QByteArray &archiveKey)
{
    return CryptoPrimitives::hkdfSha256(archiveKey, {}, keyCheckInfo, keyCheckSize);
}

// Seals an empty message with the first 48 bytes as associated data. The tag's own bytes are left
// out, so the result is the same whether they are still zero, as in Sealer, or already filled, as
// in Opener.
QByteArray headerTag(const QByteArray &key, const QByteArray &header)
{
    CryptoPrimitives::AesGcmStream stream(CryptoPrimitives::AesGcmStream::Direction::seal, key,
                                          nonce(header, headerCounter));
    stream.authenticate(header.constData(), headerTagOffset);
    QByteArray tag(tagSize, Qt::Uninitialized);
    stream.finishSealing(tag.data());
    return tag;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are collected over the full length instead of stopping at the first, so the time
    // taken does not tell where two values part.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The associated data of a chunk: the whole header and the last-chunk flag.
void authenticateChunk(CryptoPrimitives::AesGcmStream &stream, const QByteArray &header, bool last)
{
    stream.authenticate(header.constData(), header.size());
    // The flag is not stored in the file; the reader supplies it from the chunk's position, and a
    // mismatch fails the tag.
    const char flag = last ? 1 : 0;
    stream.authenticate(&flag, 1);
}

} // namespace

SealError::SealError(Code code)
    : TracedError(QStringLiteral("ArchiveSealError.") + codeName(code))
    , m_code(code)
{
}

bool hasMagic(QByteArrayView start) noexcept
{
    // The length test comes first so that memcmp never reads past a short input.
    return start.size() >= 4 && std::memcmp(start.data(), magic, 4) == 0;
}

Sealer::Sealer(const QByteArray &archiveKey, qint64 chunkSize)
    : m_chunkSize(chunkSize)
{
    if (archiveKey.size() != CryptoPrimitives::aesGcmKeySize)
        throw CipherError(CipherError::Code::incorrectParameterSize, "archive key must be 32 bytes");
    m_header = QByteArray(headerSize, '\0');
    std::memcpy(m_header.data(), magic, 4);
    m_header[versionOffset] = char(version);
    qToBigEndian(std::uint32_t(chunkSize), m_header.data() + chunkSizeOffset);
    // One draw of 24 bytes fills both fields because the salt directly follows the prefix: 12 + 8
    // = 20.
    const QByteArray random = CryptoPrimitives::randomBytes(prefixSize + saltSize);
    std::memcpy(m_header.data() + prefixOffset, random.constData(), prefixSize + saltSize);
    const QByteArray check = keyCheck(archiveKey);
    std::memcpy(m_header.data() + keyCheckOffset, check.constData(), keyCheckSize);
    // Needs the salt in place, and the tag below needs all 48 bytes before it, key check included.
    // Changing a header field after that would make the tag fail on opening.
    m_key = contentKey(archiveKey, m_header);
    const QByteArray tag = headerTag(m_key, m_header);
    std::memcpy(m_header.data() + headerTagOffset, tag.constData(), tagSize);
}

Sealer::~Sealer()
{
    CryptoPrimitives::wipe(m_key);
}

void Sealer::sealChunk(QByteArrayView plaintext, bool last, QByteArray &out)
{
    // Nothing may follow the last chunk, and any earlier one must be exactly full, because the
    // reader finds chunk boundaries from the size alone.
    if (m_finished || plaintext.size() > m_chunkSize || (!last && plaintext.size() != m_chunkSize))
        throw CipherError(CipherError::Code::incorrectParameterSize, "archive chunk of the wrong size");
    // Sealing with this value would reuse the header tag's nonce under the same key, so chunks
    // stop at 0xFFFFFFFE.
    if (m_counter == headerCounter)
        throw SealError(SealError::Code::tooLarge);
    CryptoPrimitives::AesGcmStream stream(CryptoPrimitives::AesGcmStream::Direction::seal, m_key,
                                          nonce(m_header, m_counter));
    authenticateChunk(stream, m_header, last);
    out.resize(plaintext.size() + tagSize);
    stream.update(plaintext.data(), out.data(), plaintext.size());
    stream.finishSealing(out.data() + plaintext.size());
    ++m_counter;
    m_finished = last;
}

Opener::Opener(QByteArrayView header, const QByteArray &archiveKey)
{
    // hasMagic() is also false for short input, so the size tells the cases apart: 3 bytes are
    // truncated, 4 wrong ones are not an archive.
    if (!hasMagic(header))
        throw SealError(header.size() < 4 ? SealError::Code::truncated : SealError::Code::notAnArchive);
    if (header.size() < headerSize)
        throw SealError(SealError::Code::truncated);
    m_header = header.first(headerSize).toByteArray();
    if (quint8(m_header[versionOffset]) != version)
        throw SealError(SealError::Code::unsupportedVersion);
    if (archiveKey.size() != CryptoPrimitives::aesGcmKeySize)
        throw CipherError(CipherError::Code::incorrectParameterSize, "archive key must be 32 bytes");
    // The key check is outside the header's tag so a wrong code reads as such, not as damage.
    if (!constantTimeEqual(keyCheck(archiveKey), m_header.mid(keyCheckOffset, keyCheckSize)))
        throw SealError(SealError::Code::wrongKey);
    m_key = contentKey(archiveKey, m_header);
    if (!constantTimeEqual(headerTag(m_key, m_header), m_header.mid(headerTagOffset, tagSize)))
        throw SealError(SealError::Code::damagedHeader);
    // Runs after the tag has verified, so a nonzero byte here was written by the sealer and means
    // an unknown format, not damage.
    for (int i = reservedOffset; i < chunkSizeOffset; ++i) {
        if (m_header[i] != 0)
            throw SealError(SealError::Code::unsupportedVersion);
    }
    m_chunkSize = qFromBigEndian<std::uint32_t>(m_header.constData() + chunkSizeOffset);
    // Bounds the buffer a caller needs per chunk before any chunk is read.
    if (m_chunkSize < minimumChunkSize || m_chunkSize > maximumChunkSize)
        throw SealError(SealError::Code::unsupportedVersion);
}

Opener::~Opener()
{
    CryptoPrimitives::wipe(m_key);
}

namespace {

// Returns false only when the tag does not verify; other cipher errors pass through. The caller
// must ensure that sealed holds at least a tag, or size would go negative.
bool tryOpen(const QByteArray &key, const QByteArray &header, std::uint32_t counter, QByteArrayView sealed,
             bool last, QByteArray &out)
{
    CryptoPrimitives::AesGcmStream stream(CryptoPrimitives::AesGcmStream::Direction::open, key,
                                          nonce(header, counter));
    authenticateChunk(stream, header, last);
    const qsizetype size = sealed.size() - tagSize;
    out.resize(size);
    stream.update(sealed.data(), out.data(), size);
    try {
        stream.finishOpening(sealed.data() + size);
        return true;
    } catch (const CipherError &error) {
        // update() has already written plaintext here before the tag was checked, so it is wiped
        // before either exit.
        CryptoPrimitives::wipe(out);
        out.clear();
        if (error.code() != CipherError::Code::authenticationFailure)
            throw;
        return false;
    }
}

} // namespace

void Opener::openChunk(QByteArrayView sealed, bool last, QByteArray &out)
{
    out.clear();
    if (m_counter == headerCounter)
        throw SealError(SealError::Code::tooLarge);
    if (sealed.size() < tagSize)
        throw SealError(SealError::Code::truncated);
    // With 1 MiB chunks a full sealed chunk is 1048576 + 16 = 1048592 bytes; only the last may be
    // smaller.
    if (sealed.size() > sealedChunkSize() || (!last && sealed.size() != sealedChunkSize()))
        throw SealError(SealError::Code::damagedContent);
    // The counter moves on success alone, so a failed call leaves the position unchanged.
    if (tryOpen(m_key, m_header, m_counter, sealed, last, out)) {
        ++m_counter;
        return;
    }
    // A whole chunk sealed as "more follows" at the end of the file: the rest was cut off.
    if (last && sealed.size() == sealedChunkSize()) {
        // A separate buffer keeps out empty even if the probe opens. Shorter chunks skip the
        // probe, since Sealer never marks them as having more to follow.
        QByteArray probe;
        if (tryOpen(m_key, m_header, m_counter, sealed, false, probe)) {
            CryptoPrimitives::wipe(probe);
            throw SealError(SealError::Code::truncated);
        }
    }
    throw SealError(SealError::Code::damagedContent);
}

} // namespace mivra::ArchiveCipher
