#pragma once

class QQmlEngine;

namespace mivra::UIKit {

// Ends `engine`'s image thread, the one Qt Quick loads asynchronous images on, as the engine goes
// and before Qt's own clean-up of that thread runs. Qt 6.4 ends it by posting it two events and
// waiting; the thread, woken by the first, can take the second, end and free its event dispatcher
// while the engine's thread is still on its way to wake that dispatcher for the second, which
// then crashes. A thread that has already ended is never woken. GUI thread, once per engine.
void endImageThreadWithEngine(QQmlEngine &engine);

} // namespace mivra::UIKit
