/*
 * Tests the sealed blob format, its whole, chunked and streamed forms, the life of the data key in
 * the keychain, and the primitives below them. Published vectors, a single EVP call and the
 * openssl command line serve as references that do not depend on the tested code.
 * AttachmentCryptoTest installs a FaultyKeychain as the process's keychain, so calls that are
 * given no key work on it, and tests set its failures and delay to reach the error paths. The
 * hash, HKDF and command-line tests pass their own input and need no keychain.
 */
#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CipherError.h"
#include "Crypto/CryptoPrimitives.h"
#include "Crypto/SealingKey.h"
#include "FaultyKeychain.h"
#include "Keychain/FileKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Waiting.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <system_error>
#include <vector>

using namespace mivra;
using AttachmentCrypto::CryptoError;

namespace {

// Thirty-two bytes, the length AES-256 takes, each one different, so that a shifted or shortened
// key would show.
const QByteArray testKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Reads the stored bytes directly, without the length check of loadDataKey(), so a test can see
// what the keychain really holds.
QByteArray dataKeyItem(Keychain &keychain)
{
    return keychain.read({AttachmentCrypto::dataKeyService, AttachmentCrypto::dataKeyAccount, KeychainSyncMatch::any})
        .data;
}

// Puts bytes of any length where the data key belongs, to test how a wrong item is treated.
void storeRawDataKeyItem(Keychain &keychain, const QByteArray &bytes)
{
    keychain.write({AttachmentCrypto::dataKeyService, AttachmentCrypto::dataKeyAccount, bytes, true});
}

// Runs the call and answers the code of the CipherError it throws. An exception of another type is
// not caught here and fails the test through GoogleTest.
template<typename Call>
CipherError::Code cipherErrorOf(Call call)
{
    try {
        call();
    } catch (const CipherError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no CipherError thrown";
    // Something has to be returned after the failure is recorded; no test here expects this code,
    // so the caller's comparison fails too.
    return CipherError::Code::libraryFailure;
}

// The counterpart of cipherErrorOf() for errors of the blob format and of the key store; badFormat
// is likewise a code that no test here expects.
template<typename Call>
CryptoError::Code cryptoErrorOf(Call call)
{
    try {
        call();
    } catch (const CryptoError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no CryptoError thrown";
    return CryptoError::Code::badFormat;
}

// Every test gets its own process keychain, so nothing reaches the machine's own store.
class AttachmentCryptoTest : public ::testing::Test
{
protected:
    void SetUp() override { KeychainFactory::setShared(m_keychain); }
    // Null drops the test's keychain, and the next shared() would build the machine's default one.
    // A test that uses the data key therefore has to run on this fixture.
    void TearDown() override { KeychainFactory::setShared(nullptr); }

    // GoogleTest builds a new fixture object for each test, so stored keys, write counts and
    // failures do not carry over from one test to the next.
    std::shared_ptr<FaultyKeychain> m_keychain = std::make_shared<FaultyKeychain>();
};

TEST_F(AttachmentCryptoTest, BlobLayout)
{
    const QByteArray empty = AttachmentCrypto::encrypt({}, testKey);
    // A blob adds 33 bytes to its text: 4 of "MVE1", 1 version byte, 12 of nonce and 16 of tag.
    // The 12 bytes of "patient scan" thus give 45.
    ASSERT_EQ(empty.size(), 33);
    EXPECT_EQ(empty.first(5), QByteArray("MVE1\x01", 5));
    EXPECT_TRUE(AttachmentCrypto::decrypt(empty, testKey).isEmpty());

    const QByteArray plaintext("patient scan");
    const QByteArray first = AttachmentCrypto::encrypt(plaintext, testKey);
    const QByteArray second = AttachmentCrypto::encrypt(plaintext, testKey);
    EXPECT_EQ(first.size(), plaintext.size() + 33);
    EXPECT_NE(first.sliced(5, 12), second.sliced(5, 12)) << "every seal draws a fresh nonce";
    EXPECT_NE(first, second);
    // Both open although their nonces differ, because each blob carries its own.
    EXPECT_EQ(AttachmentCrypto::decrypt(first, testKey), plaintext);
    EXPECT_EQ(AttachmentCrypto::decrypt(second, testKey), plaintext);
}

TEST_F(AttachmentCryptoTest, IntoCallersBuffersReusesTheirStorageAndLeavesNoUnauthenticatedPlaintext)
{
    const QByteArray plaintext("patient scan");
    // Far larger than the 45 and 12 bytes needed, so neither call has a reason to reallocate and
    // the data pointers must stay the same.
    QByteArray blob(4096, 'b');
    QByteArray opened(4096, 'o');
    const char *blobStorage = blob.constData();
    const char *openedStorage = opened.constData();

    AttachmentCrypto::encryptInto(plaintext, blob, testKey);
    EXPECT_EQ(blob.constData(), blobStorage);
    EXPECT_EQ(blob.size(), plaintext.size() + AttachmentCrypto::overhead);
    AttachmentCrypto::decryptInto(blob, opened, testKey);
    EXPECT_EQ(opened.constData(), openedStorage);
    EXPECT_EQ(opened, plaintext);

    QByteArray altered = blob;
    // The last byte belongs to the tag, so the ciphertext still decrypts to the right text and
    // only authentication can refuse it.
    altered[altered.size() - 1] = char(altered.back() ^ 0x01);
    EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::decryptInto(altered, opened, testKey); }),
              CipherError::Code::authenticationFailure);
    EXPECT_TRUE(opened.isEmpty());
    // Looks at the memory behind the emptied array: the decrypted text has to be wiped, not just
    // hidden by a size of zero. This works only while `opened` still owns that storage.
    EXPECT_FALSE(QByteArrayView(openedStorage, plaintext.size()).contains(QByteArrayView("scan")));
    // Filled again, so that the next refusal has earlier plaintext to clear.
    AttachmentCrypto::decryptInto(blob, opened, testKey);
    EXPECT_EQ(cryptoErrorOf([&] { AttachmentCrypto::decryptInto("plain text file", opened, testKey); }),
              CryptoError::Code::notEncrypted);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AttachmentCryptoTest, OpensKnownAnswerVector)
{
    // AES-256-GCM test vector of the GCM specification (McGrew and Viega, test case 15).
    const QByteArray key = QByteArray::fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray nonce = QByteArray::fromHex("cafebabefacedbaddecaf888");
    const QByteArray plaintext = QByteArray::fromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    // 64 bytes of ciphertext, then the 16-byte tag on the last line, the order in which a blob
    // holds them.
    const QByteArray ciphertextAndTag = QByteArray::fromHex(
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
        "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
        "b094dac5d93471bdec1a502270e3cc6c");

    // The vector has no additional authenticated data, so it opens only if the five header bytes
    // are kept out of the authentication.
    const QByteArray blob = QByteArray("MVE1\x01", 5) + nonce + ciphertextAndTag;
    EXPECT_EQ(AttachmentCrypto::decrypt(blob, key), plaintext);
    // With the nonce given, GCM has exactly one result, so sealing can be compared with the vector
    // as well.
    EXPECT_EQ(CryptoPrimitives::sealAes256Gcm(key, nonce, plaintext), ciphertextAndTag);
}

