/*
 * Checks how 16 bytes of entropy become a twelve-word phrase and return from it, and how either
 * form becomes a 32-byte key. Fixed vectors are run in both directions, so an encoder and a
 * decoder that agree only with each other would still fail. Bad phrases go through phraseErrorOf,
 * which turns the thrown PhraseError into a value, so that code and word are compared together.
 * Typed text has to pass through MasterKey::normalizedWords first, because the decoder itself
 * forgives neither capitals nor spaces.
 */
#include "Crypto/MasterKey.h"
#include "Crypto/RecoveryPhrase.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace mivra;
using RecoveryPhrase::PhraseError;

namespace {

QStringList split(const char *words)
{
    return QString::fromLatin1(words).split(QLatin1Char(' '));
}

// Only PhraseError is caught; another exception type passes through and fails the calling test. If
// nothing is thrown, ADD_FAILURE records that without ending the test, and the returned
// placeholder merely lets the caller's comparison run.
template<typename Call>
PhraseError phraseErrorOf(Call call)
{
    try {
        call();
    } catch (const PhraseError &error) {
        return error;
    }
    ADD_FAILURE() << "no PhraseError thrown";
    return PhraseError(PhraseError::Code::unknownWord, QStringLiteral("<none>"));
}

TEST(RecoveryPhraseTest, ShipsThePublishedEnglishList)
{
    // The leading colon reads from Qt's compiled-in resources, so the list must be linked into the
    // test binary for the open to succeed.
    QFile file(QStringLiteral(":/mivra/wordlists/bip39-english.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hash covers the raw bytes, so a changed line ending fails as surely as a changed word.
    // Order counts too, since a word's position is the value it encodes.
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(),
              "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda");
    ASSERT_EQ(RecoveryPhrase::wordList().size(), 2048);
    // Positions start at 0, so the last of 2048 words has 2047. The default of -1 keeps a missing
    // word apart from position 0.
    EXPECT_EQ(RecoveryPhrase::wordIndex().value(QStringLiteral("zoo"), -1), 2047);
}

struct Vector {
    const char *entropyHex;
    const char *words;
};

// GoogleTest finds this by the argument's type and prints it in failure messages in place of the
// raw bytes of two pointers.
void PrintTo(const Vector &vector, std::ostream *out)
{
    *out << vector.entropyHex;
}

class RecoveryPhraseVectorTest : public ::testing::TestWithParam<Vector>
{
};

// BIP-39's published English vectors for 128 bits.
TEST_P(RecoveryPhraseVectorTest, EncodesAndDecodes)
{
    const QByteArray entropy = QByteArray::fromHex(GetParam().entropyHex);
    const QStringList words = split(GetParam().words);
    EXPECT_EQ(RecoveryPhrase::words(entropy), words);
    EXPECT_EQ(RecoveryPhrase::entropy(words), entropy);
}

// Twelve words of 11 bits make 132 bits: 128 of entropy, then 4 of checksum. The last word
// therefore holds 7 entropy bits and the checksum: for all zeros that is 0 and 3, position 3,
// "about"; for all ones it is 2032 + 5, position 2037, "wrong". The suffix built from the hex must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bip39, RecoveryPhraseVectorTest,
    ::testing::Values(
        Vector{"00000000000000000000000000000000",
               "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"},
        Vector{"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
               "legal winner thank year wave sausage worth useful legal winner thank yellow"},
        Vector{"80808080808080808080808080808080",
               "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"},
        Vector{"ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"}),
    [](const auto &info) { return std::string("entropy_") + info.param.entropyHex; });

TEST(RecoveryPhraseTest, RejectsBadPhrases)
{
    // Twelve times position 0 is the zero entropy with checksum 0 where 3 is needed, so nothing
    // but the checksum is wrong.
    EXPECT_EQ(phraseErrorOf([] { RecoveryPhrase::entropy(QStringList(12, QStringLiteral("abandon"))); }),
              PhraseError(PhraseError::Code::badChecksum));

    // The count is checked before any word is looked at.
    QStringList eleven = split("nonsense abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
    EXPECT_EQ(phraseErrorOf([&] { RecoveryPhrase::entropy(eleven); }), PhraseError(PhraseError::Code::wrongWordCount));
    QStringList thirteen = split("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
                                 "abandon about nonsense");
    EXPECT_EQ(phraseErrorOf([&] { RecoveryPhrase::entropy(thirteen); }),
              PhraseError(PhraseError::Code::wrongWordCount));
    EXPECT_EQ(phraseErrorOf([] { RecoveryPhrase::entropy({}); }), PhraseError(PhraseError::Code::wrongWordCount));

    // The first unknown word is reported exactly as given.
    const QString typed = QStringLiteral("Abandon abandon abandon abandon abandon abandon abandon abandon abandon "
                                         "abandon Abandon about");
    const QStringList asTyped = typed.split(QLatin1Char(' '));
    // The capitalised word stands at positions 0 and 10, with a known last word.
    const PhraseError error = phraseErrorOf([&] { RecoveryPhrase::entropy(asTyped); });
    EXPECT_EQ(error, PhraseError(PhraseError::Code::unknownWord, QStringLiteral("Abandon")));
    // With position 0 mended, the leading space at position 3 is reported before the capital at
    // position 10: words are looked up from front to back and are not trimmed.
    EXPECT_EQ(phraseErrorOf([&] {
                  QStringList words = asTyped;
                  words[0] = QStringLiteral("abandon");
                  words[3] = QStringLiteral(" abandon");
                  RecoveryPhrase::entropy(words);
              }),
              PhraseError(PhraseError::Code::unknownWord, QStringLiteral(" abandon")));

    // The same text decodes once normalized, because lower case turns it into the phrase of the
    // zero vector.
    EXPECT_EQ(RecoveryPhrase::entropy(MasterKey::normalizedWords(typed)), QByteArray(16, '\0'));
}

TEST(MasterKeyTest, NormalizesTypedWords)
{
    EXPECT_TRUE(MasterKey::normalizedWords(QString()).isEmpty());
    // The no-break space and the em space separate words as well, and a text of separators alone
    // must not yield empty words.
    EXPECT_TRUE(MasterKey::normalizedWords(QStringLiteral(" \t\n\r\u00a0\u2003 ")).isEmpty());

    const QString typed = QStringLiteral("\n LEGAL\twinner  thank\r\nyear\u00a0wave sausage\u2003worth useful legal "
                                         "winner thank Yellow \n");
    EXPECT_EQ(MasterKey::normalizedWords(typed),
              split("legal winner thank year wave sausage worth useful legal winner thank yellow"));
    // Punctuation stays with its word, so the decoder reports it rather than guessing.
    EXPECT_EQ(MasterKey::normalizedWords(QStringLiteral("zoo, ZOO.")), QStringList({"zoo,", "zoo."}));
}

TEST(MasterKeyTest, DerivesTheArchiveKey)
{
    const QByteArray entropy = QByteArray::fromHex("7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f");
    const QByteArray key = MasterKey::derive(entropy);
    EXPECT_EQ(key.size(), 32);
    // Both overloads must reach the same key, whether the caller holds the entropy or the words.
    EXPECT_EQ(MasterKey::derive(RecoveryPhrase::words(entropy)), key);
    // Archives made under this salt and info must keep opening: the derivation is pinned.
    EXPECT_EQ(MasterKey::derive(QByteArray(16, '\0')).toHex(),
              "553c3d5abc5bd9f2f3b939f7b9c77121893db346f899c1a33ee870c5fa402c65");
    // The decoder's error passes through derive unchanged, so callers can tell a mistyped phrase
    // by its code.
    EXPECT_EQ(phraseErrorOf([] { MasterKey::derive(QStringList(12, QStringLiteral("abandon"))); }),
              PhraseError(PhraseError::Code::badChecksum));

    const QStringList fresh = MasterKey::newPhrase();
    EXPECT_EQ(fresh.size(), 12);
    // Decoding throws on a bad checksum, so this round trip also shows that a new phrase carries a
    // valid one.
    EXPECT_EQ(RecoveryPhrase::words(RecoveryPhrase::entropy(fresh)), fresh);
    EXPECT_NE(MasterKey::newPhrase(), fresh);
}

} // namespace
