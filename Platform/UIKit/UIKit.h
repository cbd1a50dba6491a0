#pragma once

class QQmlEngine;

namespace mivra::UIKit {

// Once, before the first QML engine and after the application object: the controls' Basic style,
// which the kit restyles, so the look never depends on the desktop's Qt style; and Qt's own
// dialogs made to block the window they open over (ModalDialogs).
void prepareApplication();

// For every engine that shows the kit: the module's import path (and not Qt's resource folder),
// the symbol images, the building of asynchronous objects in short slices and a safe end of its
// image thread. Once per engine.
void prepareEngine(QQmlEngine &engine);

// Once the windows are gone: frees the textures Qt Quick's software scene graph made from images
// that no window shows any more. That renderer frees such a texture only at a later frame's sync,
// after its image left Qt Quick's image cache, and keeps it when its last window goes, so without
// this they would stay until the process ends. Nothing under a GPU scene graph, which frees them
// with its last window.
void releaseUnusedTextures();

} // namespace mivra::UIKit
