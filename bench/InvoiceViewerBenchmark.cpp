// The invoice viewer's first page beside the floor: a sealed 12-megapixel photo and a sealed
// 20-page PDF, from asking for the file until the first page is there, against decoding the same
// photo scaled with QImageReader alone (and, for the PDF, drawing its first page alone).
// Run by hand: build/<dir>/bench/invoice_viewer_bench. The target is a ratio within 1.5.
#include "Async/BackgroundCall.h"
#include "Claims/InvoicePages.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "Crypto/AttachmentCrypto.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace mivra;

namespace {

constexpr int rounds = 15;
const QByteArray key(32, '\x33');

QByteArray photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 50)
        painter.fillRect(0, y, image.width(), 50, QColor::fromHsv((y / 50 * 13) % 360, 80, 230));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(QRect(200, 200, 3600, 2600), Qt::TextWordWrap, QStringLiteral("ARS HUMANO  Factura  RD$ 1,500.00"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray twentyPages()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int page = 0; page < 20; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(200, 300 + line * 200, QStringLiteral("Página %1, línea %2: consulta, RD$ 1,500.00").arg(page + 1).arg(line + 1));
    }
    painter.end();
    return pdf;
}

QString sealedFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(AttachmentCrypto::encrypt(bytes, key));
    return file.fileName();
}

// Milliseconds until the viewer has its first page.
double viewerFirstPage(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    InvoicePages pages;
    pages.setUrl(path);
    while (pages.pageCount() == 0 && pages.state() == InvoicePages::State::loading)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (pages.pageCount() == 0)
        std::fprintf(stderr, "no page\n");
    // The remaining pages of a PDF are still being drawn: let them finish outside the timing.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    return elapsed;
}

double floorPhoto(const QByteArray &jpeg)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes = jpeg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setScaledSize(reader.size().scaled(InvoicePages::maxPixelSize, InvoicePages::maxPixelSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (image.isNull())
        std::fprintf(stderr, "no floor image\n");
    return elapsed;
}

double floorPdfPage(const QByteArray &pdf)
{
    QElapsedTimer timer;
    timer.start();
    const QList<QImage> first = InsurerFormRenderer::rasterizePages(pdf, InvoicePages::maxPixelSize, 1);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (first.isEmpty())
        std::fprintf(stderr, "no floor page\n");
    return elapsed;
}

template <typename F>
double median(F measure)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
        times.push_back(measure());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    InvoicePages::setEncryptionKey(key);
    QTemporaryDir folder;
    const QByteArray jpeg = photo();
    const QByteArray pdf = twentyPages();
    const QString photoPath = sealedFile(folder, QStringLiteral("photo.jpg"), jpeg);
    const QString pdfPath = sealedFile(folder, QStringLiteral("scan.pdf"), pdf);

    // Once each first, so that the PDF module, fonts and caches are not timed.
    viewerFirstPage(photoPath);
    viewerFirstPage(pdfPath);
    floorPdfPage(pdf);

    const double photoFloor = median([&] { return floorPhoto(jpeg); });
    const double photoViewer = median([&] { return viewerFirstPage(photoPath); });
    const double photoLoad = median([&] {
        QElapsedTimer timer;
        timer.start();
        InvoicePages::loadPages(photoPath, key, true);
        return timer.nsecsElapsed() / 1e6;
    });
    const double photoPool = median([&] {
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::run([&] { return InvoicePages::loadPages(photoPath, key, true); }).waitForFinished();
        return timer.nsecsElapsed() / 1e6;
    });
    std::printf("(the viewer's own read, open and decode: %.1f ms here, %.1f ms on the pool)\n", photoLoad, photoPool);
    const double pdfLoad = median([&] {
        QElapsedTimer timer;
        timer.start();
        InvoicePages::loadPages(pdfPath, key, true);
        return timer.nsecsElapsed() / 1e6;
    });
    const double pdfOpen = median([&] {
        QElapsedTimer timer;
        timer.start();
        AttachmentCrypto::readFileDecryptingIfNeeded(pdfPath, key);
        return timer.nsecsElapsed() / 1e6;
    });
    const double pdfPool = median([&] {
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::run([&] { return InvoicePages::loadPages(pdfPath, key, true); }).waitForFinished();
        return timer.nsecsElapsed() / 1e6;
    });
    std::printf("(the viewer's own PDF read and first page: %.1f ms here, %.1f ms on the pool; reading and opening "
                "the file %.1f ms)\n",
                pdfLoad, pdfPool, pdfOpen);
    // The hand-off alone: an empty job from the GUI thread to the pool and its result back.
    const auto handOff = [&](bool pdfJob) {
        QObject owner;
        QElapsedTimer timer;
        timer.start();
        std::atomic<qint64> started{0};
        std::atomic<qint64> finished{0};
        bool delivered = false;
        runInBackground(&owner, [&] {
            started = timer.nsecsElapsed();
            if (pdfJob)
                InvoicePages::loadPages(pdfPath, key, true);
            finished = timer.nsecsElapsed();
            return 0;
        }, [&](int) { delivered = true; });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return std::array<double, 3>{started / 1e6, (finished - started) / 1e6, (timer.nsecsElapsed() - finished) / 1e6};
    };
    for (const bool pdfJob : {false, true}) {
        std::vector<std::array<double, 3>> runs;
        for (int round = 0; round < rounds; ++round)
            runs.push_back(handOff(pdfJob));
        std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a[0] + a[1] + a[2] < b[0] + b[1] + b[2]; });
        const auto &middle = runs[runs.size() / 2];
        std::printf("(hand-off of %s: %.2f ms until the pool starts it, %.2f ms of work, %.2f ms until it is back)\n",
                    pdfJob ? "the PDF's first page" : "an empty job", middle[0], middle[1], middle[2]);
    }
    const double pdfFloor = median([&] { return floorPdfPage(pdf); });
    const double pdfViewer = median([&] { return viewerFirstPage(pdfPath); });
    std::printf("12-megapixel photo: viewer %.1f ms, QImageReader alone %.1f ms, ratio %.2f (goal <= 1.5)\n",
                photoViewer, photoFloor, photoViewer / photoFloor);
    std::printf("20-page PDF: viewer %.1f ms, first page alone %.1f ms, ratio %.2f (goal <= 1.5)\n", pdfViewer,
                pdfFloor, pdfViewer / pdfFloor);
    return 0;
}
