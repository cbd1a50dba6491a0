/*
 * Pins how a timeline's stored type text becomes a kind with an optional dating method, and which
 * text is written back. A table drives the parser through accepted, shortened and unknown texts.
 * The later tests cover equality, hashing and icons of the parsed type, the prefix checks that
 * work on raw text, and the dating methods' own texts. Together they fix the stored format, so a
 * changed literal here means existing data reads differently.
 */
#include "Domain/ClinicalTimelineType.h"

#include <gtest/gtest.h>

using namespace mivra;
using Kind = ClinicalTimelineType::Kind;

// One row of the parsing table. The last field differs from the first when parsing drops a suffix,
// as with "custom_diabetes", which is written back as "custom".
struct ParseCase
{
    const char *text;
    Kind kind;
    std::optional<PregnancyDatingMethod> method;
    const char *writtenBack;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ParseCase. It makes a failure show the stored text.
void PrintTo(const ParseCase &parse, std::ostream *os)
{
    *os << '"' << parse.text << '"';
}

class ClinicalTimelineTypeParsing : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ClinicalTimelineTypeParsing, ParsesAndWritesBack)
{
    const ParseCase &c = GetParam();
    const ClinicalTimelineType type = ClinicalTimelineType::fromStorageValue(QString::fromUtf8(c.text));
    EXPECT_EQ(type.kind(), c.kind);
    EXPECT_EQ(type.datingMethod(), c.method);
    EXPECT_EQ(type.storageValue(), QString::fromUtf8(c.writtenBack));
    // An unknown type carries its whole text as payload, so nothing is lost when it is written
    // back.
    if (c.kind == Kind::unknown) {
        EXPECT_EQ(type, ClinicalTimelineType::unknown(QString::fromUtf8(c.text)));
    }
}

// A kind matches as the exact word or as the word followed by an underscore, with case respected.
// So "follow_up_weekly call" is a reminder, but "follow_upx" and "Follow_up" are unknown. The
// start of the text decides: "follow_up_pregnancy_ivf" stays a reminder. A pregnancy suffix that
// names no method, such as "IVF" in capitals, still gives a pregnancy, without a method, and is
// written back as plain "pregnancy".
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, ClinicalTimelineTypeParsing,
    testing::Values(
        ParseCase{"follow_up", Kind::reminder, std::nullopt, "follow_up"},
        ParseCase{"follow_up_weekly call", Kind::reminder, std::nullopt, "follow_up"},
        ParseCase{"follow_up_pregnancy_ivf", Kind::reminder, std::nullopt, "follow_up"},
        ParseCase{"follow_upx", Kind::unknown, std::nullopt, "follow_upx"},
        ParseCase{"Follow_up", Kind::unknown, std::nullopt, "Follow_up"},
        ParseCase{"followup", Kind::unknown, std::nullopt, "followup"},
        ParseCase{"pregnancy", Kind::pregnancy, std::nullopt, "pregnancy"},
        ParseCase{"pregnancy_ivf", Kind::pregnancy, PregnancyDatingMethod::ivf, "pregnancy_ivf"},
        ParseCase{"pregnancy_lmp", Kind::pregnancy, PregnancyDatingMethod::lastMenstrualPeriod, "pregnancy_lmp"},
        ParseCase{"pregnancy_known_edd", Kind::pregnancy, PregnancyDatingMethod::knownDueDate, "pregnancy_known_edd"},
        ParseCase{"pregnancy_", Kind::pregnancy, std::nullopt, "pregnancy"},
        ParseCase{"pregnancy_IVF", Kind::pregnancy, std::nullopt, "pregnancy"},
        ParseCase{"pregnancy_knownDueDate", Kind::pregnancy, std::nullopt, "pregnancy"},
        ParseCase{"pregnancyx", Kind::unknown, std::nullopt, "pregnancyx"},
        ParseCase{"Pregnancy", Kind::unknown, std::nullopt, "Pregnancy"},
        ParseCase{"pregnancy-ivf", Kind::unknown, std::nullopt, "pregnancy-ivf"},
        ParseCase{"custom", Kind::custom, std::nullopt, "custom"},
        ParseCase{"custom_diabetes", Kind::custom, std::nullopt, "custom"},
        ParseCase{"customer", Kind::unknown, std::nullopt, "customer"},
        ParseCase{"", Kind::unknown, std::nullopt, ""},
        ParseCase{"vaccination", Kind::unknown, std::nullopt, "vaccination"}));

