#pragma once

#include "Claims/ClaimPrintProtocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mivra::test {

// The print process of a road's application. The application starts its own program to print a
// claim; in a road that program is the road's, which, started so, runs no test: it stands in for
// the print dialog, handing over what it was given into `folder` and answering as the road says.
// While an object of this class lives, the application's prints come to it; without one, a print
// fails at once. GUI thread; one at a time.
class PrintStandIn
{
public:
    explicit PrintStandIn(const QString &folder);
    ~PrintStandIn();
    PrintStandIn(const PrintStandIn &) = delete;
    PrintStandIn &operator=(const PrintStandIn &) = delete;

    // Whether a print process is waiting for its answer (its dialog is open).
    bool isAsked() const;
    // What the waiting print process was given: its arguments, the claim's PDF from its standard
    // input, and the file name from its environment.
    QStringList arguments() const;
    QByteArray pdf() const;
    QString fileName() const;
    // Answers the waiting print process as its dialog would: the process ends with `status`.
    void answer(ClaimPrintProtocol::Status status);

private:
    QString m_folder;
};

} // namespace mivra::test
