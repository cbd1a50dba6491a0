#include "UIKit/QtDialogColors.h"

#include "UIKit/Theme.h"

#include <QChildEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace mivra {

namespace {

bool isQtPicker(const QObject *object)
{
    return object->inherits("QQuickFileDialogImpl") || object->inherits("QQuickFolderDialogImpl");
}

// The picker's whole surface: its header and footer lie beside its content, under one item.
QQuickItem *surfaceOf(const QObject *picker)
{
    auto *item = picker->property("contentItem").value<QQuickItem *>();
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item;
}

void forEachItem(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    visit(item);
    for (QQuickItem *child : item->childItems())
        forEachItem(child, visit);
}

} // namespace

void QtDialogColors::follow(QQuickWindow &window)
{
    // Qt makes a picker the first time it is opened, and makes it a child of its window then.
    window.installEventFilter(new QtDialogColors(&window));
}

bool QtDialogColors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (isQtPicker(child)) {
            apply(child);
            connect(Theme::instance(), &Theme::colorsChanged, child, [child] { apply(child); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtDialogColors::apply(QObject *picker)
{
    const ThemeColors &colors = Theme::instance()->colors();
    // The current row is tinted from the picker's light colour, not filled with the accent.
    if (auto *palette = picker->property("palette").value<QObject *>())
        palette->setProperty("highlightedText", colors.primaryText);
    QQuickItem *surface = surfaceOf(picker);
    if (!surface)
        return;
    forEachItem(surface, [&](QQuickItem *item) {
        if (!item->inherits("QQuickFolderBreadcrumbBar"))
            return;
        if (auto *field = item->property("background").value<QQuickItem *>()) {
            field->setProperty("color", colors.textBackground);
            if (auto *border = field->property("border").value<QObject *>())
                border->setProperty("color", colors.separator);
        }
    });
}

} // namespace mivra
