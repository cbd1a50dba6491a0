/*
 * Closes the open popups of one window and takes the focus off its focused item. A recursive walk
 * gathers the popups first, those that hold the presenter are dropped, and the rest are asked to
 * close and counted.
 */
#include "UIKit/PopupGuard.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace mivra {

namespace {

// Popups declared in QML are QObject children of the object that declares them, wherever their
// visual item is shown.
void collectOpenPopups(QObject *object, QList<QObject *> &found)
{
    for (QObject *child : object->children()) {
        if (child->inherits("QQuickPopup") && child->property("opened").toBool())
            found.append(child);
        collectOpenPopups(child, found);
    }
}

} // namespace

int PopupGuard::closePopups(QQuickWindow *window, QQuickItem *presenter)
{
    if (!window)
        window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    if (!window)
        return 0;

    QList<QObject *> open;
    collectOpenPopups(window, open);
    // Walked separately only when the window is not its direct parent; otherwise the first walk
    // has covered it and its popups would be listed twice.
    if (window->contentItem() && window->contentItem()->parent() != window)
        collectOpenPopups(window->contentItem(), open);
    const auto holdsPresenter = [presenter](QObject *popup) {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        return presenter && content && (content == presenter || content->isAncestorOf(presenter));
    };
    // Dropped before the closing loop, so they are neither closed nor counted.
    open.removeIf(holdsPresenter);
    for (QObject *popup : std::as_const(open))
        QMetaObject::invokeMethod(popup, "close");

    if (QQuickItem *focused = window->activeFocusItem())
        focused->setFocus(false);
    return int(open.size());
}

} // namespace mivra
