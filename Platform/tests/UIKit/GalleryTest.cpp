/*
 * Loads the gallery page and checks it as a whole: each QML type of the kit appears on it, no
 * warning is given, the busy indicator has a spoken name in both languages, and a row is tinted
 * under the pointer. The list of types is read from the module's resources and compared with the
 * class names of the live objects, so a new control fails the test until the gallery shows it.
 */
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/DesignTokens.h"
#include "UIKit/SymbolTable.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace mivra {
namespace {

const QUrl galleryUrl(QStringLiteral("qrc:/gallery/Gallery.qml"));
constexpr QSize gallerySize(1480, 960);

QVariantMap galleryProperties()
{
    return {{QStringLiteral("symbolNames"), SymbolTable::names()}};
}

// The kit's QML files: every type of the module.
QStringList moduleTypeNames()
{
    QStringList names;
    // Lists the files compiled into the resources, so the names need no upkeep here;
    // PrimaryButton.qml gives PrimaryButton.
    QDirIterator files(QStringLiteral(":/Mivra/UI"), {QStringLiteral("*.qml")}, QDir::Files);
    while (files.hasNext())
        names.append(QFileInfo(files.next()).completeBaseName());
    return names;
}

// The QML type names of every object under the root, from the class names QML gives them
// ("PrimaryButton_QMLTYPE_3").
QSet<QString> typesShown(QObject *root)
{
    QSet<QString> types;
    // Searches the whole tree below the root; the root itself is not among the results.
    const auto objects = root->findChildren<QObject *>();
    for (QObject *object : objects) {
        const QString className = QString::fromLatin1(object->metaObject()->className());
        // Keeps what stands before "_QML": PrimaryButton_QMLTYPE_3 becomes PrimaryButton, while a
        // plain C++ class such as QQuickText has no such part and stays whole.
        types.insert(className.section(QStringLiteral("_QML"), 0, 0));
    }
    return types;
}

class GalleryLoadTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GalleryLoadTest, ShowsEveryControlOfTheKitWithoutAWarning)
{
    test::ScreenHarness harness(QString::fromLatin1(GetParam()));
    test::QmlWarningCatcher catcher(&harness.engine());

    QQuickView *view = harness.show(galleryUrl, gallerySize, galleryProperties());
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // Draws the page before the warnings are read, so those given while rendering count as well.
    harness.grab();

    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    const QSet<QString> shown = typesShown(view->rootObject());
    const QStringList types = moduleTypeNames();
    // An empty or nearly empty listing would let the loop below pass without checking much.
    ASSERT_GE(types.size(), 10) << types.join(u' ').toStdString();
    for (const QString &type : types)
        EXPECT_TRUE(shown.contains(type)) << type.toStdString() << " is not in the gallery";
}

// A busy indicator is heard by what it says, in the application's language; Qt's own is nameless.
TEST_P(GalleryLoadTest, TheBusyIndicatorIsNamedForAScreenReader)
{
    test::ScreenHarness harness(QString::fromLatin1(GetParam()));
    QQuickView *view = harness.show(galleryUrl, gallerySize, galleryProperties());
    ASSERT_NE(view, nullptr);
    QObject *indicator = nullptr;
    for (QObject *object : view->rootObject()->findChildren<QObject *>()) {
        // Matched by the generated class name up to "_QML", because the number after it is not
        // fixed.
        if (QString::fromLatin1(object->metaObject()->className()).startsWith(u"LoadingIndicator_QML"))
            indicator = object;
    }
    ASSERT_NE(indicator, nullptr);
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(indicator);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->text(QAccessible::Name),
              QString::fromUtf8(qstrcmp(GetParam(), "es") == 0 ? "Cargando…" : "Loading…"));
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryLoadTest, ::testing::Values("en", "es"));

TEST(GalleryHoverTest, ARowIsTintedOnlyWhileThePointerIsInsideIt)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    QQuickView *view = harness.show(galleryUrl, gallerySize, galleryProperties());
    ASSERT_NE(view, nullptr);
    auto *row = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("pointerRow"));
    ASSERT_NE(row, nullptr);
    const auto tint = [&] { return row->property("color").value<QColor>(); };
    const QPoint inside = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    // Three row heights above the middle of the row: for a row 40 high, 120 above.
    const QPoint outside = inside - QPoint(0, qRound(row->height()) * 3);

    // Starts from a known place outside, so that the next move really enters the row.
    QTest::mouseMove(view, outside);
    EXPECT_EQ(tint().alpha(), 0);
    QTest::mouseMove(view, inside);
    EXPECT_TRUE(row->property("hovered").toBool());
    // rgb() leaves the opacity out, so the colour and its strength are checked apart.
    EXPECT_EQ(tint().rgb(), Theme::instance()->primaryText().rgb());
    EXPECT_NEAR(tint().alphaF(), DesignTokens::Opacity::faint, 0.01);
    QTest::mouseMove(view, outside);
    // Read straight after the move with no waiting, so a fading tint would still show here and
    // fail.
    EXPECT_EQ(tint().alpha(), 0) << "clear again at once, without a fade";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace mivra
