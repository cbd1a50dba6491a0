/*
 * Finds one resource folder in the executable or on disk and builds paths into it. resource() goes
 * through path(), which runs locate() over candidateFolders() once and keeps the result.
 */
#include "Infrastructure/ModuleResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mivra {

QStringList ModuleResourceBundle::candidateFolders()
{
    QStringList folders{QStringLiteral(":")};
    // applicationDirPath() needs the application object. Before it exists just the embedded
    // resources are searched, and path() would stop the process if the bundle is not among them.
    if (QCoreApplication::instance()) {
        const QString applicationDir = QCoreApplication::applicationDirPath();
        folders << QDir(applicationDir).filePath(QStringLiteral("../share/mivra")) << applicationDir;
    }
    return folders;
}

std::optional<QString> ModuleResourceBundle::locate(const QStringList &candidateFolders)
{
    for (const QString &folder : candidateFolders) {
        // An empty folder would turn into a path at the file system root.
        if (folder.isEmpty())
            continue;
        const QString candidate = folder + u'/' + QLatin1String(bundleName);
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return std::nullopt;
}

const QString &ModuleResourceBundle::path()
{
    // Thread-safe one-time lookup; the folder found stays in use for the process.
    static const QString found = [] {
        const std::optional<QString> bundle = locate(candidateFolders());
        if (!bundle)
            qFatal("unable to find bundle named PlatformCore_PlatformCore");
        return *bundle;
    }();
    return found;
}

QString ModuleResourceBundle::resource(const QString &name)
{
    // Nothing here checks that the name exists in the bundle.
    return path() + u'/' + name;
}

} // namespace mivra
