#pragma once

class QQmlEngine;

namespace mivra::UIKit {

// Once, before the first QML engine: the controls' Basic style, which the kit restyles, so the
// look never depends on the desktop's Qt style.
void prepareApplication();

// For every engine that shows the kit: the module's import path, the symbol images and the
// building of asynchronous objects in short slices.
void prepareEngine(QQmlEngine &engine);

} // namespace mivra::UIKit
