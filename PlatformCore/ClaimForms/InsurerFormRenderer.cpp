#include "ClaimForms/InsurerFormRenderer.h"

#include "ClaimForms/PdfRasterizer.h"
#include "Domain/FoldedQuery.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Native/NativeModule.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>

namespace mivra::InsurerFormRenderer {

using FieldBox = InsurerFormTemplate::FieldBox;
using BoxType = FieldBox::BoxType;

namespace {

constexpr double defaultFontSize = 9;
constexpr double smallestFontSize = 5;
constexpr double fontSizeStep = 0.5;
constexpr double boxInset = 1.5;
constexpr double defaultBaselineOffset = 1.5;
constexpr double singleLineExtra = 1.5;
const QString ellipsis = QStringLiteral("…");
constexpr const char *nimbusSansFile = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

class Measure;
QStringList wrapLinesUpTo(const Measure &measure, const QString &text, double fontSize, double maxWidth,
                          qsizetype lineLimit);
double fitSize(const Measure &measure, const InsurerFormTemplate &formTemplate, const FieldBox &box,
               const QString &value);

struct LoadedFont {
    QString family;
    QString file;
};

// The face is registered with the application's font database once; any thread may ask.
const LoadedFont &loadedFont()
{
    static const LoadedFont loaded = [] {
        const QString file = QString::fromLatin1(nimbusSansFile);
        if (QFileInfo::exists(file)) {
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return LoadedFont{families.first(), file};
        }
        return LoadedFont{QStringLiteral("Helvetica"), QString()};
    }();
    return loaded;
}

// A paint device of 72 dots per inch, so that font metrics come out in points.
const QImage &pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return device;
}

// The face's vertical metrics per em as the font's "hhea" table states them (what a text engine
// on the original platform reads), or Qt's own reading when the table is missing.
const FontMetrics &emMetrics()
{
    static const FontMetrics em = [] {
        if (!loadedFont().file.isEmpty()) {
            const QRawFont raw(loadedFont().file, 1000, QFont::PreferNoHinting);
            const QByteArray hhea = raw.fontTable("hhea");
            const double unitsPerEm = raw.unitsPerEm();
            if (hhea.size() >= 10 && unitsPerEm > 0) {
                const auto field = [&](int offset) {
                    return double(qint16((quint8(hhea[offset]) << 8) | quint8(hhea[offset + 1])));
                };
                return FontMetrics{field(4) / unitsPerEm, -field(6) / unitsPerEm, field(8) / unitsPerEm};
            }
        }
        const QFontMetricsF reference(font(1000), &pointDevice());
        return FontMetrics{reference.ascent() / 1000, reference.descent() / 1000, reference.leading() / 1000};
    }();
    return em;
}

// Widths per point of size, measured at 1000 pt so that no pixel grid rounds the advances. A
// width does not depend on the size, so fitting one value at several sizes measures each line once.
class Measure
{
public:
    Measure() : m_metrics(font(1000), &pointDevice()) {}
    double width(const QString &text) const
    {
        const auto known = m_widths.constFind(text);
        if (known != m_widths.cend())
            return *known;
        const double measured = m_metrics.horizontalAdvance(text) / 1000;
        m_widths.insert(text, measured);
        return measured;
    }

private:
    QFontMetricsF m_metrics;
    mutable QHash<QString, double> m_widths;
};

// The longest length of `text`, at least `minimum`, whose prefix fits. A prefix grows wider with
// every character, so doubling lengths until one does not fit and then halving the gap finds it
// in logarithmic steps, each measuring about one line; a value of a thousand characters without a
// space took a minute when every shorter prefix was measured in turn.
template <typename Fits>
qsizetype longestFittingPrefix(const QString &text, qsizetype minimum, const Fits &fits)
{
    const qsizetype size = text.size();
    qsizetype low = minimum; // fits, or is the minimum taken even when it does not
    if (size <= low)
        return std::max(size, low);
    qsizetype high = std::max<qsizetype>(low, 1);
    while (high < size && fits(high)) {
        low = high;
        high = std::min(high * 2, size);
    }
    if (high == size && fits(size))
        return size;
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

QRectF boxRect(const InsurerFormTemplate &formTemplate, const FieldBox &box)
{
    return QRectF(box.x * formTemplate.pageWidth, box.y * formTemplate.pageHeight, box.w * formTemplate.pageWidth,
                  box.h * formTemplate.pageHeight);
}

// The PDF writer sets text at whole pixel sizes, which at 72 dpi are whole points: 6.5 pt would be
// drawn at 7 pt, wider than it was measured. The font is therefore chosen this many times larger
// and the painter scaled down by as much, so every size in steps of 0.05 pt is drawn exactly.
constexpr double textScale = 20;

void drawLine(QPainter &painter, const QString &text, double size, const QPointF &baseline)
{
    painter.save();
    painter.translate(baseline);
    painter.scale(1 / textScale, 1 / textScale);
    painter.setFont(font(size * textScale));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

void drawText(QPainter &painter, const InsurerFormTemplate &formTemplate, const FieldBox &box, const QRectF &rect,
              const QString &value)
{
    const QRectF area = rect.adjusted(boxInset, boxInset, -boxInset, -boxInset);
    const qint64 limit = box.maxLines.value_or(1);
    const Measure measure;
    const double size = fitSize(measure, formTemplate, box, value);
    const FontMetrics fontMetrics = metrics(size);
    QStringList lines = wrapLinesUpTo(measure, value, size, area.width(), limit);
    if (lines.size() > limit) {
        lines = lines.mid(0, limit);
        lines.last() = truncated(lines.last(), size, area.width());
    }
    double baseline = limit < 2
                          ? area.bottom() - formTemplate.baselineOffset.value_or(defaultBaselineOffset) - fontMetrics.descent
                          : area.top() + fontMetrics.ascent;
    const bool centred = box.align == QStringLiteral("center");
    for (const QString &line : lines) {
        const double x = centred ? area.center().x() - textWidth(line, size) / 2 : area.left();
        drawLine(painter, line, size, QPointF(x, baseline));
        baseline += fontMetrics.lineHeight();
    }
}

bool isMarked(const FieldBox &box, const QString &value)
{
    if (!box.option)
        return value.toLower() != QStringLiteral("no");
    const QString folded = FoldedQuery::fold(value);
    const QStringList pieces = box.option->split(u'|', Qt::SkipEmptyParts);
    return std::any_of(pieces.cbegin(), pieces.cend(),
                       [&](const QString &piece) { return FoldedQuery::fold(piece) == folded; });
}

// Shrinks from `start` in 0.5 pt steps while above 5 pt until one line of the text fits `rect`.
double singleLineSize(double start, const QString &text, const QRectF &rect)
{
    const Measure measure;
    double size = start;
    while (size > smallestFontSize) {
        const FontMetrics fontMetrics = metrics(size);
        if (wrapLinesUpTo(measure, text, size, rect.width(), 1).size() <= 1 &&
            rect.height() >= fontMetrics.ascent + fontMetrics.descent + singleLineExtra)
            break;
        size -= fontSizeStep;
    }
    return size;
}

// One line centred in the rectangle: horizontally on its middle, the glyphs' box vertically.
void drawCentred(QPainter &painter, const QString &text, double size, const QRectF &rect)
{
    const FontMetrics fontMetrics = metrics(size);
    const double baseline = rect.center().y() + (fontMetrics.ascent - fontMetrics.descent) / 2;
    drawLine(painter, text, size, QPointF(rect.center().x() - textWidth(text, size) / 2, baseline));
}

void drawCheckbox(QPainter &painter, const FieldBox &box, const QRectF &rect, const QString &value)
{
    if (!isMarked(box, value))
        return;
    if (box.mark == QStringLiteral("dot")) {
        const double diameter = 0.7 * std::min(rect.width(), rect.height());
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(rect.center(), diameter / 2, diameter / 2);
        painter.restore();
        return;
    }
    double size = box.fontSize.value_or(std::min(0.9 * rect.height(), 12.0));
    while (size > smallestFontSize) {
        const FontMetrics fontMetrics = metrics(size);
        if (rect.height() >= fontMetrics.ascent + fontMetrics.descent + singleLineExtra)
            break;
        size -= fontSizeStep;
    }
    drawCentred(painter, QStringLiteral("X"), size, rect);
}

// The first line of the wrapped text, shortened to the width, when it does not fit on one line.
QString oneLine(const QString &text, double size, double width)
{
    const QStringList lines = wrapLinesUpTo(Measure(), text, size, width, 1);
    if (lines.size() > 1)
        return truncated(lines.first(), size, width);
    return text;
}

void drawComb(QPainter &painter, const FieldBox &box, const QRectF &rect, const QString &value)
{
    const qsizetype skip = std::max<qint64>(box.offset.value_or(0), 0);
    QString rest = value.mid(std::min(skip, value.size()));
    const qint64 cellCount = std::max<qint64>(box.cells.value_or(rest.size()), 1);
    rest = rest.left(cellCount);
    const double start = box.fontSize.value_or(defaultFontSize);
    if (box.perDigit.value_or(false)) {
        const double cellWidth = rect.width() / double(cellCount);
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const QString character = rest.mid(i, 1);
            if (character.trimmed().isEmpty())
                continue;
            const QRectF cell(rect.left() + cellWidth * double(i), rect.top(), cellWidth, rect.height());
            const double size = singleLineSize(start, character, cell);
            drawCentred(painter, oneLine(character, size, cell.width()), size, cell);
        }
        return;
    }
    const double size = singleLineSize(start, rest, rect);
    drawCentred(painter, oneLine(rest, size, rect.width()), size, rect);
}

void drawImage(QPainter &painter, const QImage &image, const QRectF &rect)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    const double scale = std::min(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.drawImage(target, image);
}

void drawOverlay(QPainter &painter, const FieldBox &box, const QRectF &rect)
{
    painter.save();
    QColor outline(255, 0, 0);
    outline.setAlphaF(0.7f);
    painter.setPen(QPen(outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    QString label = toText(box.key);
    if (box.option)
        label += u'=' + *box.option;
    else if (box.row)
        label += QStringLiteral("[%1]").arg(*box.row);
    QColor text(255, 0, 0);
    text.setAlphaF(0.9f);
    painter.setPen(text);
    painter.setFont(font(4));
    painter.drawText(QPointF(rect.left(), rect.top() - 1), label);
    painter.restore();
}

// The form picture scaled to a preview's pixel size, on white, kept for the last few templates and
// sizes: the preview redraws on every edit while the picture stays the same. Any thread.
QImage scaledBackground(const QString &path, const QSize &pixels)
{
    struct Entry {
        QString path;
        QDateTime modified;
        QSize pixels;
        QImage image;
    };
    static std::mutex mutex;
    static std::deque<Entry> recent; // newest first
    constexpr std::size_t kept = 4;

    const QDateTime modified = QFileInfo(path).lastModified();
    {
        const std::lock_guard lock(mutex);
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (it->path == path && it->pixels == pixels && it->modified == modified) {
                Entry found = *it;
                recent.erase(it);
                recent.push_front(found);
                return found.image;
            }
        }
    }
    const QImage background = loadBackground(path);
    QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::white);
    {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), background);
    }
    // 72 dots per inch, as on the PDF page: the painter's scale alone turns points into pixels.
    scaled.setDotsPerMeterX(pointDevice().dotsPerMeterX());
    scaled.setDotsPerMeterY(pointDevice().dotsPerMeterY());
    const std::lock_guard lock(mutex);
    recent.push_front({path, modified, pixels, scaled});
    if (recent.size() > kept)
        recent.pop_back();
    return scaled;
}

