#pragma once

#include "Infrastructure/AppLogger.h"

#include <QString>

#include <exception>

namespace mivra {

// The shell's log entries: each goes to the application log file (AppLogger) and to the system
// log as the Qt category "com.mivra.app.<category>", so a start-up that fails before the log
// folder can be written still leaves its reason on standard error / in the journal.
namespace ShellLog {

void write(AppLogger::Level level, const QString &category, const QString &message);
void debug(const QString &category, const QString &message);
void info(const QString &category, const QString &message);
void warning(const QString &category, const QString &message);
// The message followed by ": " and the error's safe description.
void error(const QString &category, const QString &message, const std::exception_ptr &error);

} // namespace ShellLog
} // namespace mivra
