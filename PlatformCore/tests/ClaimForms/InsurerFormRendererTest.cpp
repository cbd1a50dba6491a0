/*
 * Tests the form renderer from single text measures up to whole pages. Small forms are put
 * together in memory, drawn to a PDF and read back as words with positions, as text or as pixels,
 * so the checks see what is on the page and not what the renderer meant to draw. Most expected
 * numbers follow from the font's widths and a 1.5 pt inset inside the boxes. The later tests turn
 * to shipped forms, generated pictures and hand-written PDFs, where two ways of producing a page
 * are held against each other or a page is moved onto Letter.
 */
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "MappedLibraries.h"
#include "PdfText.h"

#include <QPdfDocument>
#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace mivra {
namespace {

namespace Renderer = InsurerFormRenderer;
using FieldBox = InsurerFormTemplate::FieldBox;
using BoxType = FieldBox::BoxType;
using Key = ClaimFieldKey;
using test::PdfWord;

// A page of 600 x 800 pt, so box fractions read as points / 600 and / 800.
FieldBox boxAt(Key key, BoxType type, QRectF points)
{
    // The divisors match the default size of page(). On a page of another size the same fractions
    // would land elsewhere.
    FieldBox box;
    box.key = key;
    box.type = type;
    box.x = points.x() / 600;
    box.y = points.y() / 800;
    box.w = points.width() / 600;
    box.h = points.height() / 800;
    return box;
}

// The image size is that of whitePaper(), 6 x 8 pixels, and has the same 3:4 shape as the default
// page.
InsurerFormTemplate page(QList<FieldBox> fields, double width = 600, double height = 800)
{
    InsurerFormTemplate result;
    result.imageWidth = 6;
    result.imageHeight = 8;
    result.pageWidth = width;
    result.pageHeight = height;
    result.fields = std::move(fields);
    return result;
}

// The fill is needed because a new QImage holds undefined pixels, and the signature test counts
// dark pixels on this paper.
QImage whitePaper()
{
    QImage paper(6, 8, QImage::Format_RGB32);
    paper.fill(Qt::white);
    return paper;
}

QByteArray render(const InsurerFormTemplate &formTemplate, const Renderer::Content &content, bool boxes = false)
{
    return Renderer::renderPDF(formTemplate, whitePaper(), content, boxes);
}

QSizeF pageSize(const QByteArray &pdf)
{
    // QBuffer needs a QByteArray it may modify, hence the copy. The document is declared after the
    // buffer and so is destroyed before it, which matters because it reads from that device as
    // long as it lives.
    QByteArray data = pdf;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pagePointSize(0);
}

TEST(InsurerFormRenderer, MeasuresWithThePinnedHelveticaMetrics)
{
    EXPECT_TRUE(Renderer::fontFile().endsWith(QStringLiteral("NimbusSans-Regular.otf")));
    // Every Helvetica digit is 556 units of 1000 wide.
    EXPECT_NEAR(Renderer::textWidth(QStringLiteral("0123456789"), 10), 55.6, 0.01);
    // A W is 944 units wide, so it takes 8.496 pt at 9 pt. A wide letter next to the digits shows
    // that widths are looked up per glyph.
    EXPECT_NEAR(Renderer::textWidth(QStringLiteral("W"), 9), 9 * 0.944, 0.01);
    // Ascent and descent make one em, as Helvetica's do.
    const Renderer::FontMetrics em = Renderer::metrics(10);
    EXPECT_NEAR(em.ascent + em.descent, 10, 0.01);
}

// The chosen size must be the largest multiple of half a point that fits the box height: it fits
// itself, and half a point more does not.
TEST(InsurerFormRenderer, FitsSingleLinesByShrinkingInHalfPoints)
{
    // 10 pt high: 7 pt inside the inset, of which 1.5 pt is the baseline offset.
    FieldBox box = boxAt(Key::patientName, BoxType::text, QRectF(0, 0, 300, 10));
    const InsurerFormTemplate form = page({box});
    const double size = Renderer::fittedFontSize(form, box, QStringLiteral("Ana"));
    // Ascent and descent together make about one em, so this is roughly s + 1.5. A limit of 7 pt
    // therefore puts the size near 5.5.
    const auto needs = [](double s) {
        const Renderer::FontMetrics m = Renderer::metrics(s);
        return m.ascent + 1.5 + m.descent;
    };
    EXPECT_LE(needs(size), 7.0);
    EXPECT_GT(needs(size + 0.5), 7.0);
    // Twice the size being a whole number is what makes it a multiple of 0.5.
    EXPECT_EQ(std::fmod(size * 2, 1.0), 0.0);

    // Only 1 pt remains inside the insets, so no size fits and the shrinking stops at 5. The
    // template is built anew for each call because it holds a copy of the box.
    box.h = 4.0 / 800;
    EXPECT_EQ(Renderer::fittedFontSize(page({box}), box, QStringLiteral("Ana")), 5.0);
    // A size set on the box itself may lie below that floor and is kept as it is.
    box.fontSize = 4;
    EXPECT_EQ(Renderer::fittedFontSize(page({box}), box, QStringLiteral("Ana")), 4.0);
}

TEST(InsurerFormRenderer, DrawsTextAtTheSizeItWasMeasured)
{
    // Half-point sizes must reach the page as they were measured, not rounded to a whole point.
    for (const double size : {6.5, 7.5, 5.5, 9.0}) {
        // The box is 20 pt high and 500 wide, so even 9 pt fits and no shrinking hides the size
        // that was asked for.
        FieldBox box = boxAt(Key::address, BoxType::text, QRectF(50, 100, 500, 20));
        box.fontSize = size;
        const QString value = QStringLiteral("Urbanización Fernández");
        const QList<PdfWord> found = test::words(render(page({box}), {{{Key::address, value}}, {}, {}, {}}));
        ASSERT_EQ(found.size(), 2) << size;
        // From the left edge of the first word to the right edge of the last spans the whole
        // value, the space included, and so can be compared with its measured width.
        EXPECT_NEAR(found.last().box.right() - found.first().box.left(), Renderer::textWidth(value, size), 0.3)
            << size;
    }
}

TEST(InsurerFormRenderer, WrapsGreedilyAndBreaksWordsWiderThanTheLine)
{
    // Line breaks count as spaces and the ends are trimmed. A value of blanks alone gives no line
    // at all, not an empty one.
    EXPECT_EQ(Renderer::wrapLines(QStringLiteral(" uno dos\ntres "), 9, 1000), QStringList{QStringLiteral("uno dos tres")});
    EXPECT_TRUE(Renderer::wrapLines(QStringLiteral(" \n "), 9, 100).isEmpty());
    // A digit takes 5.56 pt at 10 pt: two make 11.12 and fit in 12, three make 16.68 and do not,
    // so ten digits break into five pairs.
    const QStringList pieces = Renderer::wrapLines(QStringLiteral("0000000000"), 10, 12);
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"),
                                   QStringLiteral("00"), QStringLiteral("00")}));
    // "…" is 1000 units wide, a digit 556: "00…" needs 21.12 pt at 10 pt.
    EXPECT_EQ(Renderer::truncated(QStringLiteral("00"), 10, 21.2), QStringLiteral("00"));
    // "00" alone would fit in 21 pt, yet it is cut: text is kept whole only if there would be room
    // for an ellipsis after it too.
    EXPECT_EQ(Renderer::truncated(QStringLiteral("00"), 10, 21), QStringLiteral("0…"));
    // Three digits and the ellipsis take 26.68 pt; a fourth digit would make 32.24.
    EXPECT_EQ(Renderer::truncated(QStringLiteral("0000000000"), 10, 30), QStringLiteral("000…"));
    // The ellipsis is 10 pt wide and does not fit either, but it is still returned, so cut text
    // does not vanish without a sign.
    EXPECT_EQ(Renderer::truncated(QStringLiteral("0000"), 10, 1), QStringLiteral("…"));
}

