#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

namespace mivra {

// Earlier builds ran sandboxed (Flatpak), keeping their data under ~/.var/app/<app id>/. This moves
// what they left there into the current data folder and copies their settings, once per launch,
// before the database is opened. Nothing is ever overwritten; every failure is silent.
namespace ContainerDataAdoption {

struct Locations {
    QString oldDataFolder;      // the sandbox's counterpart of the current data folder
    QString oldPreferencesFile; // the sandbox's settings file (INI)
    QString currentDataFolder;
};

// The sandbox places of `applicationId` under `homeFolder`: the same paths, relative to the XDG data
// and config homes, below "<home>/.var/app/<app id>/data" and ".../config". The current folder is
// `currentDataFolder` or, without one, the application's data folder.
Locations locations(const QString &applicationId, const QString &homeFolder,
                    const std::optional<QString> &currentDataFolder);

// Returns the names of the entries moved, in listing order. Without an application id nothing happens.
QStringList adoptContainerDataIfNeeded(const std::optional<QString> &applicationId, const QString &homeFolder,
                                       const std::optional<QString> &currentDataFolder, QSettings &defaults);

QStringList adopt(const Locations &locations, QSettings &defaults);

} // namespace ContainerDataAdoption
} // namespace mivra
