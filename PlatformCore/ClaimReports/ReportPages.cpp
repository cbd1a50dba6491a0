/*
 * Lays out two printed sheets, the claims report for an insurer and the letter about a procedure,
 * by stacking text blocks from the top of the page. Small helpers build a text document for a
 * given width, draw it and return its height, and the pages add that height to a running y to
 * place the next block. The claims report goes through its layout twice, once on a scratch image
 * to learn the height and once on the real painter, shrunk if needed. The letter is drawn in a
 * single pass.
 */
#include "ClaimReports/ReportPages.h"

#include "Infrastructure/AmountParser.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/PdfFont.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace mivra {

namespace {

// All these sizes are points: on a page 612 wide the inset leaves 612 - 2 * 44 = 524 for content.
constexpr qreal pageInset = 44;
constexpr qreal reportGap = 12;
constexpr qreal procedureGap = 22;
constexpr qreal cellMinimumHeight = 24;
constexpr qreal cellHorizontalMargin = 6;
constexpr qreal cellVerticalMargin = 4;
const QColor letterheadBlue(0, 122, 255);

// A stretch of text in one font. Several runs make one paragraph, so a bold label and its plain
// value wrap together.
struct Run {
    QString text;
    QFont font;
};

// One paragraph of runs laid out for a width on the painter's device, so metrics are in points.
std::unique_ptr<QTextDocument> paragraph(QPainter &painter, const QList<Run> &runs, qreal width,
                                         Qt::Alignment alignment = Qt::AlignLeft, qreal extraLineSpacing = 0,
                                         const QColor &color = Qt::black)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(painter.device());
    // The default margin of a text document would shift the text from x and y and add to the
    // height the callers advance by.
    document->setDocumentMargin(0);
    document->setTextWidth(width);
    QTextCursor cursor(document.get());
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // LineDistanceHeight adds the given points between lines, on top of the font's own line
    // height.
    if (extraLineSpacing > 0)
        block.setLineHeight(extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    for (const Run &run : runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(color);
        // Line breaks in a value stay line breaks, never new paragraphs with other formats.
        cursor.insertText(QString(run.text).replace(QLatin1Char('\n'), QChar::LineSeparator), format);
    }
    return document;
}

// Draws at (x, y) and answers the height taken.
qreal draw(QPainter &painter, QTextDocument &document, qreal x, qreal y)
{
    // Saving and restoring keeps the translation from moving whatever is drawn next.
    painter.save();
    painter.translate(x, y);
    document.drawContents(&painter);
    painter.restore();
    return document.size().height();
}

// Label and value share one paragraph, so a long value wraps back under the label at x. An empty
// value still prints its label and takes up the line.
qreal drawLabelled(QPainter &painter, const QString &label, const QString &value, qreal size, qreal width, qreal x,
                   qreal y, bool boldValue = false)
{
    const auto document =
        paragraph(painter,
                  {{label + QLatin1Char(' '), PdfFont::font(size, QFont::Bold)},
                   {value, PdfFont::font(size, boldValue ? QFont::Bold : QFont::Normal)}},
                  width);
    return draw(painter, *document, x, y);
}

qreal drawText(QPainter &painter, const QString &text, const QFont &font, qreal width, qreal x, qreal y,
               Qt::Alignment alignment = Qt::AlignLeft, const QColor &color = Qt::black)
{
    return draw(painter, *paragraph(painter, {{text, font}}, width, alignment, 0, color), x, y);
}

// The ruled claims table: header, one row per category, total; four equal columns.
qreal drawTable(QPainter &painter, const QList<QStringList> &rows, qreal width, qreal x, qreal y)
{
    // With a width of 524 each column gets 131 points and its text 131 - 2 * 6 = 119. A row has to
    // hold at most four cells, or it would run past the table's width.
    const qreal columnWidth = width / 4;
    const qreal textWidth = columnWidth - 2 * cellHorizontalMargin;
    QPen outline(QColor(0, 0, 0, 128));
    outline.setWidthF(0.5);
    qreal top = y;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Bold goes by position alone, so the caller has to put the header first and the total
        // last.
        const bool emphasised = r == 0 || r == rows.size() - 1;
        std::vector<std::unique_ptr<QTextDocument>> cells;
        // The tallest cell sets the height for the whole row, and never less than 24, so a row of
        // short texts is 24 + 2 * 4 = 32 points high.
        qreal textHeight = cellMinimumHeight;
        for (const QString &text : rows[r]) {
            cells.push_back(paragraph(painter, {{text, PdfFont::font(12, emphasised ? QFont::Bold : QFont::Normal)}},
                                      textWidth));
            textHeight = std::max(textHeight, cells.back()->size().height());
        }
        const qreal rowHeight = textHeight + 2 * cellVerticalMargin;
        for (qsizetype c = 0; c < qsizetype(cells.size()); ++c) {
            const qreal left = x + c * columnWidth;
            // Shorter cells are centred against the tallest: a text 16 high in a row whose text
            // height is 32 starts 8 points below the margin.
            const qreal centred = top + cellVerticalMargin + (textHeight - cells[c]->size().height()) / 2;
            draw(painter, *cells[c], left + cellHorizontalMargin, centred);
            painter.save();
            painter.setPen(outline);
            // The frame is drawn after the text, so a filled rectangle would cover it.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(left, top, columnWidth, rowHeight));
            painter.restore();
        }
        top += rowHeight;
    }
    return top - y;
}

