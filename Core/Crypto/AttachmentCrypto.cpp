#include "Crypto/AttachmentCrypto.h"

#include "Crypto/CipherError.h"
#include "Crypto/CryptoPrimitives.h"
#include "Keychain/Keychain.h"
#include "Keychain/KeychainFactory.h"

#include <QFile>

#include <mutex>
#include <stdexcept>

namespace mivra::AttachmentCrypto {

namespace {

// Serialises the first creation of the data key (and installs), so two first users in this
// process cannot each store a key of their own.
std::mutex &dataKeyMutex()
{
    static std::mutex mutex;
    return mutex;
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

} // namespace

const char *CryptoError::what() const noexcept
{
    switch (m_code) {
    case Code::notEncrypted:
        return "AttachmentCrypto: notEncrypted";
    case Code::badFormat:
        return "AttachmentCrypto: badFormat";
    case Code::keyUnavailable:
        return "AttachmentCrypto: keyUnavailable";
    }
    return "AttachmentCrypto: error";
}

bool isEncrypted(const QByteArray &data) noexcept
{
    return data.size() >= headerSize + 1 && data.startsWith(magic);
}

QByteArray encrypt(const QByteArray &data, const std::optional<QByteArray> &key)
{
    QByteArray sealingKey = keyOrDataKey(key);
    const QByteArray nonce = CryptoPrimitives::randomBytes(CryptoPrimitives::aesGcmNonceSize);
    QByteArray box;
    try {
        box = CryptoPrimitives::sealAes256Gcm(sealingKey, nonce, data);
    } catch (...) {
        CryptoPrimitives::wipe(sealingKey);
        throw;
    }
    CryptoPrimitives::wipe(sealingKey);
    if (box.size() != data.size() + CryptoPrimitives::aesGcmTagSize)
        throw CryptoError(CryptoError::Code::badFormat);

    QByteArray blob;
    blob.reserve(overhead + data.size());
    blob.append(magic, 4).append(formatVersion).append(nonce).append(box);
    return blob;
}

QByteArray decrypt(const QByteArray &data, const std::optional<QByteArray> &key)
{
    if (!isEncrypted(data))
        throw CryptoError(CryptoError::Code::notEncrypted);
    QByteArray openingKey = keyOrDataKey(key);
    const QByteArray box = data.sliced(headerSize);
    if (box.size() < CryptoPrimitives::aesGcmNonceSize + CryptoPrimitives::aesGcmTagSize) {
        CryptoPrimitives::wipe(openingKey);
        throw CipherError(CipherError::Code::incorrectParameterSize,
                          "AES-GCM sealed box is shorter than nonce and tag (" + std::to_string(box.size())
                              + " bytes)");
    }
    try {
        QByteArray plaintext = CryptoPrimitives::openAes256Gcm(
            openingKey, box.first(CryptoPrimitives::aesGcmNonceSize), box.sliced(CryptoPrimitives::aesGcmNonceSize));
        CryptoPrimitives::wipe(openingKey);
        return plaintext;
    } catch (...) {
        CryptoPrimitives::wipe(openingKey);
        throw;
    }
}

QByteArray readFileDecryptingIfNeeded(const QString &path, const std::optional<QByteArray> &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return isEncrypted(contents) ? decrypt(contents, key) : contents;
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
}

QByteArray backupKey(const std::optional<QByteArray> &dataKey)
{
    QByteArray inputKey = keyOrDataKey(dataKey);
    QByteArray derived = CryptoPrimitives::hkdfSha256(inputKey, {}, QByteArray(backupKeyInfo),
                                                      CryptoPrimitives::aesGcmKeySize);
    CryptoPrimitives::wipe(inputKey);
    return derived;
}

} // namespace mivra::AttachmentCrypto
