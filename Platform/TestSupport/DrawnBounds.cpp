#include "DrawnBounds.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>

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
    const QList<QQuickItem *> children = item.childItems();
    for (QQuickItem *child : children)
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

bool isText(const QQuickItem &item)
{
    return item.inherits("QQuickText") && !item.property("text").toString().isEmpty();
}

// A one-line text cut with "…" although its whole width is within the pixel of rounding of what
// it was given: a width capped at the text's own fractional width, which a layout rounds down.
void checkCutThoughItFits(const QQuickItem &item, QStringList &found)
{
    if (!isText(item) || !item.property("truncated").toBool() || item.property("wrapMode").toInt() != 0
        || item.property("text").toString().contains(u'\n'))
        return;
    if (item.implicitWidth() <= item.width() + tolerance)
        found.append(QStringLiteral("%1 is cut though it fits: %2 wide for text %3 wide, at %4")
                         .arg(describeItem(item))
                         .arg(item.width())
                         .arg(item.implicitWidth())
                         .arg(describeRect(sceneRect(item))));
}

// A wrapping text squeezed into a column a word or two wide (a title beside buttons in a narrow
// window): three lines or more in less than eight of its font's ems.
void checkSqueezedIntoWords(const QQuickItem &item, QStringList &found)
{
    if (!isText(item) || item.property("wrapMode").toInt() == 0)
        return;
    const QFont font = item.property("font").value<QFont>();
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    const int lines = item.property("lineCount").toInt();
    if (lines >= 3 && em > 0 && item.width() < 8 * em)
        found.append(QStringLiteral("%1 is squeezed into %2 lines %3 wide (%4 ems), at %5")
                         .arg(describeItem(item))
                         .arg(lines)
                         .arg(item.width())
                         .arg(item.width() / em, 0, 'f', 1)
                         .arg(describeRect(sceneRect(item))));
}

// The split view whose pane `item` is, if it is one (a split view keeps its panes in its content
// item).
const QQuickItem *splitViewOf(const QQuickItem &item)
{
    const QQuickItem *up = item.parentItem();
    if (up && up->inherits("QQuickSplitView"))
        return up;
    up = up ? up->parentItem() : nullptr;
    return up && up->inherits("QQuickSplitView") ? up : nullptr;
}

// Sideways, the parts a layout or positioner places stay within the window (what scrolls
// sideways is clipped by its view; what runs below the window scrolls), and a split view's panes
// within the split view, clipped or not: a pane given more than the split view has runs under
// the window's edge.
void checkPartsWithinTheirWidth(const QQuickItem &item, const std::optional<QRectF> &clip, QStringList &found)
{
    const QQuickItem *arranger = item.parentItem();
    if (!arranger || !item.window() || item.width() <= 0 || item.height() <= 0)
        return;
    const QRectF drawn = sceneRect(item);
    if (const QQuickItem *split = splitViewOf(item)) {
        const QRectF area = sceneRect(*split);
        if (drawn.left() < area.left() - tolerance || drawn.right() > area.right() + tolerance)
            found.append(QStringLiteral("%1 at %2 runs past its split view at %3")
                             .arg(describeItem(item), describeRect(drawn), describeRect(area)));
        return;
    }
    if (!arranger->inherits("QQuickLayout") && !arranger->inherits("QQuickBasePositioner"))
        return;
    const QRectF rect = clip ? drawn & *clip : drawn;
    const qreal windowWidth = item.window()->width();
    if (!rect.isEmpty() && (rect.left() < -tolerance || rect.right() > windowWidth + tolerance))
        found.append(QStringLiteral("%1 at %2 runs past the window's %3 width")
                         .arg(describeItem(item), describeRect(rect))
                         .arg(windowWidth));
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
    const QList<QQuickItem *> children = item.childItems();
    for (const QQuickItem *child : children) {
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

// A text as drawn: where its lines lie (a text's bounds are where its item is laid out, which its
// lines may fill only in part or overrun), within what clips it.
struct DrawnText {
    const QQuickItem *item;
    QRectF lines;
};

void collectLayoutFaults(QQuickItem &item, std::optional<QRectF> clip, QList<DrawnText> &texts, QStringList &found)
{
    if (!isShown(item))
        return;
    checkTextHeight(item, found);
    checkCutThoughItFits(item, found);
    checkSqueezedIntoWords(item, found);
    checkArrangedParts(item, found);
    checkPartsWithinTheirWidth(item, clip, found);
    const bool drawsText = item.inherits("QQuickText") || item.inherits("QQuickTextEdit") || item.inherits("QQuickTextInput");
    if (drawsText && !item.property("text").toString().isEmpty()) {
        QRectF lines = item.mapRectToScene(item.boundingRect());
        if (clip)
            lines &= *clip;
        if (!lines.isEmpty())
            texts.append({&item, lines});
    }
    if (item.clip())
        clip = clip ? (*clip & sceneRect(item)) : sceneRect(item);
    const QList<QQuickItem *> children = item.childItems();
    for (QQuickItem *child : children)
        collectLayoutFaults(*child, clip, texts, found);
}

// Whether `a` and `b` lie in the parts of one layout or positioner that sets parts side by side:
// then nothing of the page is meant to lie over either. (Texts of pages stacked one over another,
// the lower one hidden under the upper one's background, do not meet in one.)
bool arrangedApart(const QQuickItem &a, const QQuickItem &b)
{
    const QQuickItem *common = a.parentItem();
    while (common && !common->isAncestorOf(&b))
        common = common->parentItem();
    return common && !common->inherits("QQuickStackLayout")
           && (common->inherits("QQuickLayout") || common->inherits("QQuickBasePositioner"));
}

// No text is drawn over another that a layout set apart from it.
void checkTextsApart(const QList<DrawnText> &texts, QStringList &found)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const DrawnText &a = texts[i];
            const DrawnText &b = texts[j];
            if (overlap(a.lines, b.lines) && arrangedApart(*a.item, *b.item))
                found.append(QStringLiteral("%1 at %2 is drawn over %3 at %4")
                                 .arg(describeItem(*a.item), describeRect(a.lines), describeItem(*b.item),
                                      describeRect(b.lines)));
        }
    }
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
    QList<DrawnText> texts;
    collectLayoutFaults(root, std::nullopt, texts, found);
    checkTextsApart(texts, found);
    return found;
}

} // namespace mivra::test
