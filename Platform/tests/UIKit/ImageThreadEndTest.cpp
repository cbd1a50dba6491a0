#include "UIKit/UIKit.h"
#include "Waiting.h"

#include <QByteArray>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace mivra {
namespace {

// The thread Qt Quick gave `engine` for its asynchronous images, if any.
QThread *imageThread(const QQmlEngine &engine)
{
    for (QThread *thread : engine.findChildren<QThread *>(Qt::FindDirectChildrenOnly)) {
        if (thread->inherits("QQuickPixmapReader"))
            return thread;
    }
    return nullptr;
}

// Qt's own clean-up of the image thread runs as the engine deletes its children, after
// `destroyed`; a thread still running then can free its event dispatcher under the engine's
// thread's feet. Each engine's thread must have ended by then, and the next engine's images load.
TEST(ImageThreadEndTest, EachEnginesImageThreadHasEndedBeforeQtCleansItUp)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto engine = std::make_unique<QQmlEngine>();
        UIKit::prepareEngine(*engine);
        QQmlComponent component(engine.get());
        // A colour never asked for before in this process: Qt's image cache, which outlives
        // engines, would answer for a symbol it holds without a thread.
        static int colour = 0x100000;
        component.setData("import QtQuick\n"
                          "Image { asynchronous: true; sourceSize: Qt.size(16, 16)\n"
                          "        source: \"image://symbol/trash?color="
                              + QByteArray::number(colour++, 16) + "\" }\n",
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        ASSERT_NE(image, nullptr) << component.errorString().toStdString();
        constexpr int readyStatus = 1; // Image.Ready
        ASSERT_TRUE(test::waitUntil([&] { return image->property("status").toInt() == readyStatus; }));
        const QPointer<QThread> thread = imageThread(*engine);
        ASSERT_FALSE(thread.isNull());
        image.reset();

        bool endedBeforeCleanUp = false;
        QObject::connect(engine.get(), &QObject::destroyed,
                         [&] { endedBeforeCleanUp = thread && thread->isFinished(); });
        engine.reset();
        EXPECT_TRUE(endedBeforeCleanUp);
        EXPECT_TRUE(thread.isNull());
    }
}

} // namespace
} // namespace mivra
