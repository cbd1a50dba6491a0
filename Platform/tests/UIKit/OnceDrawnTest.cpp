/*
 * Checks that a OnceDrawn emits drawn a single time, after a swapped frame when its parent is an
 * item in a window. Each test builds the object through completed(), attaches a spy, then runs the
 * event loop with waitUntil or processEvents. The cases differ in when the parent meets a window:
 * before it is shown, after, or not at all.
 */
#include "UIKit/OnceDrawn.h"

#include "Waiting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using test::waitUntil;

// A OnceDrawn made the way QML makes one: inside `parent`, then completed.
OnceDrawn *completed(QObject *parent)
{
    auto *watcher = new OnceDrawn(parent);
    watcher->classBegin();
    watcher->componentComplete();
    return watcher;
}

TEST(OnceDrawnTest, TellsOnceAfterTheWindowDrewTheItem)
{
    QQuickWindow window;
    window.resize(300, 200);
    auto *screen = new QQuickItem(window.contentItem());
    QSignalSpy drawn(completed(screen), &OnceDrawn::drawn);
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);

    // A signal queued by completion would arrive here, so a count of zero means it is held back,
    // not merely late.
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.size(), 0) << "a window not on screen has drawn nothing";

    window.show();
    ASSERT_TRUE(waitUntil([&] { return drawn.size() == 1; }));
    EXPECT_GE(frames.size(), 1) << "told after a frame, not before";

    // The opacity change dirties the scene, so update() brings a second frame for the count to
    // survive.
    window.contentItem()->setOpacity(0.5);
    window.update();
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.size(), 1) << "later frames tell nothing";
}

TEST(OnceDrawnTest, AnItemJoiningAShownWindowLaterIsToldAfterItsFrame)
{
    QQuickWindow window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    QQuickItem screen; // as a view makes its screens: complete first, placed after
    QSignalSpy drawn(completed(&screen), &OnceDrawn::drawn);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.size(), 0);

    screen.setParentItem(window.contentItem());
    EXPECT_TRUE(waitUntil([&] { return drawn.size() == 1; }));
}

TEST(OnceDrawnTest, OutsideAnItemTellsAtOnce)
{
    QObject owner;
    // The spy connects after completed() has returned, so a signal sent inside componentComplete()
    // would be missed; the wait passes only if it comes later.
    QSignalSpy drawn(completed(&owner), &OnceDrawn::drawn);
    EXPECT_TRUE(waitUntil([&] { return drawn.size() == 1; }));
}

} // namespace
} // namespace mivra
