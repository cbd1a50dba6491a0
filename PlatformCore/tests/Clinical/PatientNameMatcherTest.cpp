/*
 * Checks how patient names are scored against each other, how the best match and its confidence
 * are decided, and how a member number finds a patient. The similarity cases run through one
 * parameterised test that scores both argument orders. The later tests build small patient lists
 * in memory, where list order matters for ties, and no database is involved.
 */
#include "Clinical/PatientNameMatcher.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// Gives each patient a fresh id, so two patients with the same name still differ when a test
// compares whole values.
Patient patient(const QString &name, std::optional<QString> identification = std::nullopt,
                std::optional<QString> socialSecurity = std::nullopt)
{
    Patient p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.identificationNumber = std::move(identification);
    p.socialSecurityNumber = std::move(socialSecurity);
    return p;
}

// The texts are plain char pointers read as UTF-8, so accented literals reach the matcher as
// intended only if this source is compiled as UTF-8.
struct SimilarityCase {
    const char *a;
    const char *b;
    double expected;
};

class SimilarityTest : public ::testing::TestWithParam<SimilarityCase> {};

TEST_P(SimilarityTest, ScoresAndIsSymmetric)
{
    const SimilarityCase c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_NEAR(PatientNameMatcher::similarity(a, b), c.expected, 1e-9);
    EXPECT_NEAR(PatientNameMatcher::similarity(b, a), c.expected, 1e-9);
}

// The fractions fit a length-weighted average over the tokens of both names, each scored by its
// closest token on the other side. For "casa verde" against "Casa Verde Campo" that is 9 of 9
// characters plus 4 + 5 + 5 * 0.4 = 11 of 14, so 20/23. For "sol" against "sol luna" it is (3 + 3
// + 0) / 10 = 0.6. The hyphenated name scores 5/11 against each half, which gives 19/33.
INSTANTIATE_TEST_SUITE_P(
    Names, SimilarityTest,
    ::testing::Values(
        // Case, accents, the n with tilde and doubled spaces fold away.
        SimilarityCase{"MAÑANA  ÁRBOL", "mañana arbol", 1.0},
        // Decomposed accents are the same characters as composed ones.
        SimilarityCase{"Jose\u0301", "JOSÉ", 1.0},
        // The shorter name is fully covered; the longer one's extra token scores 0.4.
        SimilarityCase{"casa verde", "Casa Verde Campo", 20.0 / 23.0},
        SimilarityCase{"sol", "sol luna", 0.6},
        // Hyphens and commas do not separate tokens.
        SimilarityCase{"ana perez-gomez", "ana perez gomez", 19.0 / 33.0},
        SimilarityCase{"", "ana", 0.0},
        SimilarityCase{"   ", "ana", 0.0},
        SimilarityCase{"abc", "xyz", 0.0}));

TEST(PatientNameMatcherTest, HyphenatedSurnameIsOneToken)
{
    // Only the space splits: the comma stays on its token, the tab stays inside "jr\tx", and the
    // doubled space yields no empty token. Case and accents are already folded in the result.
    EXPECT_EQ(PatientNameMatcher::tokens(QStringLiteral("Ana Pérez-Gómez,  Jr\tX")),
              (QStringList{QStringLiteral("ana"), QStringLiteral("perez-gomez,"), QStringLiteral("jr\tx")}));
}

TEST(PatientNameMatcherTest, BestMatchRanksAndMeasuresMargin)
{
    const QList<Patient> patients = {patient(QStringLiteral("Pedro Martinez")), patient(QStringLiteral("María Rodríguez")),
                                     patient(QStringLiteral("Mario Rodriguez"))};
    // The runner-up differs by one letter in a token of five, so it scores (4 + 9) / 14 = 13/14
    // and the margin is 1/14, about 0.071.
    const auto match = PatientNameMatcher::bestMatch(QStringLiteral("MARIA RODRIGUEZ"), patients);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->patient, patients[1]);
    EXPECT_DOUBLE_EQ(match->similarity, 1.0);
    EXPECT_NEAR(match->margin, 1.0 - PatientNameMatcher::similarity(QStringLiteral("maria rodriguez"),
                                                                    QStringLiteral("mario rodriguez")), 1e-12);
    EXPECT_EQ(match->candidateTokenCount, 2);
    // One letter apart from the runner-up: too close to call.
    EXPECT_LT(match->margin, PatientNameMatcher::minimumConfidentMargin);
    EXPECT_FALSE(match->isConfident());

    // mid(0, 2) drops Mario, so the runner-up is Pedro Martinez and the same perfect score now has
    // a wide margin.
    const auto clear = PatientNameMatcher::bestMatch(QStringLiteral("MARIA RODRIGUEZ"), patients.mid(0, 2));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->patient, patients[1]);
    EXPECT_TRUE(clear->isConfident());
}

