/*
 * Checks what the catalogue derives from the boxes of an insurer's form: the editor's sections and
 * their order, the choices of a field, the option for a visit type and the columns of the line
 * item table. Each test builds a tiny form from catalogBox and cell, with positions picked so that
 * one rule decides the outcome. Boxes are often listed out of reading order on purpose, so a
 * result that merely kept the list order would fail.
 */
#include "ClaimForms/ClaimFieldCatalog.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

namespace Catalog = ClaimFieldCatalog;
using FieldBox = InsurerFormTemplate::FieldBox;
using BoxType = FieldBox::BoxType;
using Key = ClaimFieldKey;

// The default height matters to the order tests: boxes count as one row while their tops differ by
// at most 0.6 of the taller box, here 0.006.
FieldBox catalogBox(Key key, BoxType type, double x, double y, std::optional<QString> option = std::nullopt,
             double h = 0.01)
{
    FieldBox result;
    result.key = key;
    result.type = type;
    result.x = x;
    result.y = y;
    result.w = 0.05;
    result.h = h;
    result.option = std::move(option);
    return result;
}

// Each row lies 0.02 below the one before, starting at 0.5, so cells of different rows never fall
// on one line.
FieldBox cell(Key key, double x, qint64 row)
{
    FieldBox result = catalogBox(key, BoxType::tableCell, x, 0.5 + 0.02 * double(row));
    result.row = row;
    return result;
}

InsurerFormTemplate form(QList<FieldBox> fields)
{
    InsurerFormTemplate result;
    result.fields = std::move(fields);
    return result;
}

QList<Key> keysOf(const Catalog::EditorSection &section)
{
    QList<Key> keys;
    for (const Catalog::EditorField &field : section.fields)
        keys.append(field.key);
    return keys;
}

TEST(ClaimFieldCatalog, HoldsTheFiftyFiveEditedFields)
{
    // These counts are exact, so adding or removing a field or an option label means updating them
    // here.
    EXPECT_EQ(Catalog::specs().size(), 55);
    EXPECT_EQ(Catalog::specs().first().first, Key::policyNumber);
    EXPECT_EQ(Catalog::specsByKey().value(Key::regime).staticOptions->size(), 2);
    EXPECT_FALSE(Catalog::specsByKey().contains(Key::patientName));
    EXPECT_EQ(Catalog::optionLabels().size(), 54);
}

TEST(ClaimFieldCatalog, AnEmptyFormDerivesNothing)
{
    const InsurerFormTemplate empty = form({});
    EXPECT_TRUE(Catalog::editorSections(empty).isEmpty());
    EXPECT_TRUE(Catalog::lineItemColumns(empty).isEmpty());
    EXPECT_TRUE(Catalog::fieldOrder(empty).isEmpty());
    // Regime has two static options, but they are offered only if the form has a box for it.
    EXPECT_TRUE(Catalog::options(Key::regime, empty).isEmpty());
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::consultation, empty), std::nullopt);
}