// The greedy wrap, stopping once it has more than `lineLimit` lines: fitting and drawing only
// need to know that a value takes more lines than its box allows.
QStringList wrapLinesUpTo(const Measure &measure, const QString &text, double fontSize, double maxWidth,
                          qsizetype lineLimit)
{
    const auto fitsWhole = [&](const QString &candidate) { return measure.width(candidate) * fontSize <= maxWidth; };
    // A long text is first tried by growing prefixes, so a pasted value far wider than the line
    // is refused after measuring about a line of it rather than all of it.
    const auto fits = [&](const QString &candidate) {
        for (qsizetype length = 64; length < candidate.size(); length *= 2) {
            if (!fitsWhole(candidate.left(length)))
                return false;
        }
        return fitsWhole(candidate);
    };
    QStringList words;
    QString word;
    for (const QChar character : text) {
        if (character.isSpace()) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += character;
        }
    }
    if (!word.isEmpty())
        words.append(word);

    QStringList lines;
    QString current;
    for (const QString &next : std::as_const(words)) {
        const QString candidate = current.isEmpty() ? next : current + u' ' + next;
        if (fits(candidate)) {
            current = candidate;
            continue;
        }
        if (!current.isEmpty())
            lines.append(current);
        current.clear();
        if (lines.size() > lineLimit)
            return lines;
        if (fits(next)) {
            current = next;
            continue;
        }
        QString rest = next;
        while (!rest.isEmpty()) {
            const qsizetype length = longestFittingPrefix(rest, 1, [&](qsizetype n) { return fits(rest.left(n)); });
            lines.append(rest.left(length));
            if (lines.size() > lineLimit)
                return lines;
            rest = rest.mid(length);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

RenderError::RenderError(RenderErrorCode code)
    : std::runtime_error(code == RenderErrorCode::backgroundUnreadable ? "background unreadable"
                                                                       : "PDF context unavailable"),
      m_code(code)
{
}

QFont font(double pointSize)
{
    QFont result(loadedFont().family);
    result.setPointSizeF(pointSize);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

QString fontFile()
{
    return loadedFont().file;
}

FontMetrics metrics(double pointSize)
{
    const FontMetrics &em = emMetrics();
    return {em.ascent * pointSize, em.descent * pointSize, em.leading * pointSize};
}

double textWidth(const QString &text, double fontSize)
{
    return Measure().width(text) * fontSize;
}

QStringList wrapLines(const QString &text, double fontSize, double maxWidth)
{
    return wrapLinesUpTo(Measure(), text, fontSize, maxWidth, std::numeric_limits<qsizetype>::max());
}

QString truncated(const QString &text, double fontSize, double maxWidth)
{
    const Measure measure;
    if (measure.width(text + ellipsis) * fontSize <= maxWidth)
        return text;
    const qsizetype kept = longestFittingPrefix(text.left(text.size() - 1), 0, [&](qsizetype n) {
        return measure.width(text.left(n) + ellipsis) * fontSize <= maxWidth;
    });
    return text.left(kept) + ellipsis;
}

double fittedFontSize(const InsurerFormTemplate &formTemplate, const FieldBox &box, const QString &value)
{
    return fitSize(Measure(), formTemplate, box, value);
}

namespace {

double fitSize(const Measure &measure, const InsurerFormTemplate &formTemplate, const FieldBox &box,
               const QString &value)
{
    const double width = box.w * formTemplate.pageWidth - 2 * boxInset;
    const double height = box.h * formTemplate.pageHeight - 2 * boxInset;
    const qint64 limit = box.maxLines.value_or(1);
    const double baselineOffset = formTemplate.baselineOffset.value_or(defaultBaselineOffset);
    double size = box.fontSize.value_or(defaultFontSize);
    if (size <= smallestFontSize)
        return size;
    while (size > smallestFontSize) {
        const qsizetype lineCount = wrapLinesUpTo(measure, value, size, width, limit).size();
        const qint64 shown = std::min<qint64>(std::max<qint64>(lineCount, 1), limit);
        const FontMetrics fontMetrics = metrics(size);
        const double needed = fontMetrics.ascent + baselineOffset + fontMetrics.descent +
                              fontMetrics.lineHeight() * double(shown - 1);
        if (height >= needed && lineCount <= limit)
            return size;
        size -= fontSizeStep;
    }
    return smallestFontSize;
}

} // namespace

QImage loadBackground(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QImage result = reader.read();
    if (result.isNull())
        throw RenderError(RenderErrorCode::backgroundUnreadable);
    return result;
}

std::optional<QImage> image(const QByteArray &data)
{
    QImage result;
    if (data.isEmpty() || !result.loadFromData(data))
        return std::nullopt;
    return result;
}

QByteArray renderPDF(const InsurerFormTemplate &formTemplate, const QImage &background, const Content &content,
                     bool showsFieldBoxes)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly))
        throw RenderError(RenderErrorCode::pdfContextUnavailable);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Mivra"));
        // The insurer's name is printed on the form picture; the title makes it readable as text too.
        writer.setTitle(displayName(formTemplate.insurer));
        const QPageSize pageSize(QSizeF(formTemplate.pageWidth, formTemplate.pageHeight), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch);
        writer.setPageSize(pageSize);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (formTemplate.pageWidth <= 0 || formTemplate.pageHeight <= 0 || !painter.begin(&writer))
            throw RenderError(RenderErrorCode::pdfContextUnavailable);
        // Keeps the form picture lossless instead of re-encoding it as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, formTemplate.pageWidth, formTemplate.pageHeight), background);
        drawFields(formTemplate, content, painter, showsFieldBoxes);
        if (!painter.end())
            throw RenderError(RenderErrorCode::pdfContextUnavailable);
    }
    return pdf;
}

