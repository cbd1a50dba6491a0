#pragma once

#include "Claims/ClaimPrintProtocol.h"

#include <QImage>
#include <QString>
#include <QtGui/qwindowdefs.h>

#include <optional>

class QGuiApplication;

namespace mivra {

// The print dialog and the printing, done with Qt Widgets in a module of its own (NativeModule)
// that only the print process opens: the widgets stay out of the application's start.
class ClaimPrintDialog
{
public:
    static constexpr char fileName[] = "libmivra_claimprint.so";
    static constexpr char entryPoint[] = "mivraClaimPrintDialog";

    // The widgets application the dialog needs; the caller owns it.
    virtual QGuiApplication *makeApplication(int &argc, char **argv) const = 0;
    // Shows the print dialog, standing over the window `transientFor` when given, and prints `page`
    // at its own size: one image pixel per printer dot at `dotsPerInch`, turned to landscape when
    // it is wider than tall. The dialog's PDF printer offers to write `outputFile` (a path; empty
    // leaves Qt's own choice).
    virtual ClaimPrintProtocol::Status print(const QImage &page, int dotsPerInch, const QString &outputFile,
                                             std::optional<WId> transientFor) const = 0;

protected:
    ~ClaimPrintDialog() = default;
};

} // namespace mivra
