/*
 * Tests how a doctor's typed name is split into title, first name and last name, and how such
 * parts are joined again. The split is checked from a table of inputs, with one generated test for
 * each row, and the joining in a single test. Together they fix that a name without a title gets
 * Dr. and that compose trims a space parse can leave in the last name.
 */
#include "ClaimForms/DoctorName.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

struct ParseCase {
    QString input;
    DoctorName::Parts parts;
};

class DoctorNameParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(DoctorNameParse, SplitsTitleFirstAndLastName)
{
    EXPECT_EQ(DoctorName::parse(GetParam().input), GetParam().parts);
}

// The title needs no space after it, yet Drago stays whole and a lone Dr becomes the first name.
// The last row's double space stays in front of Torres.
INSTANTIATE_TEST_SUITE_P(
    Names, DoctorNameParse,
    ::testing::Values(
        ParseCase{QStringLiteral("  Dra. Ana Lucía Gómez  "), {QStringLiteral("Dra."), QStringLiteral("Ana"), QStringLiteral("Lucía Gómez")}},
        ParseCase{QStringLiteral("DR. LUIS"), {QStringLiteral("Dr."), QStringLiteral("LUIS"), QString()}},
        ParseCase{QStringLiteral("Luis Torres"), {QStringLiteral("Dr."), QStringLiteral("Luis"), QStringLiteral("Torres")}},
        ParseCase{QStringLiteral("Drago Ruiz"), {QStringLiteral("Dr."), QStringLiteral("Drago"), QStringLiteral("Ruiz")}},
        ParseCase{QStringLiteral("Dra.Ana"), {QStringLiteral("Dra."), QStringLiteral("Ana"), QString()}},
        ParseCase{QStringLiteral("Dr"), {QStringLiteral("Dr."), QStringLiteral("Dr"), QString()}},
        ParseCase{QStringLiteral(" \t "), {QStringLiteral("Dr."), QString(), QString()}},
        ParseCase{QStringLiteral("Dr. Luis  Torres"), {QStringLiteral("Dr."), QStringLiteral("Luis"), QStringLiteral(" Torres")}}));

TEST(DoctorName, ComposesTheTrimmedPresentParts)
{
    EXPECT_EQ(DoctorName::compose(QStringLiteral("Dr."), QStringLiteral("Luis"), QStringLiteral(" Torres")),
              QStringLiteral("Dr. Luis Torres"));
    EXPECT_EQ(DoctorName::compose(QStringLiteral("Dra."), QStringLiteral(" Ana "), QString()), QStringLiteral("Dra. Ana"));
    EXPECT_EQ(DoctorName::compose(QString(), QStringLiteral("Ana"), QStringLiteral("Ruiz")), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(DoctorName::compose(QString(), QString(), QString()), QString());
}

} // namespace
} // namespace mivra
