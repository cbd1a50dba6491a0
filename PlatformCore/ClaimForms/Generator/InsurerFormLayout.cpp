/*
 * Lays out a one-page claim form for an insurer and produces, from the same code, both the
 * template of its field boxes and the background picture printed behind them. Builder walks the
 * page from top to bottom with a cursor (m_x, m_y): cells move it right, rows and section bands
 * move it down. With a painter it also draws; without one it only records boxes, so the frames in
 * the picture and the boxes in the template share their coordinates. Each section starts where the
 * one before left the cursor, which makes the order of calls in build() the order on the page.
 */
#include "ClaimForms/Generator/InsurerFormLayout.h"

#include "ClaimForms/InsurerFormRenderer.h"

#include <QPainter>

#include <cmath>

namespace mivra::InsurerFormLayout {

namespace {

using Key = ClaimFieldKey;
using FieldBox = InsurerFormTemplate::FieldBox;
using BoxType = FieldBox::BoxType;

// All measures are points, 72 to the inch, so the page is US Letter, 8.5 by 11 inches.
constexpr double pageWidth = 612;
constexpr double pageHeight = 792;
constexpr double margin = 30;
// 612 - 2 * 30 = 552. The cell widths of each full row below add up to this, as in 250 + 140 +
// 162, so widening one cell means narrowing another in its row.
constexpr double contentWidth = pageWidth - 2 * margin;
// The label takes the top 7 points of a cell; a row of 22 leaves 15 for the value.
constexpr double labelHeight = 7;
constexpr double rowHeight = 22;

// What varies between the insurers' forms.
struct Style {
    // Adds a row of admission fields to the service section, which moves everything below it down
    // by one row.
    bool hospitalization = false;
    bool regime = false; // the public regime (contributivo/subsidiado) instead of the plan
    // Adds a cell to the last provider row; the observations cell gives up the width for it.
    bool naf = false;
    int tableRows = 5;
    bool dotMarks = false;
};

// Starts from the defaults of Style and changes only what differs, so an insurer not named here
// gets the plain form: plan instead of regime, no hospitalization row, five table rows.
Style styleOf(Insurer insurer)
{
    Style style;
    switch (insurer) {
    case Insurer::humano:
    case Insurer::mapfreSalud:
    case Insurer::arsPrimera:
    case Insurer::planSaludBancoCentral:
    case Insurer::arsReservas:
    case Insurer::servicioMedicoUasd:
        style.hospitalization = true;
        style.tableRows = 6;
        break;
    case Insurer::senasa:
        style.regime = true;
        style.naf = true;
        style.hospitalization = true;
        break;
    case Insurer::arsSemma:
    case Insurer::arsCmd:
        style.regime = true;
        break;
    default:
        break;
    }
    // Set apart from the switch because the kind of mark does not depend on the layout group an
    // insurer falls in.
    style.dotMarks = insurer == Insurer::arsYunen || insurer == Insurer::asemap || insurer == Insurer::arsMetaSalud;
    return style;
}

// The hue follows from the insurer's position in the enumeration: position 1 gives 47, position 8
// gives 376 % 360 = 16. As 47 and 360 share no factor, the first 360 positions get different hues.
// Reordering the insurers changes their colours, so the pictures would have to be drawn again.
QColor accentOf(Insurer insurer)
{
    const int index = int(allCases<Insurer>().indexOf(insurer));
    return QColor::fromHsv((index * 47) % 360, 140, 110);
}

double rounded(double value)
{
    return std::round(value * 100000.0) / 100000.0;
}

// Lays the form out in points from the top-left corner; draws onto the painter when there is one
// and records every field box in the template.
class Builder
{
public:
    // The painter is borrowed and may be null; it has to stay active until build() returns.
    Builder(Insurer insurer, QPainter *painter) : m_insurer(insurer), m_style(styleOf(insurer)), m_painter(painter)
    {
        m_template.insurer = insurer;
        m_template.documentKind = ClaimDocumentKind::perClaim;
        m_template.background = baseName(insurer) + QStringLiteral(".png");
        // The same raster size perClaimBackground() gives its image, so the template describes the
        // picture actually drawn.
        m_template.imageWidth = rasterWidth;
        m_template.imageHeight = rasterHeight;
        m_template.pageWidth = pageWidth;
        m_template.pageHeight = pageHeight;
    }