TEST(InsurerFormRenderer, APastedValueWithoutSpacesRendersAtOnce)
{
    // Finding each line's break once measured every shorter prefix in turn: a minute for this value.
    // How long it takes now is claim_form_bench's to show.
    FieldBox address = boxAt(Key::address, BoxType::text, QRectF(100, 100, 230, 20));
    address.maxLines = 2;
    // The pattern has 11 characters, so 91 repeats make 1001 and left() trims them to exactly
    // 1000.
    const QString pasted = QStringLiteral("Ñ0123456789").repeated(91).left(1000);
    // 5 pt is the size at which shrinking stops, and 227 is the box's 230 pt less 1.5 pt on each
    // side, so these are the breaks the page has to work with.
    const QStringList lines = Renderer::wrapLines(pasted, 5, 227);
    const QByteArray pdf = render(page({address}), {{{Key::address, pasted}}, {}, {}, {}});
    ASSERT_GT(lines.size(), 2);
    // Joining the pieces must give back the value, which shows that breaking a word neither loses
    // a character nor adds a hyphen.
    EXPECT_EQ(lines.join(QString()), pasted);
    for (const QString &line : lines)
        EXPECT_LE(Renderer::textWidth(line, 5), 227);
    EXPECT_GT(Renderer::textWidth(lines.first() + lines[1].front(), 5), 227); // each line as long as fits
    // The value needs far more than the two lines allowed, so the drawn text has to end in an
    // ellipsis.
    EXPECT_TRUE(test::layoutText(pdf).contains(u'…'));
}

