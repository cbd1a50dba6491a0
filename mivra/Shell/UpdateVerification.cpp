/*
 * Checks an Ed25519 signature through OpenSSL's EVP calls; wrong sizes, a failed set-up and a
 * mismatch all give the same false.
 */
#include "Shell/UpdateVerification.h"

#include <openssl/evp.h>

#include <memory>

namespace mivra::UpdateVerification {

bool verifyEd25519(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // Both must be raw bytes: a signature still in Base64 has 88 characters, not 64, and ends
    // here.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    static_cast<size_t>(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest stays null because Ed25519 hashes the data itself; naming one makes the set-up
    // fail.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Errors can return a negative number, which a plain truth test would accept, so only 1
    // counts.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            static_cast<size_t>(data.size()))
        == 1;
}

} // namespace mivra::UpdateVerification