    // Meant for one call per Builder: the fields are appended to m_template, so a second call
    // would record every box twice.
    InsurerFormTemplate build()
    {
        header();
        patientSection();
        serviceSection();
        tableSection();
        providerSection();
        signatureSection();
        footer();
        return m_template;
    }

private:
    // ---- drawing primitives (no-ops without a painter) ----
    void text(const QString &value, const QPointF &baseline, double size, bool bold = false,
              const QColor &colour = QColor(40, 40, 40))
    {
        // Leaving early does not disturb the layout, since the drawing primitives never move the
        // cursor.
        if (!m_painter)
            return;
        QFont font = InsurerFormRenderer::font(size);
        font.setBold(bold);
        // Replaces the style strategy that the renderer's font comes with; setting it after the
        // font is made is what gives it effect.
        font.setStyleStrategy(QFont::PreferDefault);
        m_painter->setFont(font);
        m_painter->setPen(colour);
        m_painter->drawText(baseline, value);
    }
    void frame(const QRectF &rect, double width = 0.6)
    {
        if (!m_painter)
            return;
        m_painter->setPen(QPen(QColor(70, 70, 70), width));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(rect);
    }
    void fill(const QRectF &rect, const QColor &colour)
    {
        if (!m_painter)
            return;
        m_painter->fillRect(rect, colour);
    }

    // ---- boxes ----
    FieldBox &add(Key key, BoxType type, const QRectF &rect)
    {
        // Takes a rectangle in points and stores it as fractions of the page, so the boxes fit the
        // picture at any raster size. The claim date's value area at x 400, y 57, 182 wide and 15
        // high becomes 0.65359, 0.07197, 0.29739 and 0.01894.
        FieldBox box;
        box.key = key;
        box.type = type;
        box.x = rounded(rect.x() / pageWidth);
        box.y = rounded(rect.y() / pageHeight);
        box.w = rounded(rect.width() / pageWidth);
        box.h = rounded(rect.height() / pageHeight);
        m_template.fields.append(box);
        // The reference points into the list, so it may be used only until the next add(), which
        // can move the elements.
        return m_template.fields.last();
    }

