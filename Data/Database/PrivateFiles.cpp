/*
 * Makes folders and files with owner-only modes from the moment they exist, since the mode is
 * given to mkdir and open themselves.
 */
#include "Database/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mivra::PrivateFiles {

bool makeFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    QString current = QDir::cleanPath(absolute);
    while (!current.isEmpty() && !QFileInfo::exists(current)) {
        // Collects parents first: with only `/a` present, `/a/b/c` gives `/a/b`, then `/a/b/c`.
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray native = QFile::encodeName(folder);
        // EEXIST is let through, as another process may have made the folder meanwhile; the
        // isDir() below decides.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool createFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL leaves an existing file untouched and reports EEXIST, which counts as success.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

} // namespace mivra::PrivateFiles
