#pragma once

namespace mivra {

// The print process (see ClaimPrintProtocol): run from main before anything else starts, with no
// instance lock, database or container; it opens the print dialog module, makes the widgets
// application, reads the claim PDF from standard input and prints it through the dialog.
namespace ClaimPrintChild {

// Whether this process was started to print a claim.
bool isRequested(int argc, char **argv);

// The whole print process; returns its exit status (a ClaimPrintProtocol::Status).
int run(int &argc, char **argv);

} // namespace ClaimPrintChild
} // namespace mivra
