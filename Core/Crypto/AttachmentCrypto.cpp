#include "Crypto/AttachmentCrypto.h"

#include "Crypto/CipherError.h"
#include "Crypto/CryptoPrimitives.h"
#include "Keychain/Keychain.h"
#include "Keychain/KeychainFactory.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace mivra::AttachmentCrypto {

namespace {

// Serialises the first creation of the data key (and installs), so two first users in this
// process cannot each store a key of their own.
std::mutex &dataKeyMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<quint64> &installedKeys()
{
    static std::atomic<quint64> count{0};
    return count;
}

KeychainQuery dataKeyQuery()
{
    return {QString::fromLatin1(dataKeyService), QString::fromLatin1(dataKeyAccount), KeychainSyncMatch::any};
}

struct DataKeyRead {
    KeychainStatus status;
    std::optional<QByteArray> key;
};

DataKeyRead readDataKeyItem(Keychain &keychain)
{
    KeychainReadResult result = keychain.read(dataKeyQuery());
    if (result.status == KeychainStatus::success && result.data.size() == CryptoPrimitives::aesGcmKeySize)
        return {result.status, result.data};
    CryptoPrimitives::wipe(result.data);
    return {result.status, std::nullopt};
}

// An item of the wrong size counts as absent, but a keychain that did not answer (locked, not
// running) may still hold the real key: making a new one then would later replace it.
void requireAnswered(KeychainStatus status)
{
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        throw CryptoError(CryptoError::Code::keyUnavailable);
}

QByteArray keyOrDataKey(const std::optional<QByteArray> &key)
{
    return key ? *key : dataKey();
}

// Wipes a copy of a key on every way out of a scope.
class WipeOnExit
{
public:
    explicit WipeOnExit(QByteArray &bytes) : m_bytes(bytes) {}
    ~WipeOnExit() { CryptoPrimitives::wipe(m_bytes); }
    WipeOnExit(const WipeOnExit &) = delete;
    WipeOnExit &operator=(const WipeOnExit &) = delete;

private:
    QByteArray &m_bytes;
};

// The failure as a system error, whose description the logger knows; the path stays out, since it
// names a patient's files.
std::system_error fileFailure(const QFile &file, const char *what)
{
    std::errc reason = std::errc::io_error;
    if (!file.exists())
        reason = std::errc::no_such_file_or_directory;
    else if (file.error() == QFileDevice::PermissionsError)
        reason = std::errc::permission_denied;
    return std::system_error(std::make_error_code(reason), what);
}

QString codeName(CryptoError::Code code)
{
    switch (code) {
    case CryptoError::Code::notEncrypted:
        return QStringLiteral("notEncrypted");
    case CryptoError::Code::badFormat:
        return QStringLiteral("badFormat");
    case CryptoError::Code::keyUnavailable:
        return QStringLiteral("keyUnavailable");
    }
    return QStringLiteral("unknown");
}

} // namespace

CryptoError::CryptoError(Code code)
    : TracedError(QStringLiteral("CryptoError.") + codeName(code), {},
                  QByteArrayLiteral("AttachmentCrypto: ") + codeName(code).toLatin1())
    , m_code(code)
{
}

bool isEncrypted(QByteArrayView data) noexcept
{
    return data.size() >= headerSize + 1 && data.startsWith(QByteArrayView(magic, 4));
}

Sealer::Sealer(const std::optional<QByteArray> &key)
{
    QByteArray sealingKey = keyOrDataKey(key);
    const WipeOnExit wipe(sealingKey);
    const QByteArray nonce = CryptoPrimitives::randomBytes(nonceSize);
    m_blobStart.reserve(ciphertextOffset);
    m_blobStart.append(magic, 4).append(formatVersion).append(nonce);
    m_stream = std::make_unique<CryptoPrimitives::AesGcmStream>(CryptoPrimitives::AesGcmStream::Direction::seal,
                                                                sealingKey, nonce);
}

Sealer::~Sealer() = default;

void Sealer::update(const char *plaintext, char *ciphertext, qsizetype size)
{
    m_stream->update(plaintext, ciphertext, size);
}

void Sealer::finish(char *tag)
{
    m_stream->finishSealing(tag);
}

Opener::Opener(QByteArrayView blobStart, const std::optional<QByteArray> &key)
{
    if (!isEncrypted(blobStart))
        throw CryptoError(CryptoError::Code::notEncrypted);
    QByteArray openingKey = keyOrDataKey(key);
    const WipeOnExit wipe(openingKey);
    if (blobStart.size() < ciphertextOffset)
        throw CipherError(CipherError::Code::incorrectParameterSize, "AES-GCM sealed box is shorter than its nonce");
    m_stream = std::make_unique<CryptoPrimitives::AesGcmStream>(
        CryptoPrimitives::AesGcmStream::Direction::open, openingKey, blobStart.sliced(headerSize, nonceSize).toByteArray());
}

Opener::~Opener() = default;

void Opener::update(const char *ciphertext, char *plaintext, qsizetype size)
{
    m_stream->update(ciphertext, plaintext, size);
}

void Opener::finish(const char *tag)
{
    m_stream->finishOpening(tag);
}

void encryptInto(const QByteArray &data, QByteArray &blob, const std::optional<QByteArray> &key)
{
    Sealer sealer(key);
    // Sealed straight into the blob: no intermediate copy of the data.
    blob.resize(overhead + data.size());
    std::memcpy(blob.data(), sealer.blobStart().constData(), ciphertextOffset);
    sealer.update(data.constData(), blob.data() + ciphertextOffset, data.size());
    sealer.finish(blob.data() + ciphertextOffset + data.size());
}

QByteArray encrypt(const QByteArray &data, const std::optional<QByteArray> &key)
{
    QByteArray blob;
    encryptInto(data, blob, key);
    return blob;
}