TEST(PatientNameMatcherTest, BestMatchEdgeCases)
{
    // No patients, a query without tokens and a best score of zero all give no match, rather than
    // a match with similarity 0.
    EXPECT_FALSE(PatientNameMatcher::bestMatch(QStringLiteral("Ana"), {}));
    EXPECT_FALSE(PatientNameMatcher::bestMatch(QStringLiteral("   "), {patient(QStringLiteral("Ana"))}));
    EXPECT_FALSE(PatientNameMatcher::bestMatch(QStringLiteral("zzz"), {patient(QStringLiteral("Ana"))}));

    // Alone, the margin is the similarity; one word is never confident.
    const auto single = PatientNameMatcher::bestMatch(QStringLiteral("sol"), {patient(QStringLiteral("sol luna"))});
    ASSERT_TRUE(single);
    EXPECT_DOUBLE_EQ(single->margin, single->similarity);
    EXPECT_EQ(single->candidateTokenCount, 1);
    EXPECT_FALSE(single->isConfident());

    // Equal names: the earlier patient wins with no margin, which is never confident.
    const QList<Patient> twins = {patient(QStringLiteral("Ana Peña")), patient(QStringLiteral("Ana Pena"))};
    const auto tie = PatientNameMatcher::bestMatch(QStringLiteral("ana pena"), twins);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->patient, twins[0]);
    EXPECT_DOUBLE_EQ(tie->margin, 0);
    EXPECT_FALSE(tie->isConfident());
}

TEST(PatientNameMatcherTest, ConfidenceBoundsAreInclusive)
{
    // Builds a Match by hand, so isConfident() is tested on exact numbers without going through
    // the scoring.
    const auto match = [](double similarity, double margin, qint64 tokens) {
        return PatientNameMatcher::Match{Patient{}, similarity, margin, tokens};
    };
    // All three conditions must hold together: similarity of at least 0.7, margin of at least 0.08
    // and at least two tokens. Each line below breaks just one of them.
    EXPECT_TRUE(match(0.7, 0.08, 2).isConfident());
    EXPECT_FALSE(match(0.6999, 0.5, 3).isConfident());
    EXPECT_FALSE(match(0.9, 0.0799, 3).isConfident());
    EXPECT_FALSE(match(1.0, 1.0, 1).isConfident());
}

TEST(PatientNameMatcherTest, MemberIdMatchesDigitsOfIdentityNumbers)
{
    const Patient byIdentification = patient(QStringLiteral("A"), QStringLiteral("00123456789"));
    const Patient bySocialSecurity = patient(QStringLiteral("B"), std::nullopt, QStringLiteral("987 654 321"));
    Patient byMemberIdOnly = patient(QStringLiteral("C"));
    byMemberIdOnly.memberId = QStringLiteral("55555555555");
    const Patient eightDigits = patient(QStringLiteral("D"), QStringLiteral("12345678"));
    // The expected patients come last, so a lookup that simply took the first entry would fail.
    const QList<Patient> patients = {eightDigits, byMemberIdOnly, bySocialSecurity, byIdentification};

    // Punctuation is dropped before comparing: "001-2345678-9" becomes 00123456789, and the stored
    // "987 654 321" becomes 987654321.
    EXPECT_EQ(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("001-2345678-9"), patients), byIdentification);
    EXPECT_EQ(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("987654321"), patients), bySocialSecurity);
    // The patient's own memberId field is not searched, only the identification and social
    // security numbers.
    EXPECT_FALSE(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("55555555555"), patients));
    // Eight digits are refused even though a patient holds exactly that number, while the nine
    // digits above are accepted.
    EXPECT_FALSE(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("12345678"), patients));
    EXPECT_FALSE(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("0012345678"), patients)); // no prefix match
    EXPECT_FALSE(PatientNameMatcher::patientMatchingMemberID(std::nullopt, patients));
    EXPECT_FALSE(PatientNameMatcher::patientMatchingMemberID(QStringLiteral("00123456789"), {}));
}

} // namespace
