#include "UIKit/KeyboardFocus.h"

#include <QQuickItem>

namespace mivra {

namespace {

QQuickItem *shownItemNamed(QQuickItem *item, const QString &name)
{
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

} // namespace

bool KeyboardFocus::giveTo(QQuickItem *within, const QString &name)
{
    if (!within || name.isEmpty())
        return false;
    QQuickItem *target = shownItemNamed(within, name);
    if (!target)
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace mivra
