/*
 * Starts a print process for a claim, feeds it the PDF and turns the way it ends into one outcome
 * for the caller. The process object doubles as the busy mark: it is set when a print starts and
 * released in a single place, which both the normal end and a failed start go through. Everything
 * after the start is driven by signals, so the event loop has to keep running for the PDF to be
 * written and the outcome to arrive.
 */
#include "Claims/ClaimPrintProcess.h"

#include "Claims/ClaimPrintProtocol.h"
#include "Infrastructure/LogCategories.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace mivra {

ClaimPrintProcess::ClaimPrintProcess(QString program, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
{
}

ClaimPrintProcess::~ClaimPrintProcess()
{
    // The signals are cut before the kill, because waitForFinished can emit `finished`, which
    // would call the caller's callback from a half-destroyed object. The wait is limited to five
    // seconds.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void ClaimPrintProcess::print(const QByteArray &pdf, const QString &fileName, const QString &language,
                              std::optional<WId> transientFor, Done done)
{
    if (m_process) {
        done(Outcome::busy);
        return;
    }
    m_done = std::move(done);
    m_process = std::make_unique<QProcess>();
    QProcess *process = m_process.get();
    // Its warnings join the application's on standard error; it writes nothing else.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set on a copy of the environment, so the name reaches the new process without changing the
    // application's own variables.
    environment.insert(QString::fromLatin1(ClaimPrintProtocol::fileNameVariable), fileName);
    process->setProcessEnvironment(environment);
    // Both signals are connected before the start, since a failure to start can be reported from
    // inside start() itself.
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus exitStatus) {
        const Outcome outcome = outcomeOf(exitStatus, exitCode);
        if (outcome == Outcome::failed)
            qCWarning(lcAppError) << "The print process ended with" << exitStatus << exitCode;
        end(outcome);
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash or a broken pipe is followed by `finished`; a process that never started is not.
        if (error == QProcess::FailedToStart) {
            // The error text is read before end(), which empties m_process.
            qCWarning(lcAppError) << "The print process could not be started:" << m_process->errorString();
            end(Outcome::failed);
        }
    });
    QStringList arguments{QString::fromLatin1(ClaimPrintProtocol::argument),
                          QString::fromLatin1(ClaimPrintProtocol::languageOption), language};
    if (transientFor)
        arguments << QString::fromLatin1(ClaimPrintProtocol::transientForOption) << QString::number(*transientFor);
    process->start(m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program, arguments);
    // Tests the member and not the local pointer, which stays non-null after end() has released
    // the process.
    if (!m_process)
        return; // it could not start, and said so
    // The pipe's buffer holds what the process has not read yet; it is written out as the event
    // loop runs.
    process->write(pdf);
    // The channel closes once the pending data is written; the reader needs that end of input to
    // know the PDF is complete.
    process->closeWriteChannel();
}

void ClaimPrintProcess::end(Outcome outcome)
{
    if (!m_process)
        return;
    // Not deleted inside its own signal.
    m_process.release()->deleteLater();
    // The callback is moved out before it is called, and m_process is already empty, so a callback
    // that asks for another print at once is not refused as busy and its own callback is not
    // overwritten.
    if (const Done done = std::exchange(m_done, {}))
        done(outcome);
}

std::optional<WId> ClaimPrintProcess::callerWindow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        for (QWindow *shown : QGuiApplication::topLevelWindows()) {
            // Only ordinary windows count; popups, tooltips and dialogs have another type and are
            // passed over.
            if (shown->isVisible() && shown->type() == Qt::Window) {
                window = shown;
                break;
            }
        }
    }
    return window ? std::optional<WId>(window->winId()) : std::nullopt;
}

GenerateClaimScreenModel::PrintOutcome ClaimPrintProcess::outcomeOf(QProcess::ExitStatus exitStatus, int exitCode)
{
    // Checked first because the exit code means nothing after a crash. After a normal exit, 40 is
    // printed, 41 is cancelled, and 42 ends as failed just as a stray 0 or 1 does.
    if (exitStatus != QProcess::NormalExit)
        return Outcome::failed;
    switch (exitCode) {
    case ClaimPrintProtocol::printed:
        return Outcome::printed;
    case ClaimPrintProtocol::cancelled:
        return Outcome::cancelled;
    default:
        return Outcome::failed;
    }
}

} // namespace mivra
