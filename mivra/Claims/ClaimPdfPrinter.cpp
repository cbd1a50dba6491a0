#include "Claims/ClaimPdfPrinter.h"

#include "Infrastructure/LogCategories.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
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
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) {
        qCWarning(lcAppError) << "The saved claim could not be opened for printing";
        return Outcome::cancelled;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcAppError) << "Printing needs the widgets application";
        return Outcome::failed;
    }
    const QSizeF first = document.pagePointSize(0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(printResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(std::min(first.width(), first.height()), std::max(first.width(), first.height())),
                                  QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch));
    printer.setPageOrientation(first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return Outcome::cancelled;

    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcAppError) << "The printer could not be started";
        return Outcome::failed;
    }
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : document.pageCount() - 1;
    const qreal scale = printer.resolution() / 72.0;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        const QSizeF size = document.pagePointSize(page) * scale;
        const QImage image = document.render(page, size.toSize());
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
    }
    painter.end();
    return Outcome::printed;
}

} // namespace mivra::ClaimPdfPrinter
