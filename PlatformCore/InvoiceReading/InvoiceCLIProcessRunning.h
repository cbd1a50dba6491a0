#pragma once

#include "Domain/TracedError.h"
#include "InvoiceReading/CLIRunCancellation.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace mivra {

// How a tool run ended without its output.
class CLIProcessError : public TracedError
{
public:
    enum class Kind { failed, timedOut, cancelled, outputTooLarge };

    // The process ended with a non-zero status (or was killed by a signal, status -1); `output`
    // is standard output, a line feed, standard error.
    static CLIProcessError failed(int status, QString output);
    static CLIProcessError timedOut();
    static CLIProcessError cancelled();
    // The tool printed more than a run may keep; it was stopped.
    static CLIProcessError outputTooLarge();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The tool's own text: never logged.
    const QString &output() const { return m_output; }

private:
    CLIProcessError(Kind kind, int status, QString output);

    Kind m_kind;
    int m_status = 0;
    QString m_output;
};

// The process could not be started at all.
class CLIProcessLaunchError : public TracedError
{
public:
    CLIProcessLaunchError();
};

// One tool command.
struct CLIRunRequest {
    QString executable;
    // Passed as they are, never through a shell.
    QStringList arguments;
    // Nothing keeps the application's own working folder.
    std::optional<QString> currentDirectory;
    // Nothing waits for as long as the tool runs.
    std::optional<std::chrono::seconds> timeout;
    CLIRunCancellation cancellation;
};

// What a run that exited 0 printed, stream by stream.
struct CLIRunOutput {
    QString standardOutput;
    QString standardError;

    // Standard output, plus a line feed and standard error when there is any.
    QString combined() const
    {
        return standardError.isEmpty() ? standardOutput : standardOutput + QLatin1Char('\n') + standardError;
    }
};

// Runs the AI tools' commands. Blocks the calling thread until the process has ended.
class InvoiceCLIProcessRunning
{
public:
    // Both streams together may hold no more than this; a tool that prints more is stopped.
    static constexpr qint64 outputLimit = 16 * 1024 * 1024;

    virtual ~InvoiceCLIProcessRunning() = default;

    // Both output streams of a run that exited 0. Throws CLIProcessError, or
    // CLIProcessLaunchError when the process cannot be started.
    virtual CLIRunOutput runCapturingStreams(const CLIRunRequest &request) = 0;
    // The same, the streams combined.
    QString run(const CLIRunRequest &request) { return runCapturingStreams(request).combined(); }
};

} // namespace mivra