TEST_F(AttachmentCryptoTest, EncryptedTest)
{
    struct Case {
        QByteArray bytes;
        bool sealed;
    };
    // Together the cases pin the rule down: the exact bytes "MVE1" at the very start and at least
    // 6 bytes in all, whatever the version byte. Lengths are given where a literal holds a zero
    // byte, which would otherwise end it.
    const std::vector<Case> cases{
        {{}, false},
        {"MVE1", false},
        {QByteArray("MVE1\x01", 5), false},
        {QByteArray("MVE1\x00\x00", 6), true},
        {"MVE1zz", true},
        {QByteArray("MVE1\x02xxxxxxxx", 13), true},
        {"MVE2zz", false},
        {"mve1zz", false},
        {"xMVE1zz", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AttachmentCrypto::isEncrypted(c.bytes), c.sealed) << c.bytes.toHex().toStdString();
}

TEST_F(AttachmentCryptoTest, OpeningRejectsMalformedInput)
{
    // Nothing that fails the encrypted test reaches the key: a keychain that cannot answer
    // must not turn this into keyUnavailable.
    m_keychain->readFailure = KeychainStatus::unavailable;
    // Called without a key, so the keychain would be asked if the format were not checked first.
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::decrypt("plain text file"); }), CryptoError::Code::notEncrypted);
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::decrypt(QByteArray("MVE1\x01", 5)); }),
              CryptoError::Code::notEncrypted);

    // These sizes pass the encrypted test, which needs 6 bytes, but are below the 33 of a sealed
    // empty text. They must be refused for their size, before any decryption is tried.
    for (int size = 6; size <= 32; ++size) {
        const QByteArray truncated = QByteArray("MVE1") + QByteArray(size - 4, '\x01');
        EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::decrypt(truncated, testKey); }),
                  CipherError::Code::incorrectParameterSize)
            << size;
    }
}

