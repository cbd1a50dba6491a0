#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mivra {

// The archive key derived from the export code, and the clean-up of typed recovery words.
namespace MasterKey {

// Archives open only under the salt they were made with: never change it.
inline constexpr char salt[] = "com.mivra.archive.salt";
inline constexpr char info[] = "mivra.masterkey.v1";

// HKDF-SHA256 of the bytes (whatever their length) with the fixed salt and info; 32 bytes.
QByteArray derive(const QByteArray &entropy);

// The key of the words' code. Throws RecoveryPhrase::PhraseError.
QByteArray derive(const QStringList &phrase);

// 12 words for 16 fresh random bytes, which are not kept.
QStringList newPhrase();

// The typed text lower-cased and split at any Unicode white space, empty pieces dropped.
// Punctuation stays part of its word.
QStringList normalizedWords(const QString &text);

} // namespace MasterKey
} // namespace mivra
