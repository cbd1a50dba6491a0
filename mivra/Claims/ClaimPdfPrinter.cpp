#include "Claims/ClaimPdfPrinter.h"

#include "ClaimForms/InsurerFormRenderer.h"
#include "Infrastructure/LogCategories.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace mivra::ClaimPdfPrinter {

namespace {

// Enough for a form's small print and signature, without a page image of hundreds of megabytes.
constexpr int printResolution = 300;

} // namespace

GenerateClaimScreenModel::PrintOutcome print(const QByteArray &pdf)
{
    using Outcome = GenerateClaimScreenModel::PrintOutcome;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcAppError) << "Printing needs the widgets application";
        return Outcome::failed;
    }
    // The claim is one page; it is drawn by the form renderer's own PDF module, which is loaded
    // only when something is drawn.
    const double scale = printResolution / 72.0;
    const std::optional<QImage> page = InsurerFormRenderer::rasterize(pdf, scale);
    if (!page || page->isNull()) {
        qCWarning(lcAppError) << "The saved claim could not be opened for printing";
        return Outcome::cancelled;
    }
    const QSizeF points = QSizeF(page->size()) / scale;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(printResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(std::min(points.width(), points.height()), std::max(points.width(), points.height())),
                                  QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch));
    printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return Outcome::cancelled;

    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcAppError) << "The printer could not be started";
        return Outcome::failed;
    }
    // The page at its own size: one image pixel per printer dot.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(page->size())), *page);
    painter.end();
    return Outcome::printed;
}

} // namespace mivra::ClaimPdfPrinter
