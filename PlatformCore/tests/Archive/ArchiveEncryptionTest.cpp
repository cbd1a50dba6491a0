/*
 * Checks the encrypted archive from both sides: folders are packed and unpacked again, and damaged
 * or crafted files are fed to the reader, which must refuse them with the expected code. The
 * fixture gives each test a temporary directory holding a source folder, an output folder and one
 * archive path. packed() writes that path from the source, while sealFailure() and
 * contentFailure() overwrite it before reading, so a test that needs the good archive again keeps
 * its bytes. The private staging folder and the content checksum are checked here too.
 */
#include "Archive/ArchiveChecksum.h"
#include "Archive/ArchiveContentError.h"
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveStagingFolder.h"
#include "ArchiveTestSupport.h"
#include "Crypto/ArchiveCipher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <sys/stat.h>

using namespace mivra;
using namespace mivra::test;
using SealCode = ArchiveCipher::SealError::Code;
using ContentCode = ArchiveContentError::Code;

namespace {

class ArchiveEncryptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath(QStringLiteral("source"));
        // The output folder lies deep inside "out" so that an entry climbing out of it still lands
        // within the temporary directory, where a test can look for it.
        m_out = m_dir.filePath(QStringLiteral("out/a/b/stage"));
        m_archive = m_dir.filePath(QStringLiteral("practice.mivra"));
        QDir().mkpath(m_source);
        QDir().mkpath(m_out);
    }

    // More than three chunks of incompressible bytes, so tests can touch a middle chunk.
    void writeLargeSource()
    {
        writeFile(m_source + QStringLiteral("/manifest.json"), "{}");
        writeFile(m_source + QStringLiteral("/patients/P1/big.bin"), randomBytes(3 * ArchiveCipher::chunkSize + 1000, 7));
    }

    QByteArray packed()
    {
        ArchiveEncryption::writeEncryptedArchive(m_archive, archiveKey(), m_source);
        return readFile(m_archive);
    }

    // Stores the given bytes as the archive and reads them: the seal error's code, or nothing when
    // the read succeeded. Exceptions of other types pass through and fail the test.
    std::optional<SealCode> sealFailure(const QByteArray &bytes, const QByteArray &key = archiveKey())
    {
        writeFile(m_archive, bytes);
        try {
            ArchiveEncryption::readEncryptedArchive(m_archive, m_out, key);
        } catch (const ArchiveCipher::SealError &error) {
            return error.code();
        }
        return std::nullopt;
    }

    // Seals the tar bytes with the right key first, so the cipher layer accepts them and a refusal
    // can come from the entries alone.
    std::optional<ContentCode> contentFailure(const QByteArray &tar, ArchiveEncryption::ExtractLimits limits = {})
    {
        writeFile(m_archive, sealPlaintext(tar, archiveKey()));
        try {
            ArchiveEncryption::readEncryptedArchive(m_archive, m_out, archiveKey(), limits);
        } catch (const ArchiveContentError &error) {
            return error.code();
        }
        return std::nullopt;
    }

    QTemporaryDir m_dir;
    QString m_source;
    QString m_out;
    QString m_archive;
};

TEST_F(ArchiveEncryptionTest, FolderRoundTripsWithPrivateModes)
{
    writeLargeSource();
    writeFile(m_source + QStringLiteral("/patients/P1/visits/V1/visit.json"), "{\"a\":1}");
    writeFile(m_source + QStringLiteral("/patients/P2/empty.txt"), {});
    writeFile(m_source + QString::fromUtf8("/patients/P2/informe señora.pdf"), "pdf");
    QDir().mkpath(m_source + QStringLiteral("/patients/P3"));
    writeFile(m_source + QStringLiteral("/.hidden"), "x");
    ASSERT_TRUE(QFile::link(m_source + QStringLiteral("/manifest.json"), m_source + QStringLiteral("/link")));

    const QByteArray archive = packed();
    EXPECT_TRUE(archive.startsWith("MVA1"));
    // The big file is random: the compressed stream needs four sealed chunks.
    EXPECT_GT(archive.size(), 3 * ArchiveCipher::chunkSize);
    EXPECT_TRUE(ArchiveEncryption::isEncryptedArchive(m_archive));

    ArchiveEncryption::readEncryptedArchive(m_archive, m_out, archiveKey());
    // The tree lists folders as well as files, so the empty P3 folder has to survive the trip. The
    // hidden file and the symbolic link (listed as "link@") are in the source but must not travel.
    QMap<QString, QByteArray> expected = tree(m_source);
    expected.remove(QStringLiteral(".hidden"));
    expected.remove(QStringLiteral("link@"));
    EXPECT_EQ(tree(m_out), expected);

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(m_out + QStringLiteral("/patients/P1/big.bin")).constData(), &info), 0);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so none of them may be set
    // either.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(m_out + QStringLiteral("/patients/P1")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(QFileInfo(m_archive).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// A session without its locale installed runs in C: a file's name outside ASCII and longer than a
