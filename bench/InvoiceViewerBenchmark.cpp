// The invoice viewer's first page beside the floor: a sealed 12-megapixel photo and a sealed
// 20-page PDF, from asking for the file until the first page is there, against decoding the same
// photo scaled with QImageReader alone (and, for the PDF, drawing its first page alone).
// Run by hand, pinned to cores of its own for steady numbers:
//   taskset -c 6,7 build/<dir>/bench/invoice_viewer_bench [rounds]
// It prints the medians of wall and CPU time; the target is a wall-time ratio within 1.5.
#include "Claims/InvoicePages.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "Crypto/AttachmentCrypto.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace mivra;

namespace {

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

struct Timing {
    double wall = 0; // ms
    double cpu = 0;  // ms of the whole process, every thread
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename F>
Timing timed(F work)
{
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    return {timer.nsecsElapsed() / 1e6, processCpuMs() - cpuBefore};
}

// Until the viewer has its first page, the GUI thread waiting in its event loop as the
// application's does (a loop that spins would take a core from the decode).
Timing viewerFirstPage(const QString &path, int pageCount)
{
    InvoicePages pages;
    QEventLoop loop;
    QObject::connect(&pages, &InvoicePages::pagesChanged, &loop, &QEventLoop::quit);
    QObject::connect(&pages, &InvoicePages::stateChanged, &loop, [&] {
        if (pages.state() != InvoicePages::State::loading)
            loop.quit();
    });
    const Timing timing = timed([&] {
        pages.setUrl(path);
        if (pages.pageCount() == 0 && pages.state() == InvoicePages::State::loading)
            loop.exec();
    });
    if (pages.pageCount() == 0)
        std::fprintf(stderr, "no page\n");
    // The remaining pages of a PDF are still being drawn: let them finish outside the timing.
    while (pages.pageCount() < pageCount && pages.state() == InvoicePages::State::shown)
        loop.exec();
    return timing;
}

Timing floorPhoto(const QByteArray &jpeg)
{
    QImage image;
    const Timing timing = timed([&] {
        QByteArray bytes = jpeg;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        reader.setScaledSize(reader.size().scaled(InvoicePages::maxPixelSize, InvoicePages::maxPixelSize, Qt::KeepAspectRatio));
        image = reader.read();
    });
    if (image.isNull())
        std::fprintf(stderr, "no floor image\n");
    return timing;
}

Timing floorPdfPage(const QByteArray &pdf)
{
    QList<QImage> first;
    const Timing timing = timed([&] { first = InsurerFormRenderer::rasterizePages(pdf, InvoicePages::maxPixelSize, 1); });
    if (first.isEmpty())
        std::fprintf(stderr, "no floor page\n");
    return timing;
}

// The median wall time and the median CPU time of `rounds` runs.
template <typename F>
Timing median(int rounds, F measure)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int round = 0; round < rounds; ++round) {
        const Timing timing = measure();
        walls.push_back(timing.wall);
        cpus.push_back(timing.cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    InvoicePages::setEncryptionKey(key);
    QTemporaryDir folder;
    const QByteArray jpeg = photo();
    const QByteArray pdf = twentyPages();
    const QString photoPath = sealedFile(folder, QStringLiteral("photo.jpg"), jpeg);
    const QString pdfPath = sealedFile(folder, QStringLiteral("scan.pdf"), pdf);

    // Once each first, so that the PDF module, fonts and caches are not timed.
    viewerFirstPage(photoPath, 1);
    viewerFirstPage(pdfPath, 20);
    floorPdfPage(pdf);

    // Interleaved rounds would let one side's caches help the other: each side runs its own rounds.
    const Timing photoFloor = median(rounds, [&] { return floorPhoto(jpeg); });
    const Timing photoViewer = median(rounds, [&] { return viewerFirstPage(photoPath, 1); });
    const Timing photoHere = median(rounds, [&] { return timed([&] { InvoicePages::loadPages(photoPath, key, true); }); });
    const Timing pdfFloor = median(rounds, [&] { return floorPdfPage(pdf); });
    const Timing pdfViewer = median(rounds, [&] { return viewerFirstPage(pdfPath, 20); });
    const Timing pdfHere = median(rounds, [&] { return timed([&] { InvoicePages::loadPages(pdfPath, key, true); }); });

    std::printf("medians of %d rounds, wall (CPU of the process)\n", rounds);
    std::printf("(the viewer's read, open and decode on this thread: photo %.1f ms (%.1f), PDF %.1f ms (%.1f))\n",
                photoHere.wall, photoHere.cpu, pdfHere.wall, pdfHere.cpu);
    std::printf("12-megapixel photo: viewer %.1f ms (%.1f), QImageReader alone %.1f ms (%.1f), ratio %.2f (goal <= 1.5)\n",
                photoViewer.wall, photoViewer.cpu, photoFloor.wall, photoFloor.cpu, photoViewer.wall / photoFloor.wall);
    std::printf("20-page PDF: viewer %.1f ms (%.1f), first page alone %.1f ms (%.1f), ratio %.2f (goal <= 1.5)\n",
                pdfViewer.wall, pdfViewer.cpu, pdfFloor.wall, pdfFloor.cpu, pdfViewer.wall / pdfFloor.wall);
    return 0;
}