// QString::number ignores the locale, so counts print without grouping: 1200 stays "1200",
// whatever separators the amounts use.
QString plainCount(qint64 count)
{
    return QString::number(count);
}

} // namespace

ClaimReportPage ClaimReportPage::fromProfile(const ProviderProfile &profile, const QString &insurer,
                                             const QList<CategoryTotal> &rows, const QDate &date,
                                             const QString &expires)
{
    ClaimReportPage page;
    page.pss = profile.healthProviderName;
    page.insurer = insurer;
    page.taxRegistryId = profile.taxRegistryId;
    page.doctorName = profile.doctorName;
    page.identificationNumber = profile.identificationNumber;
    // The doctor's code at the insurer the report names, when that text names a known insurer.
    for (const Insurer known : allCases<Insurer>()) {
        // The display name matches in any letter case, the stored text only exactly; both ignore
        // spaces around the insurer. If neither matches for any known insurer, the code stays
        // empty and the sheet prints just its label.
        if (insurer.trimmed().compare(displayName(known), Qt::CaseInsensitive) == 0
            || insurer.trimmed() == toText(known)) {
            page.code = profile.insurerDoctorCodes.value(known);
            break;
        }
    }
    page.fiscalReceiptNumber = profile.fiscalReceiptNumber;
    page.expires = expires;
    page.dateString = DateFormatting::shortFormDate(date);
    page.rows = rows;
    // The locale is not set here, so amounts use the application's default one unless the caller
    // assigns another.
    return page;
}

QString ClaimReportPage::defaultFileName(const QString &insurer, const QDate &periodStartDay)
{
    // Insurer "A/B" with a day in March 2024 gives "A-B - 2024-03"; the day of the month plays no
    // part.
    QString name = insurer + QStringLiteral(" - ") + periodStartDay.toString(QStringLiteral("yyyy-MM"));
    // The insurer is free text: a slash or a control character would make the name a path.
    for (QChar &character : name) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character.category() == QChar::Other_Control)
            character = QLatin1Char('-');
    }
    return name;
}

qint64 ClaimReportPage::totalCount() const
{
    qint64 total = 0;
    for (const CategoryTotal &row : rows)
        total += row.count;
    return total;
}

QString ClaimReportPage::formattedAmount(double amount) const
{
    return locale.toString(amount, 'f', 2);
}