// tar header holds crashed the writer, and a reader lost its UTF-8 form.
TEST_F(ArchiveEncryptionTest, LongNamesOutsideAsciiRoundTripInTheCLocale)
{
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = ::setlocale(LC_ALL, nullptr);
    ::setlocale(LC_ALL, "C");
    const QString name = QString::fromUtf8("/patients/P1/visits/V1/attachments/Radiografía de tórax posteroanterior y "
                                           "lateral, control de neumonía adquirida en la comunidad.pdf");
    writeFile(m_source + name, "pdf");
    packed();
    ArchiveEncryption::readEncryptedArchive(m_archive, m_out, archiveKey());
    ::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(readFile(m_out + name), "pdf");
}

TEST_F(ArchiveEncryptionTest, AFailedWriteLeavesTheFileThatWasThere)
{
    writeFile(m_source + QStringLiteral("/manifest.json"), "{}");
    writeFile(m_archive, "the doctor's earlier export");
    // A key of five bytes makes the writer throw. The earlier file at the target path must then
    // still hold its old bytes.
    EXPECT_ANY_THROW(ArchiveEncryption::writeEncryptedArchive(m_archive, QByteArray(5, 'x'), m_source));
    EXPECT_EQ(readFile(m_archive), "the doctor's earlier export");
    // The source and output are folders and not counted, so the one file is the earlier export.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(ArchiveEncryptionTest, EmptyFolderGivesAnArchiveOfNothing)
{
    // SetUp left the source folder empty, and both writing and reading must accept that without an
    // error.
    packed();
    ArchiveEncryption::readEncryptedArchive(m_archive, m_out, archiveKey());
    EXPECT_TRUE(tree(m_out).isEmpty());
}

TEST_F(ArchiveEncryptionTest, OnlyOurMagicCountsAsAnArchive)
{
    const QString path = m_dir.filePath(QStringLiteral("probe"));
    // No bytes, one byte too few, another four-letter start, and the right letters in the wrong
    // case.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("MVA"), QByteArray("AEA1rest"), QByteArray("mva1xxxx")}) {
        writeFile(path, bytes);
        EXPECT_FALSE(ArchiveEncryption::isEncryptedArchive(path)) << bytes.constData();
    }
    // A missing file answers false instead of throwing.
    EXPECT_FALSE(ArchiveEncryption::isEncryptedArchive(m_dir.filePath(QStringLiteral("missing"))));
    // The four magic bytes are enough: a true answer says nothing about whether the rest is
    // present or can be opened.
    writeFile(path, "MVA1");
    EXPECT_TRUE(ArchiveEncryption::isEncryptedArchive(path));
}

TEST_F(ArchiveEncryptionTest, TamperingIsRefusedWithItsOwnReason)
{
    writeLargeSource();
    const QByteArray good = packed();
    const qint64 sealedChunk = ArchiveCipher::chunkSize + ArchiveCipher::tagSize;
    const qint64 firstChunk = ArchiveCipher::headerSize;
    // Returns a copy of the good archive with the lowest bit of one byte inverted, the smallest
    // damage possible there.
    auto flipped = [&](qint64 at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    // Exchanges the first two sealed chunks. Both replacements are read from the good bytes, so
    // the second does not pick up what the first just wrote. Each chunk stays whole with its own
    // tag, and the reader has to notice that its position is wrong.
    QByteArray swapped = good;
    swapped.replace(firstChunk, sealedChunk, good.mid(firstChunk + sealedChunk, sealedChunk));
    swapped.replace(firstChunk + sealedChunk, sealedChunk, good.mid(firstChunk, sealedChunk));

    // A cut right after the second chunk leaves nothing but whole chunks, so the missing end is
    // what gives it away: truncated. Seven bytes off the end leave a last chunk that no longer
    // matches its tag: damagedContent.
    const struct {
        const char *name;
        QByteArray bytes;
        QByteArray key;
        SealCode code;
    } cases[] = {
        {"magic", flipped(0), archiveKey(), SealCode::notAnArchive},
        {"version", flipped(4), archiveKey(), SealCode::unsupportedVersion},
        {"chunk size", flipped(9), archiveKey(), SealCode::damagedHeader},
        {"salt", flipped(25), archiveKey(), SealCode::damagedHeader},
        {"header tag", flipped(60), archiveKey(), SealCode::damagedHeader},
        {"middle chunk", flipped(firstChunk + sealedChunk + 100), archiveKey(), SealCode::damagedContent},
        {"last chunk", flipped(good.size() - 20), archiveKey(), SealCode::damagedContent},
        {"swapped chunks", swapped, archiveKey(), SealCode::damagedContent},
        {"cut at a chunk", good.left(firstChunk + 2 * sealedChunk), archiveKey(), SealCode::truncated},
        {"cut in a chunk", good.left(good.size() - 7), archiveKey(), SealCode::damagedContent},
        {"header only", good.left(firstChunk), archiveKey(), SealCode::truncated},
        {"short header", good.left(20), archiveKey(), SealCode::truncated},
        {"appended", good + QByteArray(40, 'x'), archiveKey(), SealCode::damagedContent},
        {"wrong code", good, archiveKey('w'), SealCode::wrongKey},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sealFailure(c.bytes, c.key), c.code) << c.name;
        // Each case starts with an empty output folder, so files extracted before one refusal
        // cannot influence the next case.
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
    }
    // The untouched bytes still open, so the refusals above come from the changes.
    EXPECT_EQ(sealFailure(good), std::nullopt);
}