TEST(InsurerFormRenderer, ALongAddressKeepsTwoLinesFromTheTop)
{
    FieldBox address = boxAt(Key::address, BoxType::text, QRectF(100, 100, 60, 20));
    address.maxLines = 2;
    // At 5 pt this wraps to three lines: the third is dropped. The second keeps its words, without
    // an ellipsis, because it fits with one; a second line too long for that would end in "…".
    const QString value = QStringLiteral("Calle Primera 12 Ensanche Naco Santo Domingo Distrito Nacional");
    const QList<PdfWord> found = test::words(render(page({address}), {{{Key::address, value}}, {}, {}, {}}));
    ASSERT_FALSE(found.isEmpty());
    // The second line ends with "Santo"; the words from "Domingo" on belong to the dropped third
    // line.
    EXPECT_EQ(found.last().text, QStringLiteral("Santo"));
    for (const PdfWord &word : found) {
        // The box covers x 100 to 160 and y 100 to 120. The small allowances on the right and at
        // the bottom are for the glyph boxes a reader reports.
        EXPECT_GE(word.box.left(), 100) << word.text.toStdString();
        EXPECT_LE(word.box.right(), 160.5) << word.text.toStdString();
        EXPECT_LE(word.box.bottom(), 121) << word.text.toStdString();
    }
    EXPECT_NEAR(found.first().box.top(), 101.5, 1.5); // placed from the top
    // Different heights for the first and last word prove that the text really takes two lines.
    EXPECT_LT(found.first().box.top(), found.last().box.top());

    const QString unbroken = QStringLiteral("Urbanización Fernández, Residencial Los Robles IV, Apartamento 3B");
    const QList<PdfWord> cut = test::words(render(page({address}), {{{Key::address, unbroken}}, {}, {}, {}}));
    ASSERT_FALSE(cut.isEmpty());
    // Here the second line has no room for an ellipsis after its words, so it is shortened and
    // does show one, unlike the value above.
    EXPECT_TRUE(test::layoutText(render(page({address}), {{{Key::address, unbroken}}, {}, {}, {}})).contains(u'…'));
}

