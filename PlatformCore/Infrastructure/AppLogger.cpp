/*
 * Writes log entries to one text file per day and builds an export from those files. Callers
 * format their line on their own thread and queue it; a single worker thread takes tasks in order
 * and does the file work, so files need no lock and the mutex guards just the queue and the stop
 * flag. Reading, exporting and flushing go through the same queue and wait for their turn, so they
 * see entries queued before them. Expired day files are removed by a task queued at construction.
 */
#include "Infrastructure/AppLogger.h"

#include "Infrastructure/SafeErrorDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <future>

namespace mivra {

namespace {

const QString timestampPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// Used both to name a day file and to read the day back from its name when expired files are
// removed, so the two must stay the same.
const QString fileDatePattern = QStringLiteral("yyyy-MM-dd");
const QString filePrefix = QStringLiteral("mivra-");
// Without the dot, because it is compared with QFileInfo::suffix(), which leaves the dot out.
const QString fileSuffix = QStringLiteral("log");

QString textOrQuestionMark(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

} // namespace

QString AppLogger::levelText(Level level)
{
    switch (level) {
    case Level::debug: return QStringLiteral("DEBUG");
    case Level::info: return QStringLiteral("INFO");
    case Level::warning: return QStringLiteral("WARN");
    case Level::error: return QStringLiteral("ERROR");
    }
    return {};
}

// Matches the exact spelling of levelText(): "WARN" gives warning, while "warn" and "WARNING" give
// nothing.
std::optional<AppLogger::Level> AppLogger::levelFromText(const QString &text)
{
    for (Level level : {Level::debug, Level::info, Level::warning, Level::error}) {
        if (text == levelText(level))
            return level;
    }
    return std::nullopt;
}

// The thread may run workerLoop() as soon as m_worker is initialized, so the members that loop
// uses must be initialized before it. An invalid time zone is replaced by the system's.
AppLogger::AppLogger(QString logsDirectory, Clock clock, QTimeZone timeZone)
    : m_logsDirectory(std::move(logsDirectory))
    , m_clock(std::move(clock))
    , m_timeZone(timeZone.isValid() ? std::move(timeZone) : QTimeZone::systemTimeZone())
    , m_worker([this] { workerLoop(); })
{
    pruneExpiredLogs();
}

AppLogger::~AppLogger()
{
    {
        // The flag is set under the mutex so that the worker cannot test it, miss the change and
        // then sleep through the notification. Joining waits until the queue is drained, so
        // entries already queued are still handled.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

AppLogger &AppLogger::shared()
{
    static AppLogger logger(defaultLogsDirectory());
    return logger;
}

QString AppLogger::defaultLogsDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("com.mivra.app/logs"));
}

void AppLogger::enqueue(std::function<void()> task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

template <typename Result>
Result AppLogger::runAndWait(std::function<Result()> task)
{
    // std::function needs a copyable callable and a packaged_task can only be moved, hence the
    // shared pointer. The caller blocks until the worker has run the task, and an exception from
    // it is rethrown by get(). Calling this from a task on the worker would wait forever for
    // itself.
    auto job = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = job->get_future();
    enqueue([job] { (*job)(); });
    return result.get();
}

void AppLogger::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything asked for has been done
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        // The lock is released while the task runs, so that other threads can queue entries during
        // slow disk work.
        lock.unlock();
        task();
        lock.lock();
    }
}

QDateTime AppLogger::now() const
{
    return nowFrom(m_clock);
}

QString AppLogger::timestampText(const QDateTime &moment) const
{
    // The C locale keeps digits and layout the same whatever language the user has.
    return QLocale::c().toString(moment.toTimeZone(m_timeZone), timestampPattern);
}

void AppLogger::log(Level level, const QString &category, const QString &message)
{
    // The moment is taken when the entry is made; it decides both the stamp and the day file.
    const QDateTime moment = now();
    // The three-argument arg() fills its markers in one pass, so a "%2" inside the category stays
    // as typed; the message is appended afterwards and is not searched for markers.
    QString line = QStringLiteral("[%1] [%2] [%3] ").arg(timestampText(moment), levelText(level), category);
    line += message;
    line += u'\n';
    enqueue([this, moment, line = std::move(line)] { appendLine(moment, line); });
}

void AppLogger::debug(const QString &category, const QString &message) { log(Level::debug, category, message); }
void AppLogger::info(const QString &category, const QString &message) { log(Level::info, category, message); }
void AppLogger::warning(const QString &category, const QString &message) { log(Level::warning, category, message); }
void AppLogger::error(const QString &category, const QString &message) { log(Level::error, category, message); }

void AppLogger::error(const QString &category, const QString &message, const std::exception &error)
{
    log(Level::error, category, message + QStringLiteral(": ") + SafeErrorDescription::describe(error));
}

void AppLogger::error(const QString &category, const QString &message, const std::exception_ptr &error)
{
    log(Level::error, category, message + QStringLiteral(": ") + SafeErrorDescription::describe(error));
}

void AppLogger::appendLine(const QDateTime &moment, const QString &line)
{
    // Checked for each entry, so logging resumes if the directory is removed while the application
    // runs.
    if (!QFileInfo::exists(m_logsDirectory))
        QDir().mkpath(m_logsDirectory);

    // The day comes from the entry's own moment, in the same zone as its stamp: an entry made at
    // 23:59:59.900 on 2024-03-05 goes to mivra-2024-03-05.log even if it is written after
    // midnight.
    const QString fileName = filePrefix + QLocale::c().toString(moment.toTimeZone(m_timeZone).date(), fileDatePattern)
        + u'.' + fileSuffix;
    const QString path = QDir(m_logsDirectory).filePath(fileName);
    const QByteArray bytes = line.toUtf8();

    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write(bytes);
        file.close();
        return;
    }
    // The first entry of a day creates the file through a temporary one that takes the final name
    // on commit, so a failed write leaves no partial day file.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

QStringList AppLogger::listLogFiles() const
{
    const QDir dir(m_logsDirectory);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) { return QFileInfo(name).suffix() != fileSuffix; }),
                names.end());
    // The names hold year, month and day in that order, so sorting day files by name puts them in
    // order of time.
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : names)
        paths << dir.filePath(name);
    return paths;
}

