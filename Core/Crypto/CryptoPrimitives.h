#pragma once

#include <QByteArray>

#include <memory>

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

// SHA-256 over a message handed over in pieces of any size; the digest equals sha256() of the
// pieces joined.
class Sha256Stream
{
public:
    // Throws CipherError.
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream &) = delete;
    Sha256Stream &operator=(const Sha256Stream &) = delete;

    // Throws CipherError.
    void update(const char *data, qsizetype size);
    void update(const QByteArray &data) { update(data.constData(), data.size()); }
    // The 32-byte digest; the stream is then spent. Throws CipherError.
    QByteArray finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// HKDF (RFC 5869) with SHA-256. An empty salt is the salt-less form. Throws CipherError.
QByteArray hkdfSha256(const QByteArray &inputKey, const QByteArray &salt, const QByteArray &info, int length);

// The most bytes handed to the cipher library in one call: its lengths are `int`, so a larger
// message goes through in pieces of this size.
constexpr qsizetype cipherChunkSize = qsizetype(1) << 20;

// AES-256-GCM without additional data over a message handed over in pieces of any size, so a
// file never has to be held whole. Sealing and opening the same pieces in any split give the
// same bytes as one call over the whole message.
class AesGcmStream
{
public:
    enum class Direction { seal, open };

    // Throws CipherError (incorrectParameterSize for a key or nonce of the wrong size).
    AesGcmStream(Direction direction, const QByteArray &key, const QByteArray &nonce);
    ~AesGcmStream();
    AesGcmStream(const AesGcmStream &) = delete;
    AesGcmStream &operator=(const AesGcmStream &) = delete;

    // Authenticates `size` bytes that are not encrypted (the associated data); only before the
    // first update(). Throws CipherError.
    void authenticate(const char *data, qsizetype size);

    // Transforms the next `size` bytes of the message from `in` into `out`, which has room for
    // them; `in` and `out` may be the same buffer. Throws CipherError.
    void update(const char *in, char *out, qsizetype size);

    // Sealing: ends the message and writes its 16-byte tag to `tag`. Throws CipherError.
    void finishSealing(char *tag);

    // Opening: ends the message and checks its 16-byte tag. Throws CipherError
    // authenticationFailure when it does not verify: everything update() produced is then
    // unauthenticated and must be discarded.
    void finishOpening(const char *tag);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    Direction m_direction;
};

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
