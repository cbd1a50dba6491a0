#pragma once

#include "Domain/TracedError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>

namespace mivra {

// The export code's 16 bytes as 12 BIP-39 words (English list) and back.
namespace RecoveryPhrase {

// Safe description "PhraseError.<code>", without the word; what() is "RecoveryPhrase: <code>", with
// the unknown word in brackets.
class PhraseError : public TracedError
{
public:
    enum class Code { unknownWord, wrongWordCount, badChecksum };

    explicit PhraseError(Code code, QString word = {});
    Code code() const noexcept { return m_code; }
    // The first word not in the list, exactly as given (unknownWord only).
    const QString &word() const noexcept { return m_word; }
    bool operator==(const PhraseError &other) const { return m_code == other.m_code && m_word == other.m_word; }

private:
    Code m_code;
    QString m_word;
};

inline constexpr int entropySize = 16;
inline constexpr int wordCount = 12;

// The 2048 words of the published BIP-39 English list in their order; loaded once.
const QStringList &wordList();
// Word to its index in wordList(); built once.
const QHash<QString, int> &wordIndex();

// 12 words for exactly 16 bytes. Throws std::invalid_argument for any other length.
QStringList words(const QByteArray &entropy);

// The 16 bytes of 12 words. Words must match the list exactly (case included, no trimming).
// Throws PhraseError: wrongWordCount, then unknownWord with the first unknown word, then
// badChecksum.
QByteArray entropy(const QStringList &words);

} // namespace RecoveryPhrase
} // namespace mivra
