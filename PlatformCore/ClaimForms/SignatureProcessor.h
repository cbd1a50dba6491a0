#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <optional>

namespace mivra {

// Turns a photographed signature into ink on a transparent background: finds where the
// signature lies (pixels clearly darker than their neighbourhood, grouped into strokes and
// gathered around the largest one) and keeps only that ink in one dark blue-grey. Rectangles are
// fractions of the picture, origin top-left. Pure; any thread.
namespace SignatureProcessor {

// The rectangle around the signature; nothing for data that is no picture or holds no ink.
std::optional<QRectF> detectInkBounds(const QByteArray &imageData);
// The crop (the whole picture when absent) as a PNG of ink only; nothing on any failure.
std::optional<QByteArray> clean(const QByteArray &imageData, const std::optional<QRectF> &crop = std::nullopt);
// The image itself when its longer side is within the limit, else a scaled-down copy.
QImage downscale(const QImage &image, int longestSide);
// Ink only, same size, premultiplied; a transparent pixel counts as white paper. Nothing for an
// empty image.
std::optional<QImage> extractInk(const QImage &image);
// The image as one PNG; nothing when encoding fails.
std::optional<QByteArray> pngData(const QImage &image);
// The radius of the window whose mean is a pixel's local background.
int windowRadius(int width, int height);

} // namespace SignatureProcessor

} // namespace mivra