    // A labelled cell of the current row; returns the value area below the label.
    QRectF cell(const QString &label, double width, double height = rowHeight)
    {
        // The frame covers label and value together, while the returned area leaves out the label
        // strip. The first patient cell at (30, 98), 250 wide, returns y 105 and height 15 and
        // leaves m_x at 280.
        const QRectF rect(m_x, m_y, width, height);
        frame(rect);
        text(label, QPointF(rect.left() + 2, rect.top() + 5.5), 5.2, false, QColor(90, 90, 90));
        // Only x advances. The height is not remembered, so a row of taller cells must pass the
        // same height to nextRow(), or the next row would overlap it.
        m_x += width;
        return QRectF(rect.left(), rect.top() + labelHeight, width, height - labelHeight);
    }
    FieldBox &textCell(Key key, const QString &label, double width, double height = rowHeight, qint64 maxLines = 1)
    {
        FieldBox &box = add(key, BoxType::text, cell(label, width, height));
        // A single line leaves the template's own default in place.
        if (maxLines > 1)
            box.maxLines = maxLines;
        return box;
    }
    void combCell(Key key, const QString &label, double width, int cells)
    {
        // The inset keeps the comb off the cell's frame. For a cell 162 wide with 13 positions,
        // 162 - 6 = 156 points remain, or 12 for each position.
        const QRectF area = cell(label, width).adjusted(3, 1, -3, -2);
        if (m_painter) {
            const double step = area.width() / cells;
            m_painter->setPen(QPen(QColor(120, 120, 120), 0.4));
            // One tick more than there are cells, because both ends are drawn; the end ticks are 7
            // points high, the inner ones 4.
            for (int i = 0; i <= cells; ++i)
                m_painter->drawLine(QPointF(area.left() + step * i, area.bottom()),
                                    QPointF(area.left() + step * i, area.bottom() - (i == 0 || i == cells ? 7 : 4)));
            m_painter->drawLine(area.bottomLeft(), area.bottomRight());
        }
        FieldBox &box = add(key, BoxType::combDigits, area);
        box.cells = cells;
        box.perDigit = true;
    }
    // The option goes into the template, the caption is only printed, so the wording on the form
    // can differ from the value, as in "Proc. ambulatorio". An option may list several spellings
    // separated by "|".
    struct Choice {
        QString option;
        QString caption;
    };
    // Adds one box per choice, all under the same key, told apart by their option. The choices are
    // not checked against the width, so the caller has to give a cell wide enough for them.
    void checkboxCell(Key key, const QString &label, double width, const QList<Choice> &choices)
    {
        const QRectF area = cell(label, width);
        double x = area.left() + 4;
        const double square = 8.5;
        // Centres the square in the value area: of 15 points, 8.5 are the square and 3.25 remain
        // above and below.
        const double top = area.center().y() - square / 2;
        for (const Choice &choice : choices) {
            const QRectF box(x, top, square, square);
            frame(box, 0.7);
            FieldBox &field = add(key, BoxType::checkbox, box);
            // A choice without an option leaves the box's option unset, as for the single box of
            // the hospitalized field.
            if (!choice.option.isEmpty())
                field.option = choice.option;
            if (m_style.dotMarks)
                field.mark = QStringLiteral("dot");
            text(choice.caption, QPointF(box.right() + 2.5, box.bottom() - 1), 6.5);
            // Advances by 19.5 points plus the caption's width, which leaves 8.5 between a caption
            // and the next square. The width is measured even without a painter, because the box
            // positions depend on it in both passes.
            x += square + 5 + InsurerFormRenderer::textWidth(choice.caption, 6.5) + 6;
        }
    }
    // Ends a row; the cursor goes back to the left margin.
    void nextRow(double height = rowHeight)
    {
        m_y += height;
        m_x = margin;
    }
    // Takes 18 points in all, 6 of space and 12 of band, and leaves the cursor at the left margin
    // right under the band, ready for the first cell.
    void section(const QString &title)
    {
        m_y += 6;
        const QRectF band(margin, m_y, contentWidth, 12);
        QColor tint = accentOf(m_insurer);
        // Mostly transparent, so the dark title stays legible on the band.
        tint.setAlpha(45);
        fill(band, tint);
        frame(band);
        text(title, QPointF(band.left() + 4, band.bottom() - 3.2), 7, true, accentOf(m_insurer).darker(140));
        m_y = band.bottom();
        m_x = margin;
    }

    // ---- the form ----
    void header()
    {
        fill(QRectF(0, 0, pageWidth, 10), accentOf(m_insurer));
        text(displayName(m_insurer), QPointF(margin, 44), 18, true, accentOf(m_insurer).darker(150));
        text(QStringLiteral("FORMULARIO DE RECLAMACIÓN DE SERVICIOS MÉDICOS"), QPointF(margin, 58), 8.5, true);
        text(QStringLiteral("Reclamación por servicio prestado a un afiliado · llenar un formulario por paciente"),
             QPointF(margin, 69), 6.5);
        // An insurer without a form code of its own gets one made from its key.
        const QString code = formCode(m_insurer).value_or(QStringLiteral("RC-") + toText(m_insurer).toUpper());
        text(QStringLiteral("Formulario: ") + code, QPointF(400, 30), 7, true);
        if (const std::optional<QString> rnc = taxRegistryId(m_insurer))
            text(QStringLiteral("RNC aseguradora: ") + *rnc, QPointF(400, 40), 6.5);
        // The claim date sits in the top right corner outside the row flow, so the cursor is set
        // by hand: the cell covers y 50 to 72 and ends at the right margin.
        m_y = 50;
        m_x = 400;
        textCell(Key::claimDate, QStringLiteral("FECHA DE RECLAMACIÓN"), pageWidth - margin - 400);
        // Below the date cell and the title lines; the first section starts from here.
        m_y = 80;
        m_x = margin;
    }

