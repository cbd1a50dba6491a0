#include "AITools/FoundationInvoiceCLIProcessRunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace mivra {

namespace {

// Short enough that a tool flooding its output is caught near the limit.
constexpr int pollIntervalMs = 20;
constexpr int terminateGraceMs = 2000;

// Invalid UTF-8 gives the empty text rather than a guess.
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The child leads its own process group (see the modifier below), so its helpers stop with it.
void stopProcessGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(-pid), SIGTERM);
    if (!process.waitForFinished(terminateGraceMs)) {
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
        process.waitForFinished(-1);
    }
}

} // namespace

FoundationInvoiceCLIProcessRunner::FoundationInvoiceCLIProcessRunner(std::optional<QString> toolFolder)
    : m_toolFolder(toolFolder.value_or(defaultToolFolder()))
{
}

QString FoundationInvoiceCLIProcessRunner::defaultToolFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("InvoiceCLI"));
}

QString FoundationInvoiceCLIProcessRunner::searchPath(const QProcessEnvironment &environment) const
{
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    const QStringList entries{
        QDir(m_toolFolder).filePath(QStringLiteral("bin")),
        m_toolFolder,
        QStringLiteral("/usr/local/bin"),
        home + QStringLiteral("/.local/bin"),
        home + QStringLiteral("/.npm-global/bin"),
        home + QStringLiteral("/.volta/bin"),
        environment.value(QStringLiteral("PATH")),
    };
    return entries.join(QLatin1Char(':'));
}

CLIRunOutput FoundationInvoiceCLIProcessRunner::runCapturingStreams(const CLIRunRequest &request)
{
    if (request.cancellation.isCancelled())
        throw CLIProcessError::cancelled();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), searchPath(environment));

    QProcess process;
    process.setProgram(request.executable);
    process.setArguments(request.arguments);
    if (request.currentDirectory)
        process.setWorkingDirectory(*request.currentDirectory);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so its helpers stop with it; and it dies with the application, so a
    // killed application leaves no tool running on the doctor's account.
    const pid_t application = ::getpid();
    process.setChildProcessModifier([application] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != application)
            ::_exit(127);
    });

    const QDeadlineTimer deadline = request.timeout ? QDeadlineTimer(*request.timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    process.start();
    if (!process.waitForStarted(-1))
        throw CLIProcessLaunchError();

    // Waiting reads both pipes as they fill, so a tool that writes more than a pipe holds never
    // blocks; what arrived is taken out at every turn, so its size is known.
    QByteArray outputBytes;
    QByteArray errorBytes;
    const auto collect = [&] {
        outputBytes += process.readAllStandardOutput();
        errorBytes += process.readAllStandardError();
        return outputBytes.size() + errorBytes.size() <= outputLimit;
    };
    while (process.state() != QProcess::NotRunning) {
        // With standard output closed early this returns at once: then wait for the end instead.
        if (!process.waitForReadyRead(pollIntervalMs) && process.state() != QProcess::NotRunning)
            process.waitForFinished(pollIntervalMs);
        if (!collect()) {
            stopProcessGroup(process);
            throw CLIProcessError::outputTooLarge();
        }
        if (request.cancellation.isCancelled()) {
            stopProcessGroup(process);
            throw CLIProcessError::cancelled();
        }
        if (deadline.hasExpired()) {
            stopProcessGroup(process);
            throw CLIProcessError::timedOut();
        }
    }
    process.waitForFinished(-1);
    if (!collect())
        throw CLIProcessError::outputTooLarge();

    CLIRunOutput output{strictUtf8(outputBytes), strictUtf8(errorBytes)};
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    const int status = crashed ? -1 : process.exitCode();
    if (status != 0)
        throw CLIProcessError::failed(status, output.standardOutput + QLatin1Char('\n') + output.standardError);
    return output;
}

} // namespace mivra
