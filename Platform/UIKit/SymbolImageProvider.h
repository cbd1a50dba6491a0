#pragma once

#include <QColor>
#include <QQuickImageProvider>

namespace mivra {

// Draws a symbol's icon at the size asked for, in one colour and stroke weight. Addressed as
// "image://symbol/<name>?color=<hex rgb or argb, no #>&weight=<regular|semibold|bold>"; the
// Symbol component builds these. Thread-safe: Qt Quick may call it from its loader thread.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "symbol";
    // Edge of the icon when no size is asked for: the icons' own grid.
    static constexpr int naturalSize = 24;

    SymbolImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The icon's SVG with every "currentColor" replaced and the stroke width set; empty for an
    // unknown symbol.
    static QByteArray tintedSvg(const QString &symbolName, const QColor &color, const QString &weight);
    static qreal strokeWidth(const QString &weight);
};

} // namespace mivra