    void patientSection()
    {
        section(QStringLiteral("DATOS DEL PACIENTE / AFILIADO"));
        textCell(Key::patientName, QStringLiteral("NOMBRE COMPLETO DEL PACIENTE"), 250);
        textCell(Key::memberId, QStringLiteral("No. DE AFILIADO / CARNET"), 140);
        combCell(Key::identificationNumber, QStringLiteral("CÉDULA"), 162, 13);
        nextRow();
        textCell(Key::birthDate, QStringLiteral("FECHA DE NACIMIENTO"), 80);
        textCell(Key::age, QStringLiteral("EDAD"), 40);
        checkboxCell(Key::sex, QStringLiteral("SEXO"), 80,
                     {{QStringLiteral("M|masculino|hombre"), QStringLiteral("M")},
                      {QStringLiteral("F|femenino|mujer"), QStringLiteral("F")}});
        textCell(Key::socialSecurityNumber, QStringLiteral("NSS"), 110);
        textCell(Key::phone, QStringLiteral("TELÉFONO"), 121);
        textCell(Key::mobile, QStringLiteral("CELULAR"), 121);
        nextRow();
        // Two lines of value in a row of normal height.
        textCell(Key::address, QStringLiteral("DIRECCIÓN"), 300, rowHeight, 2);
        textCell(Key::neighborhood, QStringLiteral("SECTOR"), 120);
        textCell(Key::city, QStringLiteral("CIUDAD"), 132);
        nextRow();
        textCell(Key::policyNumber, QStringLiteral("PÓLIZA / CONTRATO"), 100);
        // Both variants are 130 wide, so the cells after them keep their place whichever is
        // chosen.
        if (m_style.regime) {
            checkboxCell(Key::regime, QStringLiteral("RÉGIMEN"), 130,
                         {{QStringLiteral("Contributivo"), QStringLiteral("Contributivo")},
                          {QStringLiteral("Subsidiado"), QStringLiteral("Subsidiado")}});
        } else {
            textCell(Key::plan, QStringLiteral("PLAN"), 130);
        }
        checkboxCell(Key::memberRole, QStringLiteral("CONDICIÓN"), 130,
                     {{QStringLiteral("Titular"), QStringLiteral("Titular")},
                      {QStringLiteral("Dependiente"), QStringLiteral("Dependiente")}});
        textCell(Key::relationship, QStringLiteral("PARENTESCO"), 80);
        textCell(Key::email, QStringLiteral("CORREO ELECTRÓNICO"), 112);
        nextRow();
    }

    void serviceSection()
    {
        section(QStringLiteral("DATOS DEL SERVICIO"));
        textCell(Key::serviceDate, QStringLiteral("FECHA DEL SERVICIO"), 90);
        textCell(Key::authorizationNumber, QStringLiteral("No. DE AUTORIZACIÓN"), 110);
        textCell(Key::authorizationDate, QStringLiteral("FECHA DE AUTORIZACIÓN"), 90);
        checkboxCell(Key::visitType, QStringLiteral("TIPO DE SERVICIO"), 262,
                     {{QStringLiteral("Consulta"), QStringLiteral("Consulta")},
                      {QStringLiteral("Procedimiento ambulatorio|ambulatorio"), QStringLiteral("Proc. ambulatorio")},
                      {QStringLiteral("Emergencia"), QStringLiteral("Emergencia")}});
        nextRow();
        // This row is 30 high for a diagnosis of two lines; both cells and the nextRow() call
        // carry that height.
        textCell(Key::diagnosis, QStringLiteral("DIAGNÓSTICO"), 400, 30, 2);
        textCell(Key::diagnosisCode, QStringLiteral("CÓDIGO CIE-10"), 152, 30);
        nextRow(30);
        textCell(Key::procedure, QStringLiteral("PROCEDIMIENTO REALIZADO"), 400);
        textCell(Key::procedureCode, QStringLiteral("CÓDIGO DEL PROCEDIMIENTO"), 152);
        nextRow();
        if (m_style.hospitalization) {
            checkboxCell(Key::hospitalized, QStringLiteral("HOSPITALIZADO"), 100, {{QString(), QStringLiteral("Sí")}});
            textCell(Key::admissionDate, QStringLiteral("FECHA DE INGRESO"), 110);
            textCell(Key::dischargeDate, QStringLiteral("FECHA DE ALTA"), 110);
            textCell(Key::totalDays, QStringLiteral("DÍAS"), 80);
            textCell(Key::roomNumber, QStringLiteral("HABITACIÓN"), 152);
            nextRow();
        }
    }