TEST(ClaimFieldCatalog, SectionsFollowTheFormsReadingOrder)
{
    // Diagnosis sits left of observations on one line (0.005 apart is one row); the procedure is
    // further down; hospitalized heads its section wherever it stands.
    const InsurerFormTemplate withStay = form({
        catalogBox(Key::patientName, BoxType::text, 0.1, 0.1),
        catalogBox(Key::procedure, BoxType::text, 0.1, 0.40),
        catalogBox(Key::observations, BoxType::text, 0.6, 0.300),
        catalogBox(Key::diagnosis, BoxType::text, 0.1, 0.305),
        catalogBox(Key::admissionDate, BoxType::text, 0.1, 0.2),
        catalogBox(Key::hospitalized, BoxType::checkbox, 0.1, 0.9),
        cell(Key::diagnosisCode, 0.1, 0),
    });
    const QList<Catalog::EditorSection> sections = Catalog::editorSections(withStay);
    // The patient's name has a box too, but it is not an edited field and so appears in neither
    // section.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].kind, Catalog::SectionKind::service);
    // diagnosisCode has only a table cell: no anchor, so it goes last.
    EXPECT_EQ(keysOf(sections[0]), (QList<Key>{Key::diagnosis, Key::observations, Key::procedure, Key::diagnosisCode}));
    EXPECT_EQ(keysOf(sections[1]), (QList<Key>{Key::hospitalized, Key::admissionDate}));
    // The condition depends on the form: with a hospitalized box present the admission date is
    // tied to it, while the form below, without that box, leaves the same field unconditional.
    EXPECT_TRUE(sections[1].fields[1].requiresHospitalized);
    EXPECT_FALSE(sections[1].fields[0].requiresHospitalized);

    const QList<Catalog::EditorSection> withoutStay =
        Catalog::editorSections(form({catalogBox(Key::admissionDate, BoxType::text, 0.1, 0.2)}));
    EXPECT_FALSE(withoutStay[0].fields[0].requiresHospitalized);

    // Rows start afresh when the tops differ by more than 0.6 of the taller box.
    const QHash<Key, int> order = Catalog::fieldOrder(form({catalogBox(Key::diagnosis, BoxType::text, 0.6, 0.500),
                                                             catalogBox(Key::procedure, BoxType::text, 0.1, 0.507)}));
    // The tops are 0.007 apart, more than 0.006, so these are two rows and the upper box comes
    // first although it stands further right. At 0.005 apart the procedure, at x 0.1, would lead.
    EXPECT_EQ(order.value(Key::diagnosis), 0);
    EXPECT_EQ(order.value(Key::procedure), 1);
}

TEST(ClaimFieldCatalog, OffersTheFormsCheckboxChoices)
{
    const InsurerFormTemplate meridiem = form({catalogBox(Key::meridiem, BoxType::checkbox, 0.5, 0.2, QStringLiteral("AM")),
                                               catalogBox(Key::meridiem, BoxType::checkbox, 0.3, 0.2, QStringLiteral("pm|p.m."))});
    // Choices run from left to right, so the box at 0.3 comes before the one at 0.5 that was
    // listed first. Of the alternatives split by "|" the first is kept as the form spells it, and
    // the second string is its normalised label.
    EXPECT_EQ(Catalog::options(Key::meridiem, meridiem),
              (QList<Catalog::Option>{{QStringLiteral("pm"), QStringLiteral("PM")}, {QStringLiteral("AM"), QStringLiteral("AM")}}));

    const InsurerFormTemplate duplicates =
        form({catalogBox(Key::visitType, BoxType::checkbox, 0.1, 0.2, QStringLiteral("Consulta")),
              catalogBox(Key::visitType, BoxType::checkbox, 0.3, 0.2, QStringLiteral("CONSULTA|consulta externa")),
              catalogBox(Key::visitType, BoxType::checkbox, 0.5, 0.2, QStringLiteral("||"))});
    // "Consulta" and "CONSULTA" differ only in case, so they are one choice, spelled as in the
    // first box. "||" holds nothing but empty alternatives and adds none.
    EXPECT_EQ(Catalog::options(Key::visitType, duplicates),
              (QList<Catalog::Option>{{QStringLiteral("Consulta"), QStringLiteral("Consulta")}}));

    const QList<Catalog::EditorSection> regime =
        Catalog::editorSections(form({catalogBox(Key::regime, BoxType::checkbox, 0.1, 0.1)}));
    // The checkbox names no option of its own, so the static ones stand in.
    EXPECT_EQ(regime[0].fields[0].options,
              (QList<Catalog::Option>{{QStringLiteral("Contributivo"), QStringLiteral("Contributivo")},
                                      {QStringLiteral("Subsidiado"), QStringLiteral("Subsidiado")}}));
}

