/*
 * Wraps OpenSSL's EVP interface for random bytes, SHA-256, HKDF and AES-256-GCM, with fail()
 * turning a failed library call into a CipherError that carries the queued OpenSSL messages. The
 * algorithm objects are fetched once and shared by the functions here. An AesGcmStream is keyed on
 * construction, then takes associated data if there is any, then the message, and ends with the
 * finish call of its direction. The one-shot seal and open functions run that same sequence over a
 * whole buffer.
 */
#include "Crypto/CryptoPrimitives.h"

#include "Crypto/CipherError.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace mivra::CryptoPrimitives {

namespace {

// Lets a unique_ptr own the context, so it is freed even when a constructor or function throws
// halfway.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct KdfCtxDeleter {
    void operator()(EVP_KDF_CTX *ctx) const { EVP_KDF_CTX_free(ctx); }
};

// Names the failed call and drains OpenSSL's error queue into the message.
[[noreturn]] void fail(const char *what, CipherError::Code code = CipherError::Code::libraryFailure)
{
    std::string message = what;
    unsigned long error = 0;
    // ERR_get_error() removes the entry it returns, so the loop ends with an empty queue and a
    // later failure does not repeat these messages.
    while ((error = ERR_get_error()) != 0) {
        char buffer[256];
        ERR_error_string_n(error, buffer, sizeof buffer);
        message += ": ";
        message += buffer;
    }
    throw CipherError(code, message);
}

// constData() does not detach, so reading a shared array makes no copy.
auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// data() detaches a shared array first, so writing through this pointer leaves other holders'
// bytes alone.
auto *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// The algorithms, fetched once for the process and kept. Their first use also starts the library's
// providers and random generator, and it is made on one thread only: first uses racing on several
// pool threads at once lost some of the library's own objects (reported as leaks at exit).
struct Algorithms {
    // Each pointer stays null when its fetch failed, and the fetch is not tried again in this
    // process.
    EVP_CIPHER *aes256Gcm = nullptr;
    EVP_KDF *hkdf = nullptr;
    EVP_MD *sha256 = nullptr;
};

const Algorithms &algorithms()
{
    // A function-local static: threads arriving during the first call wait until the lambda has
    // returned.
    static const Algorithms fetched = [] {
        Algorithms all;
        all.aes256Gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
        all.hkdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
        all.sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        unsigned char warmUp = 0;
        RAND_bytes(&warmUp, 1);
        return all;
    }();
    return fetched;
}

const EVP_CIPHER *aes256Gcm()
{
    const EVP_CIPHER *cipher = algorithms().aes256Gcm;
    if (!cipher)
        fail("AES-256-GCM is not available");
    return cipher;
}

// The cipher setup receives bare pointers without lengths, so a short key or nonce would be read
// past its end if it got that far.
void checkSizes(const QByteArray &key, const QByteArray &nonce)
{
    if (key.size() != aesGcmKeySize)
        throw CipherError(CipherError::Code::incorrectParameterSize,
                          "AES-256-GCM key must be 32 bytes, got " + std::to_string(key.size()));
    if (nonce.size() != aesGcmNonceSize)
        throw CipherError(CipherError::Code::incorrectParameterSize,
                          "AES-GCM nonce must be 12 bytes, got " + std::to_string(nonce.size()));
}

} // namespace

QByteArray randomBytes(int count)
{
    // Called only for its side effect: the library's first start happens inside the guarded static
    // before RAND_bytes() is used here.
    algorithms();
    QByteArray out(count, Qt::Uninitialized);
    // A count of 0 returns an empty array without asking the generator.
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        fail("RAND_bytes failed");
    return out;
}

QByteArray sha256(const QByteArray &data)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), bytes(digest), &length, algorithms().sha256, nullptr) != 1)
        fail("SHA-256 failed");
    return digest;
}

