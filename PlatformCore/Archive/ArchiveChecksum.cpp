#include "Archive/ArchiveChecksum.h"

#include "Crypto/CryptoPrimitives.h"
#include "Infrastructure/FileError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <vector>

namespace mivra::ArchiveChecksum {

std::vector<QByteArray> checksumOrder(const QString &root, const QSet<QString> &excluded)
{
    const QDir rootDir(root);
    if (!rootDir.exists())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    QSet<QString> excludedNfc;
    for (const QString &path : excluded)
        excludedNfc.insert(path.normalized(QString::NormalizationForm_C));

    // A practice has a hundred thousand files and more: each is kept as small as it can be, its
    // sort key sharing the path's bytes where composing changes nothing (nearly always).
    struct Kept {
        QByteArray sortKey;
        QByteArray pathBytes;
    };
    std::vector<Kept> kept;
    // Without QDir::Hidden the iterator neither lists nor enters hidden names.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile() || info.isSymLink())
            continue;
        const QString relative = rootDir.relativeFilePath(info.filePath());
        const QString nfc = relative.normalized(QString::NormalizationForm_C);
        if (excludedNfc.contains(nfc))
            continue;
        const QByteArray pathBytes = relative.toUtf8();
        kept.push_back({nfc == relative ? pathBytes : nfc.toUtf8(), pathBytes});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.sortKey < b.sortKey; });

    std::vector<QByteArray> out;
    out.reserve(kept.size());
    for (Kept &file : kept)
        out.push_back(std::move(file.pathBytes));
    return out;
}

QString contentChecksum(const QString &root, const QSet<QString> &excluded)
{
    const QDir rootDir(root);
    // OpenSSL's SHA-256 runs several times faster than Qt's on the hundreds of megabytes of a
    // practice's files.
    CryptoPrimitives::Sha256Stream hash;
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    for (const QByteArray &path : checksumOrder(root, excluded)) {
        hash.update(path);
        QFile input(rootDir.filePath(QString::fromUtf8(path)));
        if (!input.open(QIODevice::ReadOnly))
            throw FileError(FileError::Code::fileReadUnknown);
        for (;;) {
            const qint64 read = input.read(buffer.data(), buffer.size());
            if (read < 0)
                throw FileError(FileError::Code::fileReadUnknown);
            if (read == 0)
                break;
            hash.update(buffer.constData(), read);
        }
    }
    return QString::fromLatin1(hash.finish().toHex());
}

} // namespace mivra::ArchiveChecksum