TEST(ClaimFieldCatalog, NormalisesOptionLabels)
{
    // Capitalising words could not restore the missing spaces and accent; the full spelling has to
    // be looked up.
    EXPECT_EQ(Catalog::normalizedOptionLabel(QStringLiteral("altaapeticion")), QStringLiteral("Alta a Petición"));
    EXPECT_EQ(Catalog::normalizedOptionLabel(QStringLiteral("RAYOS X")), QStringLiteral("Rayos X"));
    EXPECT_EQ(Catalog::normalizedOptionLabel(QStringLiteral("medicina general")), QStringLiteral("Medicina General"));
    EXPECT_EQ(Catalog::normalizedOptionLabel(QStringLiteral("hospitalización")), QStringLiteral("Hospitalización"));
}

TEST(ClaimFieldCatalog, FindsTheFormsChoiceForAVisitType)
{
    const InsurerFormTemplate both = form({catalogBox(Key::visitType, BoxType::checkbox, 0.1, 0.2, QStringLiteral("Ambulatorio")),
                                           catalogBox(Key::visitType, BoxType::checkbox, 0.3, 0.2, QStringLiteral("Consulta"))});
    // The closer match wins even though "Ambulatorio" stands further left; that one serves only
    // where nothing better fits, as it does for the outpatient procedure below.
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::consultation, both), QStringLiteral("Consulta"));
    const InsurerFormTemplate ambulatory =
        form({catalogBox(Key::visitType, BoxType::checkbox, 0.1, 0.2, QStringLiteral("Ambulatorio"))});
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::outpatientProcedure, ambulatory), QStringLiteral("Ambulatorio"));
    // A form without a fitting checkbox gives no option rather than the nearest one.
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::emergency, ambulatory), std::nullopt);
    const InsurerFormTemplate accented =
        form({catalogBox(Key::visitType, BoxType::checkbox, 0.1, 0.2, QStringLiteral("EMERGÉNCIA"))});
    // Case and accents are ignored when matching, but the answer keeps the form's own spelling.
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::emergency, accented), QStringLiteral("EMERGÉNCIA"));

    const InsurerFormTemplate textBox = form({catalogBox(Key::visitType, BoxType::text, 0.1, 0.2)});
    // A text box has no choices to match, so each visit type gets its standard wording.
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::consultation, textBox), QStringLiteral("Consulta"));
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::outpatientProcedure, textBox), QStringLiteral("Procedimiento Ambulatorio"));
    EXPECT_EQ(Catalog::visitTypeOption(VisitType::emergency, textBox), QStringLiteral("Emergencia"));
}

TEST(ClaimFieldCatalog, ColumnsComeFromRowZeroCellsLeftToRight)
{
    const InsurerFormTemplate table = form({cell(Key::claimedAmount, 0.7, 0), cell(Key::description, 0.2, 0),
                                            cell(Key::observations, 0.1, 0), cell(Key::code, 0.05, 1)});
    // The code cell is skipped because it is in row 1. Observations is in row 0 but is no line
    // item column, so description at 0.2 and the claimed amount at 0.7 remain.
    const QList<Catalog::TableColumn> columns = Catalog::lineItemColumns(table);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].key, Key::description);
    EXPECT_FALSE(columns[0].isNumeric);
    EXPECT_EQ(columns[1].key, Key::claimedAmount);
    EXPECT_TRUE(Catalog::lineItemColumns(form({cell(Key::code, 0.05, 1)})).isEmpty());

    ClaimLineItem item;
    *Catalog::lineItemField(item, Key::description) = QStringLiteral("Consulta");
    EXPECT_EQ(item.itemDescription, QStringLiteral("Consulta"));
    // The pointer leads into the item itself, so writing through it changes the item. Keys without
    // a place in a line item give null, which callers must check for.
    EXPECT_EQ(Catalog::lineItemField(item, Key::diagnosis), nullptr);
}

} // namespace
} // namespace mivra
