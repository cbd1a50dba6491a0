/*
 * Starts a detached second instance and only then asks this one to quit, so a failed start leaves
 * the running application open. Both instances can overlap while the quit waits for a recording or
 * an import.
 */
#include "Shell/Relaunch.h"

#include "Shell/QuitController.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QProcess>

namespace mivra {

bool relaunchApplication(QuitController &quit)
{
    return relaunchApplication(quit,
                               relaunchProgram(QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPIMAGE")),
                               QCoreApplication::arguments().mid(1));
}

bool relaunchApplication(QuitController &quit, const QString &program, const QStringList &arguments)
{
    QStringList relaunched = arguments;
    // Removed before it is appended, so repeated relaunches still pass the marker exactly once.
    relaunched.removeAll(QString::fromLatin1(relaunchedArgument));
    relaunched.append(QString::fromLatin1(relaunchedArgument));
    if (!QProcess::startDetached(program, relaunched)) {
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Relaunch failed: the new instance did not start"));
        return false;
    }
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Relaunching"));
    quit.requestQuit();
    return true;
}

QString relaunchProgram(const QString &executable, const QString &appImage)
{
    // Inside an AppImage the executable's path lies in a mount that goes away with the process.
    return appImage.isEmpty() ? executable : appImage;
}

} // namespace mivra
