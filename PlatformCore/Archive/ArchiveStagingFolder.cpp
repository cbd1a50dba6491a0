#include "Archive/ArchiveStagingFolder.h"

#include "Database/PrivateFiles.h"
#include "Domain/Uuid.h"
#include "Infrastructure/FileError.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>

namespace mivra {

namespace {

constexpr char folderName[] = "mivra-archive";

QString rootOr(const QString &root)
{
    return root.isEmpty() ? ArchiveStagingFolder::defaultRoot() : root;
}

} // namespace

ArchiveStagingFolder::ArchiveStagingFolder(const QString &kind, const QString &root)
{
    const QString base = rootOr(root);
    if (!PrivateFiles::makeFolder(base))
        throw FileError(FileError::Code::fileWriteUnknown);
    const QString path = QDir(base).filePath(kind + QLatin1Char('-') + Uuid::toUpperText(QUuid::createUuid()));
    // mkdir fails on anything already there, so the folder is ours alone.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        throw FileError(FileError::Code::fileWriteUnknown);
    m_path = path;
}

ArchiveStagingFolder::~ArchiveStagingFolder()
{
    QDir(m_path).removeRecursively();
}

QString ArchiveStagingFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

QString ArchiveStagingFolder::defaultRoot()
{
    // The runtime folder is the user's own (0700); the cache folder stands in where there is none.
    QString root = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(root).filePath(QString::fromLatin1(folderName));
}

void ArchiveStagingFolder::purgeStale(const QString &root)
{
    QDir(rootOr(root)).removeRecursively();
}

} // namespace mivra
