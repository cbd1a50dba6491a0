#include "DrawnBounds.h"

#include <QQuickItem>

#include <optional>

namespace mivra::test {

namespace {

constexpr qreal tolerance = 1.0;

bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a & b;
    return common.width() > tolerance && common.height() > tolerance;
}

void collectOutside(QQuickItem &item, const QRectF &frame, std::optional<QRectF> clip, QStringList &found)
{
    if (!isShown(item))
        return;
    QRectF rect = sceneRect(item);
    if (clip)
        rect &= *clip;
    if (item.width() > 0 && item.height() > 0 && !rect.isEmpty() && !liesWithin(frame, rect))
        found.append(QStringLiteral("%1 at %2 runs past %3").arg(describeItem(item), describeRect(rect), describeRect(frame)));
    if (item.clip())
        clip = clip ? (*clip & sceneRect(item)) : sceneRect(item);
    for (QQuickItem *child : item.childItems())
        collectOutside(*child, frame, clip, found);
}

// A text whose lines take more height than it was given draws them over what lies below it. A
// clipping text cuts them instead, which it was asked to.
void checkTextHeight(const QQuickItem &item, QStringList &found)
{
    if (!(item.inherits("QQuickText") || item.inherits("QQuickTextEdit")) || item.clip())
        return;
    if (item.property("text").toString().isEmpty())
        return;
    const qreal needed = item.property("contentHeight").toReal();
    if (item.height() + tolerance < needed)
        found.append(QStringLiteral("%1 is laid out %2 high but its lines take %3, at %4")
                         .arg(describeItem(item))
                         .arg(item.height())
                         .arg(needed)
                         .arg(describeRect(sceneRect(item))));
}

// The parts a layout or positioner places side by side never overlap (a stack's pages do, one at
// a time, and are left out).
void checkArrangedParts(const QQuickItem &item, QStringList &found)
{
    const bool arranges = (item.inherits("QQuickLayout") && !item.inherits("QQuickStackLayout"))
                          || item.inherits("QQuickBasePositioner");
    if (!arranges)
        return;
    QList<const QQuickItem *> parts;
    for (const QQuickItem *child : item.childItems()) {
        if (isShown(*child) && child->width() > 0 && child->height() > 0)
            parts.append(child);
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            const QRectF a = sceneRect(*parts[i]);
            const QRectF b = sceneRect(*parts[j]);
            if (overlap(a, b))
                found.append(QStringLiteral("%1 at %2 overlaps %3 at %4 in %5")
                                 .arg(describeItem(*parts[i]), describeRect(a), describeItem(*parts[j]), describeRect(b),
                                      describeItem(item)));
        }
    }
}

void collectLayoutFaults(QQuickItem &item, QStringList &found)
{
    if (!isShown(item))
        return;
    checkTextHeight(item, found);
    checkArrangedParts(item, found);
    for (QQuickItem *child : item.childItems())
        collectLayoutFaults(*child, found);
}

} // namespace

QRectF sceneRect(const QQuickItem &item)
{
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

bool isShown(const QQuickItem &item)
{
    return item.isVisible() && item.opacity() > 0;
}

QString describeRect(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool liesWithin(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
           && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

QString describeItem(const QQuickItem &item)
{
    QString described = QString::fromLatin1(item.metaObject()->className());
    if (!item.objectName().isEmpty())
        described += QStringLiteral(" \"") + item.objectName() + u'"';
    const QString shown = item.property("text").toString();
    if (!shown.isEmpty())
        described += QStringLiteral(" '") + shown.left(40) + u'\'';
    return described;
}

QStringList itemsOutside(const QRectF &frame, QQuickItem &content)
{
    QStringList found;
    collectOutside(content, frame, std::nullopt, found);
    return found;
}

QStringList itemsOutside(const QQuickItem &frame, QQuickItem &content)
{
    return itemsOutside(sceneRect(frame), content);
}

QStringList layoutFaults(QQuickItem &root)
{
    QStringList found;
    collectLayoutFaults(root, found);
    return found;
}

} // namespace mivra::test
