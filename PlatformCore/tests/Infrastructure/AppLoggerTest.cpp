/*
 * Exercises AppLogger against a temporary folder and a settable clock, so that file names,
 * timestamps and pruning can be compared exactly. Tests that read a log file directly call flush
 * first, because lines are expected on disk only after it; exportLogs is expected to include them
 * without that call. The remaining tests cover the header of the export, many threads logging at
 * once and the parsing of level words.
 */
#include "WallClock.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/FileError.h"
#include "ManualClock.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace mivra;

namespace {

// Builds a moment in 2026 in the zone that the loggers are given, so the digits passed here are
// the ones expected in the log lines.
QDateTime local(int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second, msec), test::santoDomingoZone);
}

// A file that cannot be opened gives a marker text, so a missing log is not mistaken for an empty
// one.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// The folder must exist already, as QFile does not create it. A failed ASSERT_TRUE is recorded but
// leaves only this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives each test a root folder of its own, removed with the fixture. The logs folder below it is
// not created here, so tests that place files by hand make it first. Loggers are locals of the
// test bodies and are therefore destroyed before the clock and the folder they use.
class AppLoggerTest : public ::testing::Test
{
protected:
    QString logs() const { return m_root.filePath(QStringLiteral("com.mivra.app/logs")); }
    QString logFile(const char *name) const { return QDir(logs()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_root;
    test::ManualClock m_clock;
};

TEST_F(AppLoggerTest, WritesExactLinesIntoTheFileOfTheLocalDay)
{
    m_clock.set(local(3, 5, 14, 7, 9, 512));
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);

    // The attached error follows the message after a colon, with the name and the number of its
    // code.
    logger.error(QStringLiteral("database"), QStringLiteral("loadVisit failed."),
                 FileError(FileError::Code::fileReadNoSuchFile));
    logger.flush();
    EXPECT_EQ(readFile(logFile("mivra-2026-03-05.log")),
              QStringLiteral("[2026-03-05 14:07:09.512] [ERROR] [database] loadVisit failed.: CocoaError fileReadNoSuchFile (260)\n"));

    m_clock.set(local(3, 5, 23, 59, 59, 999));
    // The line break in the message is written as it is, so one entry can take up two lines of the
    // file.
    logger.warning(QStringLiteral("sync"), QStringLiteral("two\nlines"));
    // The clock moves past midnight without a flush in between. The warning must therefore have
    // taken its time when it was logged, not when it was written, or it would land in the file of
    // the 6th.
    m_clock.set(local(3, 6, 0, 0, 0, 0));
    logger.info(QStringLiteral("app"), QStringLiteral("next day"));
    logger.flush();

    EXPECT_EQ(readFile(logFile("mivra-2026-03-05.log")),
              QStringLiteral("[2026-03-05 14:07:09.512] [ERROR] [database] loadVisit failed.: CocoaError fileReadNoSuchFile (260)\n"
                             "[2026-03-05 23:59:59.999] [WARN] [sync] two\nlines\n"));
    EXPECT_EQ(readFile(logFile("mivra-2026-03-06.log")), QStringLiteral("[2026-03-06 00:00:00.000] [INFO] [app] next day\n"));
}

// With today as 10 March, seven days counting today reach back to the 4th: the files of the 2nd
// and 3rd go and that of the 4th stays. All of them have just been written, so their modification
// times cannot be what decides.
TEST_F(AppLoggerTest, PrunesDailyFilesByTheDayInTheirNameOnly)
{
    QDir().mkpath(logs());
    for (const char *name : {"mivra-2026-03-02.log", "mivra-2026-03-03.log", "mivra-2026-03-04.log", "mivra-2026-03-10.log",
                             "notes.log", "mivra-latest.log", "mivra-2026-01-01.txt"})
        writeFile(logFile(name), "x\n");

    // The clock is set before the logger is built, because pruning is expected with no further
    // call than flush.
    m_clock.set(local(3, 10, 15, 0));
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);
    logger.flush();

    QStringList names;
    for (const QString &path : logger.logFiles())
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names, (QStringList{"mivra-2026-03-04.log", "mivra-2026-03-10.log", "mivra-latest.log", "notes.log"}));
    // The name holds an old day but does not end in .log, so the file is neither removed nor
    // listed.
    EXPECT_TRUE(QFile::exists(logFile("mivra-2026-01-01.txt")));
}

// Nothing is logged here: building the logger and flushing it must be enough to make the folder.
TEST_F(AppLoggerTest, PruningCreatesAMissingFolder)
{
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);
    logger.flush();
    EXPECT_TRUE(QDir(logs()).exists());
}

TEST_F(AppLoggerTest, ExportOfAnEmptyFolder)
{
    m_clock.set(local(3, 10, 9, 30, 1, 2));
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);

    // The header's free-space figure may change between the two reads while other work writes.
    const auto withoutFreeSpace = [](QString text) {
        // The match ends at the line break, so only the figure is masked and the rest of the
        // header is still compared.
        static const QRegularExpression freeSpace(QStringLiteral("free space on data volume: [^\n]*"));
        return text.replace(freeSpace, QStringLiteral("free space on data volume: ?"));
    };
    const QString header = logger.diagnosticsHeader();
    EXPECT_EQ(withoutFreeSpace(logger.exportLogs()),
              withoutFreeSpace(QStringLiteral("mivra Diagnostic Logs\nExported: 2026-03-10 09:30:01.002\n") + header
                               + QStringLiteral("\n\nNo log entries available.\n")));
}

