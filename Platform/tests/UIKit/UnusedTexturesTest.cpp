#include "TestSupport/ScreenHarness.h"
#include "UIKit/UIKit.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra {
namespace {

TEST(UnusedTexturesTest, TheTextureOfASymbolGoesOnceNoWindowShowsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile qml(folder.filePath(QStringLiteral("Symbol.qml")));
    ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick\n"
              "Image { source: \"image://symbol/trash?color=123456\"; sourceSize: Qt.size(16, 16) }\n");
    qml.close();

    QPointer<QSGTexture> texture;
    {
        test::ScreenHarness harness;
        QQuickView *view = harness.show(QUrl::fromLocalFile(qml.fileName()), QSize(32, 32));
        ASSERT_NE(view, nullptr);
        harness.grab(); // the symbol has loaded and been drawn
        QSGTextureProvider *provider = view->rootObject()->textureProvider();
        ASSERT_NE(provider, nullptr);
        texture = provider->texture();
        ASSERT_FALSE(texture.isNull());
    }
    // The scene graph keeps it after its window and engine went...
    ASSERT_FALSE(texture.isNull());
    UIKit::releaseUnusedTextures();
    // ... until no image needs it any more.
    EXPECT_TRUE(texture.isNull());
}

} // namespace
} // namespace mivra