void ClaimReportPage::paint(QPainter &painter, const QSizeF &pageSize) const
{
    // Long provider texts or many categories can run past the bottom edge: the page is then drawn
    // smaller, as a whole, so nothing the insurer needs is cut off. The height is measured on an
    // image at the PDF's 72 dots per inch, where a point is a device unit.
    QImage measure(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The image takes dots per metre: 72 / 0.0254 is 2834.6, rounded to 2835. One pixel is enough,
    // because the height comes from the text layout and not from what lands on the image.
    measure.setDotsPerMeterX(qRound(72 / 0.0254));
    measure.setDotsPerMeterY(qRound(72 / 0.0254));
    qreal contentHeight = 0;
    {
        QPainter measuring(&measure);
        // paintContent ends at the last line of text, so the inset is added to keep a bottom
        // margin as large as the top one.
        contentHeight = paintContent(measuring, pageSize) + pageInset;
    }
    if (contentHeight <= pageSize.height()) {
        paintContent(painter, pageSize);
        return;
    }
    // Content 990 high on a page of 612 by 792 gives 792 / 990 = 0.8.
    const qreal factor = pageSize.height() / contentHeight;
    painter.save();
    painter.scale(factor, factor);
    // Dividing by the factor gives the layout a page that scales back to the real one: 765 by 990
    // at 0.8 is 612 by 792. The white background therefore still covers the sheet, and the wider
    // lines wrap no earlier than when measured, so the content fits.
    paintContent(painter, pageSize / factor);
    painter.restore();
}

// Both passes run this same code, so a block added here is measured as well. Anything drawn
// outside it would escape the fit to the page.
qreal ClaimReportPage::paintContent(QPainter &painter, const QSizeF &pageSize) const
{
    const qreal width = pageSize.width() - 2 * pageInset;
    const qreal x = pageInset;
    qreal y = pageInset;
    // The argument is drawn at the current y before y moves on, so each call places its block and
    // then steps past it and the gap.
    const auto next = [&y](qreal height) { y += height + reportGap; };

    painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
    next(drawText(painter, QStringLiteral("FACTURA DE SERVICIOS MÉDICOS"), PdfFont::font(16, QFont::Bold), width, x, y));
    next(drawLabelled(painter, QStringLiteral("PSS:"), pss, 13, width, x, y));
    // A bare number is blank space, and the usual gap comes on top: 4 + 12 = 16 extra points here.
    next(4);
    next(drawLabelled(painter, QStringLiteral("NOMBRE ARS:"), insurer, 13, width, x, y, true));
    next(drawLabelled(painter, QStringLiteral("RNC:"), taxRegistryId, 13, width, x, y));
    next(drawText(painter, QStringLiteral("RELACIÓN DE RECLAMACIONES MÉDICAS"), PdfFont::font(13, QFont::DemiBold),
                  width, x, y));
    next(drawLabelled(painter, QStringLiteral("FECHA:"), dateString, 13, width, x, y));
    next(drawText(painter, doctorName, PdfFont::font(13), width, x, y));
    next(drawLabelled(painter, QStringLiteral("CÉDULA:"), identificationNumber, 13, width, x, y));
    next(drawLabelled(painter, QStringLiteral("CÓDIGO:"), code, 13, width, x, y));
    next(drawLabelled(painter, QStringLiteral("NCF:"), fiscalReceiptNumber, 13, width, x, y));
    next(drawLabelled(painter, QStringLiteral("VENCE:"), expires, 13, width, x, y));
    next(8);

    QList<QStringList> table{
        {QStringLiteral("DESCRIPCIÓN"), QStringLiteral("CANTIDAD"), QStringLiteral("PRECIO"), QStringLiteral("RECLAMADOS")}};
    // Each row is rounded to the cent once and the total adds the rounded rows, so the printed
    // column always adds up.
    qint64 sumCents = 0;
    for (const CategoryTotal &row : rows) {
        // Two rows of 10.004 print as 10.00 each with a total of 20.00, where rounding the raw sum
        // of 20.008 would print 20.01. A total that centsOf gives no value for prints as zero and
        // adds nothing.
        const qint64 cents = AmountParser::centsOf(row.total).value_or(0);
        table.append({spanishName(row.visitType), plainCount(row.count), QString(),
                      formattedAmount(AmountParser::pesos(cents))});
        sumCents += cents;
    }
    table.append({QStringLiteral("TOTAL"), plainCount(totalCount()), QString(),
                  formattedAmount(AmountParser::pesos(sumCents))});
    next(drawTable(painter, table, width, x, y));
    // Together with the gap this leaves 30 + 12 = 42 points to sign and stamp in, besides the gap
    // after the table.
    next(30);
    return y + drawText(painter, QStringLiteral("FIRMA Y SELLO DEL RECLAMANTE"), PdfFont::font(10), width, x, y);
}

void ProcedureDocumentPage::paint(QPainter &painter, const QSizeF &pageSize) const
{
    const qreal width = pageSize.width() - 2 * pageInset;
    const qreal x = pageInset;
    qreal y = pageInset;

    painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);

    // Letterhead: lines 4 points apart, centred, in blue.
    y += drawText(painter, doctorName.isEmpty() ? QStringLiteral("Nombre del médico") : doctorName,
                  PdfFont::font(20, QFont::Bold), width, x, y, Qt::AlignHCenter, letterheadBlue);
    // The 4 points count twice on purpose, once in the drawing position and once in the advance of
    // y; changing one without the other would make lines overlap or drift apart. An empty
    // specialty or clinic takes no space.
    if (!specialty.isEmpty())
        y += 4 + drawText(painter, specialty.toUpper(), PdfFont::font(13, QFont::Bold), width, x, y + 4,
                          Qt::AlignHCenter, letterheadBlue);
    if (!clinic.isEmpty())
        y += 4 + drawText(painter, clinic, PdfFont::font(12, QFont::DemiBold), width, x, y + 4, Qt::AlignHCenter,
                          letterheadBlue);
    y += procedureGap;

    y += procedureGap + drawText(painter, QStringLiteral("DESCRIPCIÓN DE PROCEDIMIENTO"), PdfFont::font(17, QFont::Bold),
                                 width, x, y, Qt::AlignHCenter);
    if (!procedureTitle.isEmpty())
        y += procedureGap + drawText(painter, procedureTitle.toUpper(), PdfFont::font(16, QFont::Bold), width, x, y,
                                     Qt::AlignHCenter);

    // Only 8 points follow here, which keeps patient and date together as a pair.
    y += 8 + drawLabelled(painter, QStringLiteral("Nombre de paciente:"), patientName, 14, width, x, y);
    y += procedureGap + drawLabelled(painter, QStringLiteral("Fecha:"), dateString, 14, width, x, y);

    // Line breaks typed in the body stay within one paragraph, so the 4 extra points apply evenly
    // to all its lines.
    y += draw(painter, *paragraph(painter, {{bodyText, PdfFont::font(14)}}, width, Qt::AlignLeft, 4), x, y);
    // The signature sits 22 + 28 = 50 points below the body, leaving room to sign. Nothing follows
    // it, so its height is not added to y.
    if (!signatureName.isEmpty())
        drawText(painter, signatureName, PdfFont::font(14), width, x, y + procedureGap + 28);
}

} // namespace mivra
