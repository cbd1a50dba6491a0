#pragma once

#include <QString>
#include <QStringList>

namespace mivra {

class QuitController;

// Replaces the running application with a fresh instance of the same executable and arguments:
// the new process is started detached (it waits for this one's instance lock) and this one then
// quits through the ordinary quit path. Returns false, and keeps this instance running, when the
// new one could not be started; the caller tells the doctor. Main thread.
bool relaunchApplication(QuitController &quit);
bool relaunchApplication(QuitController &quit, const QString &program, const QStringList &arguments);

} // namespace mivra
