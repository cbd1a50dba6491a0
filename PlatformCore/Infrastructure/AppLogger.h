#pragma once

#include "Domain/Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace mivra {

// The application's own diagnostic log: one plain-text file per local day,
// "<logs folder>/mivra-yyyy-MM-dd.log", one line per entry
// "[yyyy-MM-dd HH:mm:ss.SSS] [LEVEL] [category] message". Files of days older than 7 days are
// removed when the logger starts, and the export joins every kept file under a short header.
//
// Every operation runs on the logger's one worker thread, in the order it was asked for, so
// callers never wait for file input and output and lines never interleave. Nothing is ever
// reported to callers: file-system failures only lose the affected lines. Error entries carry
// the error only as its safe description, so the files hold no patient data.
class AppLogger
{
public:
    enum class Level { debug, info, warning, error };

    // "DEBUG", "INFO", "WARN", "ERROR".
    static QString levelText(Level level);
    // Exactly one of the four words above (case-sensitive); nothing otherwise.
    static std::optional<Level> levelFromText(const QString &text);


    // A logger over `logsDirectory` (created when first needed). Time stamps and day files use
    // `timeZone`; `clock` gives the current moment (the system clock when empty). Starts the
    // pruning of expired files on the worker.
    explicit AppLogger(QString logsDirectory, Clock clock = {},
                       QTimeZone timeZone = QTimeZone::systemTimeZone());
    // Writes everything still queued, then stops the worker.
    ~AppLogger();

    AppLogger(const AppLogger &) = delete;
    AppLogger &operator=(const AppLogger &) = delete;

    // The process-wide logger over defaultLogsDirectory(), made on first use.
    static AppLogger &shared();
    // "com.mivra.app/logs" under the application data folder; under the temporary folder when
    // the system reports none.
    static QString defaultLogsDirectory();
    // The category of the application's own life: launch, windows, quit, archives.
    static QString appCategory() { return QStringLiteral("app"); }

    const QString &logsDirectory() const { return m_logsDirectory; }

    void log(Level level, const QString &category, const QString &message);
    void debug(const QString &category, const QString &message);
    void info(const QString &category, const QString &message);
    void warning(const QString &category, const QString &message);
    void error(const QString &category, const QString &message);
    // The message followed by ": " and the error's safe description.
    void error(const QString &category, const QString &message, const std::exception &error);
    void error(const QString &category, const QString &message, const std::exception_ptr &error);

    // These wait for their turn on the worker and return its result.

    // The export text: title, export time, diagnostics header, a blank line, then every log file's
    // content in file-name order (or "No log entries available.").
    QString exportLogs();
    // One line: application version and build, system, sandbox, free space of the logs volume.
    QString diagnosticsHeader();
    // Every "*.log" file of the folder, sorted by file name.
    QStringList logFiles();
    // Returns once everything asked for before has been done.
    void flush();

    // Queues the retention sweep: creates the folder when missing and deletes the daily files of
    // days that began more than 7 calendar days before now. Other files are never deleted.
    void pruneExpiredLogs();

    static constexpr qint64 maxRetentionDays = 7;

private:
    void enqueue(std::function<void()> task);
    template <typename Result>
    Result runAndWait(std::function<Result()> task);
    void workerLoop();

    QDateTime now() const;
    QString timestampText(const QDateTime &moment) const;
    void appendLine(const QDateTime &moment, const QString &line);
    QStringList listLogFiles() const;
    void deleteLogs();
    QString buildDiagnosticsHeader() const;
    QString buildExport();

    const QString m_logsDirectory;
    const Clock m_clock;
    const QTimeZone m_timeZone;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace mivra