TEST_F(AttachmentCryptoTest, AnyAlteredByteAfterHeaderFailsAuthentication)
{
    const QByteArray blob = AttachmentCrypto::encrypt("lab result", testKey);

    QByteArray otherVersion = blob;
    // The version byte is neither compared nor authenticated, so a blob with another one still
    // opens.
    otherVersion[4] = 2;
    EXPECT_EQ(AttachmentCrypto::decrypt(otherVersion, testKey), "lab result");

    // "lab result" has 10 bytes, so the blob has 43: offsets 5 to 16 alter the nonce, 17 to 26 the
    // ciphertext and 27 to 42 the tag. Each has to fail in the same way.
    for (int offset = 5; offset < blob.size(); ++offset) {
        QByteArray altered = blob;
        altered[offset] = char(altered.at(offset) ^ 0x01);
        EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::decrypt(altered, testKey); }),
                  CipherError::Code::authenticationFailure)
            << offset;
    }
    QByteArray wrongKey = testKey;
    // One flipped bit of the key is enough to be refused.
    wrongKey[0] = char(wrongKey.at(0) ^ 0x80);
    EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::decrypt(blob, wrongKey); }),
              CipherError::Code::authenticationFailure);
    // Sixteen bytes would be a proper AES-128 key; it must be refused rather than quietly lead to
    // the weaker cipher.
    EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::encrypt("x", QByteArray(16, 'k')); }),
              CipherError::Code::incorrectParameterSize);
}

// The cipher takes a message in pieces of at most cipherChunkSize bytes: every length around
// that size must give exactly what one call of the library over the whole message gives.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 31 alone repeats every 256 bytes, so chunks put in the wrong place could look right. The
    // second term shifts the pattern every 997 bytes: offsets 0 and 256 both give 0, but 1024
    // gives 1.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 997) & 0xff);
    return bytes;
}

// One EVP call over the whole message: the reference the chunked cipher must match.
QByteArray sealInOneLibraryCall(const QByteArray &key, const QByteArray &nonce, const QByteArray &plaintext)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Ciphertext as long as the plaintext, then 16 bytes for the tag.
    QByteArray out(plaintext.size() + 16, '\0');
    auto *to = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;
    // The nonce length is not set, since 12 bytes is the default of this cipher.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(nonce.constData()));
    EVP_EncryptUpdate(ctx, to, &written, reinterpret_cast<const unsigned char *>(plaintext.constData()),
                      int(plaintext.size()));
    // Writes no further bytes for GCM, but completes the tag, which can be read only after it.
    EVP_EncryptFinal_ex(ctx, to + written, &finalWritten);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, to + plaintext.size());
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// The parameter is the plaintext's length; the keychain set-up comes from the base fixture.
class ChunkedCipherTest : public AttachmentCryptoTest, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(ChunkedCipherTest, MatchesOneLibraryCallAndOpensInAnySplit)
{
    const QByteArray plaintext = patterned(GetParam());
    const QByteArray nonce = QByteArray::fromHex("cafebabefacedbaddecaf888");
    const QByteArray expected = sealInOneLibraryCall(testKey, nonce, plaintext);

    // Compared inside EXPECT_TRUE, so that a failure does not print whole buffers.
    EXPECT_TRUE(CryptoPrimitives::sealAes256Gcm(testKey, nonce, plaintext) == expected);
    EXPECT_TRUE(CryptoPrimitives::openAes256Gcm(testKey, nonce, expected) == plaintext);

    // Fed in uneven pieces that straddle the library's chunks, the stream gives the same bytes.
    const qsizetype piece = CryptoPrimitives::cipherChunkSize / 3 + 7;
    CryptoPrimitives::AesGcmStream stream(CryptoPrimitives::AesGcmStream::Direction::seal, testKey, nonce);
    QByteArray streamed(plaintext.size() + 16, Qt::Uninitialized);
    // Three pieces come to 19 to 21 bytes more than cipherChunkSize, so the cuts drift away from
    // the chunk borders. For an empty plaintext the loop does not run and the stream produces the
    // tag alone.
    for (qsizetype done = 0; done < plaintext.size(); done += piece) {
        const qsizetype size = std::min(piece, plaintext.size() - done);
        stream.update(plaintext.constData() + done, streamed.data() + done, size);
    }
    // The tag goes straight behind the ciphertext, as the reference lays it out.
    stream.finishSealing(streamed.data() + plaintext.size());
    EXPECT_TRUE(streamed == expected);

