// Rendering cost of filled claim forms beside the cost of the page alone: 100 claims drawn on an
// insurer's form against 100 PDF pages that hold only the same background picture drawn by Qt's
// PDF writer, in one run; and the renderer's own page with no fields, which embeds the stored
// picture, so the rest of a claim's cost (the fields) shows apart.
// Run by hand: build/default/bench/claim_form_bench. Goals: at most 50 ms a claim, a ratio within 3x.
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/InsurerFormSampleFill.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "ClaimForms/StampRenderer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace mivra;

namespace {

constexpr int claimCount = 100;

QByteArray backgroundOnly(const InsurerFormTemplate &formTemplate, const QImage &background)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(formTemplate.pageWidth, formTemplate.pageHeight), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRectF(0, 0, formTemplate.pageWidth, formTemplate.pageHeight), background);
    painter.end();
    return pdf;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::optional<InsurerFormTemplate> formTemplate =
        InsurerFormTemplateStore::templateFor(Insurer::humano, ClaimDocumentKind::perClaim);
    if (!formTemplate) {
        std::fprintf(stderr, "no form template\n");
        return 1;
    }
    // Read as the claim screen reads it: the pixels, and the stored file the pages embed.
    const InsurerFormRenderer::Background background =
        InsurerFormRenderer::readBackground(*InsurerFormTemplateStore::backgroundURL(*formTemplate));
    const QImage stamp = QImage::fromData(*StampRenderer::render(
        {QStringLiteral("Dra. Carmen Féliz"), QStringLiteral("Ginecología"), QStringLiteral("Exq. 4512"), false, {}},
        QColor(20, 40, 140), StampStyle::bordered));
    InsurerFormRenderer::Content content{InsurerFormSampleFill::values(), InsurerFormSampleFill::lineItems(), stamp, stamp};

    // One of each first, so that font loading and caches are not timed.
    InsurerFormRenderer::renderPDF(*formTemplate, background, content, false);
    backgroundOnly(*formTemplate, background.image);

    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < claimCount; ++i)
        bytes += backgroundOnly(*formTemplate, background.image).size();
    const double pageOnly = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    for (int i = 0; i < claimCount; ++i)
        bytes += InsurerFormRenderer::renderPDF(*formTemplate, background, content, false).size();
    const double filled = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    for (int i = 0; i < claimCount; ++i)
        bytes += InsurerFormRenderer::renderPDF(*formTemplate, background, {}, false).size();
    const double emptyForm = double(timer.nsecsElapsed()) / 1e6;

    std::printf("%d background-only pages: %.1f ms (%.2f ms each)\n", claimCount, pageOnly, pageOnly / claimCount);
    std::printf("%d filled claims:         %.1f ms (%.2f ms each)\n", claimCount, filled, filled / claimCount);
    std::printf("%d forms with no fields:  %.1f ms (%.2f ms each)\n", claimCount, emptyForm, emptyForm / claimCount);
    std::printf("ratio: %.2fx (target within 3x; goal at most 50 ms a claim), %lld bytes written\n", filled / pageOnly,
                static_cast<long long>(bytes));
    return 0;
}
