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

class WidgetsPrintDialog : public ClaimPrintDialog
{
public:
    QGuiApplication *makeApplication(int &argc, char **argv) const override { return new QApplication(argc, argv); }

    ClaimPrintProtocol::Status print(const QImage &page, int dotsPerInch, std::optional<WId> transientFor) const override
    {
        const QSizeF points = QSizeF(page.size()) * 72.0 / dotsPerInch;
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(dotsPerInch);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(std::min(points.width(), points.height()),
                                             std::max(points.width(), points.height())),
                                      QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch));
        printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait);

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
