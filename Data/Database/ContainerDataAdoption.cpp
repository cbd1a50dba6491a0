/*
 * Carries data left in an application's container folder over to the current data folder.
 * adoptContainerDataIfNeeded is the way in: locations works out the paths and adopt does the work,
 * first renaming the top-level entries one by one, then filling in settings that are absent. An
 * entry that cannot be taken over is skipped without stopping the others, and the result names
 * just those that were renamed.
 */
#include "Database/ContainerDataAdoption.h"

#include "Database/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mivra::ContainerDataAdoption {

namespace {

// Makes two spellings of a path comparable as text. Links are not resolved.
QString standardised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void copyMissingPreferences(const QString &file, QSettings &defaults)
{
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable())
        return;
    QSettings old(file, QSettings::IniFormat);
    // The constructor reports no parse error itself; the status does, and a damaged file then
    // contributes nothing.
    if (old.status() != QSettings::NoError)
        return;
    for (const QString &key : old.allKeys()) {
        if (!defaults.contains(key))
            defaults.setValue(key, old.value(key));
    }
}

} // namespace

Locations locations(const QString &applicationId, const QString &homeFolder,
                    const std::optional<QString> &currentDataFolder)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // With data under ~/.local/share and the application's folder at ~/.local/share/Org/App, this
    // is "Org/App", which becomes data/Org/App inside the container.
    const QString dataRelative = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                     .relativeFilePath(appData);
    // A default QSettings finds its file from the organisation and application names, so these
    // must be set before this runs.
    const QString settingsRelative = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                         .relativeFilePath(QSettings().fileName());
    const QDir container(QDir(homeFolder).filePath(QStringLiteral(".var/app/") + applicationId));
    return Locations{
        container.filePath(QStringLiteral("data/") + dataRelative),
        container.filePath(QStringLiteral("config/") + settingsRelative),
        currentDataFolder.value_or(appData),
    };
}

QStringList adoptContainerDataIfNeeded(const std::optional<QString> &applicationId, const QString &homeFolder,
                                       const std::optional<QString> &currentDataFolder, QSettings &defaults)
{
    if (!applicationId || applicationId->isEmpty())
        return {};
    return adopt(locations(*applicationId, homeFolder, currentDataFolder), defaults);
}

QStringList adopt(const Locations &places, QSettings &defaults)
{
    // Running inside the sandbox itself: its folder is the current one.
    if (standardised(places.oldDataFolder) == standardised(places.currentDataFolder))
        return {};
    const QFileInfo oldFolder(places.oldDataFolder);
    // This return skips the settings too: they are copied only when the old data folder exists.
    if (!oldFolder.exists())
        return {};

    QStringList moved;
    if (oldFolder.isDir()) {
        const QFileInfoList entries = QDir(places.oldDataFolder)
                                          .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                             | QDir::NoDotAndDotDot,
                                                         QDir::NoSort);
        const QDir current(places.currentDataFolder);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink())
                continue;
            const QString destination = current.filePath(entry.fileName());
            // exists() follows links, so a dangling link at the destination would read as free;
            // isSymLink() catches it.
            if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
                continue; // never overwrite
            // Done inside the loop so that the folder is created only once there is something to
            // move.
            if (!PrivateFiles::makeFolder(places.currentDataFolder)) // it will hold the database
                continue;
            // An entry that fails to move stays in the old folder, where the next run meets it
            // again.
            if (QDir().rename(entry.absoluteFilePath(), destination))
                moved << entry.fileName();
        }
    }
    copyMissingPreferences(places.oldPreferencesFile, defaults);
    return moved;
}

} // namespace mivra::ContainerDataAdoption
