#include "SurfaceGeometry.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

namespace mivra::test::SurfaceGeometry {

namespace {

constexpr qreal tolerance = 1.0;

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

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool contains(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
           && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

QString text(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool isShown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

QString name(const QQuickItem *item)
{
    QString described = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        described += QStringLiteral(" \"") + item->objectName() + u'"';
    const QString shown = item->property("text").toString();
    if (!shown.isEmpty())
        described += QStringLiteral(" '") + shown.left(40) + u'\'';
    return described;
}

// What `item` draws together with its shown descendants, in the window's coordinates.
QRectF drawnRect(const QQuickItem *item)
{
    QRectF drawn = item->width() > 0 && item->height() > 0 ? sceneRect(item) : QRectF();
    for (const QQuickItem *child : item->childItems()) {
        if (isShown(child))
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

// Every shown item under `item` (itself included) that lies outside `drawn` or the window, as
// far as no clipping ancestor hides it.
void collectOutside(QQuickItem *item, const QRectF &drawn, const QRectF &window, std::optional<QRectF> clip,
                    QStringList &found)
{
    if (!isShown(item))
        return;
    QRectF rect = sceneRect(item);
    if (clip)
        rect &= *clip;
    if (item->width() > 0 && item->height() > 0 && !rect.isEmpty()) {
        if (!contains(drawn, rect))
            found.append(QStringLiteral("%1 at %2 runs past the drawn surface %3").arg(name(item), text(rect), text(drawn)));
        else if (!contains(window, rect))
            found.append(QStringLiteral("%1 at %2 runs past the window %3").arg(name(item), text(rect), text(window)));
    }
    if (item->clip())
        clip = clip ? (*clip & sceneRect(item)) : sceneRect(item);
    for (QQuickItem *child : item->childItems())
        collectOutside(child, drawn, window, clip, found);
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
    for (QQuickItem *child : item->childItems())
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
    const QRectF surfaceRect = sceneRect(item);
    const QRectF window(0, 0, item->window()->width(), item->window()->height());

    QQuickItem *content = itemProperty(surface, "contentItem");
    if (content && isShown(content)) {
        const QSizeF minimum = minimumSize(content);
        if (content->width() + tolerance < minimum.width() || content->height() + tolerance < minimum.height())
            found.append(QStringLiteral("its content is %1×%2, below its minimum %3×%4")
                             .arg(content->width()).arg(content->height()).arg(minimum.width()).arg(minimum.height()));
    }

    QQuickItem *background = itemProperty(surface, "background");
    const QRectF drawn = background && isShown(background) ? drawnRect(background) : surfaceRect;
    if (drawn.isEmpty())
        found.append(QStringLiteral("draws nothing: %1").arg(text(drawn)));
    if (!contains(window, drawn))
        found.append(QStringLiteral("draws %1, past the window %2").arg(text(drawn), text(window)));
    if (!contains(drawn, surfaceRect))
        found.append(QStringLiteral("takes clicks over %1, beyond what it draws %2").arg(text(surfaceRect), text(drawn)));
    for (QQuickItem *child : item->childItems()) {
        if (child != background)
            collectOutside(child, drawn, window, std::nullopt, found);
    }
    return found;
}

} // namespace mivra::test::SurfaceGeometry
