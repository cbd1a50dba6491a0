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
    enum class Kind { failed, timedOut, cancelled };

    // The process ended with a non-zero status (or was killed by a signal, status -1); `output`
    // is standard output, a line feed, standard error.
    static CLIProcessError failed(int status, QString output);
    static CLIProcessError timedOut();
    static CLIProcessError cancelled();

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

// Runs the AI tools' commands. Blocks the calling thread until the process has ended.
class InvoiceCLIProcessRunning
{
public:
    virtual ~InvoiceCLIProcessRunning() = default;

    // Standard output, plus a line feed and standard error when there is any. Throws
    // CLIProcessError, or CLIProcessLaunchError when the process cannot be started.
    virtual QString run(const CLIRunRequest &request) = 0;
};

} // namespace mivra