TEST(InsurerFormRenderer, PutsOneCombDigitPerCellAfterTheOffset)
{
    // Eleven cells in 220 pt are 20 pt each. The offset skips the value's first three digits,
    // "402", and the fourth goes into the first cell, so the eight that remain read 1 to 8 and
    // have their centres at 110, 130 and so on.
    FieldBox comb = boxAt(Key::memberId, BoxType::combDigits, QRectF(100, 200, 220, 20));
    comb.cells = 11;
    comb.offset = 3;
    comb.perDigit = true;
    const QList<PdfWord> found = test::words(render(page({comb}), {{{Key::memberId, QStringLiteral("40212345678")}}, {}, {}, {}}));
    ASSERT_EQ(found.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(found[i].text, QString::number(i + 1));
        EXPECT_NEAR(found[i].box.center().x(), 100 + 20 * i + 10, 1.0);
    }
}

TEST(InsurerFormRenderer, MarksCheckboxesThatMatchTheValue)
{
    FieldBox consulta = boxAt(Key::visitType, BoxType::checkbox, QRectF(100, 100, 12, 12));
    // The bar separates alternative spellings, and the box is ticked when the value equals one of
    // them, whatever the case. The hospitalized box has no option and goes by yes or no instead.
    consulta.option = QStringLiteral("Consulta|consulta externa");
    const FieldBox hospitalized = boxAt(Key::hospitalized, BoxType::checkbox, QRectF(200, 100, 12, 12));
    const InsurerFormTemplate form = page({consulta, hospitalized});
    const auto marks = [&](const QString &visitType, const QString &stay) {
        // Nothing else is written on this form, so the number of words is the number of ticked
        // boxes.
        return test::words(render(form, {{{Key::visitType, visitType}, {Key::hospitalized, stay}}, {}, {}, {}})).size();
    };
    // "si" without its accent also counts as yes, while "No" and an empty value leave the box
    // blank.
    EXPECT_EQ(marks(QStringLiteral("CONSULTA"), QStringLiteral("si")), 2);
    EXPECT_EQ(marks(QStringLiteral("Emergencia"), QStringLiteral("No")), 0);
    EXPECT_EQ(marks(QStringLiteral("consulta externa"), QString()), 1);
}

TEST(InsurerFormRenderer, FillsTableCellsOnlyForExistingRows)
{
    FieldBox first = boxAt(Key::description, BoxType::tableCell, QRectF(50, 300, 200, 14));
    first.row = 0;
    FieldBox third = boxAt(Key::description, BoxType::tableCell, QRectF(50, 330, 200, 14));
    // Rows count from 0 and the content below has a single item, so this box has no row to show
    // and must stay empty.
    third.row = 2;
    const QList<PdfWord> found = test::words(
        render(page({first, third}), {{}, {{{Key::description, QStringLiteral("Consulta")}}}, {}, {}}));
    ASSERT_EQ(found.size(), 1);
    // The first box is 14 pt high from y 300, so its middle is at 307; the third row's would be at
    // 337.
    EXPECT_NEAR(found[0].box.center().y(), 307, 3);
}

TEST(InsurerFormRenderer, AnEmptyFormStillShowsEveryBoxWhenAsked)
{
    FieldBox option = boxAt(Key::regime, BoxType::checkbox, QRectF(100, 100, 10, 10));
    option.option = QStringLiteral("Subsidiado");
    FieldBox row = boxAt(Key::code, BoxType::tableCell, QRectF(100, 200, 50, 10));
    row.row = 1;
    const InsurerFormTemplate form = page({option, row, boxAt(Key::stamp, BoxType::stamp, QRectF(300, 300, 50, 50))});
    // Without labels an empty form draws no words, not even for the row that has no item behind
    // it.
    EXPECT_TRUE(test::words(render(form, {})).isEmpty());
    const QString labels = test::layoutText(render(form, {}, true));
    // A label is the key, followed by "=" and the option for a checkbox that has one, or by the
    // row index in brackets for a table cell.
    EXPECT_TRUE(labels.contains(QStringLiteral("regime=Subsidiado")));
    EXPECT_TRUE(labels.contains(QStringLiteral("code[1]")));
    EXPECT_TRUE(labels.contains(QStringLiteral("stamp")));
}

