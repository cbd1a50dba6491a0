#pragma once

#include "ClaimForms/InsurerFormTemplate.h"
#include "Domain/ClaimFieldKey.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class QPainter;

namespace mivra {

// Draws a filled claim onto an insurer's form: one PDF page with the form's picture as background
// and every value in its box (fitted text, check marks, comb digits, table rows, signature and
// stamp). Pages are in points (QPdfWriter at 72 dpi); text is set in Nimbus Sans, the
// metric-compatible Helvetica of fonts-urw-base35, loaded from its file so the fitting does not
// depend on what fontconfig picks. Stateless: every function may run on any thread.
namespace InsurerFormRenderer {

// Values keyed by claim field: the form's single fields, or one line item's cells.
using Values = QHash<ClaimFieldKey, QString>;

struct Content {
    Values values;
    QList<Values> lineItems; // the map at index n fills the table cells of row n
    QImage signature;        // a null image is no signature
    QImage stamp;
};

// Everything a preview needs, as a plain value that can be handed to a worker thread.
struct PreviewRequest {
    InsurerFormTemplate formTemplate;
    QString backgroundURL;
    Values values;
    QList<Values> lineItems;
    std::optional<QByteArray> signatureData;
    std::optional<QByteArray> stampData;
    double scale = 1;
};

enum class RenderErrorCode { backgroundUnreadable, pdfContextUnavailable };

class RenderError : public std::runtime_error
{
public:
    explicit RenderError(RenderErrorCode code);
    RenderErrorCode code() const { return m_code; }

private:
    RenderErrorCode m_code;
};

// Vertical metrics of the form font at a size, in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double lineHeight() const { return ascent + descent + leading; }
};

// The form font at a point size, and the file it was loaded from (empty when the file is missing
// and the system's "Helvetica" stands in).
QFont font(double pointSize);
QString fontFile();
FontMetrics metrics(double pointSize);

double textWidth(const QString &text, double fontSize);
// Greedy word wrap; a word wider than the line is cut into pieces without hyphens.
QStringList wrapLines(const QString &text, double fontSize, double maxWidth);
// The text unchanged when it fits with an ellipsis after it, else shortened to fit with "…".
QString truncated(const QString &text, double fontSize, double maxWidth);
// The size a text or table-cell box draws its value at: from the box's size (9 pt) down in 0.5 pt
// steps to 5 pt, the first at which the wrapped value fits the inset box's height and line limit.
double fittedFontSize(const InsurerFormTemplate &formTemplate, const InsurerFormTemplate::FieldBox &box,
                      const QString &value);

// Throws RenderError(backgroundUnreadable) when the file holds no readable image.
QImage loadBackground(const QString &path);
// The first image of the data; nothing when it decodes to none.
std::optional<QImage> image(const QByteArray &data);

// One page of the template's size with the background stretched over it and the fields drawn.
// Throws RenderError(pdfContextUnavailable) when no PDF can be written.
QByteArray renderPDF(const InsurerFormTemplate &formTemplate, const QImage &background, const Content &content,
                     bool showsFieldBoxes);
// Draws every box in template order on a painter whose coordinates are the template's page in
// points, origin top-left. With showsFieldBoxes each box also gets a red outline and its key.
void drawFields(const InsurerFormTemplate &formTemplate, const Content &content, QPainter &painter,
                bool showsFieldBoxes);

// The request's page as PNG at its scale: the fields drawn as renderPDF draws them, onto the form
// picture scaled once per template and size and kept for later redraws; nothing on any failure.
std::optional<QByteArray> preview(const PreviewRequest &request);
// The first page at `scale` pixels per point on white; nothing when the data is no PDF or the
// size is empty.
std::optional<QImage> rasterize(const QByteArray &pdf, double scale);
// `maxPages` pages of a PDF from `firstPage` on (all from there when negative), the longer side of
// each at most `maxPixelSize` pixels; empty when the data is no PDF or the renderer cannot be
// opened. `pageCount`, when given, receives the document's number of pages.
QList<QImage> rasterizePages(const QByteArray &pdf, int maxPixelSize, int maxPages = -1, int *pageCount = nullptr,
                             int firstPage = 0);
// The number of pages of a PDF, read with libqpdf (which mends what it can); 0 when the data is no
// PDF that opens.
int pdfPageCount(const QByteArray &pdf);
// The first page placed centred on a Letter page (portrait, or landscape for a wide page) when it
// is smaller than Letter by more than 1 pt on a side and not larger by more than 1 pt on either;
// otherwise, and for anything that is no PDF, the data unchanged.
QByteArray letterSizedPDF(const QByteArray &pdf);

} // namespace InsurerFormRenderer

} // namespace mivra
