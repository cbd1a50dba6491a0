#pragma once

#include "Claims/GenerateClaimScreenModel.h"

#include <QByteArray>

namespace mivra {

// Prints a claim PDF through the desktop's print dialog: each page at its own size (no scaling),
// turned to landscape when it is wider than tall. GUI thread; needs the widgets application,
// whose print dialog it shows modally.
namespace ClaimPdfPrinter {

// Cancelled when the doctor closes the dialog, and when the data is no PDF (nothing to print);
// failed when no printer or painter could be set up.
GenerateClaimScreenModel::PrintOutcome print(const QByteArray &pdf);

} // namespace ClaimPdfPrinter
} // namespace mivra
