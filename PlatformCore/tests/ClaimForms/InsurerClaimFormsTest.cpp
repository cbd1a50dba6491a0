/*
 * Holds the claim forms to what each insurer's printed page must show, from stored template to
 * finished PDF. The plain tests compare templates with the layout generator and check the sample
 * fill's keys and formats. The parameterised ones run once per insurer: one fills a claim through
 * the model, renders it, pages it to Letter and reads it back as document information, text and
 * pixels; the other draws straight from the template with overlong values. Template boxes are
 * fractions of the page, so they are multiplied by the page size before positions are compared in
 * points.
 */
#include "BuildPaths.h"
#include "ClaimFormFixture.h"
#include "PdfText.h"

#include "ClaimForms/Generator/InsurerFormLayout.h"
#include "ClaimForms/InsurerFormSampleFill.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "Infrastructure/AmountParser.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using Key = ClaimFieldKey;
using test::await;

TEST(InsurerFormTemplates, EveryInsurerShipsASoundPerClaimTemplate)
{
    // Checked by itself first, so that a folder that cannot be found is reported as such and not
    // as a missing template of the first insurer.
    ASSERT_TRUE(InsurerFormTemplateStore::folderURL());
    for (const Insurer insurer : allCases<Insurer>()) {
        // The assertion below ends the whole test at the first insurer without a template, because
        // the lines after it dereference this optional.
        const std::optional<InsurerFormTemplate> formTemplate =
            InsurerFormTemplateStore::templateFor(insurer, ClaimDocumentKind::perClaim);
        ASSERT_TRUE(formTemplate) << toText(insurer).toStdString();
        EXPECT_EQ(formTemplate->validate(), QStringList()) << toText(insurer).toStdString();
        // loadBackground throws a RenderError for a file it cannot read, so a lost picture fails
        // here before any size is compared.
        const QImage background = InsurerFormRenderer::loadBackground(*InsurerFormTemplateStore::backgroundURL(*formTemplate));
        EXPECT_EQ(background.width(), formTemplate->imageWidth);
        EXPECT_EQ(background.height(), formTemplate->imageHeight);
        // The shipped file is what the generator makes today: the design has one source.
        EXPECT_EQ(*formTemplate, InsurerFormLayout::perClaimTemplate(insurer)) << toText(insurer).toStdString();
        for (const Key key : {Key::patientName, Key::memberId, Key::diagnosis, Key::description, Key::claimedAmount,
                              Key::doctorName, Key::providerCode, Key::signature, Key::stamp, Key::affiliateSignature})
            EXPECT_TRUE(formTemplate->fieldKeys().contains(key)) << toText(key).toStdString();
    }
}

