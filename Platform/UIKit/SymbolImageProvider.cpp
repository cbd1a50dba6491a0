/*
 * Turns an image id such as "trash?color=ff0000&weight=bold" into a drawn icon. requestImage
 * splits the id and has tintedSvg look the name up in SymbolTable and rewrite the SVG's text, then
 * renders the result over a transparent image. An unknown name or unreadable file ends as a blank
 * image of the asked size, not as a null one.
 */
#include "UIKit/SymbolImageProvider.h"

#include "Infrastructure/LogCategories.h"
#include "UIKit/SymbolTable.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace mivra {

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

qreal SymbolImageProvider::strokeWidth(const QString &weight)
{
    if (weight == QLatin1String("bold"))
        return 2.5;
    if (weight == QLatin1String("semibold"))
        return 2.25;
    return 2;
}

QByteArray SymbolImageProvider::tintedSvg(const QString &symbolName, const QColor &color, const QString &weight)
{
    const auto path = SymbolTable::resourcePath(symbolName);
    if (!path) {
        qCWarning(lcUIKit) << "Unknown symbol" << symbolName;
        return {};
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // HexRgb drops the alpha, which goes in below as an opacity: alpha 128 becomes "0.502".
    const QByteArray fill = color.name(QColor::HexRgb).toLatin1();
    svg.replace("currentColor", fill);
    if (color.alpha() < 255) {
        // SVG colours carry no alpha: fade the whole drawing instead.
        svg.replace("<svg", "<svg opacity=\"" + QByteArray::number(color.alphaF(), 'f', 3) + "\"");
    }
    // Matches this exact spelling only: a stroke width written any other way in an icon ignores
    // the weight.
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(strokeWidth(weight)) + "\"");
    return svg;
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype queryStart = id.indexOf(u'?');
    // Without a "?" queryStart is -1, and left(-1) keeps the whole id.
    const QString name = id.left(queryStart);
    const QUrlQuery query(queryStart < 0 ? QString() : id.mid(queryStart + 1));
    const QColor color = QColor::fromString(u'#' + query.queryItemValue(QStringLiteral("color")));
    const QString weight = query.queryItemValue(QStringLiteral("weight"));

    const int width = requestedSize.width() > 0 ? requestedSize.width() : naturalSize;
    // A width of 32 with no height gives 32 by 32.
    const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show through around the strokes.
    image.fill(Qt::transparent);
    if (size)
        *size = image.size();

    QSvgRenderer renderer(tintedSvg(name, color.isValid() ? color : QColor(Qt::black), weight));
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

} // namespace mivra
