// The print dialog module: Qt Widgets' print dialog behind ClaimPrintDialog, built as a module of
// its own so that only the print process loads the widgets.
#include "Claims/ClaimPrintDialog.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace mivra {

namespace {

// Qt's print dialog draws these texts under Qt's contexts. Qt's catalogues are not shipped, so
// the application's catalogue carries them, or a Spanish dialog would read "Printer", "Copies".
[[maybe_unused]] const char *const qtPrintDialogTexts[] = {
    //: Qt's print dialog: its title
    QT_TRANSLATE_NOOP("QPrintDialog", "Print"),
    //: Qt's print dialog: the button that prints
    QT_TRANSLATE_NOOP("QPrintDialog", "&Print"),
    //: Qt's print dialog: the button that shows the copies and options
    QT_TRANSLATE_NOOP("QPrintDialog", "&Options >>"),
    //: Qt's print dialog: the button that hides the copies and options
    QT_TRANSLATE_NOOP("QPrintDialog", "&Options <<"),
    //: Qt's print dialog: the printer that writes a PDF file
    QT_TRANSLATE_NOOP("QPrintDialog", "Print to File (PDF)"),
    //: Qt's print dialog: where the PDF printer is
    QT_TRANSLATE_NOOP("QPrintDialog", "Local file"),
    //: Qt's print dialog: what the PDF printer is
    QT_TRANSLATE_NOOP("QPrintDialog", "Write PDF file"),
    //: Qt's print dialog: which pages are printed
    QT_TRANSLATE_NOOP("QPrintDialog", "All Pages"),
    //: Qt's print dialog: which pages are printed
    QT_TRANSLATE_NOOP("QPrintDialog", "Odd Pages"),
    //: Qt's print dialog: which pages are printed
    QT_TRANSLATE_NOOP("QPrintDialog", "Even Pages"),
    //: Qt's print dialog: the group of the printer
    QT_TRANSLATE_NOOP("QPrintWidget", "Printer"),
    //: Qt's print dialog: the printer's name
    QT_TRANSLATE_NOOP("QPrintWidget", "&Name:"),
    //: Qt's print dialog: the button that shows the printer's settings
    QT_TRANSLATE_NOOP("QPrintWidget", "P&roperties"),
    //: Qt's print dialog: where the printer is
    QT_TRANSLATE_NOOP("QPrintWidget", "Location:"),
    //: Qt's print dialog: what the printer is
    QT_TRANSLATE_NOOP("QPrintWidget", "Type:"),
    //: Qt's print dialog: the file the PDF printer writes
    QT_TRANSLATE_NOOP("QPrintWidget", "Output &file:"),
    //: Qt's print dialog: a tab
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Copies"),
    //: Qt's print dialog: a tab
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Options"),
    //: Qt's print dialog: the group of the pages printed
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Print range"),
    //: Qt's print dialog: every page
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Print all"),
    //: Qt's print dialog: the pages from one number to another
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Pages from"),
    //: Qt's print dialog: between the first and the last page number
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "to"),
    //: Qt's print dialog: the pages typed as a list
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Pages"),
    //: Qt's print dialog: all, odd or even pages
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Page Set:"),
    //: Qt's print dialog: the group of the copies
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Output Settings"),
    //: Qt's print dialog: the number of copies
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Copies:"),
    //: Qt's print dialog: copies printed one whole copy after the other
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Collate"),
    //: Qt's print dialog: the last page first
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Reverse"),
    //: Qt's print dialog: the group of printing on both sides
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Double Sided Printing"),
    //: Qt's print dialog: one side only
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Off"),
    //: Qt's print dialog: both sides, turned over the long side
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Long side binding"),
    //: Qt's print dialog: both sides, turned over the short side
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Short side binding"),
    //: Qt's print dialog: the group of colour or grey
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Color Mode"),
    //: Qt's print dialog: printed in colour
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Color"),
    //: Qt's print dialog: printed in shades of grey
    QT_TRANSLATE_NOOP("QPrintSettingsOutput", "Grayscale"),
};

class WidgetsPrintDialog : public ClaimPrintDialog
{
public:
    QGuiApplication *makeApplication(int &argc, char **argv) const override { return new QApplication(argc, argv); }

    ClaimPrintProtocol::Status print(const QImage &page, int dotsPerInch, const QString &outputFile,
                                     std::optional<WId> transientFor) const override
    {
        const QSizeF points = QSizeF(page.size()) * 72.0 / dotsPerInch;
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(dotsPerInch);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(std::min(points.width(), points.height()),
                                             std::max(points.width(), points.height())),
                                      QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch));
        printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!outputFile.isEmpty()) {
            // Qt's dialog would offer the home folder itself, which no PDF can be written to. A
            // file name makes the printer write PDF: the printer the desktop chose stays chosen,
            // and the dialog forgets the file when the doctor prints on paper.
            const QPrinter::OutputFormat chosen = printer.outputFormat();
            printer.setOutputFileName(outputFile);
            printer.setOutputFormat(chosen);
        }

        // Another process's window: the desktop keeps the dialog over it, as over its own.
        const std::unique_ptr<QWindow> caller(transientFor ? QWindow::fromWinId(*transientFor) : nullptr);
        QPrintDialog dialog(&printer);
        if (caller) {
            dialog.winId(); // the dialog's window, made now so that it can be given its caller
            if (QWindow *window = dialog.windowHandle())
                window->setTransientParent(caller.get());
        }
        if (dialog.exec() != QDialog::Accepted)
            return ClaimPrintProtocol::cancelled;

        QPainter painter;
        if (!painter.begin(&printer)) {
            std::fputs("The printer could not be started\n", stderr);
            return ClaimPrintProtocol::failed;
        }
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(page.size())), page);
        return painter.end() ? ClaimPrintProtocol::printed : ClaimPrintProtocol::failed;
    }
};

} // namespace

} // namespace mivra

extern "C" __attribute__((visibility("default"))) const void *mivraClaimPrintDialog()
{
    static const mivra::WidgetsPrintDialog dialog;
    return static_cast<const mivra::ClaimPrintDialog *>(&dialog);
}