TEST(ClinicalTimelineType, ComparesCaseAndPayload)
{
    EXPECT_EQ(ClinicalTimelineType::pregnancy(std::nullopt), ClinicalTimelineType::pregnancy(std::nullopt));
    // A pregnancy without a method is a value of its own, not a wildcard that equals any method.
    EXPECT_NE(ClinicalTimelineType::pregnancy(std::nullopt),
              ClinicalTimelineType::pregnancy(PregnancyDatingMethod::ultrasound));
    EXPECT_NE(ClinicalTimelineType::unknown(QStringLiteral("a")), ClinicalTimelineType::unknown(QStringLiteral("A")));
    EXPECT_NE(ClinicalTimelineType::reminder(), ClinicalTimelineType::custom());
    // The same value reached by the factory and by parsing must hash alike for the same seed.
    EXPECT_EQ(qHash(ClinicalTimelineType::pregnancy(PregnancyDatingMethod::ivf), 1),
              qHash(ClinicalTimelineType::fromStorageValue(QStringLiteral("pregnancy_ivf")), 1));
    EXPECT_EQ(ClinicalTimelineType::reminder().systemImageName(), QStringLiteral("bell"));
    EXPECT_EQ(ClinicalTimelineType::unknown({}).systemImageName(), QStringLiteral("questionmark.circle"));
}

// These checks take the raw text and follow the same boundary rule as the parser: a bare trailing
// underscore is accepted, while a hyphen or a further letter is not.
TEST(ClinicalTimelineTypeStorage, TestsKindPrefixes)
{
    using namespace ClinicalTimelineTypeStorage;
    EXPECT_TRUE(isPregnancy(QStringLiteral("pregnancy")));
    EXPECT_TRUE(isPregnancy(QStringLiteral("pregnancy_ultrasound")));
    EXPECT_FALSE(isPregnancy(QStringLiteral("pregnancy-ultrasound")));
    EXPECT_TRUE(isFollowUp(QStringLiteral("follow_up_x")));
    EXPECT_FALSE(isFollowUp(QStringLiteral("followup")));
    EXPECT_TRUE(isCustom(QStringLiteral("custom_")));
    EXPECT_FALSE(isCustom(QStringLiteral("customs")));
}

TEST(PregnancyDatingMethod, UsesItsOwnStoredTexts)
{
    const QStringList texts{QStringLiteral("lmp"), QStringLiteral("ultrasound"), QStringLiteral("ivf"),
                            QStringLiteral("known_edd")};
    // Stops the test here if a method is added or removed, so that the loop's at(i) stays in
    // range. The loop also pins the order of the cases.
    ASSERT_EQ(allCases<PregnancyDatingMethod>().size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(toText(allCases<PregnancyDatingMethod>().at(i)), texts.at(i));
        EXPECT_EQ(fromText<PregnancyDatingMethod>(texts.at(i)), allCases<PregnancyDatingMethod>().at(i));
    }
    EXPECT_EQ(decodeText<PregnancyDatingMethod>(QStringLiteral("known_edd")), PregnancyDatingMethod::knownDueDate);
    // The enumerator's name is not its stored text. decodeText throws for an unknown text, where
    // fromText returns nullopt.
    EXPECT_THROW(decodeText<PregnancyDatingMethod>(QStringLiteral("knownDueDate")), DecodingError);
    EXPECT_EQ(fromText<PregnancyDatingMethod>(QStringLiteral("LMP")), std::nullopt);
}