    void tableSection()
    {
        section(QStringLiteral("DETALLE DE LOS SERVICIOS"));
        struct Column {
            Key key;
            const char *title;
            double width;
            bool centred;
        };
        // The widths add up to the content width of 552. The first four are repeated by hand in
        // labelWidth below, and the last three must stay 60 to match the totals.
        const QList<Column> columns{
            {Key::code, "CÓDIGO", 60, true},          {Key::description, "DESCRIPCIÓN", 212, false},
            {Key::quantity, "CANT.", 40, true},       {Key::unitPrice, "PRECIO UNIT.", 60, true},
            {Key::claimedAmount, "RECLAMADO", 60, true}, {Key::authorizedAmount, "AUTORIZADO", 60, true},
            {Key::patientAmount, "DIFERENCIA", 60, true},
        };
        double x = margin;
        for (const Column &column : columns) {
            const QRectF head(x, m_y, column.width, 11);
            frame(head);
            text(QString::fromUtf8(column.title), QPointF(head.left() + 2, head.bottom() - 3), 5.5, true);
            x += column.width;
        }
        m_y += 11;
        constexpr double tableRowHeight = 18;
        // The same keys recur in every row, so the zero-based row number is what ties a box to its
        // line.
        for (int row = 0; row < m_style.tableRows; ++row) {
            x = margin;
            for (const Column &column : columns) {
                const QRectF rect(x, m_y, column.width, tableRowHeight);
                frame(rect, 0.4);
                FieldBox &box = add(column.key, BoxType::tableCell, rect);
                box.row = row;
                if (column.key == Key::description)
                    box.maxLines = 2;
                if (column.centred)
                    box.align = QStringLiteral("center");
                x += column.width;
            }
            m_y += tableRowHeight;
        }
        // Spans the first four columns, 372 points, so the totals begin at x 402, directly under
        // the claimed amount.
        const double labelWidth = 60 + 212 + 40 + 60;
        const QRectF totals(margin, m_y, labelWidth, 16);
        frame(totals);
        text(QStringLiteral("TOTALES RD$"), QPointF(totals.right() - 60, totals.bottom() - 5), 7, true);
        x = margin + labelWidth;
        for (const Key key : {Key::claimedAmount, Key::authorizedAmount, Key::patientAmount}) {
            const QRectF rect(x, m_y, 60, 16);
            frame(rect, 0.9);
            // The totals reuse the keys of the amount columns; the text type and the unset row
            // tell a total from a table cell.
            add(key, BoxType::text, rect).align = QStringLiteral("center");
            x += 60;
        }
        m_y += 16;
        m_x = margin;
    }

    void providerSection()
    {
        section(QStringLiteral("DATOS DEL PRESTADOR DE SERVICIOS DE SALUD"));
        textCell(Key::providerName, QStringLiteral("PRESTADOR (PSS) / CENTRO"), 230);
        textCell(Key::providerCode, QStringLiteral("CÓDIGO PSS"), 100);
        textCell(Key::providerTaxId, QStringLiteral("RNC"), 100);
        textCell(Key::fiscalReceiptNumber, QStringLiteral("NCF"), 122);
        nextRow();
        textCell(Key::doctorName, QStringLiteral("MÉDICO TRATANTE"), 230);
        textCell(Key::doctorCode, QStringLiteral("CÓDIGO DEL MÉDICO"), 100);
        textCell(Key::doctorIdentification, QStringLiteral("CÉDULA / EXEQUÁTUR"), 100);
        textCell(Key::specialty, QStringLiteral("ESPECIALIDAD"), 122);
        nextRow();
        textCell(Key::doctorPhone, QStringLiteral("TELÉFONO DEL CONSULTORIO"), 120);
        textCell(Key::invoiceNumber, QStringLiteral("No. DE FACTURA"), 110);
        if (m_style.naf)
            textCell(Key::naf, QStringLiteral("NAF"), 100);
        // Fills what the row has left: 552 - 230 = 322 points, or 222 when the NAF cell is
        // present.
        textCell(Key::observations, QStringLiteral("OBSERVACIONES"), contentWidth - 230 - (m_style.naf ? 100 : 0));
        nextRow();
    }

