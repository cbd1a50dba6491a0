/*
 * Derives the sync key and seals, opens and fingerprints data under it. A sealed box is nonce,
 * ciphertext and tag in one array, and seal() and open() must agree on that layout and on the
 * context. Large data passes through the cipher in chunks, but the tag covers it as a whole.
 */
#include "Sync/Engine/SyncKeys.h"

#include "Crypto/CipherError.h"
#include "Crypto/CryptoPrimitives.h"
#include "Crypto/RecoveryPhrase.h"

namespace mivra::SyncKeys {

using namespace CryptoPrimitives;

QByteArray deriveSyncKey(const QStringList &words)
{
    QByteArray entropy = RecoveryPhrase::entropy(words);
    QByteArray key = deriveSyncKey(entropy);
    wipe(entropy);
    return key;
}

QByteArray deriveSyncKey(const QByteArray &entropy)
{
    // The QByteArray constructor stops at the terminating zero, which is therefore no part of salt
    // or info; including it would change the key.
    return hkdfSha256(entropy, QByteArray(salt), QByteArray(info), keySize);
}

QByteArray seal(const QByteArray &syncKey, const QByteArray &context, const QByteArray &plaintext)
{
    // A fresh nonce per box matters: GCM loses its protection when two different plaintexts share
    // a key and nonce.
    return sealWithNonce(syncKey, context, plaintext, randomBytes(aesGcmNonceSize));
}

QByteArray sealWithNonce(const QByteArray &syncKey, const QByteArray &context, const QByteArray &plaintext, const QByteArray &nonce)
{
    AesGcmStream stream(AesGcmStream::Direction::seal, syncKey, nonce);
    stream.authenticate(context.constData(), context.size());
    QByteArray out = nonce;
    // The offsets assume a nonce of exactly aesGcmNonceSize bytes. With 12, a plaintext of 100
    // bytes has its ciphertext at 12 and its tag at 112.
    out.resize(aesGcmNonceSize + plaintext.size() + aesGcmTagSize);
    char *data = out.data();
    for (qsizetype offset = 0; offset < plaintext.size(); offset += cipherChunkSize) {
        const qsizetype size = std::min(cipherChunkSize, plaintext.size() - offset);
        stream.update(plaintext.constData() + offset, data + aesGcmNonceSize + offset, size);
    }
    stream.finishSealing(data + aesGcmNonceSize + plaintext.size());
    return out;
}

QByteArray open(const QByteArray &syncKey, const QByteArray &context, const QByteArray &sealed)
{
    // Keeps the size computed below from going negative; a box of just nonce and tag is valid and
    // opens to empty plaintext.
    if (sealed.size() < aesGcmNonceSize + aesGcmTagSize)
        throw CipherError(CipherError::Code::incorrectParameterSize, "sealed box shorter than nonce and tag");
    AesGcmStream stream(AesGcmStream::Direction::open, syncKey, sealed.left(aesGcmNonceSize));
    stream.authenticate(context.constData(), context.size());
    const qsizetype size = sealed.size() - aesGcmNonceSize - aesGcmTagSize;
    QByteArray plaintext(size, Qt::Uninitialized);
    for (qsizetype offset = 0; offset < size; offset += cipherChunkSize) {
        const qsizetype piece = std::min(cipherChunkSize, size - offset);
        stream.update(sealed.constData() + aesGcmNonceSize + offset, plaintext.data() + offset, piece);
    }
    try {
        stream.finishOpening(sealed.constData() + aesGcmNonceSize + size);
    } catch (...) {
        // The chunks were decrypted before the tag could be checked, so unverified plaintext is
        // wiped and not returned.
        wipe(plaintext);
        throw;
    }
    return plaintext;
}

QByteArray keyedDigest(const QByteArray &syncKey, const QByteArray &data)
{
    // Inner digest first, so the key is never followed by attacker-chosen bytes of any length.
    return sha256(syncKey + sha256(data) + syncKey).left(16).toHex();
}

} // namespace mivra::SyncKeys
