/*
 * Renders the gallery page once per language and colour scheme, plus two shots with an error
 * alert, and saves each as an image. The pictures are for a person to judge; what the test itself
 * checks is that the page loads, that the image has double density, that the file is saved and
 * that QML gives no warning.
 */
#include "Infrastructure/AppError.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/SymbolTable.h"

#include <QQuickView>

#include <gtest/gtest.h>

#include <iostream>

namespace mivra {
namespace {

struct Shot {
    const char *language;
    Theme::Appearance appearance;
    // Passed on as the screenshot's name and used to name the test case, so two shots must not
    // share it.
    const char *name;
    bool showsErrorAlert = false;
};

class GalleryScreenshotTest : public ::testing::TestWithParam<Shot>
{
};

// Renders the gallery for a person to look at; the file names say language and scheme.
TEST_P(GalleryScreenshotTest, WritesTheGalleryAtTwiceThePixelDensity)
{
    const Shot shot = GetParam();
    test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
    // Attached before the page is shown, so that warnings given while it loads are caught too.
    test::QmlWarningCatcher catcher(&harness.engine());
    QVariantMap properties{{QStringLiteral("symbolNames"), SymbolTable::names()}};
    // The alert's texts come from a real application error, so they are shown as that error words
    // them.
    if (shot.showsErrorAlert) {
        const AppError error = AppError::patientNotFound();
        properties.insert(QStringLiteral("alertMessage"), error.errorDescription());
        properties.insert(QStringLiteral("alertDetail"), error.recoverySuggestion());
    }
    const QSize windowSize(1480, 960);
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")), windowSize, properties);
    ASSERT_NE(view, nullptr);

    const QImage image = harness.grab();
    // A window of 1480 by 960 must give an image of 2960 by 1920 pixels.
    EXPECT_EQ(image.size(), windowSize * 2) << "twice the window's size";
    const QString path = harness.saveScreenshot(QString::fromLatin1(shot.name));
    ASSERT_FALSE(path.isEmpty());
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, GalleryScreenshotTest,
                         ::testing::Values(Shot{"en", Theme::Light, "gallery-light-en"},
                                           Shot{"en", Theme::Dark, "gallery-dark-en"},
                                           Shot{"es", Theme::Light, "gallery-light-es"},
                                           Shot{"es", Theme::Dark, "gallery-dark-es"},
                                           Shot{"en", Theme::Light, "gallery-error-alert-light-en", true},
                                           Shot{"es", Theme::Dark, "gallery-error-alert-dark-es", true}),
                         test::caseNamedBy(&Shot::name));

} // namespace
} // namespace mivra
