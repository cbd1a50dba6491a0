#include "UIKit/SheetTeardown.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace mivra {

namespace {

void hideItemAndBelow(QQuickItem *item, QSet<QQuickItem *> &hidden)
{
    if (hidden.contains(item))
        return;
    hidden.insert(item);
    item->setVisible(false);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        hideItemAndBelow(child, hidden);
}

} // namespace

void SheetTeardown::hideBeforeDestroying(QObject *sheet)
{
    if (!sheet)
        return;
    QSet<QQuickItem *> hidden;
    if (auto *item = qobject_cast<QQuickItem *>(sheet)) {
        hideItemAndBelow(item, hidden);
    } else if (auto *window = qobject_cast<QQuickWindow *>(sheet)) {
        // The overlay, with the popups open on it, lies under the content item.
        hideItemAndBelow(window->contentItem(), hidden);
    } else if (auto *content = sheet->property("contentItem").value<QQuickItem *>()) {
        // A Popup is no item: its items hang under the popup item that holds its content.
        hideItemAndBelow(content->parentItem() ? content->parentItem() : content, hidden);
    }
    // Items the sheet owns that hang under no shown item: a closed popup's (its item leaves the
    // overlay as it closes), a Loader's sheet in the making.
    const QList<QQuickItem *> owned = sheet->findChildren<QQuickItem *>();
    for (QQuickItem *item : owned)
        hideItemAndBelow(item, hidden);
}

} // namespace mivra
