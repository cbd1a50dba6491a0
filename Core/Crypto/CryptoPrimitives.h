#pragma once

#include <QByteArray>

namespace mivra {

// The few OpenSSL operations the key and blob code needs, with OpenSSL's failures turned into
// CipherError. Internal to the crypto layer.
namespace CryptoPrimitives {

constexpr int aesGcmKeySize = 32;
constexpr int aesGcmNonceSize = 12;
constexpr int aesGcmTagSize = 16;

// Bytes from the system's secure random source. Throws CipherError.
QByteArray randomBytes(int count);

QByteArray sha256(const QByteArray &data);

// HKDF (RFC 5869) with SHA-256. An empty salt is the salt-less form. Throws CipherError.
QByteArray hkdfSha256(const QByteArray &inputKey, const QByteArray &salt, const QByteArray &info, int length);

// AES-256-GCM without additional data. seal returns ciphertext followed by the 16-byte tag.
// Throws CipherError (incorrectParameterSize for a key or nonce of the wrong size).
QByteArray sealAes256Gcm(const QByteArray &key, const QByteArray &nonce, const QByteArray &plaintext);

// Opens ciphertext + tag as seal produced them. Throws CipherError (authenticationFailure when the
// tag does not verify, incorrectParameterSize for wrong key, nonce or a box shorter than a tag).
QByteArray openAes256Gcm(const QByteArray &key, const QByteArray &nonce, const QByteArray &ciphertextAndTag);

// Overwrites the bytes in place (for key material in temporaries).
void wipe(QByteArray &bytes);

} // namespace CryptoPrimitives
} // namespace mivra
