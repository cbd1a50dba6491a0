#include "Archive/ArchiveChecksum.h"

#include "Infrastructure/FileError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <vector>

namespace mivra::ArchiveChecksum {

QString contentChecksum(const QString &root, const QSet<QString> &excluded)
{
    const QDir rootDir(root);
    if (!rootDir.exists())
        throw FileError(FileError::Code::fileReadNoSuchFile);
    QSet<QString> excludedNfc;
    for (const QString &path : excluded)
        excludedNfc.insert(path.normalized(QString::NormalizationForm_C));

    struct Kept {
        QByteArray sortKey;
        QByteArray pathBytes;
        QString location;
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
        kept.push_back({nfc.toUtf8(), relative.toUtf8(), info.filePath()});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.sortKey < b.sortKey; });

    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Kept &file : kept) {
        hash.addData(file.pathBytes);
        QFile input(file.location);
        if (!input.open(QIODevice::ReadOnly) || !hash.addData(&input))
            throw FileError(FileError::Code::fileReadUnknown);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace mivra::ArchiveChecksum
