/*
 * Converts between 16 bytes of entropy and 12 words in the BIP-39 manner. Each word stands for its
 * 11-bit position in a 2048-word list, and 12 * 11 = 132 bits hold the 128 entropy bits and a
 * 4-bit checksum. words() and entropy() are inverses and must keep the same bit order; the list
 * and its reverse index are loaded on first use and kept.
 */
#include "Crypto/RecoveryPhrase.h"

#include "Crypto/CryptoPrimitives.h"

#include <QFile>

#include <stdexcept>

namespace mivra::RecoveryPhrase {

namespace {

constexpr int listSize = 2048;
constexpr int bitsPerWord = 11;

// The top 4 bits of the first byte of SHA-256 of the entropy.
int checksumNibble(const QByteArray &entropy)
{
    // A first digest byte of 0xB7 gives 0x0B. The cast avoids shifting a negative char.
    return (static_cast<unsigned char>(CryptoPrimitives::sha256(entropy).at(0)) >> 4) & 0x0F;
}

QString codeName(PhraseError::Code code)
{
    switch (code) {
    case PhraseError::Code::unknownWord:
        return QStringLiteral("unknownWord");
    case PhraseError::Code::wrongWordCount:
        return QStringLiteral("wrongWordCount");
    case PhraseError::Code::badChecksum:
        return QStringLiteral("badChecksum");
    }
    return QStringLiteral("unknown");
}

} // namespace

// The word joins the text only for unknownWord. The base class is built before m_word, so `word`
// has not been moved from yet when the text is composed.
PhraseError::PhraseError(Code code, QString word)
    : TracedError(QStringLiteral("PhraseError.") + codeName(code), {},
                  "RecoveryPhrase: " + codeName(code).toLatin1()
                      + (code == Code::unknownWord ? "(" + word.toUtf8() + ")" : QByteArray()))
    , m_code(code)
    , m_word(std::move(word))
{
}

// The order of the lines is the encoding, so the resource must not be sorted or edited. If loading
// throws, the static stays unset and the next call tries again.
const QStringList &wordList()
{
    static const QStringList list = [] {
        QFile file(QStringLiteral(":/mivra/wordlists/bip39-english.txt"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::logic_error("The BIP-39 word list resource is missing");
        const QStringList words = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (words.size() != listSize)
            throw std::logic_error("The BIP-39 word list resource does not hold 2048 words");
        return words;
    }();
    return list;
}

const QHash<QString, int> &wordIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> map;
        const QStringList &list = wordList();
        map.reserve(list.size());
        for (int i = 0; i < list.size(); ++i)
            map.insert(list.at(i), i);
        return map;
    }();
    return index;
}

QStringList words(const QByteArray &entropy)
{
    if (entropy.size() != entropySize)
        throw std::invalid_argument("A recovery phrase encodes exactly 16 bytes");
    const QStringList &list = wordList();

    // 128 entropy bits then the 4 checksum bits, read in 11-bit groups, most significant first.
    auto bitAt = [&entropy, checksum = checksumNibble(entropy)](int position) {
        // Position 10 is bit 5 of byte 1; position 128 is the checksum's top bit.
        if (position < entropySize * 8)
            return (static_cast<unsigned char>(entropy.at(position / 8)) >> (7 - position % 8)) & 1;
        return (checksum >> (3 - (position - entropySize * 8))) & 1;
    };
    QStringList result;
    result.reserve(wordCount);
    for (int word = 0; word < wordCount; ++word) {
        int index = 0;
        // Entropy starting 0x80 0x20 gives the bits 10000000 001 for the first word, so index
        // 1025. The last word takes 7 entropy bits and the 4 checksum bits.
        for (int bit = 0; bit < bitsPerWord; ++bit)
            index = (index << 1) | bitAt(word * bitsPerWord + bit);
        result.append(list.at(index));
    }
    return result;
}

// Words must match the list exactly, including case, so typed text has to be normalised first.
QByteArray entropy(const QStringList &words)
{
    if (words.size() != wordCount)
        throw PhraseError(PhraseError::Code::wrongWordCount);
    const QHash<QString, int> &index = wordIndex();

    QByteArray bytes(entropySize, '\0');
    int checksum = 0;
    int position = 0;
    for (const QString &word : words) {
        const auto found = index.constFind(word);
        if (found == index.constEnd())
            throw PhraseError(PhraseError::Code::unknownWord, word);
        // `position` runs on across words, from 0 to 131, while `bit` restarts at each word's
        // highest bit.
        for (int bit = bitsPerWord - 1; bit >= 0; --bit, ++position) {
            const int value = (found.value() >> bit) & 1;
            if (position < entropySize * 8)
                bytes[position / 8] = char(static_cast<unsigned char>(bytes.at(position / 8)) | (value << (7 - position % 8)));
            else
                checksum = (checksum << 1) | value;
        }
    }
    // Catches swapped or mistyped words that are all in the list, though with 4 bits about one
    // wrong phrase in 16 still passes.
    if (checksum != checksumNibble(bytes))
        throw PhraseError(PhraseError::Code::badChecksum);
    return bytes;
}

} // namespace mivra::RecoveryPhrase
