#pragma once

#include "Claims/GenerateClaimScreenModel.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// Prints claims through the print process (see ClaimPrintProtocol): the application starts it,
// hands it the PDF through a pipe and goes on with its events while the doctor answers the print
// dialog; the process's exit status is the outcome. One print at a time. GUI thread.
class ClaimPrintProcess : public QObject
{
    Q_OBJECT

public:
    using Outcome = GenerateClaimScreenModel::PrintOutcome;
    using Done = GenerateClaimScreenModel::PrintDone;

    // `program` is the print process's executable; empty for this application's own.
    explicit ClaimPrintProcess(QString program = {}, QObject *parent = nullptr);
    // A print still open ends with the application: its process is stopped, nobody is told.
    ~ClaimPrintProcess() override;

    // Prints `pdf` with the texts in `language` (a locale name), the dialog standing over the
    // window `transientFor` where the platform allows and offering `fileName` as the file a PDF
    // printer writes; `done` gets the outcome once the process has ended. While another print
    // runs, nothing starts and `done` gets `busy` at once.
    void print(const QByteArray &pdf, const QString &fileName, const QString &language,
               std::optional<WId> transientFor, Done done);
    bool isPrinting() const { return m_process != nullptr; }

    // The window a print is asked from (the focused one, else the first shown), on X11 only: there
    // another process's dialog can stand over it.
    static std::optional<WId> callerWindow();
    // What an ended print process reports. A crash, or a status the print process never gives, is a
    // failure.
    static Outcome outcomeOf(QProcess::ExitStatus exitStatus, int exitCode);

private:
    void end(Outcome outcome);

    QString m_program;
    std::unique_ptr<QProcess> m_process;
    Done m_done;
};

} // namespace mivra
