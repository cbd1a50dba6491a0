/*
 * Decides, from the environment and the installed files, whether Qt should use the desktop
 * portal's platform theme. applyPreference() takes a snapshot with Environment::current(), passes
 * it to prefersPortal() and sets QT_QPA_PLATFORMTHEME on a yes. The decision reads environment
 * variables only through the snapshot, so it can be run on a made-up one.
 */
#include "UIKit/FileDialogPortal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivra {

namespace {

const QString portalService = QStringLiteral("dbus-1/services/org.freedesktop.portal.Desktop.service");
const QString fileChooserInterface = QStringLiteral("org.freedesktop.impl.portal.FileChooser");

// A backend's description ("<data>/xdg-desktop-portal/portals/*.portal") lists its interfaces.
bool servesFileChooser(const QString &portalFile)
{
    QFile file(portalFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // 11 is the length of "Interfaces=". The rest is split at semicolons and compared by whole
        // entries, so a longer name that merely contains this one does not match.
        if (line.startsWith(QLatin1String("Interfaces=")) && line.mid(11).split(u';').contains(fileChooserInterface))
            return true;
    }
    return false;
}

} // namespace

FileDialogPortal::Environment FileDialogPortal::Environment::current()
{
    Environment environment;
    environment.platformTheme = qgetenv("QT_QPA_PLATFORMTHEME");
    environment.sessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    environment.runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset or empty variable means the standard's two default folders. Empty parts are
    // skipped: "/a::/b" gives /a and /b.
    environment.dataDirectories = (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dataDirs)
                                      .split(u':', Qt::SkipEmptyParts);
    return environment;
}

bool FileDialogPortal::prefersPortal(const Environment &environment)
{
    if (!environment.platformTheme.isEmpty())
        return false;
    // Without an address, the socket in the runtime folder counts: /run/user/1000 is checked for
    // /run/user/1000/bus.
    const bool hasBus = !environment.sessionBus.isEmpty()
        || (!environment.runtimeDirectory.isEmpty() && QFileInfo::exists(environment.runtimeDirectory + QStringLiteral("/bus")));
    if (!hasBus)
        return false;
    bool portalInstalled = false;
    bool fileChooser = false;
    // The two findings are gathered over all folders, since the service file may lie in one and
    // the backend's description in another.
    for (const QString &data : environment.dataDirectories) {
        portalInstalled = portalInstalled || QFileInfo::exists(data + u'/' + portalService);
        const QDir portals(data + QStringLiteral("/xdg-desktop-portal/portals"));
        // Matched by hand: a name filter compiles a regular expression (PCRE), at every start.
        for (const QString &name : portals.entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".portal"), Qt::CaseInsensitive))
                fileChooser = fileChooser || servesFileChooser(portals.filePath(name));
        }
    }
    return portalInstalled && fileChooser;
}

void FileDialogPortal::applyPreference()
{
    if (prefersPortal(Environment::current()))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

} // namespace mivra