TEST_F(AppLoggerTest, ExportJoinsReadableFilesInNameOrder)
{
    QDir().mkpath(logs());
    writeFile(logFile("notes.log"), "note\n");
    // The bytes 0xff and 0xfe never occur in valid UTF-8. This file must be left out of the export
    // without stopping it.
    writeFile(logFile("broken.log"), QByteArray("\xff\xfe not text\n"));
    m_clock.set(local(3, 10, 8, 0));
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);
    logger.info(QStringLiteral("app"), QStringLiteral("started"));

    // No flush comes first, so the export itself must make sure that the line just logged is
    // included.
    const QString exported = logger.exportLogs();
    // The first blank line ends the header, and the body starts two characters later. A newline is
    // added after the content of each file, which is why an empty line follows each one.
    const QString body = exported.mid(exported.indexOf(QStringLiteral("\n\n")) + 2);
    EXPECT_EQ(body, QStringLiteral("[2026-03-10 08:00:00.000] [INFO] [app] started\n\nnote\n\n"));
}

// Version and build number belong to the whole process, so the version is saved and put back at
// the end. A missing value shows as a question mark.
TEST_F(AppLoggerTest, DiagnosticsHeaderShowsMissingVersionsAndSandbox)
{
    const QString savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    qunsetenv("FLATPAK_ID");
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);

    const QString header = logger.diagnosticsHeader();
    EXPECT_TRUE(header.startsWith(QStringLiteral("App: mivra ? (?) \u00B7 "))) << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral(" \u00B7 sandboxed: no \u00B7 free space on data volume: ")));
    EXPECT_FALSE(header.endsWith(u'\n'));

    // The same logger is asked again after the values change, so the header must read them at each
    // call and not keep them from construction.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    qApp->setProperty("buildNumber", QStringLiteral("415"));
    EXPECT_TRUE(logger.diagnosticsHeader().startsWith(QStringLiteral("App: mivra 2.1 (415) \u00B7 ")));
    // Setting an invalid QVariant removes a dynamic property, so later tests find no build number
    // again.
    qApp->setProperty("buildNumber", QVariant());
    QCoreApplication::setApplicationVersion(savedVersion);
}

// The clock stands still, so all lines carry the same timestamp and the order can be judged only
// by their position in the file.
TEST_F(AppLoggerTest, LinesFromManyThreadsNeverInterleaveAndKeepEachSendersOrder)
{
    m_clock.set(local(3, 10, 8, 0));
    AppLogger logger(logs(), m_clock.clock(), test::santoDomingoZone);
    constexpr int threads = 4;
    constexpr int linesPerThread = 150;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop changes it. The logger is shared
        // by reference and outlives the threads, which are joined below.
        senders.emplace_back([&logger, t] {
            for (int i = 0; i < linesPerThread; ++i)
                logger.debug(QStringLiteral("t%1").arg(t), QStringLiteral("%1").arg(i));
        });
    }
    // The senders must be done before the flush, or lines logged after it could be absent from the
    // file when it is read.
    for (std::thread &sender : senders)
        sender.join();
    logger.flush();

    const QStringList lines = readFile(logFile("mivra-2026-03-10.log")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), threads * linesPerThread);
    std::map<QString, int> lastSeen;
    for (const QString &line : lines) {
        // A line such as "[time] [DEBUG] [t2] 17" splits into "[time", "[DEBUG", "[t2" and "17".
        // The sender then loses its leading bracket, and two lines run together would give more
        // than four parts.
        const QStringList parts = line.split(QStringLiteral("] "));
        ASSERT_EQ(parts.size(), 4) << line.toStdString();
        const QString sender = parts[2].mid(1);
        const int number = parts[3].toInt();
        const auto previous = lastSeen.find(sender);
        // Each sender must begin at 0 and go up by one, whatever lines of other senders lie
        // between, so a lost, doubled or swapped line shows up here.
        EXPECT_EQ(number, previous == lastSeen.end() ? 0 : previous->second + 1);
        lastSeen[sender] = number;
    }
}

// The accepted word is the one written in the log lines, WARN, so WARNING is refused, and so are
// lower-case spellings.
TEST(AppLoggerLevelTest, ParsesOnlyTheFourExactWords)
{
    EXPECT_EQ(AppLogger::levelFromText(QStringLiteral("WARN")), AppLogger::Level::warning);
    EXPECT_EQ(AppLogger::levelFromText(QStringLiteral("DEBUG")), AppLogger::Level::debug);
    for (const char *text : {"WARNING", "warn", "info", "error", "debug", ""})
        EXPECT_EQ(AppLogger::levelFromText(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(AppLoggerDefaultsTest, LogsLiveUnderTheApplicationDataFolder)
{
    EXPECT_TRUE(AppLogger::defaultLogsDirectory().endsWith(QStringLiteral("/com.mivra.app/logs")));
    EXPECT_EQ(&AppLogger::shared(), &AppLogger::shared());
}

} // namespace