    // A blob sealed in one piece opens in pieces, and the other way round.
    const QByteArray blob = AttachmentCrypto::encrypt(plaintext, testKey);
    // The opener needs just the start of the blob, header and nonce; the ciphertext and the tag
    // are handed to it separately.
    AttachmentCrypto::Opener opener(blob.first(AttachmentCrypto::ciphertextOffset), testKey);
    QByteArray opened(plaintext.size(), Qt::Uninitialized);
    for (qsizetype done = 0; done < plaintext.size(); done += piece) {
        const qsizetype size = std::min(piece, plaintext.size() - done);
        // Gives out plaintext before the tag is checked, as any streamed GCM does. It may be
        // relied on only after finish() has returned without throwing.
        opener.update(blob.constData() + AttachmentCrypto::ciphertextOffset + done, opened.data() + done, size);
    }
    opener.finish(blob.constData() + blob.size() - AttachmentCrypto::tagSize);
    EXPECT_TRUE(opened == plaintext);

    AttachmentCrypto::Sealer sealer(testKey);
    // The blob is laid out in full beforehand: header and nonce, the plaintext where the
    // ciphertext will be, and zeros to be replaced by the tag.
    QByteArray sealed = sealer.blobStart() + plaintext + QByteArray(AttachmentCrypto::tagSize, '\0');
    char *body = sealed.data() + AttachmentCrypto::ciphertextOffset;
    // Source and target are the same address, which also covers sealing in place.
    for (qsizetype done = 0; done < plaintext.size(); done += piece)
        sealer.update(body + done, body + done, std::min(piece, plaintext.size() - done));
    // Writes the tag over the zeros at the end; without this step the blob could not be opened.
    sealer.finish(body + plaintext.size());
    EXPECT_TRUE(AttachmentCrypto::decrypt(sealed, testKey) == plaintext);
}

// Nothing, one byte, one byte on each side of the chunk size, the size itself, and two full chunks
// followed by a short third.
INSTANTIATE_TEST_SUITE_P(AroundTheChunkSize, ChunkedCipherTest,
                         ::testing::Values(qsizetype(0), qsizetype(1), CryptoPrimitives::cipherChunkSize - 1,
                                           CryptoPrimitives::cipherChunkSize, CryptoPrimitives::cipherChunkSize + 1,
                                           2 * CryptoPrimitives::cipherChunkSize + 17));

TEST_F(AttachmentCryptoTest, StreamedOpeningRefusesAlteredTag)
{
    const QByteArray blob = AttachmentCrypto::encrypt(patterned(1000), testKey);
    // Here the whole blob is passed, not just its start; the opener takes what it needs from the
    // front.
    AttachmentCrypto::Opener opener(blob, testKey);
    QByteArray opened(1000, Qt::Uninitialized);
    opener.update(blob.constData() + AttachmentCrypto::ciphertextOffset, opened.data(), opened.size());
    QByteArray tag = blob.last(AttachmentCrypto::tagSize);
    // The ciphertext was fed in unaltered, so update() succeeds and the refusal has to come from
    // finish().
    tag[0] = char(tag.at(0) ^ 1);
    EXPECT_EQ(cipherErrorOf([&] { opener.finish(tag.constData()); }), CipherError::Code::authenticationFailure);
    // A wrong start is refused in the constructor, before any data is fed in.
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::Opener("plain text file", testKey); }),
              CryptoError::Code::notEncrypted);
}