TEST(InsurerFormRenderer, ScalesTheSignatureIntoItsBoxKeepingItsShape)
{
    // Four times as wide as high, while the box is only twice as wide. It is scaled by half to 200
    // x 50 pt and centred, which leaves 25 pt free above it and puts its top at 125.
    QImage signature(400, 100, QImage::Format_RGB32);
    signature.fill(Qt::black);
    const InsurerFormTemplate form =
        page({boxAt(Key::signature, BoxType::signature, QRectF(100, 100, 200, 100)),
              boxAt(Key::stamp, BoxType::stamp, QRectF(100, 400, 200, 100))});
    const std::optional<QImage> raster = Renderer::rasterize(render(form, {{}, {}, signature, {}}), 1);
    ASSERT_TRUE(raster);
    // The PDF renderer came with its module, opened for this work (never at the application's start).
    EXPECT_TRUE(test::containsLibrary(test::mappedLibraries(), QStringLiteral("libmivra_pdfraster.so")));
    // Grows into the smallest rectangle around all dark pixels. It starts out null, and uniting a
    // null rectangle with another gives just the other one.
    QRect ink;
    for (int y = 0; y < raster->height(); ++y) {
        for (int x = 0; x < raster->width(); ++x) {
            if (qGray(raster->pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_NEAR(ink.left(), 100, 1);
    EXPECT_NEAR(ink.width(), 200, 2);
    EXPECT_NEAR(ink.top(), 125, 1);
    EXPECT_NEAR(ink.height(), 50, 2);
}

// A page size going in and the size letterSizedPDF must give back. Equal sizes mean that the
// document has to come back untouched.
struct PagingCase {
    QSizeF in;
    QSizeF out;
};

class LetterPaging : public ::testing::TestWithParam<PagingCase>
{
};

// A one-page PDF of any size, written by hand (Qt writes whole points only), with "Ana" near its
// top-left corner: baseline 12 pt below the top edge, 2 pt from the left.
QByteArray pageOfSize(QSizeF size)
{
    // PDF measures y upwards from the bottom edge, so 12 pt below the top is the height minus 12.
    const QByteArray content = "BT /F1 10 Tf 2 " + QByteArray::number(size.height() - 12) + " Td (Ana) Tj ET";
    // The place in this list is the object's number, starting at 1, and references such as "3 0 R"
    // rely on it. Moving an entry means renumbering them.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(size.width()) + " " +
            QByteArray::number(size.height()) + "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte where each object starts, so the position is
        // noted before the object is appended.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects: number 0 is the reserved head of the
    // free list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST_P(LetterPaging, CentresSmallerPagesOnLetter)
{
    const QSizeF in = GetParam().in;
    const QByteArray original = pageOfSize(in);
    // Checks the hand-written file itself first, so that a mistake in it, or a lost half point, is
    // not blamed on the paging.
    ASSERT_EQ(pageSize(original), in);
    const QByteArray paged = Renderer::letterSizedPDF(original);
    EXPECT_EQ(pageSize(paged), GetParam().out);
    if (GetParam().in == GetParam().out) {
        // Compared byte for byte: a page that needs no move is not even written anew.
        EXPECT_EQ(paged, original);
        return;
    }
    // The old page's corner moves to the centred place, its contents with it.
    const QList<PdfWord> found = test::words(paged);
    ASSERT_EQ(found.size(), 1);
    // A 500 x 700 page moves by (612 - 500) / 2 = 56 pt across and (792 - 700) / 2 = 46 pt down,
    // so the word starts at 58 and its baseline lies 58 pt below the top. The wider tolerance
    // below covers the letters' depth under the baseline.
    EXPECT_NEAR(found[0].box.left(), 2 + (GetParam().out.width() - in.width()) / 2, 1);
    EXPECT_NEAR(found[0].box.bottom(), 12 + (GetParam().out.height() - in.height()) / 2, 3);
}

// Sizes half a point off Letter stay as they are, and so does A4 either way round, whose 842 pt
// are longer than Letter's 792. Smaller pages keep their orientation: 700 x 500 goes onto a
// landscape sheet, and 595 x 600, barely taller than wide, onto an upright one.
INSTANTIATE_TEST_SUITE_P(Sizes, LetterPaging,
                         ::testing::Values(PagingCase{{612, 792}, {612, 792}}, PagingCase{{612.5, 791.5}, {612.5, 791.5}},
                                           PagingCase{{595, 842}, {595, 842}}, PagingCase{{500, 700}, {612, 792}},
                                           PagingCase{{700, 500}, {792, 612}}, PagingCase{{595, 600}, {612, 792}},
                                           PagingCase{{842, 595}, {842, 595}}));

TEST(InsurerFormRenderer, APreviewLooksLikeThePage)
{
    const std::optional<InsurerFormTemplate> form =
        InsurerFormTemplateStore::templateFor(Insurer::humano, ClaimDocumentKind::perClaim);
    ASSERT_TRUE(form);
    Renderer::PreviewRequest request;
    // The shipped template and its own picture are used, so that the preview is judged on a real
    // form with rules and print under the text.
    request.formTemplate = *form;
    request.backgroundURL = *InsurerFormTemplateStore::backgroundURL(*form);
    request.values = {{Key::patientName, QStringLiteral("María Altagracia Peña Rosario")},
                      {Key::address, QStringLiteral("Calle El Conde 104, Zona Colonial, Santo Domingo")}};
    request.scale = 2;
    ASSERT_TRUE(Renderer::preview(request)); // the first one scales the form picture

    // An edit redraws the preview over the form picture scaled once (bench/ClaimFormBenchmark.cpp
    // times it against the page drawn as a PDF and rasterised).
    const QImage background = Renderer::loadBackground(request.backgroundURL);
    request.values[Key::diagnosis] = QStringLiteral("Hipertensión arterial");
    const std::optional<QByteArray> png = Renderer::preview(request);
    ASSERT_TRUE(png);

    // The same pixels, within anti-aliasing, as the page drawn as a PDF and rasterised.
    const QImage shown = QImage::fromData(*png).convertToFormat(QImage::Format_RGB32);
    const std::optional<QImage> printed = Renderer::rasterize(
        Renderer::renderPDF(*form, background, {request.values, {}, {}, {}}, false), request.scale);
    ASSERT_TRUE(printed);
    const QImage expected = printed->convertToFormat(QImage::Format_RGB32);
    // Must hold before the pixels are compared, since the loops read both images at the same
    // coordinates.
    ASSERT_EQ(shown.size(), expected.size());
    // Compared inside the filled boxes: the text must be where, and as large as, the page has it.
    for (const FieldBox &box : form->fields) {
        if (box.type != BoxType::text || !request.values.contains(box.key))
            continue;
        // The factor 2 is request.scale, turning points into pixels of the two images.
        const QRect area = QRectF(box.x * form->pageWidth * 2, box.y * form->pageHeight * 2, box.w * form->pageWidth * 2,
                                  box.h * form->pageHeight * 2)
                               .toAlignedRect()
                               .adjusted(4, 4, -4, -4) // the box's rules are resampled apart
                               .intersected(shown.rect());
        double difference = 0;
        double ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                difference += std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y)));
                // Sums how dark the printed page is here, the form's own print included, as the
                // yardstick for the difference.
                ink += 255 - qGray(expected.pixel(x, y));
            }
        }
        // The comparison is strict, so a box where the printed page has no ink cannot pass either:
        // the limit would then be 0.
        EXPECT_LT(difference, 0.5 * ink) << toText(box.key).toStdString(); // text moved away: about 2
    }
}

