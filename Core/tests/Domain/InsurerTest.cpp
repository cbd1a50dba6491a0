/*
 * Pins the insurer catalogue: its order, stored texts, form codes and tax numbers, and how maps
 * keyed by insurer travel through JSON. The totals are written out as 18 insurers, 7 with a form
 * code and 12 with a tax number, so a change to the catalogue has to be matched here.
 */
#include "Domain/EnumKeyedJson.h"
#include "Domain/Insurer.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

TEST(Insurer, CatalogueOrderFollowsTheDisplayNamesIgnoringCase)
{
    const QList<Insurer> &all = allCases<Insurer>();
    // Stops the test on a wrong size, before first(), last() and the fixed index read the list.
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all.first(), Insurer::arsAbelGonzalez);
    EXPECT_EQ(all.last(), Insurer::servicioMedicoUasd);
    EXPECT_EQ(all[7], Insurer::planSaludBancoCentral);
    // Each name must come strictly after the one before it, so a new insurer goes at its
    // alphabetical place and two names differing only in case would fail.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(displayName(all[i - 1]).compare(displayName(all[i]), Qt::CaseInsensitive), 0)
            << displayName(all[i]).toStdString();
}

TEST(Insurer, EveryCaseRoundTripsThroughItsStoredText)
{
    QSet<QString> texts;
    for (const Insurer insurer : allCases<Insurer>()) {
        EXPECT_EQ(fromText<Insurer>(toText(insurer)), insurer);
        // An insurer hashes exactly like its stored text under the same seed.
        EXPECT_EQ(qHash(insurer, 7), qHash(toText(insurer), 7));
        texts.insert(toText(insurer));
    }
    // A set of 18 means that no two insurers share a stored text.
    EXPECT_EQ(texts.size(), 18);
    EXPECT_EQ(toText(Insurer::humano), QStringLiteral("humano"));
    EXPECT_EQ(fromText<Insurer>(QStringLiteral("servicioMedicoUasd")), Insurer::servicioMedicoUasd);
    EXPECT_EQ(fromText<Insurer>(QStringLiteral("senasa")), Insurer::senasa);
}

TEST(Insurer, RefusesEveryVariantOfAStoredText)
{
    for (const char *text : {"SeNaSa", "ArsCmd", "ars_cmd", " arsCmd", "arsCmd ", "ARS CMD", "", "Humano"})
        EXPECT_EQ(fromText<Insurer>(QString::fromUtf8(text)), std::nullopt) << text;
    EXPECT_THROW(decodeText<Insurer>(QStringLiteral("Humano")), DecodingError);
}

TEST(Insurer, CarriesItsFormCodeAndTaxRegistryNumber)
{
    EXPECT_EQ(displayName(Insurer::arsYunen), QStringLiteral("ARS Yunén"));
    EXPECT_EQ(formCode(Insurer::arsAbelGonzalez), std::nullopt);
    EXPECT_EQ(formCode(Insurer::senasa), QStringLiteral("SGS-GSS-FORM-081"));
    EXPECT_EQ(taxRegistryId(Insurer::arsCmd), QStringLiteral("401501015"));
    EXPECT_EQ(taxRegistryId(Insurer::asemap), std::nullopt);
    qsizetype withForm = 0;
    qsizetype withTaxId = 0;
    for (const Insurer insurer : allCases<Insurer>()) {
        // has_value() adds 1 or 0, so the sums count the insurers that carry each number.
        withForm += formCode(insurer).has_value();
        withTaxId += taxRegistryId(insurer).has_value();
    }
    EXPECT_EQ(withForm, 7);
    EXPECT_EQ(withTaxId, 12);
}

TEST(Insurer, OrdersAcceptedInsurersByTheCatalogueWithoutRepeats)
{
    EXPECT_EQ(inCatalogueOrder({Insurer::senasa, Insurer::arsAps, Insurer::senasa}),
              (QList<Insurer>{Insurer::arsAps, Insurer::senasa}));
    EXPECT_TRUE(inCatalogueOrder({}).isEmpty());
}

TEST(Insurer, MapsKeyedByInsurerCodeWithStoredTextsAsMemberNames)
{
    const QMap<Insurer, QString> codes{{Insurer::arsCmd, QStringLiteral("P-1")},
                                       {Insurer::senasa, QStringLiteral("S-2")}};
    const auto toJson = [](const QString &v) { return QJsonValue(v); };
    const auto fromJson = [](const QJsonValue &v) { return v.toString(); };
    const QJsonObject object = encodeEnumKeyed(codes, toJson);
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("arsCmd"), QStringLiteral("senasa")}));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((decodeEnumKeyed<Insurer, QString>(object, fromJson)), codes);

    // An unknown member name makes the whole decode throw; the entry is not silently dropped.
    const QJsonObject foreign{{QStringLiteral("ARS CMD"), QStringLiteral("P-1")}};
    EXPECT_THROW((decodeEnumKeyed<Insurer, QString>(foreign, fromJson)), DecodingError);
}

} // namespace