TEST_F(AttachmentCryptoTest, ReadsSealedAndLegacyFiles)
{
    QTemporaryDir dir;
    // `file` is closed when the lambda returns, so the contents are on disk before the caller
    // reads the path. An existing file of that name is truncated.
    auto writeFile = [&](const QString &name, const QByteArray &contents) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    };

    // Files stored before encryption are served byte for byte, even when they look like a header.
    const std::vector<QByteArray> legacy{{}, "M", "MVE1", QByteArray("MVE1\x01", 5), "%PDF-1.7 ..."};
    // The five-byte "MVE1\x01" is the borderline case: one byte short of passing as encrypted, so
    // it comes back as it is. The key is passed but must not be used.
    for (const QByteArray &contents : legacy) {
        EXPECT_EQ(AttachmentCrypto::readFileDecryptingIfNeeded(writeFile("legacy", contents), testKey), contents)
            << contents.toHex().toStdString();
    }

    const QString sealed = writeFile("sealed", AttachmentCrypto::encrypt("x-ray", testKey));
    EXPECT_EQ(AttachmentCrypto::readFileDecryptingIfNeeded(sealed, testKey), "x-ray");

    // Two full chunks and 3 bytes, so that reading a file also crosses chunk borders.
    const QByteArray large = patterned(2 * CryptoPrimitives::cipherChunkSize + 3);
    const QByteArray largeBlob = AttachmentCrypto::encrypt(large, testKey);
    EXPECT_TRUE(AttachmentCrypto::readFileDecryptingIfNeeded(writeFile("large", largeBlob), testKey) == large);
    // One chunk is cut from the end, which leaves cipherChunkSize + 36 bytes. That still passes as
    // a blob, but its last 16 bytes are now ciphertext taken for the tag, so the loss shows as an
    // authentication failure.
    const QString cut = writeFile("cut", largeBlob.chopped(CryptoPrimitives::cipherChunkSize));
    EXPECT_EQ(cipherErrorOf([&] { AttachmentCrypto::readFileDecryptingIfNeeded(cut, testKey); }),
              CipherError::Code::authenticationFailure);
    // A patient's file name never reaches an error's text.
    try {
        // The file does not exist, so the error can only describe the system's reason, which has
        // to be told apart by code rather than by text.
        AttachmentCrypto::readFileDecryptingIfNeeded(dir.filePath("Perez-Maria-biopsy.pdf"), testKey);
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::system_error &error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(std::string(error.what()).find("Perez"), std::string::npos) << error.what();
    }
}

TEST_F(AttachmentCryptoTest, DataKeyIsMadeOnceAndUsedWhenNoKeyIsGiven)
{
    // Asking whether there is a key must not make one; the first dataKey() does.
    EXPECT_FALSE(AttachmentCrypto::hasDataKey());
    const QByteArray key = AttachmentCrypto::dataKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(AttachmentCrypto::dataKey(), key);
    EXPECT_TRUE(AttachmentCrypto::hasDataKey());
    // Searched as `synchronizable` and not as `any`, which shows that the key is stored as a
    // synchronised item.
    EXPECT_EQ(m_keychain->read({AttachmentCrypto::dataKeyService, AttachmentCrypto::dataKeyAccount,
                                KeychainSyncMatch::synchronizable})
                  .data,
              key);

    const QByteArray blob = AttachmentCrypto::encrypt("note");
    // Opening with the key passed explicitly proves that encrypt() without one used the data key.
    EXPECT_EQ(AttachmentCrypto::decrypt(blob, key), "note");
    EXPECT_EQ(AttachmentCrypto::decrypt(blob), "note");
}

TEST_F(AttachmentCryptoTest, ItemOfWrongLengthIsNoKey)
{
    // Too short and one byte too long; both must read as no key instead of being cut or padded to
    // 32 bytes.
    for (int size : {16, 33}) {
        storeRawDataKeyItem(*m_keychain, QByteArray(size, 'k'));
        EXPECT_FALSE(AttachmentCrypto::loadDataKey().has_value()) << size;
        EXPECT_FALSE(AttachmentCrypto::hasDataKey()) << size;
    }
    // With just an unusable item stored, dataKey() makes a new key and puts it in that item's
    // place.
    const QByteArray key = AttachmentCrypto::dataKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(dataKeyItem(*m_keychain), key);
}

TEST_F(AttachmentCryptoTest, RefusedStoreNeverLosesTheKey)
{
    // No key yet and a refused write: nothing may be sealed under a key that is not stored.
    m_keychain->writeFailure = KeychainStatus::unavailable;
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::dataKey(); }), CryptoError::Code::keyUnavailable);
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::encrypt("scan"); }), CryptoError::Code::keyUnavailable);

    // The store works again, so the key made now is kept, and a blob is sealed under it for the
    // check below.
    m_keychain->writeFailure.reset();
    const QByteArray original = AttachmentCrypto::dataKey();
    const QByteArray blob = AttachmentCrypto::encrypt("scan");

    // Replacing the key with a refused write keeps the earlier one readable.
    m_keychain->writeFailure = KeychainStatus::unavailable;
    // Both calls meet the same refused write: storeDataKey() returns without throwing, while
    // installDataKey() reports it as keyUnavailable. Neither may disturb the key already stored.
    AttachmentCrypto::storeDataKey(QByteArray(32, 'n'));
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::installDataKey(QByteArray(32, 'n')); }),
              CryptoError::Code::keyUnavailable);
    EXPECT_EQ(AttachmentCrypto::loadDataKey(), original);
    EXPECT_EQ(AttachmentCrypto::decrypt(blob), "scan");

    m_keychain->writeFailure.reset();
    AttachmentCrypto::installDataKey(QByteArray(32, 'n'));
    EXPECT_EQ(AttachmentCrypto::loadDataKey(), QByteArray(32, 'n'));
}

