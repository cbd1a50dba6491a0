// A file larger than 4 GiB through the store: its length never passes through an int on its way
// to the cipher, and no file is ever held whole in memory. The source is sparse, so only the
// sealed file and the opened copy take disk; the suite starts this test first (see CMakeLists).
#include "Crypto/AttachmentCrypto.h"
#include "Files/FileStorageManager.h"
#include "Files/SealedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace mivra;

namespace {

// The process's peak resident memory so far, from the kernel's high-water mark.
qint64 peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

char markerAt(qint64 offset)
{
    return char(offset % 251 + 1);
}

TEST(LargeFileTest, FileOverFourGiBIsStoredAndOpenedInPieces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 size = (qint64(4) << 30) + SealedFile::pieceSize + 3;
    // Bytes on both sides of the 2 GiB and 4 GiB lines, and the last one; the rest are zeros.
    const std::vector<qint64> markers{0, (qint64(1) << 31) - 1, qint64(1) << 31, (qint64(1) << 32) - 1,
                                      qint64(1) << 32, size - 1};
    const QString source = dir.filePath(QStringLiteral("video.mov"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        for (const qint64 offset : markers) {
            ASSERT_TRUE(file.seek(offset));
            ASSERT_TRUE(file.putChar(markerAt(offset)));
        }
    }

    const FileStorageManager store(dir.filePath(QStringLiteral("data")), QByteArray(32, 'k'),
                                   dir.filePath(QStringLiteral("run")));
    const qint64 peakBefore = peakResidentBytes();
    const auto stored = store.storeAttachment(source, QUuid::createUuid());
    EXPECT_EQ(stored.size, size + AttachmentCrypto::overhead);

    {
        const auto copy = store.decryptedAttachmentCopy(stored.relativePath);
        QFile plain(copy.url());
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_EQ(plain.size(), size);
        for (const qint64 offset : markers) {
            ASSERT_TRUE(plain.seek(offset));
            char byte = 0;
            ASSERT_TRUE(plain.getChar(&byte));
            EXPECT_EQ(byte, markerAt(offset)) << offset;
        }
        ASSERT_TRUE(plain.seek(qint64(3) << 30));
        EXPECT_EQ(plain.read(4), QByteArray(4, '\0'));
    }
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20) << "files are streamed, never held whole";
}

} // namespace
