#include "AITools/FoundationInvoiceCLIProcessRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace mivra;

namespace {

CLIRunRequest shell(const QString &script, std::optional<std::chrono::seconds> timeout = std::nullopt)
{
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::nullopt, timeout, {}};
}

struct OutputCase {
    const char *name;
    const char *script;
    int expectedStatus;
    const char *expectedText;
};

class RunnerOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RunnerOutputTest, CombinesStreamsAndStatus)
{
    const OutputCase c = GetParam();
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    int status = 0;
    QString text;
    try {
        text = runner.run(shell(QString::fromUtf8(c.script)));
    } catch (const CLIProcessError &error) {
        ASSERT_EQ(error.kind(), CLIProcessError::Kind::failed);
        status = error.status();
        text = error.output();
    }
    EXPECT_EQ(status, c.expectedStatus);
    EXPECT_EQ(text, QString::fromUtf8(c.expectedText));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunnerOutputTest,
    ::testing::Values(OutputCase{"OutputOnly", "printf 'out'", 0, "out"},
                      OutputCase{"OutputAndError", "printf 'out'; printf 'err' >&2", 0, "out\nerr"},
                      OutputCase{"FailureWithoutOutput", "exit 1", 1, "\n"},
                      OutputCase{"FailureKeepsBothStreams", "printf 'o'; printf 'e' >&2; exit 3", 3, "o\ne"},
                      OutputCase{"InvalidUtf8IsEmpty", "printf '\\377\\376'", 0, ""}),
    [](const ::testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

TEST(RunnerOutputTest, MoreThanAPipeHoldsIsReadWhole)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    const QString output = runner.run(shell(QStringLiteral("head -c 300000 /dev/zero | tr '\\0' 'a'; head -c 200000 /dev/zero >&2")));
    EXPECT_EQ(output.size(), 300000 + 1 + 200000);
}

TEST(RunnerEnvironmentTest, ToolFolderLeadsThePathAndInputIsEmpty)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/opt/tools"));
    const QString output = runner.run(shell(QStringLiteral("readlink /proc/$$/fd/0; printf '%s' \"$PATH\"")));
    const QStringList lines = output.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("/dev/null"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/opt/tools/bin:/opt/tools:/usr/local/bin:"))) << lines[1].toStdString();

    QProcessEnvironment noPath;
    noPath.insert(QStringLiteral("HOME"), QStringLiteral("/home/doc"));
    EXPECT_EQ(runner.searchPath(noPath),
              QStringLiteral("/opt/tools/bin:/opt/tools:/usr/local/bin:/home/doc/.local/bin:/home/doc/.npm-global/bin:"
                             "/home/doc/.volta/bin:"));
}

bool processGone(qint64 pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) {
        if (::kill(static_cast<pid_t>(pid), 0) != 0)
            return true;
        // A reaped-late orphan still answers; give its new parent a moment.
        QThread::msleep(20);
    }
    return false;
}

TEST(RunnerStopTest, TimeOutKillsTheToolAndWhatItStarted)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    FoundationInvoiceCLIProcessRunner runner(dir.path());
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        runner.run(shell(QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile), std::chrono::seconds(1)));
        FAIL() << "expected a time-out";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::timedOut);
    }
    EXPECT_LT(elapsed.elapsed(), 10000);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(processGone(file.readAll().trimmed().toLongLong()));
}

TEST(RunnerStopTest, CancellingStopsTheRunAndAnEarlyCancelStartsNothing)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    CLIRunRequest request = shell(QStringLiteral("sleep 30"));
    std::thread canceller([cancellation = request.cancellation] {
        QThread::msleep(200);
        cancellation.cancel();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        runner.run(request);
        ADD_FAILURE() << "expected a cancellation";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::cancelled);
    }
    canceller.join();
    EXPECT_LT(elapsed.elapsed(), 10000);

    // Already cancelled: the same error at once.
    EXPECT_THROW(runner.run(request), CLIProcessError);
}

TEST(RunnerStopTest, AToolPrintingWithoutEndIsStoppedAtTheLimit)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    FoundationInvoiceCLIProcessRunner runner(dir.path());
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        // The flood shares standard output and standard error, as a tool's log and answer would.
        runner.run(shell(QStringLiteral("echo $$ > '%1'; yes 0123456789abcdef & exec yes fedcba9876543210 >&2").arg(pidFile),
                         std::chrono::seconds(60)));
        FAIL() << "expected the output limit";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::outputTooLarge);
    }
    EXPECT_LT(elapsed.elapsed(), 30000);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(processGone(file.readAll().trimmed().toLongLong()));
}

// Run as a child of the test below: starts a tool and waits for it, until it is killed.
TEST(RunnerStopTest, DISABLED_ParentOfALongTool)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    runner.run(shell(QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(qEnvironmentVariable("MIVRA_TOOL_PID_FILE"))));
}

TEST(RunnerStopTest, AToolDiesWithAKilledApplication)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QProcess parent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVRA_TOOL_PID_FILE"), pidFile);
    parent.setProcessEnvironment(environment);
    parent.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=RunnerStopTest.DISABLED_ParentOfALongTool")});
    ASSERT_TRUE(parent.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(pidFile) || QFileInfo(pidFile).size() == 0) {
        ASSERT_LT(waited.elapsed(), 30000) << "the tool never started";
        QThread::msleep(20);
    }
    QThread::msleep(50);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 tool = file.readAll().trimmed().toLongLong();
    ASSERT_GT(tool, 0);

    ::kill(static_cast<pid_t>(parent.processId()), SIGKILL);
    parent.waitForFinished();
    EXPECT_TRUE(processGone(tool));
    ::kill(static_cast<pid_t>(tool), SIGKILL); // whatever the outcome, never left behind
}

TEST(RunnerStopTest, AProgramThatCannotStartIsALaunchError)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    EXPECT_THROW(runner.run({QStringLiteral("/no/such/program"), {}, std::nullopt, std::nullopt, {}}), CLIProcessLaunchError);
}

} // namespace
