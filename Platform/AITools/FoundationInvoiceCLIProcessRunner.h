#pragma once

#include "InvoiceReading/InvoiceCLIProcessRunning.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace mivra {

// Runs the AI tools as child processes. Each run gets the application's environment with its own
// search path (the application's tool folder first), reads nothing from standard input
// (/dev/null: a tool that waits for input would otherwise wait forever), and collects both output
// streams whole. A time-out or a cancellation stops the child together with every process it
// started, and the run throws timedOut or cancelled; so does output past `outputLimit`
// (outputTooLarge). The child dies with the application.
class FoundationInvoiceCLIProcessRunner : public InvoiceCLIProcessRunning
{
public:
    // `toolFolder` absent: defaultToolFolder().
    explicit FoundationInvoiceCLIProcessRunner(std::optional<QString> toolFolder = std::nullopt);

    // "InvoiceCLI" in the application's data folder, where the installer puts the tools.
    static QString defaultToolFolder();

    const QString &toolFolder() const { return m_toolFolder; }

    // The child's "PATH": the tool folder's "bin" (where npm links the tools it installs) and the
    // folder itself, the usual per-user and local install folders, then `environment`'s own
    // "PATH" (the empty text when it has none, so the list then ends with ":").
    QString searchPath(const QProcessEnvironment &environment) const;

    using InvoiceCLIProcessRunning::run;
    CLIRunOutput runCapturingStreams(const CLIRunRequest &request) override;

private:
    QString m_toolFolder;
};

} // namespace mivra
