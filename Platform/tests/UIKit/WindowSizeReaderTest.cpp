/*
 * Checks which window a WindowSizeReader watches and when it reports that window's frame size.
 * Giving the reader a parent item makes it resolve its window: the transient parent if the item's
 * window has one, otherwise that window itself. It reports at once and again on later resizes. The
 * tests use real windows and wait for the platform, because exposure and resizing may complete
 * only after the event loop has run.
 */
#include "UIKit/WindowSizeReader.h"

#include "Waiting.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace mivra {
namespace {

using test::waitUntil;

// The sizes the reader reported, in order.
QList<QSizeF> reports(const QSignalSpy &spy)
{
    QList<QSizeF> sizes;
    // Each spy entry is the argument list of one emission, with the size as its first argument.
    for (const QList<QVariant> &arguments : spy)
        sizes.append(arguments.at(0).toSizeF());
    return sizes;
}

std::unique_ptr<QQuickWindow> shownWindow(QSize size, QWindow *over = nullptr)
{
    auto window = std::make_unique<QQuickWindow>();
    // The transient parent is what makes this window a sheet over another one.
    window->setTransientParent(over);
    window->resize(size);
    window->show();
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(waitUntil([&] { return window->isExposed(); }));
    return window;
}

// The frame, title bar included, is what the reader reports.
QSizeF frame(const QWindow &window)
{
    return window.frameGeometry().size();
}

// Resizes the window and lets the platform deliver the resize.
void resize(QWindow &window, QSize size)
{
    window.resize(size);
    EXPECT_TRUE(waitUntil([&] { return window.size() == size; }));
    // The size can be right while events are still queued; handling them here lets reports arrive
    // before the caller counts them.
    QCoreApplication::processEvents();
}

TEST(WindowSizeReaderTest, InASheetReportsTheWindowUnderItNowAndOnEachResize)
{
    const auto main = shownWindow({1600, 1000});
    const auto sheet = shownWindow({500, 400}, main.get());
    WindowSizeReader reader;
    // Connected before the parent is set, since the first report comes during that call.
    QSignalSpy reported(&reader, &WindowSizeReader::change);

    reader.setParentItem(sheet->contentItem());
    EXPECT_EQ(reader.observedWindow(), main.get());
    const QSizeF before = frame(*main);
    EXPECT_EQ(reports(reported), (QList<QSizeF>{before}));
    // Only a lower bound, as the width of the window's borders depends on the platform.
    EXPECT_GE(before.width(), 1600);

    resize(*main, {1400, 900});
    EXPECT_EQ(reports(reported), (QList<QSizeF>{before, frame(*main)})) << "one report per resize";
    EXPECT_EQ(reader.windowSize(), frame(*main));
    // The borders cancel out in the difference: 1400 - 1600 = -200 and 900 - 1000 = -100.
    EXPECT_EQ(reader.windowSize() - before, QSizeF(-200, -100));

    resize(*sheet, {520, 420});
    EXPECT_EQ(reported.size(), 2) << "the sheet's own size plays no part";
}

TEST(WindowSizeReaderTest, InAnOrdinaryWindowReportsThatWindowAndResolvingItAgainWatchesItOnce)
{
    const auto window = shownWindow({1200, 800});
    WindowSizeReader reader;
    QSignalSpy reported(&reader, &WindowSizeReader::change);
    QSignalSpy sizeChanges(&reader, &WindowSizeReader::windowSizeChanged);

    reader.setParentItem(window->contentItem());
    // Leaving the window and coming back makes the reader resolve the same window twice.
    reader.setParentItem(nullptr);
    reader.setParentItem(window->contentItem());
    EXPECT_EQ(reader.observedWindow(), window.get());
    EXPECT_EQ(reports(reported).count(frame(*window)), reported.size()) << "every resolve reports again";
    EXPECT_GE(reported.size(), 2);
    EXPECT_EQ(sizeChanges.size(), 1) << "the size property changes only with the size";

    // Drops the reports from resolving, so that a window watched twice would show as two entries
    // below.
    reported.clear();
    resize(*window, {1000, 700});
    EXPECT_EQ(reports(reported), (QList<QSizeF>{frame(*window)})) << "watched once, so reported once";
}

TEST(WindowSizeReaderTest, WithNoWindowAtAllReportsNothing)
{
    // The test depends on no window having focus, so one left open by another test stops it here.
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    WindowSizeReader reader;
    QSignalSpy reported(&reader, &WindowSizeReader::change);
    // An item outside any scene has no window to offer.
    QQuickItem unshown;
    reader.setParentItem(&unshown);

    EXPECT_EQ(reader.observedWindow(), nullptr);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(reader.windowSize().isEmpty());
}

TEST(WindowSizeReaderTest, FullScreenReportsTheNewFrameAndAGoneReaderHearsNothing)
{
    const auto window = shownWindow({900, 600});
    auto reader = std::make_unique<WindowSizeReader>();
    reader->setParentItem(window->contentItem());
    // Connected after the first report, so the list holds only what the full-screen change brings.
    QSignalSpy reported(reader.get(), &WindowSizeReader::change);

    const QSizeF normal = frame(*window);
    window->showFullScreen();
    ASSERT_TRUE(waitUntil([&] { return reader->windowSize() != normal; }));
    EXPECT_EQ(reports(reported).last(), frame(*window));

    window->showNormal();
    // Waits for the normal frame, so that the resize below does not start from a full-screen
    // window.
    ASSERT_TRUE(waitUntil([&] { return reader->windowSize() == normal; }));

    // The reader goes while its window lives on, so the resize would expose a connection left
    // behind.
    reader.reset();
    resize(*window, {800, 500}); // reaches no reader, and breaks nothing
}

} // namespace
} // namespace mivra
