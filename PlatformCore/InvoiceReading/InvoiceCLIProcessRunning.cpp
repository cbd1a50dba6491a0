/*
 * Builds the errors that end a tool run: the named factories fix a kind and go through one private
 * constructor, which derives the text handed to TracedError.
 */
#include "InvoiceReading/InvoiceCLIProcessRunning.h"

namespace mivra {

namespace {

// Gets the status but not the tool's output, which so stays out of the text: status -1 gives
// "CLIProcessError.failed status=-1".
QString kindText(CLIProcessError::Kind kind, int status)
{
    switch (kind) {
    case CLIProcessError::Kind::failed:
        return QStringLiteral("CLIProcessError.failed status=%1").arg(status);
    case CLIProcessError::Kind::timedOut:
        return QStringLiteral("CLIProcessError.timedOut");
    case CLIProcessError::Kind::cancelled:
        return QStringLiteral("CLIProcessError.cancelled");
    case CLIProcessError::Kind::outputTooLarge:
        return QStringLiteral("CLIProcessError.outputTooLarge");
    }
    // A new kind needs its own case above, as reaching this is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

CLIProcessError::CLIProcessError(Kind kind, int status, QString output)
    : TracedError(kindText(kind, status), {})
    , m_kind(kind)
    , m_status(status)
    , m_output(std::move(output))
{
}

CLIProcessError CLIProcessError::failed(int status, QString output)
{
    return CLIProcessError(Kind::failed, status, std::move(output));
}

CLIProcessError CLIProcessError::timedOut()
{
    // The 0 is no exit status; callers tell the kinds apart by kind().
    return CLIProcessError(Kind::timedOut, 0, {});
}

CLIProcessError CLIProcessError::cancelled()
{
    return CLIProcessError(Kind::cancelled, 0, {});
}

CLIProcessError CLIProcessError::outputTooLarge()
{
    return CLIProcessError(Kind::outputTooLarge, 0, {});
}

// Not a CLIProcessError, so handlers for that type do not catch it.
CLIProcessLaunchError::CLIProcessLaunchError()
    : TracedError(QStringLiteral("CLIProcessLaunchError"), {})
{
}

} // namespace mivra
