#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "Domain/TracedError.h"

#include <exception>
#include <memory>
#include <optional>

namespace mivra {

class Keychain;

namespace CryptoPrimitives {
class AesGcmStream;
}

// The sealed-blob format of every stored file, the device data key in the keychain and the backup
// key derived from it.
//
// Blob: "MVE1", the version byte 1, a 12-byte random nonce, the AES-256-GCM ciphertext and its
// 16-byte tag (no additional data; the header is not authenticated).
//
// Where a key is optional, an absent key means the device data key (dataKey()), whose errors then
// pass through. Functions without a Keychain argument use KeychainFactory::shared().
namespace AttachmentCrypto {

// Safe description "CryptoError.<code>"; what() is "AttachmentCrypto: <code>".
class CryptoError : public TracedError
{
public:
    enum class Code { notEncrypted, badFormat, keyUnavailable };

    explicit CryptoError(Code code);
    Code code() const noexcept { return m_code; }
    bool operator==(const CryptoError &other) const noexcept { return m_code == other.m_code; }

private:
    Code m_code;
};

inline constexpr char magic[] = "MVE1";
inline constexpr char formatVersion = 1;
inline constexpr int headerSize = 5;
inline constexpr int nonceSize = 12;
inline constexpr int tagSize = 16;
// Where the ciphertext starts: header and nonce.
inline constexpr int ciphertextOffset = headerSize + nonceSize;
// Header, nonce and tag around the ciphertext.
inline constexpr int overhead = ciphertextOffset + tagSize;

inline constexpr char dataKeyService[] = "com.mivra.app.attachmentCrypto";
inline constexpr char dataKeyAccount[] = "dataKey.v1";
inline constexpr char backupKeyInfo[] = "mivra.backup.v1";

// Seals a plaintext handed over in pieces, for files too large to hold whole: the blob is
// blobStart(), then what update() writes for each piece in order, then the tag of finish().
// encrypt() is the same in one piece. Throws what encrypt() throws.
class Sealer
{
public:
    explicit Sealer(const std::optional<QByteArray> &key = std::nullopt);
    ~Sealer();
    Sealer(const Sealer &) = delete;
    Sealer &operator=(const Sealer &) = delete;

    // Magic, version and a fresh nonce: the blob's first ciphertextOffset bytes.
    const QByteArray &blobStart() const { return m_blobStart; }
    // Seals the next `size` bytes from `plaintext` into `ciphertext` (room for `size` bytes; may be
    // the same buffer).
    void update(const char *plaintext, char *ciphertext, qsizetype size);
    // Writes the tagSize-byte tag, which ends the blob.
    void finish(char *tag);

private:
    QByteArray m_blobStart;
    std::unique_ptr<CryptoPrimitives::AesGcmStream> m_stream;
};

// Opens a blob handed over in pieces: construct it over the blob's first ciphertextOffset bytes,
// update() each piece of the ciphertext in order, then finish() with the tag, the blob's last
// tagSize bytes. Until finish() returns, what update() wrote is unauthenticated: a caller
// releases none of it before, and discards it all when finish() throws.
class Opener
{
public:
    // Throws CryptoError::notEncrypted when blobStart fails isEncrypted (before any key is
    // looked up), CryptoError::keyUnavailable from the fallback, CipherError
    // incorrectParameterSize for fewer than ciphertextOffset bytes or a key of the wrong size.
    explicit Opener(QByteArrayView blobStart, const std::optional<QByteArray> &key = std::nullopt);
    ~Opener();
    Opener(const Opener &) = delete;
    Opener &operator=(const Opener &) = delete;

    void update(const char *ciphertext, char *plaintext, qsizetype size);
    // Throws CipherError::authenticationFailure for a wrong key or any altered byte.
    void finish(const char *tag);

private:
    std::unique_ptr<CryptoPrimitives::AesGcmStream> m_stream;
};

// Seals data. Throws CryptoError (keyUnavailable when falling back to the device key) and
// CipherError (a key other than 32 bytes, library failures).
QByteArray encrypt(const QByteArray &data, const std::optional<QByteArray> &key = std::nullopt);

// Opens a blob. Throws CryptoError::notEncrypted for anything that fails isEncrypted (before any
// key is looked up), CryptoError::keyUnavailable from the fallback, and CipherError:
// incorrectParameterSize for a box shorter than nonce and tag, authenticationFailure for a wrong
// key or any altered byte from offset 5 on.
QByteArray decrypt(const QByteArray &data, const std::optional<QByteArray> &key = std::nullopt);

// encrypt() and decrypt() into a buffer of the caller's, which keeps its storage where it is large
// enough: a caller sealing buffer after buffer pays for the memory once, instead of the page faults
// of a fresh mapping of many megabytes each time. `data` and the output must be distinct. What
// decryptInto() opened of a box that does not authenticate is wiped; on any failure the output is
// left empty.
void encryptInto(const QByteArray &data, QByteArray &blob, const std::optional<QByteArray> &key = std::nullopt);
void decryptInto(const QByteArray &data, QByteArray &plaintext, const std::optional<QByteArray> &key = std::nullopt);

// At least 6 bytes starting with "MVE1". The version byte is not examined.
bool isEncrypted(QByteArrayView data) noexcept;

// The whole file's plaintext: a blob is opened, anything else (files stored before encryption)
// is returned unchanged. Throws std::system_error when the file cannot be read (its text never
// names the path), and what decrypt() throws. The file store's reads throw FileError instead.
QByteArray readFileDecryptingIfNeeded(const QString &path, const std::optional<QByteArray> &key = std::nullopt);

// The device data key; made, stored and read back on first use. Throws
// CryptoError::keyUnavailable when a new key cannot be stored and read back, and when the
// keychain cannot be read (locked or not answering): a new key is made only when the keychain
// answers that there is none.
QByteArray dataKey();
QByteArray dataKey(Keychain &keychain);

// The stored key when the item holds exactly 32 bytes; nothing otherwise. Never throws.
std::optional<QByteArray> loadDataKey();
std::optional<QByteArray> loadDataKey(Keychain &keychain);

// Stores the key as the (synchronizable) data-key item, replacing the earlier one in place: a
// refused write keeps the earlier key. Never throws; a failed store shows on the next read.
void storeDataKey(const QByteArray &key);
void storeDataKey(Keychain &keychain, const QByteArray &key);

bool hasDataKey();
bool hasDataKey(Keychain &keychain);

// Stores the key and checks that it reads back identical; throws CryptoError::keyUnavailable
// otherwise (the earlier key then stays in place).
void installDataKey(const QByteArray &key);
void installDataKey(Keychain &keychain, const QByteArray &key);

// Rises each time installDataKey() replaces the data key, so that what keeps the key in memory
// (SealingKey) reads it again instead of sealing on under a key the other devices do not hold.
quint64 dataKeyGeneration() noexcept;

// HKDF-SHA256 of the data key with an empty salt and info "mivra.backup.v1", 32 bytes.
// Throws CryptoError::keyUnavailable when falling back to the device key.
QByteArray backupKey(const std::optional<QByteArray> &dataKey = std::nullopt);

} // namespace AttachmentCrypto
} // namespace mivra
