#include "UIKit/UIKit.h"

#include "UIKit/ImageThreadEnd.h"
#include "UIKit/ModalDialogs.h"
#include "UIKit/SlicedIncubationController.h"
#include "UIKit/SymbolImageProvider.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace mivra::UIKit {

void prepareApplication()
{
    // The style can be set only before the first engine loads the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        ModalDialogs::install();
        return true;
    }();
    Q_UNUSED(styled);
}

void prepareEngine(QQmlEngine &engine)
{
    // Qt's own modules are found through their folders on disk, whose qmldir files send the
    // engine on to the files built into Qt's libraries. Qt's resource folder in the import path
    // only adds a search of every resource of the application to each import.
    QStringList importPaths = engine.importPathList();
    importPaths.removeAll(QStringLiteral("qrc:/qt-project.org/imports"));
    engine.setImportPathList(importPaths);
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (!engine.imageProvider(QString::fromLatin1(SymbolImageProvider::providerId)))
        engine.addImageProvider(QString::fromLatin1(SymbolImageProvider::providerId), new SymbolImageProvider);
    // Before any window: a window gives the engine its own controller only when it has none.
    if (!engine.incubationController())
        engine.setIncubationController(new SlicedIncubationController(std::chrono::milliseconds(4), &engine));
    endImageThreadWithEngine(engine);
}

void releaseUnusedTextures()
{
    // A hidden window of the same render loop, whose render context holds every window's textures.
    QQuickWindow sweeper;
    if (sweeper.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    // Empties the image cache of unused images; their textures are queued for deletion...
    sweeper.releaseResources();
    // ... which the next sync does: the software renderer draws a hidden window on a grab.
    sweeper.resize(1, 1);
    sweeper.grabWindow();
}

} // namespace mivra::UIKit