void drawFields(const InsurerFormTemplate &formTemplate, const Content &content, QPainter &painter,
                bool showsFieldBoxes)
{
    for (const FieldBox &box : formTemplate.fields) {
        const QRectF rect = boxRect(formTemplate, box);
        switch (box.type) {
        case BoxType::text: {
            const QString value = content.values.value(box.key);
            if (!value.isEmpty())
                drawText(painter, formTemplate, box, rect, value);
            break;
        }
        case BoxType::tableCell: {
            if (box.row && *box.row >= 0 && *box.row < content.lineItems.size()) {
                const QString value = content.lineItems.at(*box.row).value(box.key);
                if (!value.isEmpty())
                    drawText(painter, formTemplate, box, rect, value);
            }
            break;
        }
        case BoxType::checkbox: {
            const QString value = content.values.value(box.key);
            if (!value.isEmpty())
                drawCheckbox(painter, box, rect, value);
            break;
        }
        case BoxType::combDigits: {
            const QString value = content.values.value(box.key);
            if (!value.isEmpty())
                drawComb(painter, box, rect, value);
            break;
        }
        case BoxType::signature:
            drawImage(painter, content.signature, rect);
            break;
        case BoxType::stamp:
            drawImage(painter, content.stamp, rect);
            break;
        case BoxType::signatureRegion:
            break;
        }
        if (showsFieldBoxes)
            drawOverlay(painter, box, rect);
    }
}

