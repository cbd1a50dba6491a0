#pragma once

#include <QImage>
#include <QPolygonF>
#include <QSizeF>

#include <optional>

namespace mivra {

// A document's outline in an image: corners in pixels (top left, top right, bottom right,
// bottom left) and how sure the detection is, 0...1.
struct DocumentOutline {
    QPolygonF corners;
    double confidence = 0;
};

// Finding and straightening the document in a photo, done with OpenCV in a module of its own
// (NativeModule) that is opened the first time an invoice photo is prepared: OpenCV and the
// libraries under it stay out of every start. Callable from any thread; nothing here throws.
class DocumentGeometry
{
public:
    static constexpr char fileName[] = "libmivra_documentgeometry.so";
    static constexpr char entryPoint[] = "mivraDocumentGeometry";

    // The most prominent document-like quadrilateral; nothing when none is found.
    virtual std::optional<DocumentOutline> detectDocument(const QImage &image) const = 0;
    // The quadrilateral `corners` of `image` (in DocumentOutline's order) warped onto an upright
    // rectangle of `size`, its pixel size rounded down.
    virtual QImage warp(const QImage &image, const QPolygonF &corners, const QSizeF &size) const = 0;

protected:
    ~DocumentGeometry() = default;
};

} // namespace mivra
