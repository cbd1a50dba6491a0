/*
 * Finds one of the application's modules, loads it and calls its entry point for the interface.
 * openEntry() goes through searchFolders() in order and takes the first file that yields a
 * non-null interface, noting for each other folder why it would not do.
 */
#include "Native/NativeModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace mivra {

QStringList NativeModule::searchFolders()
{
    QStringList folders;
    const QString configured = qEnvironmentVariable(folderVariable);
    if (!configured.isEmpty())
        folders << configured;
    // The executable's own folder, which QCoreApplication knows once it exists.
    const QString executable = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    // Keeps the same folder from being tried, and reported, twice when the variable names the
    // executable's own.
    if (!executable.isEmpty() && !folders.contains(executable))
        folders << executable;
    return folders;
}

const void *NativeModule::openEntry(const QString &fileName, const char *entry, QString *error)
{
    using Entry = const void *(*)();
    QStringList reasons;
    for (const QString &folder : searchFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path)) {
            reasons << QStringLiteral("%1 does not exist").arg(path);
            continue;
        }
        QLibrary library(path); // never unloaded: its interface lives as long as the process
        // A file that exists but does not load is no final failure; the next folder still gets its
        // turn.
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        // An entry point that returns null is treated like a missing one: the search goes on and
        // the same reason is noted.
        if (const auto function = reinterpret_cast<Entry>(library.resolve(entry))) {
            if (const void *interface = function())
                return interface;
        }
        reasons << QStringLiteral("%1 has no entry point %2").arg(path, QString::fromLatin1(entry));
    }
    if (error) {
        *error = QStringLiteral("Mivra's module %1 could not be opened (%2); the installation is incomplete")
                     .arg(fileName, reasons.isEmpty() ? QStringLiteral("no folder to look in") : reasons.join(QStringLiteral("; ")));
    }
    return nullptr;
}

} // namespace mivra