// The sample claim that previews a template: every field but the image and hand-signed places,
// the invoice number and the per-row date and authorisation, in Dominican formats.
TEST(InsurerFormSampleFill, FillsEveryTextFieldInDominicanFormats)
{
    const InsurerFormRenderer::Values &values = InsurerFormSampleFill::values();
    // An exact count catches a key that is added or dropped without this test being revisited; the
    // lists below then pin down which keys must stay out.
    EXPECT_EQ(values.size(), 84);
    for (const Key key : {Key::invoiceNumber, Key::notCovered, Key::description, Key::code, Key::quantity, Key::rowDate,
                          Key::rowAuthorization, Key::signature, Key::stamp, Key::affiliateSignature})
        EXPECT_FALSE(values.contains(key)) << toText(key).toStdString();
    // value() returns an empty string for a missing key as well, so contains() is what proves that
    // this key is present and deliberately blank.
    EXPECT_TRUE(values.contains(Key::visitTypeOther));
    EXPECT_EQ(values.value(Key::visitTypeOther), QString());
    EXPECT_EQ(values.value(Key::policyHolderName), values.value(Key::patientName));
    EXPECT_EQ(values.value(Key::payToName), values.value(Key::doctorName));
    EXPECT_EQ(values.value(Key::patientFirstName) + u' ' + values.value(Key::patientLastName), values.value(Key::patientName));
    EXPECT_TRUE(values.value(Key::doctorName).startsWith(QStringLiteral("Dra. ")));
    EXPECT_TRUE(values.value(Key::callingDoctorName).startsWith(QStringLiteral("Dr. ")));

    const QLocale dominican(QLocale::Spanish, QLocale::DominicanRepublic);
    for (const Key key : {Key::authorizationDate, Key::claimDate, Key::serviceDate, Key::birthDate, Key::admissionDate,
                          Key::dischargeDate, Key::surgeryDate})
        EXPECT_TRUE(dominican.toDate(values.value(key), QStringLiteral("dd/MM/yyyy")).isValid()) << toText(key).toStdString();
    // Groups of three digits with commas and exactly two decimals: "3,250.00" matches, while
    // "3250.00" fails because a fourth digit may not follow without a comma.
    const QRegularExpression money(QStringLiteral(R"(^\d{1,3}(,\d{3})*\.\d{2}$)"));
    for (const Key key : {Key::claimedAmount, Key::authorizedAmount, Key::patientAmount, Key::totalExpenses,
                          Key::unitPrice, Key::roomRate}) {
        EXPECT_TRUE(money.match(values.value(key)).hasMatch()) << toText(key).toStdString();
        // The pattern only judges the look; parsing with the Dominican locale proves that the same
        // text also reads back as an amount.
        EXPECT_TRUE(AmountParser::parse(values.value(key), dominican).isAmount()) << toText(key).toStdString();
    }
    // Amounts are compared in whole cents, so 325000 stands for 3,250.00 and no floating-point
    // rounding enters.
    EXPECT_EQ(AmountParser::parse(values.value(Key::claimedAmount), dominican).cents, 325000);

    const QList<InsurerFormRenderer::Values> &rows = InsurerFormSampleFill::lineItems();
    // Must stop the test on another count, since rows[0] and rows[1] are indexed further down.
    ASSERT_EQ(rows.size(), 2);
    for (const InsurerFormRenderer::Values &row : rows) {
        EXPECT_EQ(row.size(), 9);
        // Comparing parsed cents makes the rule about the amount, not its spelling: in a sample
        // row the unit price and the claimed amount are the same sum.
        EXPECT_EQ(AmountParser::parse(row.value(Key::unitPrice), dominican).cents,
                  AmountParser::parse(row.value(Key::claimedAmount), dominican).cents);
        EXPECT_TRUE(money.match(row.value(Key::notCovered)).hasMatch());
    }
    // The exact lengths keep both descriptions long, so the sample goes on showing how a table
    // cell copes with more text than a short label.
    EXPECT_EQ(rows[0].value(Key::description).size(), 111);
    EXPECT_EQ(rows[1].value(Key::description).size(), 240);
    EXPECT_EQ(rows[1].value(Key::code), QStringLiteral("88.78"));

    // Checkboxes without an option: "no" leaves hospitalized empty, "Sí" ticks wardAdmission.
    InsurerFormTemplate form;
    // A bare form of 600 x 800 pt over a picture of 6 x 8 pixels, which lets the box positions
    // below be written in points and divided by the page size.
    form.imageWidth = 6;
    form.imageHeight = 8;
    form.pageWidth = 600;
    form.pageHeight = 800;
    // Neither box sets an option, so the value alone decides whether it is ticked. They differ
    // only in x, 100 and 300, which is how the mark is told apart afterwards.
    for (const auto &[key, x] : {std::pair{Key::hospitalized, 100.0}, std::pair{Key::wardAdmission, 300.0}}) {
        InsurerFormTemplate::FieldBox box;
        box.key = key;
        box.type = InsurerFormTemplate::FieldBox::BoxType::checkbox;
        box.x = x / 600;
        box.y = 100.0 / 800;
        box.w = 20.0 / 600;
        box.h = 20.0 / 800;
        form.fields.append(box);
    }
    QImage paper(6, 8, QImage::Format_RGB32);
    paper.fill(Qt::white);
    const QList<test::PdfWord> marks =
        test::words(InsurerFormRenderer::renderPDF(form, paper, {values, rows, {}, {}}, false));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().text, QStringLiteral("X"));
    // The hospitalized box spans 100 to 120 pt, so a single mark beyond 300 can only belong to
    // wardAdmission.
    EXPECT_GT(marks.first().box.left(), 300);
}