// Defined here so that the header needs no OpenSSL types. The pointer may be null after
// construction, which the stream's constructor checks.
struct Sha256Stream::Context {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256Stream::Sha256Stream()
    : m_context(std::make_unique<Context>())
{
    // When this throws, the stream's destructor does not run, but the finished m_context member is
    // still destroyed and frees the context.
    if (!m_context->ctx || EVP_DigestInit_ex2(m_context->ctx, algorithms().sha256, nullptr) != 1)
        fail("SHA-256 failed");
}

// Defaulted here, where Context is a complete type, because unique_ptr cannot delete an incomplete
// one.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(const char *data, qsizetype size)
{
    // A size of 0 leaves the hash unchanged, so `data` may then be null.
    if (size > 0 && EVP_DigestUpdate(m_context->ctx, data, size_t(size)) != 1)
        fail("SHA-256 failed");
}

QByteArray Sha256Stream::finish()
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->ctx, bytes(digest), &length) != 1 || length != 32)
        fail("SHA-256 failed");
    return digest;
}

// The parameters hold pointers into the caller's arrays, not copies, so those arrays must stay
// unchanged until the derive call returns. No mode is set, which gives HKDF's default of extract
// followed by expand.
QByteArray hkdfSha256(const QByteArray &inputKey, const QByteArray &salt, const QByteArray &info, int length)
{
    EVP_KDF *kdf = algorithms().hkdf;
    if (!kdf)
        fail("HKDF is not available");
    std::unique_ptr<EVP_KDF_CTX, KdfCtxDeleter> ctx(EVP_KDF_CTX_new(kdf));
    if (!ctx)
        fail("HKDF context allocation failed");

    // A writable array because the parameter constructor takes a non-const pointer; the size 0
    // passed below makes it measure the string itself.
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the end marker. Without a salt only four slots are
    // used, with the end marker at index 3.
    OSSL_PARAM params[5];
    int n = 0;
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char *>(inputKey.constData()),
                                                    size_t(inputKey.size()));
    // Left out, the salt defaults to a string of zeros, which RFC 5869 defines as the empty salt.
    if (!salt.isEmpty())
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.constData()),
                                                        size_t(salt.size()));
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char *>(info.constData()),
                                                    size_t(info.size()));
    params[n] = OSSL_PARAM_construct_end();

    QByteArray out(length, Qt::Uninitialized);
    // HKDF with SHA-256 can give at most 255 * 32 = 8160 bytes; a longer request fails here.
    if (EVP_KDF_derive(ctx.get(), bytes(out), size_t(length), params) != 1)
        fail("HKDF-SHA256 derivation failed");
    return out;
}

struct AesGcmStream::Context {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> cipher;
};

// Sets key and nonce in one step; 12 bytes is GCM's default nonce length, so none has to be
// configured. The caller must not seal two messages with the same key and nonce, since GCM loses
// its protection then.
AesGcmStream::AesGcmStream(Direction direction, const QByteArray &key, const QByteArray &nonce)
    : m_context(std::make_unique<Context>())
    , m_direction(direction)
{
    checkSizes(key, nonce);
    const EVP_CIPHER *cipher = aes256Gcm();
    m_context->cipher.reset(EVP_CIPHER_CTX_new());
    if (!m_context->cipher)
        fail("AES-GCM context allocation failed");
    const int ready = direction == Direction::seal
        ? EVP_EncryptInit_ex2(m_context->cipher.get(), cipher, bytes(key), bytes(nonce), nullptr)
        : EVP_DecryptInit_ex2(m_context->cipher.get(), cipher, bytes(key), bytes(nonce), nullptr);
    if (ready != 1)
        fail("AES-GCM setup failed");
}

AesGcmStream::~AesGcmStream() = default;

// The null output pointer is what tells OpenSSL that these bytes are associated data: they enter
// the tag but produce no output.
void AesGcmStream::authenticate(const char *data, qsizetype size)
{
    auto *from = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype done = 0; done < size;) {
        const int piece = int(std::min(size - done, cipherChunkSize));
        int written = 0;
        const int ok = m_direction == Direction::seal
            ? EVP_EncryptUpdate(m_context->cipher.get(), nullptr, &written, from + done, piece)
            : EVP_DecryptUpdate(m_context->cipher.get(), nullptr, &written, from + done, piece);
        if (ok != 1)
            fail("AES-GCM associated data failed");
        done += piece;
    }
}