std::optional<QByteArray> preview(const PreviewRequest &request)
{
    try {
        const QSize pixels(int(request.scale * request.formTemplate.pageWidth),
                           int(request.scale * request.formTemplate.pageHeight));
        if (!std::isfinite(request.scale) || pixels.isEmpty())
            return std::nullopt;
        QImage page = scaledBackground(request.backgroundURL, pixels);
        Content content{request.values, request.lineItems, {}, {}};
        if (request.signatureData)
            content.signature = image(*request.signatureData).value_or(QImage());
        if (request.stampData)
            content.stamp = image(*request.stampData).value_or(QImage());
        // The fields are drawn straight onto the scaled form picture, as the page would show them:
        // writing the full-size picture into a PDF and drawing that again took most of a second.
        {
            QPainter painter(&page);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
            painter.scale(request.scale, request.scale);
            drawFields(request.formTemplate, content, painter, false);
        }
        QByteArray png;
        QBuffer buffer(&png);
        // Light compression: the image only travels to the screen, and encoding is most of a redraw.
        constexpr int previewQuality = 80;
        if (!buffer.open(QIODevice::WriteOnly) || !page.save(&buffer, "PNG", previewQuality))
            return std::nullopt;
        return png;
    } catch (const RenderError &error) {
        qCWarning(lcClaimForms).noquote() << "Could not render the form preview:"
                                          << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

namespace {

// The PDF renderer's module, opened on first use; nothing (logged) when it cannot be opened.
const PdfRasterizer *rasterizer()
{
    static const auto opened = NativeModule::open<PdfRasterizer>(QString::fromLatin1(PdfRasterizer::fileName),
                                                                 PdfRasterizer::entryPoint);
    if (!opened.interface)
        qCWarning(lcClaimForms).noquote() << "Could not draw the PDF page:" << opened.error;
    return opened.interface;
}

} // namespace

std::optional<QImage> rasterize(const QByteArray &pdf, double scale)
{
    const PdfRasterizer *pdfRasterizer = rasterizer();
    return pdfRasterizer ? pdfRasterizer->firstPage(pdf, scale) : std::nullopt;
}

QList<QImage> rasterizePages(const QByteArray &pdf, int maxPixelSize, int maxPages, int *pageCount, int firstPage)
{
    const PdfRasterizer *pdfRasterizer = rasterizer();
    if (!pdfRasterizer) {
        if (pageCount)
            *pageCount = 0;
        return {};
    }
    return pdfRasterizer->pages(pdf, maxPixelSize, firstPage, maxPages, pageCount);
}

} // namespace mivra::InsurerFormRenderer
