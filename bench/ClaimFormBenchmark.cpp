// Rendering cost of filled claim forms beside the cost of the page alone: 100 claims drawn on an
// insurer's form against 100 PDF pages that hold only the same background picture drawn by Qt's
// PDF writer, in one run; and the renderer's own page with no fields, which embeds the stored
// picture, so the rest of a claim's cost (the fields) shows apart. Then the preview the review sheet
// redraws at every edit against what it replaced, the filled page written as a PDF and drawn again
// at the same scale (the quickest of 10 of each). Last, a long value pasted without spaces wrapped.
// Run by hand: build/default/bench/claim_form_bench. Goals: at most 50 ms a claim, a ratio within 3x,
// and a preview quicker than the page.
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/InsurerFormSampleFill.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "ClaimForms/StampRenderer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <limits>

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

// The quickest of `runs` runs of `work`, in milliseconds.
template <typename Work>
double quickest(int runs, const Work &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MIVRA_MODULE_DIR", MIVRA_BENCH_MODULE_DIR);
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

    InsurerFormRenderer::PreviewRequest request;
    request.formTemplate = *formTemplate;
    request.backgroundURL = *InsurerFormTemplateStore::backgroundURL(*formTemplate);
    request.values = content.values;
    request.scale = 2;
    if (!InsurerFormRenderer::preview(request)) { // the first one scales the form picture
        std::fprintf(stderr, "no preview\n");
        return 1;
    }
    constexpr int previewRuns = 10;
    const double preview = quickest(previewRuns, [&] { InsurerFormRenderer::preview(request); });
    const double page = quickest(previewRuns, [&] {
        InsurerFormRenderer::rasterize(InsurerFormRenderer::renderPDF(*formTemplate, background, {request.values, {}, {}, {}},
                                                                      false),
                                       request.scale);
    });
    std::printf("preview at scale 2:      %.1f ms, the page as a PDF drawn again %.1f ms: %.2fx (target below 1)\n",
                preview, page, preview / page);

    // A value pasted without spaces wraps by cutting words wider than the line; finding each cut
    // once measured every shorter prefix in turn, a minute for this one.
    const QString pasted = QStringLiteral("\u00d10123456789").repeated(91).left(1000);
    const double wrapped = quickest(previewRuns, [&] { InsurerFormRenderer::wrapLines(pasted, 5, 227); });
    std::printf("1000 characters without spaces wrapped: %.1f ms (once over a minute)\n", wrapped);
    return 0;
}
