#include "SurfaceGeometry.h"

#include "TestSupport/DrawnBounds.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

namespace mivra::test::SurfaceGeometry {

namespace {

QQuickItem *itemProperty(const QObject *object, const char *name)
{
    return object->property(name).value<QQuickItem *>();
}

// The item a popup shows everything in: the parent of its content item and background.
QQuickItem *popupItem(const QObject *surface)
{
    if (QQuickItem *content = itemProperty(surface, "contentItem"))
        return content->parentItem();
    if (QQuickItem *background = itemProperty(surface, "background"))
        return background->parentItem();
    return nullptr;
}

// What `item` draws together with its shown descendants, in the window's coordinates.
QRectF drawnRect(const QQuickItem *item)
{
    QRectF drawn = item->width() > 0 && item->height() > 0 ? sceneRect(*item) : QRectF();
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (isShown(*child))
            drawn |= drawnRect(child);
    }
    return drawn;
}

// The smallest size `content` can be given without squeezing what it holds.
QSizeF minimumSize(QQuickItem *content)
{
    if (content->inherits("QQuickLayout")) {
        // A layout publishes the minimum it can have through its attached Layout properties.
        QQmlContext *context = qmlContext(content);
        if (!context)
            return {};
        QQmlExpression width(context, content, QStringLiteral("Layout.minimumWidth"));
        QQmlExpression height(context, content, QStringLiteral("Layout.minimumHeight"));
        return {width.evaluate().toReal(), height.evaluate().toReal()};
    }
    // A wrapping text takes any width; its height follows the width it was given.
    const bool wraps = content->property("wrapMode").toInt() != 0;
    return {wraps ? 0.0 : content->implicitWidth(), content->implicitHeight()};
}

} // namespace

bool isOpenSurface(const QObject *object)
{
    return object->inherits("QQuickPopup") && object->property("visible").toBool()
           && object->property("opened").toBool();
}

namespace {

// Popups belong to the item that declares them, which is not always a child of the window's
// object tree (a Loader's item is not): both trees are searched.
void collectOpenUnder(QQuickItem *item, QList<QObject *> &open)
{
    for (QObject *child : item->children()) {
        if (isOpenSurface(child) && !open.contains(child))
            open.append(child);
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectOpenUnder(child, open);
}

} // namespace

QList<QObject *> openSurfaces(const QQuickWindow &window)
{
    QList<QObject *> open;
    for (QObject *object : window.findChildren<QObject *>()) {
        if (isOpenSurface(object))
            open.append(object);
    }
    collectOpenUnder(window.contentItem(), open);
    return open;
}

QString describe(const QObject *surface)
{
    QString described = QString::fromLatin1(surface->metaObject()->className());
    if (!surface->objectName().isEmpty())
        described += QStringLiteral(" \"") + surface->objectName() + u'"';
    const QString title = surface->property("title").toString();
    if (!title.isEmpty())
        described += QStringLiteral(" '") + title + u'\'';
    return described;
}

QStringList faults(const QObject *surface)
{
    QStringList found;
    QQuickItem *item = popupItem(surface);
    if (!item || !item->window())
        return {QStringLiteral("has no item in a window")};
    const QRectF surfaceRect = sceneRect(*item);
    const QRectF window(0, 0, item->window()->width(), item->window()->height());

    QQuickItem *content = itemProperty(surface, "contentItem");
    if (content && isShown(*content)) {
        const QSizeF minimum = minimumSize(content);
        if (!liesWithin(QRectF(QPointF(), content->size()), QRectF(QPointF(), minimum)))
            found.append(QStringLiteral("its content is %1×%2, below its minimum %3×%4")
                             .arg(content->width()).arg(content->height()).arg(minimum.width()).arg(minimum.height()));
    }

    QQuickItem *background = itemProperty(surface, "background");
    const QRectF drawn = background && isShown(*background) ? drawnRect(background) : surfaceRect;
    if (drawn.isEmpty())
        found.append(QStringLiteral("draws nothing: %1").arg(describeRect(drawn)));
    if (!liesWithin(window, drawn))
        found.append(QStringLiteral("draws %1, past the window %2").arg(describeRect(drawn), describeRect(window)));
    if (!liesWithin(drawn, surfaceRect))
        found.append(QStringLiteral("takes clicks over %1, beyond what it draws %2").arg(describeRect(surfaceRect), describeRect(drawn)));
    // What is drawn lies inside the window (above), so what lies inside it does too.
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child != background)
            found.append(itemsOutside(drawn, *child));
    }
    return found;
}

} // namespace mivra::test::SurfaceGeometry