TEST_F(ArchiveEncryptionTest, HostileEntriesAreRefusedAndNothingLandsOutside)
{
    // This entry goes before each crafted one. It creates the folder "patients", which "file over
    // folder" then collides with, and the file that the hard link names.
    const QByteArray normal = tarFile("patients/P1/patient.json", "{}");
    const struct {
        const char *name;
        QByteArray tar;
        ContentCode code;
    } cases[] = {
        {"parent", tarFile("../../x", "evil"), ContentCode::unsafeEntry},
        {"inner parent", tarFile("patients/../../../x", "evil"), ContentCode::unsafeEntry},
        {"absolute", tarFile("/tmp/mivra-archive-test-x", "evil"), ContentCode::unsafeEntry},
        {"symlink", tarHeader("patients/link", '2', 0777, 0, "/etc"), ContentCode::unsafeEntry},
        {"hard link", tarHeader("patients/hard", '1', 0644, 0, "patients/P1/patient.json"), ContentCode::unsafeEntry},
        {"device", tarHeader("patients/dev", '3', 0644, 0), ContentCode::unsafeEntry},
        {"fifo", tarHeader("patients/fifo", '6', 0644, 0), ContentCode::unsafeEntry},
        {"setuid", tarFile("patients/run", "#!", 04755), ContentCode::unsafeEntry},
        {"huge", tarHeader("patients/huge.bin", '0', 0644, 10'000'000'000LL), ContentCode::entryTooLarge},
        {"twice", tarFile("patients/a", "1") + tarFile("patients/a", "2"), ContentCode::duplicateEntry},
        {"file over folder", tarFile("patients", "1"), ContentCode::duplicateEntry},
    };
    ArchiveEncryption::ExtractLimits limits;
    // The limit is 1 GiB, 1,073,741,824 bytes. The "huge" entry declares 10,000,000,000 in its
    // header and carries no data, so it must be refused on the declared size.
    limits.maxTotalBytes = qint64(1) << 30;
    for (const auto &c : cases) {
        EXPECT_EQ(contentFailure(normal + c.tar + tarEnd(), limits), c.code) << c.name;
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
    }
    // From out/a/b/stage, "../../x" leads to out/a/x, and so does "patients/../../../x", which
    // first steps back out of "patients".
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("out/a/x"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/mivra-archive-test-x")));
    // The loop left the output folder empty, so whatever a crafted entry had put elsewhere under
    // "out" would show up as an extra key.
    EXPECT_EQ(tree(m_dir.filePath(QStringLiteral("out"))).keys(),
              QStringList({QStringLiteral("a/"), QStringLiteral("a/b/"), QStringLiteral("a/b/stage/")}));

    // The same crafting with a plain entry extracts: the refusals above come from the entries.
    EXPECT_EQ(contentFailure(normal + tarEnd(), limits), std::nullopt);
    EXPECT_EQ(readFile(m_out + QStringLiteral("/patients/P1/patient.json")), "{}");
}

TEST_F(ArchiveEncryptionTest, StagingFolderIsPrivateAndGoesAway)
{
    const QString root = m_dir.filePath(QStringLiteral("staging-root"));
    QString path;
    {
        // The folder lives as long as this block; its path is kept outside to check afterwards
        // that it is gone.
        ArchiveStagingFolder folder(QStringLiteral("import"), root);
        path = folder.path();
        writeFile(folder.filePath(QStringLiteral("x/y")), "z");
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("import-")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // A leftover with another prefix, not owned by a live object, is purged as well, and the root
    // goes with it.
    writeFile(root + QStringLiteral("/export-OLD/x"), "left by a crash");
    ArchiveStagingFolder::purgeStale(root);
    EXPECT_FALSE(QFileInfo::exists(root));
}

} // namespace

// Manifests written by earlier exports carry this digest form: relative paths in byte order, each
// path then its bytes; hidden names and the excluded manifest left out. A file larger than one
// read buffer checks the pieces.
TEST_F(ArchiveEncryptionTest, ContentChecksumKeepsItsForm)
{
    // Written before "a/z.txt", which sorts first in byte order, so a digest that followed the
    // order of writing would differ.
    writeFile(m_source + QStringLiteral("/b.txt"), QByteArray(3'000'000, 'B'));
    writeFile(m_source + QStringLiteral("/a/z.txt"), "Z");
    writeFile(m_source + QStringLiteral("/manifest.json"), "{}");
    writeFile(m_source + QStringLiteral("/.hidden"), "h");
    EXPECT_EQ(ArchiveChecksum::contentChecksum(m_source, {QStringLiteral("manifest.json")}),
              QStringLiteral("68bcb5d56f7c400f83b62d530910b2ca53b6715ff55cf07f25ea640946b4fea6"));
}
