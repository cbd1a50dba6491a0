/*
 * Sends an entry down two paths in turn: first to AppLogger, then to Qt's logging under a category
 * object made on first use and kept from then on. The level functions all end in write, and error
 * first folds the exception's description into the message.
 */
#include "Shell/ShellLog.h"

#include "Infrastructure/SafeErrorDescription.h"

#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>

namespace mivra::ShellLog {

namespace {

// The lock covers lookup and insertion only. The reference stays good after it is released,
// because a std::map never moves its nodes and nothing is erased here.
const QLoggingCategory &systemCategory(const QString &category)
{
    // Qt keeps a pointer to the category's name: both live until the process ends.
    static std::mutex mutex;
    static std::map<QString, std::pair<QByteArray, std::unique_ptr<QLoggingCategory>>> categories;
    const std::lock_guard lock(mutex);
    auto found = categories.find(category);
    if (found == categories.end()) {
        auto &[name, logging] = categories[category];
        // "sync" becomes "com.mivra.app.sync". The name is stored in its map node before
        // constData() is taken; assigning it again later would leave Qt with a dangling pointer.
        name = "com.mivra.app." + category.toUtf8();
        // Enabled from info upwards, so debug entries reach only AppLogger unless a Qt logging
        // rule turns them on.
        logging = std::make_unique<QLoggingCategory>(name.constData(), QtInfoMsg);
        found = categories.find(category);
    }
    return *found->second.second;
}

} // namespace

void write(AppLogger::Level level, const QString &category, const QString &message)
{
    AppLogger::shared().log(level, category, message);
    const QLoggingCategory &system = systemCategory(category);
    switch (level) {
    case AppLogger::Level::debug:
        qCDebug(system).noquote() << message;
        break;
    case AppLogger::Level::info:
        qCInfo(system).noquote() << message;
        break;
    case AppLogger::Level::warning:
        qCWarning(system).noquote() << message;
        break;
    case AppLogger::Level::error:
        qCCritical(system).noquote() << message;
        break;
    }
}

void debug(const QString &category, const QString &message)
{
    write(AppLogger::Level::debug, category, message);
}

void info(const QString &category, const QString &message)
{
    write(AppLogger::Level::info, category, message);
}

void warning(const QString &category, const QString &message)
{
    write(AppLogger::Level::warning, category, message);
}

void error(const QString &category, const QString &message, const std::exception_ptr &error)
{
    write(AppLogger::Level::error, category, message + QStringLiteral(": ") + SafeErrorDescription::describe(error));
}

} // namespace mivra::ShellLog
