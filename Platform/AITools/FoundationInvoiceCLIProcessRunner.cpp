#include "AITools/FoundationInvoiceCLIProcessRunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace mivra {

namespace {

constexpr int pollIntervalMs = 50;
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

QString FoundationInvoiceCLIProcessRunner::run(const CLIRunRequest &request)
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
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    const QDeadlineTimer deadline = request.timeout ? QDeadlineTimer(*request.timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    process.start();
    if (!process.waitForStarted(-1))
        throw CLIProcessLaunchError();

    // Waiting reads both pipes as they fill, so a tool that writes more than a pipe holds never blocks.
    while (!process.waitForFinished(pollIntervalMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (request.cancellation.isCancelled()) {
            stopProcessGroup(process);
            throw CLIProcessError::cancelled();
        }
        if (deadline.hasExpired()) {
            stopProcessGroup(process);
            throw CLIProcessError::timedOut();
        }
    }

    const QString standardOutput = strictUtf8(process.readAllStandardOutput());
    const QString standardError = strictUtf8(process.readAllStandardError());
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    const int status = crashed ? -1 : process.exitCode();
    if (status != 0)
        throw CLIProcessError::failed(status, standardOutput + QLatin1Char('\n') + standardError);
    if (standardError.isEmpty())
        return standardOutput;
    return standardOutput + QLatin1Char('\n') + standardError;
}

} // namespace mivra
