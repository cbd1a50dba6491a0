/*
 * Checks how insurer form templates are validated, turned to and from JSON, loaded from a folder
 * and put in a table by key. letterTemplate builds a template that passes validation, and the
 * tests make small changes to it, so a reported problem comes from the change. The folder tests
 * write templates as JSON files and read them back through loadAll, whose list then goes to keyed.
 */
#include "ClaimForms/InsurerFormTemplate.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "Domain/DecodingError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mivra {
namespace {

using FieldBox = InsurerFormTemplate::FieldBox;
using BoxType = FieldBox::BoxType;

// Positions and sizes are fractions of the page, so the defaults span 0.1 to 0.3 across. Members
// such as row, offset, mark and perDigit stay unset, because validation objects to them on the
// wrong type of box.
FieldBox box(ClaimFieldKey key, BoxType type, double x = 0.1, double y = 0.1, double w = 0.2, double h = 0.02)
{
    FieldBox result;
    result.key = key;
    result.type = type;
    result.x = x;
    result.y = y;
    result.w = w;
    result.h = h;
    return result;
}

// Page and raster must have the same aspect to pass validation: 612 / 792 = 1700 / 2200 = 0.7727.
// documentKind keeps its default, which gives the perClaim part of the key in the folder test.
InsurerFormTemplate letterTemplate(QList<FieldBox> fields = {box(ClaimFieldKey::patientName, BoxType::text)})
{
    InsurerFormTemplate result;
    result.insurer = Insurer::humano;
    result.background = QStringLiteral("humano.png");
    result.imageWidth = 1700;
    result.imageHeight = 2200;
    result.pageWidth = 612;
    result.pageHeight = 792;
    result.fields = std::move(fields);
    return result;
}

struct ValidationCase {
    // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters,
    // digits or underscores.
    const char *name;
    std::function<void(InsurerFormTemplate &)> change;
    QStringList problems;
};

class TemplateValidation : public ::testing::TestWithParam<ValidationCase>
{
};

TEST_P(TemplateValidation, ReportsTheTemplatesProblemsInOrder)
{
    InsurerFormTemplate formTemplate = letterTemplate();
    GetParam().change(formTemplate);
    EXPECT_EQ(formTemplate.validate(), GetParam().problems);
}

const QString prefix = QStringLiteral("field[0] patientName");

// The right edge has a tolerance of 0.0001: 0.5 + 0.5001 = 1.0001 passes, while 0.5 + 0.50011 =
// 1.00011 is out of bounds, as is a box of zero width. A row of 0 counts as set, so RowOnText is
// refused. Lists are compared whole, so a problem that is reworded, added or moved in validate
// fails here.
INSTANTIATE_TEST_SUITE_P(
    Broken, TemplateValidation,
    ::testing::Values(
        ValidationCase{"Sound", [](InsurerFormTemplate &) {}, {}},
        ValidationCase{"NoFields", [](InsurerFormTemplate &t) { t.fields.clear(); }, {QStringLiteral("no fields")}},
        ValidationCase{"SquarePage", [](InsurerFormTemplate &t) { t.pageHeight = 612; },
                       {QStringLiteral("page aspect 1.0 does not match raster aspect 0.7727272727272727")}},
        ValidationCase{"EmptyRaster",
                       [](InsurerFormTemplate &t) {
                           // With both sides zero a plain division would give no number; the
                           // expected aspect is 0.0, reported in addition to the size problem.
                           t.imageWidth = 0;
                           t.imageHeight = 0;
                       },
                       {QStringLiteral("non-positive image size"),
                        QStringLiteral("page aspect 0.7727272727272727 does not match raster aspect 0.0")}},
        ValidationCase{"EmptyPage",
                       [](InsurerFormTemplate &t) {
                           t.pageWidth = 0;
                           t.fields.clear();
                       },
                       {QStringLiteral("non-positive page size"),
                        QStringLiteral("page aspect 0.0 does not match raster aspect 0.7727272727272727"),
                        QStringLiteral("no fields")}},
        ValidationCase{"TouchesRightEdge", [](InsurerFormTemplate &t) { t.fields[0].x = 0.5, t.fields[0].w = 0.5001; }, {}},
        ValidationCase{"PastRightEdge", [](InsurerFormTemplate &t) { t.fields[0].x = 0.5, t.fields[0].w = 0.50011; },
                       {prefix + QStringLiteral(": box out of bounds")}},
        ValidationCase{"ZeroWidth", [](InsurerFormTemplate &t) { t.fields[0].w = 0; },
                       {prefix + QStringLiteral(": box out of bounds")}},
        ValidationCase{"TableCellWithoutRow", [](InsurerFormTemplate &t) { t.fields[0].type = BoxType::tableCell; },
                       {prefix + QStringLiteral(": tableCell without row")}},
        ValidationCase{"RowOnText", [](InsurerFormTemplate &t) { t.fields[0].row = 0; },
                       {prefix + QStringLiteral(": row on non-tableCell")}},
        ValidationCase{"CheckboxWithOffsetAndDot",
                       [](InsurerFormTemplate &t) {
                           t.fields[0].type = BoxType::checkbox;
                           t.fields[0].offset = 2;
                           t.fields[0].mark = QStringLiteral("dot");
                       },
                       {prefix + QStringLiteral(": offset only applies to combDigits boxes")}},
        ValidationCase{"TextWithMarkAndPerDigit",
                       [](InsurerFormTemplate &t) {
                           // perDigit is refused even when false, because being set is what
                           // counts. The problems follow the order of validate's checks, perDigit
                           // before mark, not the order of these assignments.
                           t.fields[0].mark = QStringLiteral("x");
                           t.fields[0].perDigit = false;
                       },
                       {prefix + QStringLiteral(": perDigit only applies to combDigits boxes"),
                        prefix + QStringLiteral(": mark only applies to checkbox boxes")}},
        ValidationCase{"StampBoxKeyedSignature",
                       [](InsurerFormTemplate &t) { t.fields = {box(ClaimFieldKey::signature, BoxType::stamp)}; },
                       {QStringLiteral("field[0] signature: stamp box must use the stamp key")}},
        ValidationCase{"SignatureBoxKeyedSignature",
                       [](InsurerFormTemplate &t) { t.fields = {box(ClaimFieldKey::signature, BoxType::signature)}; }, {}},
        ValidationCase{"SignatureBoxKeyedStamp",
                       [](InsurerFormTemplate &t) { t.fields = {box(ClaimFieldKey::stamp, BoxType::signature)}; },
                       {QStringLiteral("field[0] stamp: signature box must use the signature key")}},
        ValidationCase{"RegionKeyedSignature",
                       [](InsurerFormTemplate &t) { t.fields = {box(ClaimFieldKey::signature, BoxType::signatureRegion)}; },
                       {QStringLiteral("field[0] signature: signatureRegion box must use the affiliateSignature key")}},
        ValidationCase{"TextWithNoLines", [](InsurerFormTemplate &t) { t.fields[0].maxLines = 0; },
                       {prefix + QStringLiteral(": maxLines must be >= 1")}},
        ValidationCase{"CheckboxWithNoLines",
                       [](InsurerFormTemplate &t) {
                           // Zero lines on a checkbox breaks two rules, and both are reported, the
                           // range problem first.
                           t.fields[0].type = BoxType::checkbox;
                           t.fields[0].maxLines = 0;
                       },
                       {prefix + QStringLiteral(": maxLines must be >= 1"),
                        prefix + QStringLiteral(": maxLines only applies to text/tableCell boxes")}}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return std::string(info.param.name); });

// The row count is the highest tableCell row plus one, not the number of cells: rows 0 and 3 give
// 4, even with the higher one first. The text box's row 9 would give 10 if its type were ignored.
TEST(InsurerFormTemplate, CountsLineItemRowsFromTableCellsOnly)
{
    FieldBox first = box(ClaimFieldKey::description, BoxType::tableCell);
    first.row = 0;
    FieldBox fourth = first;
    fourth.row = 3;
    FieldBox text = box(ClaimFieldKey::diagnosis, BoxType::text);
    text.row = 9;
    EXPECT_EQ(letterTemplate({text}).lineItemRowCount(), 0);
    EXPECT_EQ(letterTemplate({first, text}).lineItemRowCount(), 1);
    EXPECT_EQ(letterTemplate({fourth, first, text}).lineItemRowCount(), 4);
    EXPECT_EQ(letterTemplate({first, text}).fieldKeys(),
              (QSet<ClaimFieldKey>{ClaimFieldKey::description, ClaimFieldKey::diagnosis}));
}

QJsonObject templateJson()
{
    return letterTemplate().toJson();
}

TEST(InsurerFormTemplate, RoundTripsThroughItsJsonAndRefusesBrokenFiles)
{
    // Sets members that letterTemplate leaves alone, one of them with a non-ASCII letter, so
    // losing one in either direction breaks the equality.
    InsurerFormTemplate full = letterTemplate();
    full.baselineOffset = 2;
    full.fields[0].option = QStringLiteral("si|sí");
    full.fields[0].maxLines = 2;
    EXPECT_EQ(InsurerFormTemplate::fromJson(QJsonDocument(full.toJson()).toJson()), full);

    // Each call starts again from valid JSON and changes one place, so a DecodingError comes from
    // that place: a fraction for a whole number, a missing width, an insurer in the wrong case, an
    // unknown field key.
    const auto broken = [](const std::function<void(QJsonObject &)> &change) {
        QJsonObject object = templateJson();
        change(object);
        return QJsonDocument(object).toJson();
    };
    EXPECT_THROW(InsurerFormTemplate::fromJson(broken([](QJsonObject &o) { o["imageWidth"] = 1700.5; })), DecodingError);
    EXPECT_THROW(InsurerFormTemplate::fromJson(broken([](QJsonObject &o) { o.remove("pageWidth"); })), DecodingError);
    EXPECT_THROW(InsurerFormTemplate::fromJson(broken([](QJsonObject &o) { o["insurer"] = "Humano"; })), DecodingError);
    EXPECT_THROW(InsurerFormTemplate::fromJson(broken([](QJsonObject &o) {
                     // toArray and toObject return copies, so the changed field has to go back
                     // into the array and the array into the object; otherwise the JSON would stay
                     // valid.
                     QJsonArray fields = o["fields"].toArray();
                     QJsonObject first = fields[0].toObject();
                     first["key"] = "patientNombre";
                     fields[0] = first;
                     o["fields"] = fields;
                 })),
                 DecodingError);
    // Unknown keys are ignored and null optionals are absent.
    const InsurerFormTemplate lenient = InsurerFormTemplate::fromJson(broken([](QJsonObject &o) {
        o["author"] = "someone";
        o["baselineOffset"] = QJsonValue::Null;
    }));
    EXPECT_EQ(lenient, letterTemplate());
}

class TemplateFolder : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    void write(const QString &name, const QByteArray &bytes)
    {
        // The file closes as it goes out of scope, which puts the bytes on disk before loadAll
        // reads the folder.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void write(const QString &name, const InsurerFormTemplate &formTemplate)
    {
        write(name, QJsonDocument(formTemplate.toJson()).toJson());
    }
};

TEST_F(TemplateFolder, LoadsOnlyLowerCaseJsonFilesAndSkipsBrokenOnes)
{
    write(QStringLiteral("a.json"), letterTemplate());
    write(QStringLiteral("b.JSON"), letterTemplate());
    write(QStringLiteral("c.txt"), letterTemplate());
    write(QStringLiteral("d.json"), QByteArray("{\"insurer\": \"humano\""));
    const QList<InsurerFormTemplate> loaded = InsurerFormTemplateStore::loadAll(folder.path());
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_TRUE(InsurerFormTemplateStore::loadAll(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

// Names are compared as text, so 10.json comes before 2.json and its template keeps the key
// humano.perClaim. Writing 2.json first shows that the order of writing doesn't decide.
TEST_F(TemplateFolder, TheFirstFileInNameOrderWinsAKey)
{
    InsurerFormTemplate ten = letterTemplate();
    ten.background = QStringLiteral("ten.png");
    InsurerFormTemplate two = letterTemplate();
    two.background = QStringLiteral("two.png");
    InsurerFormTemplate cover = letterTemplate();
    cover.insurer = Insurer::senasa;
    cover.documentKind = ClaimDocumentKind::batchCover;
    write(QStringLiteral("2.json"), two);
    write(QStringLiteral("10.json"), ten);
    write(QStringLiteral("senasa.json"), cover);

    // A key joins insurer and document kind with a dot, so one insurer can have a template for
    // each kind.
    const auto table = InsurerFormTemplateStore::keyed(InsurerFormTemplateStore::loadAll(folder.path()));
    EXPECT_EQ(table.value(QStringLiteral("humano.perClaim")).background, QStringLiteral("ten.png"));
    EXPECT_TRUE(table.contains(QStringLiteral("senasa.batchCover")));
    EXPECT_FALSE(table.contains(QStringLiteral("senasa.perClaim")));
}

} // namespace
} // namespace mivra
