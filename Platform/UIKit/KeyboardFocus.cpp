/*
 * Moves the active focus to an item, given directly or found by object name in a depth-first
 * search, and returns whether it had one to focus. Both ways take the focus reason from
 * KeyboardUse.
 */
#include "UIKit/KeyboardFocus.h"

#include "UIKit/KeyboardUse.h"

#include <QQuickItem>

namespace mivra {

namespace {

QQuickItem *shownItemNamed(QQuickItem *item, const QString &name)
{
    // A hidden or disabled item ends the search of its whole subtree.
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = shownItemNamed(child, name))
            return found;
    }
    return nullptr;
}

bool isShownAndTakingInput(const QQuickItem *item)
{
    if (!item->isEnabled() || !item->window())
        return false;
    // opacity() is the item's own value, not combined with its ancestors', so a fully transparent
    // parent shows only by walking up.
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0.0)
            return false;
    }
    return true;
}

} // namespace

bool KeyboardFocus::giveBack(QQuickItem *item)
{
    if (!item || !isShownAndTakingInput(item))
        return false;
    item->forceActiveFocus(KeyboardUse::focusReason());
    return true;
}

bool KeyboardFocus::giveTo(QQuickItem *within, const QString &name)
{
    // An empty name would match the first shown item that has no object name.
    if (!within || name.isEmpty())
        return false;
    QQuickItem *target = shownItemNamed(within, name);
    if (!target)
        return false;
    // Ringed when a key brought the doctor here, as when Tab reaches it.
    target->forceActiveFocus(KeyboardUse::focusReason());
    return true;
}

} // namespace mivra
