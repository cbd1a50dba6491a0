/*
 * Exercises the runner with real processes, mostly `/bin/sh` scripts: how it joins output and exit
 * status, which environment a tool sees, and how a run is cut short. A run either returns its text
 * or throws an error whose kind, status and output the tests inspect. The stop tests have the tool
 * write a process id to a file and then poll that process until it is gone, because the thrown
 * error alone does not show that the tool ended. Several checks read `/proc`, so they need Linux.
 */
#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace mivra;

namespace {

// The script is a single argument to `sh -c`, so it may use pipes, redirections and background
// jobs. Without a time-out argument the request carries none.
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
    // Stays 0 when the run returns normally. A failing run delivers its status and text through
    // the error instead, so the same two expectations below serve both outcomes.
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

// Standard error follows standard output after a newline: 'out' and 'err' give "out\nerr". A
// successful run with nothing on standard error gets no newline, but a failure keeps the separator
// even when both streams are empty, hence "\n" for `exit 1`. The bytes \377\376 are not valid
// UTF-8 and give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunnerOutputTest,
    ::testing::Values(OutputCase{"OutputOnly", "printf 'out'", 0, "out"},
                      OutputCase{"OutputAndError", "printf 'out'; printf 'err' >&2", 0, "out\nerr"},
                      OutputCase{"FailureWithoutOutput", "exit 1", 1, "\n"},
                      OutputCase{"FailureKeepsBothStreams", "printf 'o'; printf 'e' >&2; exit 3", 3, "o\ne"},
                      OutputCase{"InvalidUtf8IsEmpty", "printf '\\377\\376'", 0, ""}),
    [](const ::testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

// Both amounts exceed the usual 64 KiB of a Linux pipe, so a runner that waited for the exit
// before reading would hang. The 1 is the newline between the streams, 500001 characters in total;
// each NUL byte counts as one character.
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
    // `readlink` ends its line and `printf` does not, so exactly two lines also means that nothing
    // came from standard error.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("/dev/null"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/opt/tools/bin:/opt/tools:/usr/local/bin:"))) << lines[1].toStdString();

    // Without a PATH to inherit, the tail after the last added folder is empty and the expected
    // text ends in a colon. The folders under the home directory come from HOME.
    QProcessEnvironment noPath;
    noPath.insert(QStringLiteral("HOME"), QStringLiteral("/home/doc"));
    EXPECT_EQ(runner.searchPath(noPath),
              QStringLiteral("/opt/tools/bin:/opt/tools:/usr/local/bin:/home/doc/.local/bin:/home/doc/.npm-global/bin:"
                             "/home/doc/.volta/bin:"));
}

// Whether the process has ended: no longer there, or a zombie that an orphan's new parent has not
// reaped yet.
bool processEnded(qint64 pid)
{
    // Signal 0 sends nothing and just asks whether the process can be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    // "42 (sleep) Z 1" splits at the parenthesis into "42 (sleep" and " Z 1", which starts with Z
    // once trimmed. If the process vanishes before the file is opened, this pass says false and
    // the next poll finds it gone.
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    // The state follows the parenthesised command name: "pid (name) Z ...".
    return file.open(QIODevice::ReadOnly) && file.readAll().split(')').value(1).trimmed().startsWith('Z');
}

// Until the process has ended, as long as the test program may run: a tool the runner failed to
// stop runs far longer than that.
void waitUntilEnded(qint64 pid, test::CallSite where = test::CallSite::here())
{
    test::waitUntil([pid] { return processEnded(pid); }, where);
}

// The process id a script wrote to `pidFile` ("echo $$ > file"), once the whole line is there.
qint64 writtenPid(const QString &pidFile, test::CallSite where = test::CallSite::here())
{
    // The shell creates the file before `echo` fills it, so an empty read is normal at first. The
    // closing newline proves that no digits are missing: "4242\n" gives 4242.
    QByteArray line;
    test::waitUntil(
        [&] {
            QFile file(pidFile);
            line = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return line.endsWith('\n');
        },
        where);
    return line.trimmed().toLongLong();
}

// Tools that would outlast the test program's time-out: only the runner's stop ends them.
const QString endless = QStringLiteral("sleep 86400");

TEST(RunnerStopTest, TimeOutKillsTheToolAndWhatItStarted)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    FoundationInvoiceCLIProcessRunner runner(dir.path());
    try {
        // `$!` is the background child, not the shell, so the check below fails if the time-out
        // ends the shell alone. `wait` keeps the shell alive until the second is up.
        runner.run(shell(QStringLiteral("%1 & echo $! > '%2'; wait").arg(endless, pidFile), std::chrono::seconds(1)));
        FAIL() << "expected a time-out";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::timedOut);
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 started = file.readAll().trimmed().toLongLong();
    ASSERT_GT(started, 0);
    waitUntilEnded(started);
}

