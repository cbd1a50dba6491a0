/*
 * Shows a white page in a zoomable QML view, sends it one wheel event and checks that the same
 * page point stays under the pointer. A helper turns a view position into page pixels from the
 * item's live properties, so the readings before and after the zoom can be compared directly. The
 * fixture also fails a test when QML warnings were caught by teardown.
 */
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace mivra::test {
namespace {

// Where the invoice page's own pixel under `pointer` (view coordinates) lies.
QPointF pagePointUnder(const QQuickItem &zoomable, QPointF pointer)
{
    const qreal zoom = zoomable.property("zoom").toReal();
    const QSizeF page = zoomable.property("pageSize").toSizeF();
    // Margin that centres a page smaller than the view; a larger page has none. At zoom 1.0 in a
    // 400-wide view, (400 - 1600) / 2 is -600 and clamps to 0.
    const QPointF frame(std::max<qreal>(0, (zoomable.width() - page.width() * zoom) / 2),
                        std::max<qreal>(0, (zoomable.height() - page.height() * zoom) / 2));
    const QPointF scroll(zoomable.property("contentX").toReal(), zoomable.property("contentY").toReal());
    return (scroll + pointer - frame) / zoom;
}

struct WheelCase {
    const char *name;
    QPoint pixelDelta;
    QPoint angleDelta;
    Qt::KeyboardModifiers modifiers;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes.
void PrintTo(const WheelCase &wheel, std::ostream *os)
{
    *os << wheel.name;
}

class ZoomableInvoiceImageTest : public ::testing::TestWithParam<WheelCase>
{
protected:
    ScreenHarness harness;
    // Declared after the harness because it is built from the harness's engine; it is also
    // destroyed first.
    QmlWarningCatcher catcher{&harness.engine()};

    void TearDown() override
    {
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
};

// After the doctor has scrolled into a zoomed page, zooming keeps the point under the pointer
// where it was: the handlers' points are the scrolled content's, not the view's.
TEST_P(ZoomableInvoiceImageTest, ZoomKeepsThePointUnderThePointerAfterScrolling)
{
    QImage page(1600, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Claims/ZoomableInvoiceImage.qml")), {400, 300},
                                    {{QStringLiteral("image"), page}});
    ASSERT_NE(view, nullptr);
    QQuickItem &zoomable = *view->rootObject();
    ASSERT_TRUE(test::waitUntil([&] { return !zoomable.property("needsFit").toBool(); }));

    // Zoomed to the page's own size and scrolled well inside it.
    zoomable.setProperty("zoom", 1.0);
    zoomable.setProperty("contentX", 500.0);
    zoomable.setProperty("contentY", 400.0);
    const QPointF pointer(120, 90);
    // With a 400 by 300 item this is (500 + 120, 400 + 90), the page pixel (620, 490).
    const QPointF before = pagePointUnder(zoomable, pointer);

    const WheelCase &wheel = GetParam();
    QWheelEvent event(pointer, view->mapToGlobal(pointer), wheel.pixelDelta, wheel.angleDelta, Qt::NoButton,
                      wheel.modifiers, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(view, &event);

    // Needed before comparing: an ignored wheel would leave both points equal and pass the checks
    // below.
    ASSERT_TRUE(test::waitUntil([&] { return zoomable.property("zoom").toReal() > 1.0; })) << "the wheel zooms in";
    const QPointF after = pagePointUnder(zoomable, pointer);
    // The tolerance is half a page pixel, since the helper divides by the zoom.
    EXPECT_NEAR(after.x(), before.x(), 0.5);
    EXPECT_NEAR(after.y(), before.y(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Wheels, ZoomableInvoiceImageTest,
                         ::testing::Values(WheelCase{"MouseNotch", {}, {0, 120}, Qt::NoModifier},
                                           WheelCase{"TrackpadWithCtrl", {0, 12}, {0, 96}, Qt::ControlModifier}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace mivra::test
