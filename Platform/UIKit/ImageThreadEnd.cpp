#include "UIKit/ImageThreadEnd.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QSemaphore>
#include <QThread>

#include <vector>

namespace mivra::UIKit {

namespace {

// Qt's clean-up of an image thread that has already ended leaves that thread's quit object
// behind, waiting for a deletion no thread will run, and with it the thread's own data. An
// object of ours on that thread keeps them reachable for the life of the process (under 1 KiB for
// each engine that loaded an image asynchronously) instead of lost. Never destroyed, so they stay
// reachable at exit too.
std::vector<QObject *> &endedThreadKeepers()
{
    static auto *keepers = new std::vector<QObject *>;
    return *keepers;
}

void endImageThread(QThread &thread)
{
    auto *keeper = new QObject;
    keeper->moveToThread(&thread);
    // First what the thread still has to do, such as loads cancelled as their images went. Nothing
    // can end the thread meanwhile, so the wake-up that this event sends is safe.
    QSemaphore drained;
    QMetaObject::invokeMethod(keeper, [&drained] { drained.release(); }, Qt::QueuedConnection);
    drained.acquire();
    // Not by a posted event, which the thread could take and end on before the post's wake-up:
    // quit() wakes the thread while it holds the lock the thread needs to free its dispatcher.
    thread.quit();
    thread.wait();
    endedThreadKeepers().push_back(keeper);
}

} // namespace

void endImageThreadWithEngine(QQmlEngine &engine)
{
    // `destroyed` comes before the engine deletes its children, one of which is the image thread
    // (if an asynchronous image ever needed one).
    QObject::connect(&engine, &QObject::destroyed, [](QObject *dying) {
        for (QThread *thread : dying->findChildren<QThread *>(Qt::FindDirectChildrenOnly)) {
            if (thread->inherits("QQuickPixmapReader") && !thread->isFinished())
                endImageThread(*thread);
        }
    });
}

} // namespace mivra::UIKit
