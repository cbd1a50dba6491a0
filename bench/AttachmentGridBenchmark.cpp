// The visit attachments grid of a visit with 200 files (JPEG, PNG and PDF in turn), timed from
// the moment the grid is built until every card shows its thumbnail, with a cold and a warm
// thumbnail cache, beside decoding the same plain files at thumbnail size on as many threads
// (QImageReader for the pictures, the PDF renderer for the PDFs): the floor. While the grid
// loads, a 1 ms timer on the GUI thread records the longest stall of the event loop, and the
// events that ran during it are printed with their receivers' classes.
// Goals: cold at most 1.5 times the floor; no stall over 16 ms.
//
// Run by hand: build/<dir>/bench/attachment_grid_bench (offscreen).

#include "../mivra/Attachments/tests/AttachmentsFixture.h"

#include "Attachments/AttachmentThumbnail.h"
#include "Attachments/ThumbnailDecoder.h"
#include "Attachments/VisitAttachmentsModel.h"
#include "TestSupport/ScreenHarness.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Mivra_AttachmentsPlugin)

using namespace mivra;

namespace {

constexpr int fileCount = 200;

// Times each event the GUI thread handles at the top level while on, on one clock with the stall
// meter, so that the longest stall can be put down to what filled it.
class TimedApplication : public QGuiApplication
{
public:
    struct Event {
        qint64 begin = 0;
        qint64 end = 0;
        QByteArray what;
    };

    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_timing || m_depth > 0) {
            ++m_depth;
            const bool handled = QGuiApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        ++m_depth;
        const qint64 begin = m_clock.nsecsElapsed();
        const bool handled = QGuiApplication::notify(receiver, event);
        --m_depth;
        const qint64 end = m_clock.nsecsElapsed();
        if (end - begin >= 200'000)
            m_events.append({begin, end,
                             QByteArray(receiver->metaObject()->className()) + " event "
                                 + QByteArray::number(int(event->type()))});
        return handled;
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }
    void startTiming()
    {
        m_events.clear();
        m_clock.start();
        m_timing = true;
    }
    void stopTiming() { m_timing = false; }
    // The events of 0.2 ms or more that ran within [from, to].
    QList<Event> eventsWithin(qint64 from, qint64 to) const
    {
        QList<Event> within;
        for (const Event &event : m_events) {
            if (event.end > from && event.begin < to)
                within.append(event);
        }
        return within;
    }

private:
    bool m_timing = false;
    int m_depth = 0;
    QElapsedTimer m_clock;
    QList<Event> m_events;
};

// The longest gap between two ticks of a 1 ms timer, less the tick itself.
class StallMeter
{
public:
    explicit StallMeter(const TimedApplication &app) : m_app(app)
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_app.now();
            if (m_last >= 0 && now - m_last > m_to - m_from) {
                m_from = m_last;
                m_to = now;
            }
            m_last = now;
        });
    }
    void start()
    {
        m_from = m_to = 0;
        m_last = -1;
        m_timer.start();
    }
    // The longest stall in ms, and when it began and ended on the application's clock.
    double stop()
    {
        m_timer.stop();
        return std::max<qint64>(0, m_to - m_from - 1'000'000) / 1e6;
    }
    qint64 from() const { return m_from; }
    qint64 to() const { return m_to; }

private:
    const TimedApplication &m_app;
    QTimer m_timer;
    qint64 m_last = -1;
    qint64 m_from = 0;
    qint64 m_to = 0;
};

QByteArray fileBytes(int i)
{
    switch (i % 3) {
    case 0: return test::photoBytes({2400, 1800}, "JPG", 80 + i % 10);
    case 1: return test::photoBytes({1200, 900}, "PNG");
    default: return test::pdfBytes(QStringLiteral("Informe %1").arg(i));
    }
}

QString extension(int i)
{
    return i % 3 == 0 ? QStringLiteral("jpg") : i % 3 == 1 ? QStringLiteral("png") : QStringLiteral("pdf");
}

// The floor: the plain files decoded at thumbnail size on `threads` threads.
double floorSeconds(const QStringList &files, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    QElapsedTimer clock;
    clock.start();
    QtConcurrent::blockingMap(&pool, files, [](const QString &path) {
        if (path.endsWith(QLatin1String(".pdf"))) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            ThumbnailDecoder::fromBytes(file.readAll());
            return;
        }
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setScaledSize(reader.size().scaled(ThumbnailDecoder::maxPixelSize, ThumbnailDecoder::maxPixelSize,
                                                  Qt::KeepAspectRatio));
        reader.read();
    });
    return clock.nsecsElapsed() / 1e9;
}

struct Run {
    double seconds = 0;
    // The window's first frame with the grid built (the engine's start is not the grid's).
    double firstFrameMs = 0;
    // The longest stall of the event loop once the grid is on screen, while thumbnails arrive.
    double stallMs = 0;
    // What ran during the longest stall.
    QList<TimedApplication::Event> stallEvents;
};