// Takes the parameter through WithParamInterface and not TestWithParam, because ClaimFormTest
// already brings the testing::Test base and a second one would make it ambiguous.
class InsurerClaimForm : public test::ClaimFormTest, public ::testing::WithParamInterface<Insurer>
{
};

// Runs the pdfinfo tool on the bytes and returns what it prints. The tool is given a path, so the
// PDF goes through a file in a temporary folder that is deleted on return. The result is empty if
// the file cannot be opened, which makes the callers' contains() checks fail.
QString pdfInfo(const QByteArray &pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("claim.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closing writes out what QFile still buffers; otherwise the other process could read a file
    // that is cut short.
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file.fileName()});
    test::waitForExit(process);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_P(InsurerClaimForm, RendersTheFilledClaimOnOneLetterPage)
{
    const Insurer insurer = GetParam();
    // Set before openModel(), so that the model is opened on a visit that already carries this
    // insurer.
    visit.insurer = insurer;
    const auto model = openModel();
    model->setFieldValue(QStringLiteral("Hipertensión arterial primaria"), Key::diagnosis);
    model->setFieldValue(QStringLiteral("I10"), Key::diagnosisCode);
    model->setFieldValue(QStringLiteral("AUT-482913"), Key::authorizationNumber);
    model->setFiscalReceiptNumber(QStringLiteral("B0100000522"));
    // This is a copy: edits to it reach the model only through setLineItems().
    QList<ClaimLineItem> items = model->lineItems();
    items[0].code = QStringLiteral("89.01");
    items[0].quantity = QStringLiteral("1");
    items[0].unitPrice = QStringLiteral("1,500.00");
    model->setLineItems(items);
    model->addLineItem();
    // Read again after addLineItem(), because the local copy still has the old number of rows and
    // items[1] would not be the new one.
    items = model->lineItems();
    items[1].itemDescription = QStringLiteral("Sonografía pélvica");
    items[1].code = QStringLiteral("88.76");
    items[1].quantity = QStringLiteral("1");
    // With the first row's 1,500.00 this makes the 3,750.00 that the printed total is checked for.
    items[1].claimedAmount = QStringLiteral("2,250.00");
    model->setLineItems(items);

    const std::optional<QByteArray> pdf = model->renderPDF(false);
    ASSERT_TRUE(pdf);
    // The form is drawn at its template's own page size; this step puts it on the 612 x 792 pt
    // sheet that pdfinfo must report.
    const QByteArray letter = InsurerFormRenderer::letterSizedPDF(*pdf);
    const QString info = pdfInfo(letter);
    // The newline after the 1 matters: without it a document of 10 or 12 pages would match too.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    // pdfinfo prints the document's properties, not the page text, so the insurer's name has to be
    // in the PDF's own metadata.
    EXPECT_TRUE(info.contains(displayName(insurer))) << info.toStdString();

    const QString text = test::layoutText(letter);
    EXPECT_TRUE(text.contains(QStringLiteral("María Altagracia Peña Rosario"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,750.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,250.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Centro Médico Las Palmas"))) << text.toStdString();
    // Where the template puts them: the name on the first lines, the totals below the table.
    const QStringList lines = text.split(u'\n');
    // Gives the index of the first line that holds the text, or -1 if none does. The -1 is written
    // as a qsizetype because both returns of the lambda must deduce the same type.
    const auto lineOf = [&](const QString &needle) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(needle))
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_LT(lineOf(QStringLiteral("María Altagracia")), lineOf(QStringLiteral("3,750.00")));
    EXPECT_LT(lineOf(QStringLiteral("Sonografía pélvica")), lineOf(QStringLiteral("3,750.00")));

    // Two pixels per point: 612 x 792 pt becomes 1224 x 1584 pixels.
    const std::optional<QImage> page = InsurerFormRenderer::rasterize(letter, 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(1224, 1584));
    // Saved below the build folder, one picture per insurer, so that the filled forms can be
    // looked at after a run. mkpath also succeeds when the folder is already there.
    const QString screenshots = test::inBuild(QStringLiteral(MIVRA_SCREENSHOT_DIR));
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page->save(QDir(screenshots).filePath(QStringLiteral("claim-form-%1.png").arg(toText(insurer)))));
}

// The suffix names each case after its insurer. GoogleTest wants these names unique and made of
// letters, digits and underscores, so toText() has to keep to that for any insurer that is added.
INSTANTIATE_TEST_SUITE_P(AllInsurers, InsurerClaimForm, ::testing::ValuesIn(allCases<Insurer>()),
                         [](const ::testing::TestParamInfo<Insurer> &info) { return toText(info.param).toStdString(); });

// Every form filled with long accented values: each word pdftotext reads stays inside the box
// it was drawn for, however far the fitting had to shrink or cut it.
class InsurerFormOverflow : public ::testing::TestWithParam<Insurer>
{
};

// Fills the text, comb and table boxes of one insurer's form and remembers their rectangles. The
// page is then read back as words, and each word must lie inside one of the remembered rectangles.
TEST_P(InsurerFormOverflow, EveryDrawnWordStaysInsideItsBox)
{
    using FieldBox = InsurerFormTemplate::FieldBox;
    using BoxType = FieldBox::BoxType;
    const std::optional<InsurerFormTemplate> form =
        InsurerFormTemplateStore::templateFor(GetParam(), ClaimDocumentKind::perClaim);
    ASSERT_TRUE(form);
    // Two kinds of overflow: this text can wrap at its spaces, while the next one has none and can
    // only be broken or cut inside the word. The accented capitals also reach higher than plain
    // letters.
    const QString longText = QStringLiteral("Urbanización Ñúñez Peña, Calle José Martí Núm. 104, Apartamento 3-B, "
                                            "Ensanche Ozama, Santo Domingo Este");
    const QString unbroken = QStringLiteral("ÁÉÍÓÚáéíóúÑñÜü").repeated(4);
    InsurerFormRenderer::Content content;
    // Two table rows show every column's box; more would only repeat them and cost time.
    content.lineItems.resize(std::min<qint64>(form->lineItemRowCount(), 2));
    QList<QRectF> boxes;
    for (const FieldBox &box : form->fields) {
        const QRectF rect(box.x * form->pageWidth, box.y * form->pageHeight, box.w * form->pageWidth,
                          box.h * form->pageHeight);
        // A case that breaks has put text on the page, so its rectangle is recorded after the
        // switch. A case that continues goes to the next box and leaves no rectangle behind.
        switch (box.type) {
        case BoxType::text:
            content.values[box.key] = box.key == Key::address ? longText + u' ' + unbroken : longText;
            break;
        case BoxType::tableCell:
            if (*box.row >= content.lineItems.size())
                continue;
            // Row 0 gets the text with spaces and row 1 the unbroken one, so each column is tried
            // with both.
            content.lineItems[*box.row][box.key] = *box.row % 2 ? unbroken : longText;
            break;
        case BoxType::combDigits:
            content.values[box.key] = QStringLiteral("00112345678901234567");
            break;
        default:
            continue;
        }
        boxes.append(rect);
    }
    QImage paper(1, 1, QImage::Format_RGB32); // the form picture plays no part and costs time
    paper.fill(Qt::white);
    const QByteArray pdf = InsurerFormRenderer::renderPDF(*form, paper, content, false);
    const QList<test::PdfWord> words = test::words(pdf);
    // Guards the loop below, which would pass without checking anything on an empty page. The long
    // values draw several words per box, so there must be more words than boxes.
    ASSERT_GT(words.size(), boxes.size());
    for (const test::PdfWord &word : words) {
        const bool inside = std::any_of(boxes.cbegin(), boxes.cend(), [&](const QRectF &rect) {
            // contains() asks for the whole word box to be inside. The margins, 0.1 pt sideways
            // and 0.6 pt up and down, allow for the way a reader reports glyph heights.
            return rect.adjusted(-0.1, -0.6, 0.1, 0.6).contains(word.box);
        });
        EXPECT_TRUE(inside) << word.text.toStdString() << " at " << word.box.left() << "," << word.box.top() << " - "
                            << word.box.right() << "," << word.box.bottom();
    }
}

INSTANTIATE_TEST_SUITE_P(AllInsurers, InsurerFormOverflow, ::testing::ValuesIn(allCases<Insurer>()),
                         [](const ::testing::TestParamInfo<Insurer> &info) { return toText(info.param).toStdString(); });

} // namespace
} // namespace mivra
