/*
 * Keeps the application's files to their owner through POSIX permission bits. The process umask
 * covers what is created later, while a pass over a list of folders corrects what already exists.
 * That pass goes one level deep, so a nested folder needs its own entry in the list.
 */
#include "Shell/PrivateStorage.h"

#include "Infrastructure/AppLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace mivra::PrivateStorage {

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

bool setMode(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return false;
    // st_mode also holds the file type, so only the permission bits are compared: 0100644 masks to
    // 0644, differs from 0600 and leads to chmod.
    return (info.st_mode & 07777) == mode || ::chmod(name.constData(), mode) == 0;
}

} // namespace

void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

QStringList tighten(const QStringList &folders)
{
    QStringList failed;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink())
            continue;
        // The folder comes first because listing it needs the owner's read and search bits; a
        // failure here is recorded and its files are still tried.
        if (!setMode(folder, folderMode))
            failed << folder;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            if (!setMode(file.filePath(), fileMode))
                failed << file.filePath();
        }
    }
    return failed;
}

QStringList appFolders()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString logs = AppLogger::defaultLogsDirectory();
    const QString settings = QFileInfo(QSettings().fileName()).absolutePath();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QStringList folders{data, QFileInfo(logs).absolutePath(), logs, settings, cache};
    // The organisation's folder above the data folder holds nothing but this application's.
    if (QFileInfo(data).dir().dirName() == QCoreApplication::organizationName())
        folders.prepend(QFileInfo(data).absolutePath());
    // writableLocation returns an empty string when it can determine no location.
    folders.removeAll(QString());
    return folders;
}

} // namespace mivra::PrivateStorage
