#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QStringList>

namespace mivra::test {

// Where an item is drawn, in the window's coordinates.
inline QRectF sceneRect(const QQuickItem &item)
{
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

// The visible items under `content` (itself included) that reach past `frame` by more than half a
// pixel, each named by its object name or type: what is drawn or clickable outside a card. What a
// clipping item holds counts as inside it (a scrolled list's rows past its viewport).
inline QStringList itemsOutside(const QQuickItem &frame, QQuickItem &content)
{
    QStringList outside;
    if (!content.isVisible() || content.width() <= 0 || content.height() <= 0)
        return outside;
    const QRectF bounds = sceneRect(frame).adjusted(-0.5, -0.5, 0.5, 0.5);
    if (!bounds.contains(sceneRect(content))) {
        const QString name = content.objectName().isEmpty() ? QString::fromLatin1(content.metaObject()->className())
                                                            : content.objectName();
        const QRectF drawn = sceneRect(content);
        outside.append(QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(name)
                           .arg(drawn.x())
                           .arg(drawn.y())
                           .arg(drawn.width())
                           .arg(drawn.height()));
    }
    if (content.clip())
        return outside;
    for (QQuickItem *child : content.childItems())
        outside.append(itemsOutside(frame, *child));
    return outside;
}

} // namespace mivra::test