void decryptInto(const QByteArray &data, QByteArray &plaintext, const std::optional<QByteArray> &key)
{
    plaintext.resize(0);
    if (!isEncrypted(data))
        throw CryptoError(CryptoError::Code::notEncrypted);
    // The key is looked up before the length is judged.
    std::optional<QByteArray> openingKey = keyOrDataKey(key);
    const WipeOnExit wipe(*openingKey);
    if (data.size() < overhead)
        throw CipherError(CipherError::Code::incorrectParameterSize,
                          "AES-GCM sealed box is shorter than nonce and tag (" + std::to_string(data.size() - headerSize)
                              + " bytes)");
    Opener opener(data, openingKey);
    // Opened from offsets into the blob.
    const qsizetype ciphertextSize = data.size() - overhead;
    plaintext.resize(ciphertextSize);
    opener.update(data.constData() + ciphertextOffset, plaintext.data(), ciphertextSize);
    try {
        opener.finish(data.constData() + ciphertextOffset + ciphertextSize);
    } catch (...) {
        // Never hand out plaintext of a box that did not authenticate.
        CryptoPrimitives::wipe(plaintext);
        plaintext.resize(0);
        throw;
    }
}

QByteArray decrypt(const QByteArray &data, const std::optional<QByteArray> &key)
{
    QByteArray plaintext;
    decryptInto(data, plaintext, key);
    return plaintext;
}

QByteArray readFileDecryptingIfNeeded(const QString &path, const std::optional<QByteArray> &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileFailure(file, "Cannot open a stored file");
    const auto readFailure = [&] { return fileFailure(file, "Cannot read a stored file"); };
    const QByteArray start = file.peek(ciphertextOffset);
    const qsizetype size = file.size();
    if (!isEncrypted(start) || size < overhead) {
        // A file stored before encryption, or a blob too short to open: decrypt() names that.
        const QByteArray contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw readFailure();
        return isEncrypted(contents) ? decrypt(contents, key) : contents;
    }

    Opener opener(start, key);
    file.skip(ciphertextOffset);
    // The ciphertext is read straight into the plaintext's buffer and opened where it lies.
    QByteArray plaintext(size - overhead, Qt::Uninitialized);
    char tag[tagSize];
    for (qsizetype done = 0; done < plaintext.size();) {
        const qsizetype piece = std::min(plaintext.size() - done, CryptoPrimitives::cipherChunkSize);
        if (file.read(plaintext.data() + done, piece) != piece)
            throw readFailure();
        opener.update(plaintext.constData() + done, plaintext.data() + done, piece);
        done += piece;
    }
    if (file.read(tag, tagSize) != tagSize)
        throw readFailure();
    try {
        opener.finish(tag);
    } catch (...) {
        CryptoPrimitives::wipe(plaintext);
        throw;
    }
    return plaintext;
}

QByteArray dataKey()
{
    return dataKey(*KeychainFactory::shared());
}

QByteArray dataKey(Keychain &keychain)
{
    DataKeyRead first = readDataKeyItem(keychain);
    if (first.key)
        return *first.key;
    requireAnswered(first.status);

    std::lock_guard lock(dataKeyMutex());
    // Another caller may have made the key while this one waited.
    DataKeyRead again = readDataKeyItem(keychain);
    if (again.key)
        return *again.key;
    requireAnswered(again.status);

    QByteArray fresh = CryptoPrimitives::randomBytes(CryptoPrimitives::aesGcmKeySize);
    storeDataKey(keychain, fresh);
    CryptoPrimitives::wipe(fresh);
    // Only a key that reads back is ever used, so nothing is sealed under a key that is not stored.
    std::optional<QByteArray> stored = loadDataKey(keychain);
    if (!stored)
        throw CryptoError(CryptoError::Code::keyUnavailable);
    return *stored;
}

std::optional<QByteArray> loadDataKey()
{
    return loadDataKey(*KeychainFactory::shared());
}

std::optional<QByteArray> loadDataKey(Keychain &keychain)
{
    return readDataKeyItem(keychain).key;
}

void storeDataKey(const QByteArray &key)
{
    storeDataKey(*KeychainFactory::shared(), key);
}

void storeDataKey(Keychain &keychain, const QByteArray &key)
{
    // A write replaces the item in place; the earlier key is never deleted first, so a refused
    // write cannot leave the sealed files without their key.
    keychain.write({QString::fromLatin1(dataKeyService), QString::fromLatin1(dataKeyAccount), key, true});
}

bool hasDataKey()
{
    return hasDataKey(*KeychainFactory::shared());
}

bool hasDataKey(Keychain &keychain)
{
    return loadDataKey(keychain).has_value();
}

void installDataKey(const QByteArray &key)
{
    installDataKey(*KeychainFactory::shared(), key);
}

void installDataKey(Keychain &keychain, const QByteArray &key)
{
    std::lock_guard lock(dataKeyMutex());
    storeDataKey(keychain, key);
    std::optional<QByteArray> stored = loadDataKey(keychain);
    const bool same = stored && *stored == key;
    if (stored)
        CryptoPrimitives::wipe(*stored);
    if (!same)
        throw CryptoError(CryptoError::Code::keyUnavailable);
    installedKeys().fetch_add(1);
}

quint64 dataKeyGeneration() noexcept
{
    return installedKeys().load();
}

QByteArray backupKey(const std::optional<QByteArray> &dataKey)
{
    QByteArray inputKey = keyOrDataKey(dataKey);
    const WipeOnExit wipe(inputKey);
    return CryptoPrimitives::hkdfSha256(inputKey, {}, QByteArray(backupKeyInfo), CryptoPrimitives::aesGcmKeySize);
}

} // namespace mivra::AttachmentCrypto