// A form picture of 6 x 8 blocks of 10 px, each of its own colour (or grey), in a pixel format;
// every fifth block transparent when asked.
QImage blocks(QImage::Format format, bool transparent = false)
{
    QImage picture(60, 80, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Numbers the blocks row by row from 0 to 47. Block 7, the second in the second row,
            // gets the colour 3, 125, 115. As 37 is odd, no two blocks share a red value.
            const int block = (y / 10) * 6 + x / 10;
            picture.setPixelColor(x, y, QColor((block * 37) % 256, (block * 91) % 256, (block * 53) % 256,
                                               transparent && block % 5 == 0 ? 0 : 255));
        }
    }
    // Without these flags the conversion might dither, mixing palette colours inside a block, and
    // the pixel at its centre would no longer stand for the whole block.
    if (format == QImage::Format_Indexed8)
        return picture.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return picture.convertToFormat(format);
}

struct PictureCase {
    // Ends up in the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char *name;
    QImage::Format format;
    bool transparent;
    bool embeddedAsStored; // else the pixels are encoded as before
};

class StoredFormPicture : public ::testing::TestWithParam<PictureCase>
{
};

// The page embeds the picture file's compressed rows as they are when a PDF reads them alike, and
// either way shows the picture's own colours under the fields.
TEST_P(StoredFormPicture, ShowsThePicturesColoursUnderTheFields)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("form.png"));
    const QImage picture = blocks(GetParam().format, GetParam().transparent);
    ASSERT_TRUE(picture.save(file, "PNG"));
    const Renderer::Background background = Renderer::readBackground(file);
    // Opaque pictures can be taken over with their rows as stored; those with transparency, in the
    // pixels or in the palette, must not be.
    ASSERT_EQ(background.stored.has_value(), GetParam().embeddedAsStored);

    const FieldBox box = boxAt(Key::patientName, BoxType::text, QRectF(20, 20, 300, 30));
    const QByteArray pdf = Renderer::renderPDF(page({box}), background, {{{Key::patientName, QStringLiteral("Ana Peña")}}, {}, {}, {}}, false);
    if (background.stored) {
        // Finding the very bytes of the file's compressed rows in the PDF shows that they were
        // copied and not packed again.
        EXPECT_TRUE(pdf.contains(background.stored->deflatedRows));
    }
    const QList<PdfWord> found = test::words(pdf);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].text, QStringLiteral("Ana"));
    EXPECT_EQ(pageSize(pdf), QSizeF(600, 800));

    // One page pixel per picture pixel; each block compared at its centre, away from the text.
    const std::optional<QImage> shown = Renderer::rasterize(pdf, 0.1);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), picture.size());
    const QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
    // Starts at the fifth row of blocks. The text box ends at 50 pt, which is pixel 5, so no
    // letter can colour a compared pixel.
    for (int y = 45; y < 80; y += 10) {
        for (int x = 5; x < 60; x += 10) {
            // A transparent block lets the white page show through. The first one compared is
            // block 25, at x 15 and y 45.
            const QColor want = expected.pixelColor(x, y).alpha() == 0 ? QColor(Qt::white) : expected.pixelColor(x, y);
            const QColor got = shown->pixelColor(x, y);
            EXPECT_NEAR(got.red(), want.red(), 3) << x << "," << y;
            EXPECT_NEAR(got.green(), want.green(), 3) << x << "," << y;
            EXPECT_NEAR(got.blue(), want.blue(), 3) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StoredFormPicture,
                         ::testing::Values(PictureCase{"rgb", QImage::Format_RGB32, false, true},
                                           PictureCase{"palette", QImage::Format_Indexed8, false, true},
                                           PictureCase{"grey", QImage::Format_Grayscale8, false, true},
                                           PictureCase{"alpha", QImage::Format_ARGB32, true, false},
                                           PictureCase{"transparentPalette", QImage::Format_Indexed8, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InsurerFormRenderer, AStoredFormPictureIsNotEmbeddedWhenAPdfWouldReadItDifferently)
{
    const QByteArray png = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        blocks(QImage::Format_RGB32).save(&buffer, "PNG");
        return data;
    }();
    // The untouched picture must be accepted, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_TRUE(Renderer::StoredPicture::fromPNG(png));
    EXPECT_FALSE(Renderer::StoredPicture::fromPNG(png.left(40)));       // cut inside the first chunk after the header
    EXPECT_FALSE(Renderer::StoredPicture::fromPNG(QByteArray("GIF89a"))); // no PNG
    QByteArray interlaced = png;
    // 8 bytes of PNG signature and 8 of chunk length and type come before the header's data, in
    // which the bit depth is byte 8 and the interlace method byte 12.
    interlaced[8 + 8 + 12] = 1; // IHDR's interlace method
    EXPECT_FALSE(Renderer::StoredPicture::fromPNG(interlaced));
    QByteArray sixteenBits = png;
    sixteenBits[8 + 8 + 8] = 16; // IHDR's bit depth
    EXPECT_FALSE(Renderer::StoredPicture::fromPNG(sixteenBits));
}

// The insurer's own form embedded as stored: the same words, at the same places, and the same
// pixels as when Qt encoded the picture.
TEST(InsurerFormRenderer, TheStoredInsurerFormReadsAsTheEncodedOne)
{
    const std::optional<InsurerFormTemplate> form =
        InsurerFormTemplateStore::templateFor(Insurer::humano, ClaimDocumentKind::perClaim);
    ASSERT_TRUE(form);
    const Renderer::Background stored = Renderer::readBackground(*InsurerFormTemplateStore::backgroundURL(*form));
    ASSERT_TRUE(stored.stored);
    const Renderer::Content content{{{Key::patientName, QStringLiteral("María Peña")}, {Key::diagnosis, QStringLiteral("Control prenatal")}},
                                    {}, {}, {}};
    const QByteArray embedded = Renderer::renderPDF(*form, stored, content, false);
    // Passing only the decoded image leaves out the stored rows, so this call takes the path on
    // which the picture is encoded anew.
    const QByteArray encoded = Renderer::renderPDF(*form, stored.image, content, false);
    const QList<PdfWord> words = test::words(embedded);
    const QList<PdfWord> encodedWords = test::words(encoded);
    // Must match before the loop, which reads both lists at the same index.
    ASSERT_EQ(words.size(), encodedWords.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, encodedWords[i].text);
        EXPECT_NEAR(words[i].box.left(), encodedWords[i].box.left(), 0.01);
        EXPECT_NEAR(words[i].box.top(), encodedWords[i].box.top(), 0.01);
    }
    // Placed as Qt places a picture, a reader samples it the same: the very same pixels.
    const std::optional<QImage> shown = Renderer::rasterize(embedded, 1.5);
    const std::optional<QImage> before = Renderer::rasterize(encoded, 1.5);
    ASSERT_TRUE(shown && before);
    // QImage compares every pixel without tolerance, so a shift of the picture by a fraction of a
    // pixel would show here.
    EXPECT_TRUE(*shown == *before);
}

TEST(InsurerFormRenderer, FailsWithoutABackgroundOrAPdf)
{
    EXPECT_THROW(Renderer::loadBackground(QStringLiteral("/nonexistent/form.png")), Renderer::RenderError);
    Renderer::PreviewRequest request;
    // A form without fields but with a valid page size leaves the missing picture as the only
    // reason to fail.
    request.formTemplate = page({});
    request.backgroundURL = QStringLiteral("/nonexistent/form.png");
    // The same missing file that makes loadBackground throw gives an empty result here, so a
    // caller of preview() has no exception to catch for it.
    EXPECT_EQ(Renderer::preview(request), std::nullopt);
    EXPECT_EQ(Renderer::image(QByteArray("not an image")), std::nullopt);
    EXPECT_EQ(Renderer::rasterize(QByteArray("not a pdf"), 1), std::nullopt);
    // Bytes that cannot be read as a PDF come back unchanged, so the caller still has what it
    // passed in.
    EXPECT_EQ(Renderer::letterSizedPDF(QByteArray("not a pdf")), QByteArray("not a pdf"));
}

} // namespace
} // namespace mivra
