#include "Shell/Relaunch.h"

#include "Shell/QuitController.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QProcess>

namespace mivra {

bool relaunchApplication(QuitController &quit)
{
    return relaunchApplication(quit, QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

bool relaunchApplication(QuitController &quit, const QString &program, const QStringList &arguments)
{
    if (!QProcess::startDetached(program, arguments)) {
        ShellLog::warning(QStringLiteral("app"), QStringLiteral("Relaunch failed: the new instance did not start"));
        return false;
    }
    ShellLog::info(QStringLiteral("app"), QStringLiteral("Relaunching"));
    quit.requestQuit();
    return true;
}

} // namespace mivra