TEST_F(AttachmentCryptoTest, LockedKeychainIsNotMistakenForMissingKey)
{
    // Acts like a keychain that holds the key but is locked. dataKey() has to throw here, where
    // for a missing item it would make a key.
    m_keychain->readFailure = KeychainStatus::interactionNotAllowed;
    EXPECT_EQ(cryptoErrorOf([] { AttachmentCrypto::dataKey(); }), CryptoError::Code::keyUnavailable);
    EXPECT_EQ(m_keychain->writes, 0) << "a new key would replace the locked one once it is unlocked";
    // Also false for a locked keychain, so false alone does not prove that no key is stored.
    EXPECT_FALSE(AttachmentCrypto::hasDataKey());
}

TEST_F(AttachmentCryptoTest, RecordedSecretServiceThatDoesNotAnswerMakesNoSecondKey)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue(QLatin1String(KeychainFactory::backendSetting), QStringLiteral("secret-service"));
    // The recorded backend together with `false` gives the keychain that refuses every call, not
    // the file keychain an empty record would lead to.
    const std::shared_ptr<Keychain> keychain = KeychainFactory::create(dir.path(), settings, false);

    EXPECT_EQ(cryptoErrorOf([&] { AttachmentCrypto::dataKey(*keychain); }), CryptoError::Code::keyUnavailable);
    // The folder create() would give a file keychain under the same data folder; a key made there
    // by mistake would be found.
    FileKeychain files(dir.filePath("keychain"));
    EXPECT_FALSE(AttachmentCrypto::loadDataKey(files).has_value());
}

TEST_F(AttachmentCryptoTest, ConcurrentFirstUseMakesOneKey)
{
    // Makes the first write slow, so the other callers arrive while it is still running. Without a
    // guard around reading and making the key, several would find none and write their own.
    m_keychain->writeDelay = std::chrono::milliseconds(20);
    std::vector<std::future<QByteArray>> callers;
    // launch::async forces a thread for each caller; the default policy could run them one after
    // another at get().
    for (int i = 0; i < 8; ++i)
        callers.push_back(std::async(std::launch::async, [] { return AttachmentCrypto::dataKey(); }));
    std::set<QByteArray> keys;
    for (auto &caller : callers)
        keys.insert(caller.get());
    // Equal keys fall together in the set, so one entry means all eight callers got the same key.
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(m_keychain->writes, 1);
}

TEST_F(AttachmentCryptoTest, ASealingKeyFollowsAReplacedDataKeyAndAGivenOneStays)
{
    // Made without a key, it asks for the data key at each get(), and the first call here creates
    // it. The one made from bytes keeps those.
    const SealingKey device;
    const QByteArray first = device.get();
    EXPECT_EQ(first, AttachmentCrypto::dataKey());
    const SealingKey given(first);

    const QByteArray adopted = CryptoPrimitives::randomBytes(CryptoPrimitives::aesGcmKeySize);
    AttachmentCrypto::installDataKey(adopted);
    EXPECT_EQ(device.get(), adopted);
    EXPECT_EQ(given.get(), first);
}

TEST_F(AttachmentCryptoTest, BackupKey)
{
    // A fixed key, so that the derived value can be compared with a constant.
    const QByteArray key(32, '\x0b');
    const QByteArray backup = AttachmentCrypto::backupKey(key);
    // HKDF-SHA256, empty salt, info "mivra.backup.v1"; computed with an independent implementation.
    EXPECT_EQ(backup.toHex(), "5e07eb9c3607388b5a523941bc22aff74d78df7dcda4531e210adab704808051");
    EXPECT_NE(backup, key);

    // Without an argument the backup key is derived from the device's data key, so both ways must
    // agree.
    const QByteArray device = AttachmentCrypto::dataKey();
    EXPECT_EQ(AttachmentCrypto::backupKey(), AttachmentCrypto::backupKey(device));
}

