/*
 * Derives the 32-byte archive key from the export code, given as bytes or as words, and prepares
 * recovery words. Words are first decoded to their entropy, so both forms of one code give the
 * same key.
 */
#include "Crypto/MasterKey.h"

#include "Crypto/CryptoPrimitives.h"
#include "Crypto/RecoveryPhrase.h"

#include <utility>

namespace mivra::MasterKey {

// sizeof also counts the terminating zero: 23 - 1 = 22.
static_assert(sizeof salt - 1 == 22, "the archive salt is 22 bytes");

QByteArray derive(const QByteArray &entropy)
{
    return CryptoPrimitives::hkdfSha256(entropy, QByteArray(salt), QByteArray(info), CryptoPrimitives::aesGcmKeySize);
}

QByteArray derive(const QStringList &phrase)
{
    QByteArray entropy = RecoveryPhrase::entropy(phrase);
    QByteArray key = derive(entropy);
    CryptoPrimitives::wipe(entropy);
    return key;
}

QStringList newPhrase()
{
    QByteArray entropy = CryptoPrimitives::randomBytes(RecoveryPhrase::entropySize);
    QStringList words = RecoveryPhrase::words(entropy);
    CryptoPrimitives::wipe(entropy);
    return words;
}

// Example: " Abandon  ABILITY," gives "abandon" and "ability,"; the double space adds no empty
// word.
QStringList normalizedWords(const QString &text)
{
    const QString lower = text.toLower();
    QStringList words;
    QString current;
    for (const QChar c : lower) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                words.append(std::exchange(current, QString()));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

} // namespace mivra::MasterKey
