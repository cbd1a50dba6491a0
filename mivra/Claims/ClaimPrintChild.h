#pragma once

#include <QString>

namespace mivra {

// The print process (see ClaimPrintProtocol): run from main before anything else starts, with no
// instance lock, database or container; it opens the print dialog module, makes the widgets
// application, reads the claim PDF from standard input and prints it through the dialog.
namespace ClaimPrintChild {

// Whether this process was started to print a claim.
bool isRequested(int argc, char **argv);

// Where the print dialog's PDF printer offers to write the claim: `fileName` (its last part only)
// in the `documents` folder, or in `home` when that folder does not exist; empty without a name.
QString outputFile(const QString &fileName, const QString &documents, const QString &home);

// The whole print process; returns its exit status (a ClaimPrintProtocol::Status).
int run(int &argc, char **argv);

} // namespace ClaimPrintChild
} // namespace mivra