TEST(HkdfTest, Rfc5869Vectors)
{
    // Used by all three cases. The 42 bytes asked for in two of them are more than one 32-byte
    // SHA-256 block, so the expansion has to run a second round and cut its output.
    const QByteArray ikm(22, '\x0b');
    // Test case 1.
    EXPECT_EQ(CryptoPrimitives::hkdfSha256(ikm, QByteArray::fromHex("000102030405060708090a0b0c"),
                                           QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9"), 42)
                  .toHex(),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    // Test case 1's keying material and salt with the backup key's info.
    EXPECT_EQ(CryptoPrimitives::hkdfSha256(ikm, QByteArray::fromHex("000102030405060708090a0b0c"),
                                           "mivra.backup.v1", 32)
                  .toHex(),
              "66d8fac57079dc7664e6ad81a7bba4fc990797126562a2a4b0c6c3137dd3960b");
    // Test case 3: the salt-less form the backup key uses.
    EXPECT_EQ(CryptoPrimitives::hkdfSha256(ikm, {}, {}, 42).toHex(),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

// The stream gives the FIPS 180-2 digests whatever the pieces, also over more than one buffer of
// the callers' size.
TEST(Sha256StreamTest, PiecesGiveTheDigestOfTheWhole)
{
    CryptoPrimitives::Sha256Stream abc;
    abc.update("a", 1);
    // An empty piece in the middle must leave the digest unchanged.
    abc.update("", 0);
    abc.update("bc", 2);
    EXPECT_EQ(abc.finish().toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const QByteArray million(1'000'000, 'a');
    CryptoPrimitives::Sha256Stream pieces;
    // Three pieces of 333,333 bytes make 999,999, so the fourth holds a single byte and std::min
    // keeps it inside the buffer.
    for (qsizetype at = 0; at < million.size(); at += 333'333)
        pieces.update(million.constData() + at, std::min<qsizetype>(333'333, million.size() - at));
    EXPECT_EQ(pieces.finish().toHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(CryptoPrimitives::sha256(million).toHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The openssl command line opens our blobs, so the format is plain AES-256-GCM. `openssl enc`
// refuses AEAD ciphers, so the blob's nonce, ciphertext and tag are framed as a CMS
// AuthEnvelopedData whose content key is the blob's key, wrapped under a key-encryption key.
class OpenSslCommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        // Skipping in SetUp() keeps the test body from running, so a machine without the command
        // reports a skip, not a failure.
        if (m_openssl.isEmpty())
            GTEST_SKIP() << "openssl command not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    // Runs openssl; the exit code and standard output.
    std::pair<int, QByteArray> run(const QStringList &arguments)
    {
        QProcess process;
        process.start(m_openssl, arguments);
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(test::waitForExit(process));
        return {process.exitCode(), process.readAllStandardOutput()};
    }

    // Wraps the content key with AES key wrap, the form CMS expects for a recipient who holds a
    // key-encryption key.
    static QByteArray wrapKey(const QByteArray &kek, const QByteArray &key)
    {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        // OpenSSL refuses wrap ciphers through EVP unless this flag is set before the cipher is
        // initialised.
        EVP_CIPHER_CTX_set_flags(ctx, EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
        // Key wrap adds 8 bytes for its integrity check: a 32-byte key becomes 40.
        QByteArray out(key.size() + 8, '\0');
        int written = 0;
        int finalWritten = 0;
        // No IV is passed, which selects the standard's default initial value; openssl expects the
        // same one when unwrapping.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_wrap(), nullptr, reinterpret_cast<const unsigned char *>(kek.constData()),
                           nullptr);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(key.constData()), int(key.size()));
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + written, &finalWritten);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(written + finalWritten);
        return out;
    }

    // Frames the blob as CMS with openssl's ASN.1 generator and decrypts it with `openssl cms`.
    std::pair<int, QByteArray> openWithCms(const QByteArray &blob, const QByteArray &key)
    {
        // Any 32 bytes would do, as long as the wrapping and the -secretkey option below use the
        // same ones.
        const QByteArray kek(32, '\x42');
        const QByteArray nonce = blob.sliced(5, 12);
        // Skips the 17 bytes of header and nonce and leaves out the 16 of the tag. The test's
        // 46-byte text gives a blob of 79, and 79 - 33 is 46 again.
        const QByteArray ciphertext = blob.sliced(17, blob.size() - 33);
        const QByteArray tag = blob.sliced(blob.size() - 16);
        // Within a section the generator ignores the names on the left and encodes the values in
        // the order of the lines, so lines cannot be rearranged. Binary values are passed as hex,
        // since the configuration is text.
        const QByteArray config = "asn1 = SEQUENCE:contentInfo\n"
                                  "[contentInfo]\n"
                                  "type = OID:1.2.840.113549.1.9.16.1.23\n"
                                  "content = EXP:0,SEQUENCE:authEnvelopedData\n"
                                  "[authEnvelopedData]\n"
                                  "version = INTEGER:0\n"
                                  "recipients = SET:recipients\n"
                                  "encryptedContentInfo = SEQUENCE:encryptedContentInfo\n"
                                  "mac = FORMAT:HEX,OCTETSTRING:"
            + tag.toHex()
            + "\n"
              "[recipients]\n"
              "kek = IMP:2,SEQUENCE:kekRecipient\n"
              "[kekRecipient]\n"
              "version = INTEGER:4\n"
              "kekid = SEQUENCE:kekIdentifier\n"
              "algorithm = SEQUENCE:wrapAlgorithm\n"
              "encryptedKey = FORMAT:HEX,OCTETSTRING:"
            + wrapKey(kek, key).toHex()
            + "\n"
              "[kekIdentifier]\n"
              "keyIdentifier = FORMAT:HEX,OCTETSTRING:01\n"
              "[wrapAlgorithm]\n"
              "algorithm = OID:2.16.840.1.101.3.4.1.45\n"
              "[encryptedContentInfo]\n"
              "type = OID:1.2.840.113549.1.7.1\n"
              "algorithm = SEQUENCE:gcmAlgorithm\n"
              "encryptedContent = IMP:0,FORMAT:HEX,OCTETSTRING:"
            + ciphertext.toHex()
            + "\n"
              "[gcmAlgorithm]\n"
              "algorithm = OID:2.16.840.1.101.3.4.1.46\n"
              "parameters = SEQUENCE:gcmParameters\n"
              "[gcmParameters]\n"
              "nonce = FORMAT:HEX,OCTETSTRING:"
            + nonce.toHex()
            + "\n"
              "icvLength = INTEGER:16\n";
        QFile configFile(m_dir.filePath(QStringLiteral("cms.cnf")));
        EXPECT_TRUE(configFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        configFile.write(config);
        // Closed so that the text is flushed to disk before openssl reads it.
        configFile.close();
        const QString der = m_dir.filePath(QStringLiteral("blob.der"));
        EXPECT_EQ(run({"asn1parse", "-genconf", configFile.fileName(), "-out", der, "-noout"}).first, 0);
        // The id 01 must equal the keyIdentifier above, by which openssl picks the recipient. It
        // then unwraps the content key with the given secret key and decrypts.
        return run({"cms", "-decrypt", "-inform", "DER", "-in", der, "-secretkey", QString::fromLatin1(kek.toHex()),
                    "-secretkeyid", "01"});
    }

    QString m_openssl;
    QTemporaryDir m_dir;
};

TEST_F(OpenSslCommandLineTest, CmsOpensSealedBlobAndChecksItsTag)
{
    const QByteArray plaintext("Blood pressure 120/80, follow-up in two weeks.");
    const QByteArray blob = AttachmentCrypto::encrypt(plaintext, testKey);

    const auto [status, output] = openWithCms(blob, testKey);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, plaintext);

    QByteArray tampered = blob;
    // Flips one bit of the tag, which reaches openssl as the mac field; a non-zero exit shows that
    // the command really checks it.
    tampered[blob.size() - 1] = char(tampered.at(blob.size() - 1) ^ 0x01);
    EXPECT_NE(openWithCms(tampered, testKey).first, 0);
}

TEST_F(OpenSslCommandLineTest, KdfDerivesTheBackupKey)
{
    const QByteArray key = QByteArray::fromHex("8e0b3c1fd7a2965e44b1c0aa31f6d2e9075cb88d13a4f60e2b9c7d5e1f0a3b4c");
    // No salt option is given, which matches the empty salt of the backup key.
    const auto [status, output] = run({"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt",
                                       "hexkey:" + QString::fromLatin1(key.toHex()), "-kdfopt", "info:mivra.backup.v1",
                                       "HKDF"});
    // Fatal, because the output means nothing if the command failed.
    ASSERT_EQ(status, 0);
    // The command prints upper-case hex pairs separated by colons and a line break at the end, so
    // "5E:07" is brought to the form "5e07" first.
    EXPECT_EQ(output.trimmed().replace(':', "").toLower(), AttachmentCrypto::backupKey(key).toHex());
}

} // namespace
