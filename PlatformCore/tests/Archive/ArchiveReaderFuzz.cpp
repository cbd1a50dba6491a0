// Fuzz target of the archive reader: the seal's header and chunks, then the zstd and tar streams
// and the extractor's refusals. The first byte chooses: 0 feeds the rest as a sealed file as it
// stands; anything else seals the rest first, so the tar and zstd readers get arbitrary input.
//
// Built with clang and MIVRA_LIBFUZZER for libFuzzer. Otherwise a driver main replays the files
// named on the command line and then mutates a valid archive for a bounded number of rounds, which
// is how the test suite runs it briefly on every build; "--write-seeds <folder>" writes a valid
// archive in both modes there instead, as a starting corpus for libFuzzer.

#include "Archive/ArchiveEncryption.h"
#include "Crypto/ArchiveCipher.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

QByteArray fuzzKey()
{
    return QByteArray(32, 'f');
}

QByteArray seal(const QByteArray &plain)
{
    mivra::ArchiveCipher::Sealer sealer(fuzzKey(), 4096);
    QByteArray out = sealer.header();
    QByteArray sealed;
    qint64 offset = 0;
    for (;;) {
        const qint64 size = std::min<qint64>(sealer.chunkSize(), plain.size() - offset);
        const bool last = offset + size >= plain.size();
        sealer.sealChunk(QByteArrayView(plain).sliced(offset, size), last, sealed);
        out += sealed;
        offset += size;
        if (last)
            return out;
    }
}

void readOne(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    QByteArray file = input.mid(1);
    if (input[0] != 0)
        file = seal(file);
    QTemporaryDir root;
    const QString destination = root.filePath(QStringLiteral("stage"));
    QDir().mkdir(destination);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    mivra::ArchiveEncryption::ExtractLimits limits;
    limits.maxTotalBytes = qint64(16) << 20;
    try {
        mivra::ArchiveEncryption::readEncryptedArchive(buffer, destination, fuzzKey(), limits);
    } catch (const std::exception &) {
    }
    // Whatever the input, nothing may appear beside the extraction folder.
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readOne(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

#ifndef MIVRA_LIBFUZZER

#include <QFile>
#include <QRandomGenerator>

// The tar and zstd stream of a small tree, as the archive seals it.
static QByteArray plainStream(const QByteArray &sealed)
{
    QBuffer source;
    source.setData(sealed);
    source.open(QIODevice::ReadOnly);
    mivra::ArchiveCipher::Opener opener(source.read(mivra::ArchiveCipher::headerSize), fuzzKey());
    QByteArray plain;
    QByteArray chunk;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(opener.sealedChunkSize());
        opener.openChunk(piece, source.atEnd(), chunk);
        plain += chunk;
    }
    return plain;
}

// A valid archive of a small tree, prefixed for the "as it stands" mode, to mutate.
static QByteArray seedArchive()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tree/patients/P1")));
    QFile file(dir.filePath(QStringLiteral("tree/patients/P1/patient.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(3000, 'x'));
    file.close();
    const QString archive = dir.filePath(QStringLiteral("a.mivra"));
    mivra::ArchiveEncryption::writeEncryptedArchive(archive, fuzzKey(), dir.filePath(QStringLiteral("tree")));
    QFile in(archive);
    in.open(QIODevice::ReadOnly);
    return QByteArray(1, '\0') + in.readAll();
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write-seeds") == 0) {
        const QByteArray sealed = seedArchive();
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        for (const auto &[name, bytes] : {std::pair{"sealed", sealed}, std::pair{"plain", QByteArray(1, '\1') + plainStream(sealed.mid(1))}}) {
            QFile out(folder.filePath(QString::fromLatin1(name)));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return 1;
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (file.open(QIODevice::ReadOnly))
            readOne(file.readAll());
    }
    const QByteArray seed = seedArchive();
    QRandomGenerator random(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray input = seed;
        const int flips = 1 + int(random.bounded(8));
        for (int f = 0; f < flips; ++f) {
            const qsizetype at = qsizetype(random.bounded(quint32(input.size())));
            input[at] = char(random.bounded(256));
        }
        if (round % 3 == 1)
            input.truncate(qsizetype(random.bounded(quint32(input.size()))));
        if (round % 3 == 2)
            input[0] = 1; // the same bytes as a tar stream under a valid seal
        readOne(input);
    }
    std::puts("archive reader fuzz: 300 rounds passed");
    return 0;
}

#endif