TEST(RunnerStopTest, CancellingStopsTheRunAndAnEarlyCancelStartsNothing)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    // `exec` replaces the shell with the sleep under the same process id, so the id in the file is
    // the tool's own.
    CLIRunRequest request = shell(QStringLiteral("echo $$ > '%1'; exec %2").arg(pidFile, endless));
    // Cancelled once the tool runs.
    std::thread canceller([cancellation = request.cancellation, pidFile] {
        writtenPid(pidFile);
        cancellation.cancel();
    });
    try {
        runner.run(request);
        // Not FAIL(), which would return from the test with the thread still joinable and so
        // terminate the program.
        ADD_FAILURE() << "expected a cancellation";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::cancelled);
    }
    canceller.join();
    const qint64 tool = writtenPid(pidFile);
    waitUntilEnded(tool);

    // Already cancelled: the same error at once.
    EXPECT_THROW(runner.run(request), CLIProcessError);
}

TEST(RunnerStopTest, AToolPrintingWithoutEndIsStoppedAtTheLimit)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    FoundationInvoiceCLIProcessRunner runner(dir.path());
    // The recorded id belongs to the second `yes`, which takes over the shell's process and floods
    // standard error; the first runs in the background on standard output.
    try {
        // The flood shares standard output and standard error, as a tool's log and answer would. Its
        // time-out outlasts the test program's: only the limit can end it.
        runner.run(shell(QStringLiteral("echo $$ > '%1'; yes 0123456789abcdef & exec yes fedcba9876543210 >&2").arg(pidFile),
                         std::chrono::hours(24)));
        FAIL() << "expected the output limit";
    } catch (const CLIProcessError &error) {
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::outputTooLarge);
    }
    const qint64 tool = writtenPid(pidFile);
    waitUntilEnded(tool);
}

// Run as a child of the test below: starts a tool and waits for it, until it is killed.
TEST(RunnerStopTest, DISABLED_ParentOfALongTool)
{
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    runner.run(shell(QStringLiteral("echo $$ > '%1'; exec %2").arg(qEnvironmentVariable("MIVRA_TOOL_PID_FILE"), endless)));
}

TEST(RunnerStopTest, AToolDiesWithAKilledApplication)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QProcess parent;
    // Setting an environment replaces the inherited one, so the child starts from a full copy with
    // the file name added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVRA_TOOL_PID_FILE"), pidFile);
    parent.setProcessEnvironment(environment);
    // Starts this same test program again. The filter picks the one helper test, and the flag is
    // needed because the DISABLED_ prefix would otherwise skip it.
    parent.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=RunnerStopTest.DISABLED_ParentOfALongTool")});
    ASSERT_TRUE(parent.waitForStarted());
    const qint64 tool = writtenPid(pidFile);
    // An id of 0 would make the later probe ask about the test's own process group, which does not
    // end.
    ASSERT_GT(tool, 0);

    ::kill(static_cast<pid_t>(parent.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the parent had no chance to stop its tool. Waiting here also
    // reaps the parent.
    parent.waitForFinished();
    waitUntilEnded(tool);
}

TEST(RunnerStopTest, AProgramThatCannotStartIsALaunchError)
{
    // No process comes into being, so there is no exit status to report and the error has a type
    // of its own.
    FoundationInvoiceCLIProcessRunner runner(QStringLiteral("/nonexistent-tools"));
    EXPECT_THROW(runner.run({QStringLiteral("/no/such/program"), {}, std::nullopt, std::nullopt, {}}), CLIProcessLaunchError);
}

} // namespace