// A day file expires when the start of its day lies before the cutoff. With a retention of 7 days
// and now at 15:00 on March 10, the cutoff is 15:00 on March 3: the file of March 3 began at 00:00
// and is removed, that of March 4 stays. Files whose name lacks the prefix or a valid date are
// kept.
void AppLogger::deleteLogs()
{
    const QDir dir(m_logsDirectory);
    if (!dir.exists())
        return;
    const QDateTime current = now().toTimeZone(m_timeZone);
    QDateTime cutoff = current.addDays(-maxRetentionDays);
    if (!cutoff.isValid())
        cutoff = current;

    for (const QString &path : listLogFiles()) {
        const QString baseName = QFileInfo(path).completeBaseName();
        if (!baseName.startsWith(filePrefix))
            continue;
        const QDate day = QDate::fromString(baseName.mid(filePrefix.size()), fileDatePattern);
        if (!day.isValid())
            continue;
        if (day.startOfDay(m_timeZone) < cutoff)
            QFile::remove(path);
    }
}

QString AppLogger::buildDiagnosticsHeader() const
{
    const QString version = textOrQuestionMark(QCoreApplication::applicationVersion());
    const QString build = textOrQuestionMark(
        QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber").toString() : QString());
    // Only the presence of either variable counts, not its value.
    const bool sandboxed = qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID") || qEnvironmentVariableIsSet("FLATPAK_ID");

    QString freeSpace = QStringLiteral("unknown");
    const QStorageInfo storage(m_logsDirectory);
    if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0)
        freeSpace = QLocale().formattedDataSize(storage.bytesAvailable(), 2, QLocale::DataSizeSIFormat);

    return QStringLiteral("App: mivra %1 (%2) \u00B7 %3 \u00B7 sandboxed: %4 \u00B7 free space on data volume: %5")
        .arg(version, build, QSysInfo::prettyProductName(), sandboxed ? QStringLiteral("yes") : QStringLiteral("no"),
             freeSpace);
}

QString AppLogger::buildExport()
{
    const QStringList files = listLogFiles();
    QString text = QStringLiteral("mivra Diagnostic Logs\nExported: ") + timestampText(now()) + u'\n';
    text += buildDiagnosticsHeader() + QStringLiteral("\n\n");
    if (files.isEmpty()) {
        text += QStringLiteral("No log entries available.\n");
        return text;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Naming QString as the type makes the decoder convert here; its result is otherwise
        // evaluated lazily, and hasError() below would be asked too early. Stateless makes a
        // sequence cut off at the end of the file count as an error, and such a file is left out
        // of the export.
        const QString content = decoder(file.readAll());
        if (decoder.hasError())
            continue;
        text += content + u'\n';
    }
    return text;
}

QString AppLogger::exportLogs()
{
    return runAndWait<QString>([this] { return buildExport(); });
}

QString AppLogger::diagnosticsHeader()
{
    return runAndWait<QString>([this] { return buildDiagnosticsHeader(); });
}

QStringList AppLogger::logFiles()
{
    return runAndWait<QStringList>([this] { return listLogFiles(); });
}

void AppLogger::pruneExpiredLogs()
{
    // Queued from the constructor, so on this thread's queue it precedes entries logged later, and
    // the directory exists before they are written.
    enqueue([this] {
        QDir().mkpath(m_logsDirectory);
        deleteLogs();
    });
}

// The task does nothing; since tasks run in order, its completion means that the entries queued
// before it have been handled.
void AppLogger::flush()
{
    runAndWait<bool>([] { return true; });
}

} // namespace mivra
