// The invoice viewer's first page beside the floor: a sealed 12-megapixel photo and a sealed
// 20-page PDF, from asking for the file until the first page is there, against decoding the same
// photo scaled with QImageReader alone (and, for the PDF, drawing its first page alone); a jump to
// a page not yet drawn against drawing that page alone; and what a 500-page PDF adds to the
// process's resident memory while the doctor turns through it (pages are drawn when shown).
// Run by hand, pinned to two cores nothing else is using for steady numbers:
//   taskset -c 0,1 build/<dir>/bench/invoice_viewer_bench [rounds]
// It prints the medians of wall and CPU time, and where the viewer's time goes; the target is a
// wall-time ratio within 1.5.
#include "Async/BackgroundCall.h"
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
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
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

QByteArray pdfOfPages(int count)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int page = 0; page < count; ++page) {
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

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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

// Until the pages next to the shown one are drawn.
void waitForNeighbours(const InvoicePages &pages)
{
    const int expected = std::min(pages.pageCount(), 1 + std::min(pages.pageIndex(), InvoicePages::keptNeighbours) +
                                                         std::min(pages.pageCount() - 1 - pages.pageIndex(),
                                                                  InvoicePages::keptNeighbours));
    while (pages.heldPageCount() < expected)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Until the viewer has its first page, the GUI thread waiting in its event loop as the
// application's does (a loop that spins would take a core from the decode).
Timing viewerFirstPage(const QString &path)
{
    InvoicePages pages;
    QEventLoop loop;
    QObject::connect(&pages, &InvoicePages::stateChanged, &loop, [&] {
        if (pages.state() != InvoicePages::State::loading)
            loop.quit();
    });
    const Timing timing = timed([&] {
        pages.setUrl(path);
        if (pages.state() == InvoicePages::State::loading)
            loop.exec();
    });
    if (pages.currentPage().isNull())
        std::fprintf(stderr, "no page\n");
    // The next page is drawn after the first: let it finish outside the timing, or the next
    // round's first page would wait for it.
    waitForNeighbours(pages);
    return timing;
}

// Waits in the event loop until the shown page is drawn.
void waitForShownPage(InvoicePages &pages)
{
    QEventLoop loop;
    QObject::connect(&pages, &InvoicePages::pageIndexChanged, &loop, [&] {
        if (!pages.currentPage().isNull())
            loop.quit();
    });
    if (pages.currentPage().isNull())
        loop.exec();
}

// From a jump to page `index` (neither shown nor a neighbour) until it is drawn.
Timing viewerPageJump(const QString &path, int index)
{
    InvoicePages pages;
    pages.setUrl(path);
    QEventLoop loop;
    QObject::connect(&pages, &InvoicePages::stateChanged, &loop, &QEventLoop::quit);
    if (pages.state() == InvoicePages::State::loading)
        loop.exec();
    waitForShownPage(pages);
    waitForNeighbours(pages);
    const Timing timing = timed([&] {
        pages.setPageIndex(index);
        waitForShownPage(pages);
    });
    waitForNeighbours(pages);
    return timing;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// Resident memory after opening a long PDF and after turning through `turned` of its pages.
void longPdfMemory(const QString &path, int pageCount, int turned)
{
    const double before = residentMegabytes();
    InvoicePages pages;
    QEventLoop loop;
    QObject::connect(&pages, &InvoicePages::stateChanged, &loop, &QEventLoop::quit);
    pages.setUrl(path);
    if (pages.state() == InvoicePages::State::loading)
        loop.exec();
    waitForShownPage(pages);
    const double opened = residentMegabytes();
    for (int page = 1; page <= turned; ++page) {
        pages.next();
        waitForShownPage(pages);
    }
    waitForNeighbours(pages);
    std::printf("%d-page PDF: resident memory +%.0f MB once opened, +%.0f MB after turning %d pages (%d pages kept "
                "drawn)\n",
                pageCount, opened - before, residentMegabytes() - before, turned, pages.heldPageCount());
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

Timing floorPdfPage(const QByteArray &pdf, int index = 0)
{
    QList<QImage> page;
    const Timing timing =
        timed([&] { page = InsurerFormRenderer::rasterizePages(pdf, InvoicePages::maxPixelSize, 1, nullptr, index); });
    if (page.isEmpty())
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

// Where the viewer's time goes: `work` handed to the viewer's threads as the viewer hands its
// loads, with the medians of the wait until a thread starts it, the work itself (wall and that
// thread's CPU) and the wait until the GUI thread has the result back.
template <typename F>
void handOff(int rounds, const char *name, F work)
{
    std::vector<double> starts, walls, cpus, backs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        std::atomic<qint64> started{0};
        std::atomic<qint64> finished{0};
        std::atomic<double> cpu{0};
        QEventLoop loop;
        QObject owner;
        deliverOnOwnerThread<void>(&owner, QtConcurrent::run(&InvoicePages::decodePool(), [&] {
            started = timer.nsecsElapsed();
            const double cpuBefore = threadCpuMs();
            work();
            cpu = threadCpuMs() - cpuBefore;
            finished = timer.nsecsElapsed();
            return 0;
        }), [&](QFuture<int>, QPromise<void> &promise) {
            promise.finish();
            loop.quit();
        });
        loop.exec();
        starts.push_back(started / 1e6);
        walls.push_back((finished - started) / 1e6);
        cpus.push_back(cpu);
        backs.push_back((timer.nsecsElapsed() - finished) / 1e6);
    }
    for (auto *values : {&starts, &walls, &cpus, &backs})
        std::sort(values->begin(), values->end());
    const size_t middle = starts.size() / 2;
    std::printf("(%s on the viewer's thread: %.2f ms until it starts, %.1f ms of work (%.1f ms CPU), %.2f ms until "
                "it is back)\n",
                name, starts[middle], walls[middle], cpus[middle], backs[middle]);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MIVRA_MODULE_DIR", MIVRA_BENCH_MODULE_DIR);
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    InvoicePages::setEncryptionKey(key);
    QTemporaryDir folder;
    const QByteArray jpeg = photo();
    const QByteArray pdf = pdfOfPages(20);
    const QString photoPath = sealedFile(folder, QStringLiteral("photo.jpg"), jpeg);
    const QString pdfPath = sealedFile(folder, QStringLiteral("scan.pdf"), pdf);
    constexpr int jumpTarget = 10;

    // Once each first, so that the PDF module, fonts and caches are not timed.
    viewerFirstPage(photoPath);
    viewerFirstPage(pdfPath);
    floorPdfPage(pdf);

    // Each side runs its own rounds: interleaved, one side's caches would help the other.
    const Timing photoFloor = median(rounds, [&] { return floorPhoto(jpeg); });
    const Timing photoViewer = median(rounds, [&] { return viewerFirstPage(photoPath); });
    const Timing pdfFloor = median(rounds, [&] { return floorPdfPage(pdf); });
    const Timing pdfViewer = median(rounds, [&] { return viewerFirstPage(pdfPath); });
    const Timing jumpFloor = median(rounds, [&] { return floorPdfPage(pdf, jumpTarget); });
    const Timing jumpViewer = median(rounds, [&] { return viewerPageJump(pdfPath, jumpTarget); });

    std::printf("medians of %d rounds, wall (CPU of the process)\n", rounds);
    handOff(rounds, "the photo's read, open and decode", [&] { InvoicePages::open(photoPath, key); });
    handOff(rounds, "the PDF's read, open, count and first page", [&] { InvoicePages::open(pdfPath, key); });
    std::printf("12-megapixel photo: viewer %.1f ms (%.1f), QImageReader alone %.1f ms (%.1f), ratio %.2f (goal <= 1.5)\n",
                photoViewer.wall, photoViewer.cpu, photoFloor.wall, photoFloor.cpu, photoViewer.wall / photoFloor.wall);
    std::printf("20-page PDF: viewer %.1f ms (%.1f), first page alone %.1f ms (%.1f), ratio %.2f (goal <= 1.5)\n",
                pdfViewer.wall, pdfViewer.cpu, pdfFloor.wall, pdfFloor.cpu, pdfViewer.wall / pdfFloor.wall);
    std::printf("20-page PDF, jump to page %d: viewer %.1f ms (%.1f), that page alone %.1f ms (%.1f), ratio %.2f "
                "(goal <= 1.5)\n",
                jumpTarget + 1, jumpViewer.wall, jumpViewer.cpu, jumpFloor.wall, jumpFloor.cpu,
                jumpViewer.wall / jumpFloor.wall);
    longPdfMemory(sealedFile(folder, QStringLiteral("long.pdf"), pdfOfPages(500)), 500, 30);
    return 0;
}
