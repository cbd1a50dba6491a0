#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mivra {

// Where the file pickers come from. Qt picks the platform theme, and with it whether FileDialog
// is the desktop's own picker or Qt's QML dialog, when the application object is made; on a
// Linux desktop without a platform theme plugin it is always Qt's dialog. Where the desktop
// portal (xdg-desktop-portal) serves a file chooser, its picker is preferred: it is the one the
// doctor knows, and it reaches the same folders as every other application.
class FileDialogPortal
{
public:
    // What the choice depends on: the environment and the XDG data folders.
    struct Environment {
        QByteArray platformTheme;   // QT_QPA_PLATFORMTHEME, a choice that is kept
        QByteArray sessionBus;      // DBUS_SESSION_BUS_ADDRESS
        QString runtimeDirectory;   // XDG_RUNTIME_DIR, whose "bus" is the default session bus
        QStringList dataDirectories; // XDG_DATA_DIRS, in order
        static Environment current();
    };

    // Whether the portal's platform theme should be used: no theme was chosen, a session bus is
    // there, and the portal is installed with a backend that serves the file chooser.
    static bool prefersPortal(const Environment &environment);
    // Chooses the portal's theme where prefersPortal says so. Called before the application object.
    static void applyPreference();
};

} // namespace mivra