// Builds the grid in a window of the doctor's size and waits until no thumbnail is still coming.
Run showGrid(test::AttachmentsFixture &fixture, const Visit &visit, const QUrl &page)
{
    test::ScreenHarness harness;
    auto &app = *static_cast<TimedApplication *>(QCoreApplication::instance());
    StallMeter stalls(app);
    QElapsedTimer clock;
    clock.start();
    QQuickView *view = harness.show(page, {1200, 800},
                                    {{QStringLiteral("screens"), QVariant::fromValue(fixture.screens.get())},
                                     {QStringLiteral("visitId"), visit.id.toString(QUuid::WithoutBraces)}});
    if (!view)
        qFatal("the grid did not load");
    const double firstFrameMs = clock.nsecsElapsed() / 1e6;
    app.startTiming();
    stalls.start();
    // Shown: every card built and its picture drawn (or its kind's symbol when none came).
    const std::function<int(QQuickItem *)> shownThumbnails = [&](QQuickItem *item) {
        const auto *thumbnail = qobject_cast<AttachmentThumbnail *>(item);
        int shown = thumbnail && thumbnail->status() != QLatin1String("loading") ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            shown += shownThumbnails(child);
        return shown;
    };
    const auto shown = [&] { return shownThumbnails(view->rootObject()) == fileCount; };
    // The event loop sleeps between events as the application's does (a loop that polls would
    // lose the scheduler's favour and count its own descheduling as stalls).
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (shown())
            loop.quit();
    });
    check.start(10);
    loop.exec();
    Run run{clock.nsecsElapsed() / 1e9, firstFrameMs, 0, {}};
    run.stallMs = stalls.stop();
    app.stopTiming();
    run.stallEvents = app.eventsWithin(stalls.from(), stalls.to());
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The PDF renderer is a module of the build, as in the tests.
    if (qEnvironmentVariableIsEmpty("MIVRA_MODULE_DIR"))
        qputenv("MIVRA_MODULE_DIR", MIVRA_TEST_MODULE_DIR);
    QStandardPaths::setTestModeEnabled(true);
    TimedApplication app(argc, argv);

    test::AttachmentsFixture fixture;
    const Visit visit = fixture.practice.visitsNewestFirst.front();
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    QStringList originals;
    for (int i = 0; i < fileCount; ++i) {
        originals.append(fixture.original(QStringLiteral("archivo-%1.%2").arg(i).arg(extension(i)), fileBytes(i)));
        fixture.editor->addAttachment(visit.id, originals.back(), VisitAttachmentKind::general);
    }
    fixture.settle();
    if (fixture.editor->attachments().value(visit.id).size() != fileCount)
        qFatal("the files were not added");

    // The grid scrolls inside the visit editor; the same here.
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/attachment-grid-XXXXXX.qml"));
    page.open();
    page.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.Attachments\n"
               "ScrollView {\n  id: root\n  required property var screens\n  required property string visitId\n"
               "  contentWidth: availableWidth\n"
               "  AttachmentListView { width: root.availableWidth; screens: root.screens; visitId: root.visitId }\n}\n");
    page.close();
    const QUrl url = QUrl::fromLocalFile(page.fileName());

    const int threads = fixture.screens->thumbnails()->pool().maxThreadCount();
    const double floor = floorSeconds(originals, threads);
    const Run cold = showGrid(fixture, visit, url);
    const Run warm = showGrid(fixture, visit, url);

    std::printf("attachment grid, %d files (JPEG 2400x1800, PNG 1200x900, PDF letter), %d decode threads\n", fileCount,
                threads);
    std::printf("  floor (plain files, QImageReader / PDF renderer): %8.3f s\n", floor);
    std::printf("  grid, cold cache:  %8.3f s  ratio %.2f (goal <= 1.5)  first frame %6.1f ms  longest GUI stall "
                "after it %6.1f ms (goal <= 16)\n",
                cold.seconds, cold.seconds / floor, cold.firstFrameMs, cold.stallMs);
    std::printf("  grid, warm cache:  %8.3f s                         first frame %6.1f ms  longest GUI stall "
                "after it %6.1f ms\n",
                warm.seconds, warm.firstFrameMs, warm.stallMs);
    for (const Run *run : {&cold, &warm}) {
        std::printf("  longest stall (%s) held:", run == &cold ? "cold" : "warm");
        for (const TimedApplication::Event &event : run->stallEvents)
            std::printf(" %.1f ms %s;", (event.end - event.begin) / 1e6, event.what.constData());
        std::printf("\n");
    }
    return cold.seconds / floor <= 1.5 && cold.stallMs <= 16 && warm.stallMs <= 16 ? 0 : 1;
}
