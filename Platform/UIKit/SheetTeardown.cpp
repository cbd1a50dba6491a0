#include "UIKit/SheetTeardown.h"

#include <QQuickItem>

namespace mivra {

namespace {

void hideEachItem(QQuickItem *item)
{
    item->setVisible(false);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        hideEachItem(child);
}

} // namespace

void SheetTeardown::hideBeforeDestroying(QObject *sheet)
{
    auto *root = qobject_cast<QQuickItem *>(sheet);
    // A Popup is no item: its items hang under the popup item that holds its content.
    if (!root && sheet) {
        if (auto *content = sheet->property("contentItem").value<QQuickItem *>())
            root = content->parentItem() ? content->parentItem() : content;
    }
    if (root)
        hideEachItem(root);
}

} // namespace mivra