// Input and output advance by the same offset, which is what allows both to be one buffer. A call
// with 2,500,000 bytes goes through as two pieces of 1,048,576 and one of 402,848.
void AesGcmStream::update(const char *in, char *out, qsizetype size)
{
    auto *from = reinterpret_cast<const unsigned char *>(in);
    auto *to = reinterpret_cast<unsigned char *>(out);
    for (qsizetype done = 0; done < size;) {
        // The minimum is taken in qsizetype first, so the cast to int never sees more than
        // cipherChunkSize.
        const int piece = int(std::min(size - done, cipherChunkSize));
        int written = 0;
        const int ok = m_direction == Direction::seal
            ? EVP_EncryptUpdate(m_context->cipher.get(), to + done, &written, from + done, piece)
            : EVP_DecryptUpdate(m_context->cipher.get(), to + done, &written, from + done, piece);
        // GCM is a stream mode: every byte in gives one byte out at once.
        if (ok != 1 || written != piece)
            fail("AES-GCM update failed");
        done += piece;
    }
}

void AesGcmStream::finishSealing(char *tag)
{
    unsigned char rest[16];
    int finalWritten = 0;
    // GCM holds no bytes back, so `rest` stays unused and any final output counts as a failure.
    // The tag can be read only after this call.
    if (EVP_EncryptFinal_ex(m_context->cipher.get(), rest, &finalWritten) != 1 || finalWritten != 0)
        fail("AES-GCM encryption could not be finished");
    if (EVP_CIPHER_CTX_ctrl(m_context->cipher.get(), EVP_CTRL_GCM_GET_TAG, aesGcmTagSize, tag) != 1)
        fail("AES-GCM tag could not be read");
}

void AesGcmStream::finishOpening(const char *tag)
{
    unsigned char expected[aesGcmTagSize];
    std::memcpy(expected, tag, aesGcmTagSize);
    // The reverse of sealing: the expected tag has to be set before the final call, because that
    // call does the comparison. It is copied first since the control call takes a non-const
    // pointer.
    if (EVP_CIPHER_CTX_ctrl(m_context->cipher.get(), EVP_CTRL_GCM_SET_TAG, aesGcmTagSize, expected) != 1)
        fail("AES-GCM tag could not be set");
    unsigned char rest[16];
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(m_context->cipher.get(), rest, &finalWritten) != 1) {
        // Drops what the failed check may have queued, so that it does not turn up in the message
        // of a later, unrelated fail().
        ERR_clear_error();
        throw CipherError(CipherError::Code::authenticationFailure, "AES-GCM authentication failed");
    }
}

QByteArray sealAes256Gcm(const QByteArray &key, const QByteArray &nonce, const QByteArray &plaintext)
{
    AesGcmStream stream(AesGcmStream::Direction::seal, key, nonce);
    // Ciphertext and tag share one buffer: 10 bytes of plaintext give 26 bytes, with the tag at
    // offset 10.
    QByteArray out(plaintext.size() + aesGcmTagSize, Qt::Uninitialized);
    stream.update(plaintext.constData(), out.data(), plaintext.size());
    stream.finishSealing(out.data() + plaintext.size());
    return out;
}

QByteArray openAes256Gcm(const QByteArray &key, const QByteArray &nonce, const QByteArray &ciphertextAndTag)
{
    // Checked before the subtraction below, which would otherwise go negative. Exactly 16 bytes is
    // accepted: an empty message whose tag is still verified.
    if (ciphertextAndTag.size() < aesGcmTagSize)
        throw CipherError(CipherError::Code::incorrectParameterSize, "AES-GCM sealed box is shorter than its tag");
    AesGcmStream stream(AesGcmStream::Direction::open, key, nonce);
    const qsizetype ciphertextSize = ciphertextAndTag.size() - aesGcmTagSize;
    QByteArray out(ciphertextSize, Qt::Uninitialized);
    stream.update(ciphertextAndTag.constData(), out.data(), ciphertextSize);
    try {
        stream.finishOpening(ciphertextAndTag.constData() + ciphertextSize);
    } catch (const CipherError &) {
        // Never hand out plaintext of a box that did not authenticate.
        wipe(out);
        throw;
    }
    return out;
}

// OPENSSL_cleanse() is a write the compiler does not optimise away. The array keeps its length,
// and a shared array is detached first, so other holders keep their bytes.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

} // namespace mivra::CryptoPrimitives
