#pragma once

#include <QString>
#include <QStringList>

namespace mivra {

class QuitController;

// Marks the new instance of a relaunch: it waits for this one's instance lock instead of handing
// its launch over to this one, as any other second launch does.
inline constexpr char relaunchedArgument[] = "--relaunched";

// Replaces the running application with a fresh instance of the same program and arguments: the
// new process is started detached (it waits for this one's instance lock) and this one then quits
// through the ordinary quit path. The program is the AppImage ($APPIMAGE) when running from one,
// since the executable inside its mount goes away with this process. Returns false, and keeps
// this instance running, when the new one could not be started; the caller tells the doctor.
// Main thread.
bool relaunchApplication(QuitController &quit);
bool relaunchApplication(QuitController &quit, const QString &program, const QStringList &arguments);

// The program a relaunch starts: `appImage` when set, else `executable`.
QString relaunchProgram(const QString &executable, const QString &appImage);

} // namespace mivra