    void signatureSection()
    {
        m_y += 10;
        const double height = 78;
        struct Slot {
            Key key;
            BoxType type;
            const char *caption;
            double width;
        };
        // Each slot has its own box type, and the three widths fill the content width: 200 + 152 +
        // 200 = 552.
        const QList<Slot> signatureSlots{
            {Key::signature, BoxType::signature, "FIRMA DEL MÉDICO", 200},
            {Key::stamp, BoxType::stamp, "SELLO DEL MÉDICO / PRESTADOR", 152},
            {Key::affiliateSignature, BoxType::signatureRegion, "FIRMA DEL AFILIADO O REPRESENTANTE", 200},
        };
        double x = margin;
        for (const Slot &slot : signatureSlots) {
            const QRectF rect(x, m_y, slot.width, height);
            frame(rect);
            if (m_painter) {
                m_painter->setPen(QPen(QColor(70, 70, 70), 0.5));
                m_painter->drawLine(QPointF(rect.left() + 10, rect.bottom() - 12), QPointF(rect.right() - 10, rect.bottom() - 12));
            }
            text(QString::fromUtf8(slot.caption), QPointF(rect.left() + 10, rect.bottom() - 4), 5.5, true);
            // The box ends 14 points above the frame's bottom, while the line is 12 above it, so
            // the box stays clear of line and caption. A slot 200 by 78 leaves 192 by 61.
            add(slot.key, slot.type, rect.adjusted(4, 3, -4, -14));
            x += slot.width;
        }
        m_y += height;
    }

    void footer()
    {
        // Follows the signatures, so it moves with the length of the form. The longest one, with
        // the hospitalization row and six table rows, ends its signatures at y 625 and has this
        // text at 639, well above the band that starts at 784.
        text(QStringLiteral("Declaro que los servicios descritos fueron prestados al afiliado en la fecha indicada. "
                            "Original: aseguradora · Copia: prestador."),
             QPointF(margin, m_y + 14), 6);
        fill(QRectF(0, pageHeight - 8, pageWidth, 8), accentOf(m_insurer));
    }

    Insurer m_insurer;
    Style m_style;
    // Not owned; null while only the template is wanted.
    QPainter *m_painter;
    InsurerFormTemplate m_template;
    // The cursor: the top-left corner of the next cell, in points.
    double m_x = margin;
    double m_y = 0;
};

} // namespace

// Stem of the picture's file name in the template; a picture stored under another name would not
// match its template.
QString baseName(Insurer insurer)
{
    return toText(insurer) + QStringLiteral(".perClaim");
}

// Needs no image: the null painter turns the drawing off and leaves the recording of boxes.
InsurerFormTemplate perClaimTemplate(Insurer insurer)
{
    return Builder(insurer, nullptr).build();
}

QImage perClaimBackground(Insurer insurer)
{
    QImage image(rasterWidth, rasterHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Painted at 72 dpi, so that font points are page points under the painter's scale.
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    // 72 / 0.0254 gives 2835 dots per metre after rounding.
    image.setDotsPerMeterY(qRound(72 / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on coordinates are page points, the unit Builder works in. The boxes it records
    // are not affected by the scale.
    painter.scale(rasterWidth / pageWidth, rasterHeight / pageHeight);
    Builder(insurer, &painter).build();
    // Painting has to be over before the image is given its final resolution and converted.
    painter.end();
    // Now the real resolution, so that the picture measures 8.5 by 11 inches. Set before the
    // drawing, it would have enlarged the text, whose point sizes follow the image's resolution,
    // on top of the painter's scale.
    image.setDotsPerMeterX(qRound(rasterWidth / pageWidth * 72 / 0.0254));
    image.setDotsPerMeterY(qRound(rasterHeight / pageHeight * 72 / 0.0254));
    // A palette of at most 256 colours takes one byte per pixel instead of four. The flags ask for
    // the nearest colour instead of a dither pattern, which would speckle the flat tints and the
    // small print.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

} // namespace mivra::InsurerFormLayout
