/*
 * Checks text search that ignores case and accents. A query is made from typed text, or refused
 * when that text is blank, and is then used to test a text for a match or to find the matching
 * range. Matching works on folded text, but ranges must point into the original, where folding may
 * have changed the length; the second table covers this. Rich text is searched through its
 * character positions.
 */
#include "Domain/FoldedQuery.h"

#include "Domain/RichText.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(FoldedQuery, BlankTextsGiveNoQuery)
{
    // Blank goes beyond ASCII: the escaped cases are multi-byte whitespace and must give no query
    // either.
    for (const char *blank : {"", "   ", "\n\r\n", "\t \v\f", "\xc2\x85\xe2\x80\xa8\xe2\x80\xa9",
                              "\xc2\xa0\xe3\x80\x80"})
        EXPECT_EQ(FoldedQuery::make(u(blank)), std::nullopt) << blank;
}

TEST(FoldedQuery, KeepsTheTrimmedTextAsTyped)
{
    const auto query = FoldedQuery::make(u("  Ana Núñez \n"));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->raw(), u("Ana Núñez"));
    EXPECT_EQ(FoldedQuery::make(u("Ana")), FoldedQuery::make(u(" Ana")));
    // Equality compares the trimmed text as typed, so these two differ even though they match the
    // same texts.
    EXPECT_NE(FoldedQuery::make(u("Ana")), FoldedQuery::make(u("ana")));
    EXPECT_TRUE(FoldedQuery::make(u("Ana"))->matches(u("ANA")));
    EXPECT_TRUE(FoldedQuery::make(u("ana"))->matches(u("ANA")));
}

// One row saying whether the query is found anywhere in the text.
struct Match {
    const char *query;
    const char *text;
    bool matches;
};

class FoldedMatch : public testing::TestWithParam<Match> {};

TEST_P(FoldedMatch, ComparesWithoutCaseOrDiacritics)
{
    const auto query = FoldedQuery::make(u(GetParam().query));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->matches(u(GetParam().text)), GetParam().matches)
        << GetParam().query << " in " << GetParam().text;
}

// A match may start inside a word, as in "LUISRAMON". Inner spaces are not collapsed, so one typed
// space does not match two. Both query and text are folded, so either side may carry the accents,
// and "ß" equals "ss".
INSTANTIATE_TEST_SUITE_P(
    Pairs, FoldedMatch,
    testing::Values(Match{"ramon", "Ramón Núñez", true}, Match{"ramon", "LUISRAMON", true},
                    Match{"Ramón", "ramon", true}, Match{"NUNEZ", "Núñez", true},
                    Match{"ramon nunez", "Ramón  Núñez", false},
                    Match{"ramon nunez", "Dr. Ramón Núñez", true},
                    // Precomposed and decomposed accents are the same text.
                    Match{"Jos\xc3\xa9", "JOSE\xcc\x81", true}, Match{"Jose\xcc\x81", "josé", true},
                    Match{"strasse", "Straße", true}, Match{"ÇELIK", "çelik", true},
                    Match{"maria", "Mario", false}, Match{"ana", "an", false},
                    // No width folding.
                    Match{"ana", "\xef\xbd\x81\xef\xbd\x8e\xef\xbd\x81", false}));

TEST(FoldedQuery, AnAbsentTextNeverMatches)
{
    EXPECT_FALSE(FoldedQuery::make(u("a"))->matches(std::nullopt));
}

TEST(FoldedQuery, AQueryOfMarksOnlyMatchesNothing)
{
    // A lone combining mark is not blank, so a query is made, but nothing remains of it after
    // folding. An empty search text would normally be found everywhere; here it must find nothing.
    const auto marks = FoldedQuery::make(u("\xcc\x81"));
    ASSERT_TRUE(marks);
    EXPECT_FALSE(marks->matches(u("é")));
    EXPECT_EQ(marks->range(u("é")), std::nullopt);
}

// One row with the expected start and length in the original text, or nullopt when there is no
// match.
struct Found {
    const char *query;
    const char *text;
    std::optional<TextRange> range;
};

class FoldedRange : public testing::TestWithParam<Found> {};

TEST_P(FoldedRange, PointsIntoTheOriginalText)
{
    const auto query = FoldedQuery::make(u(GetParam().query));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->range(u(GetParam().text)), GetParam().range)
        << GetParam().query << " in " << GetParam().text;
}

// In the first row "Ramón " takes 6 units, so the match starts at 6 and is 5 long. With several
// matches the first one wins. Combining marks lengthen a range: "nun" covers three letters and two
// marks, 5 units in all.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FoldedRange,
    testing::Values(Found{"nunez", "Ramón Núñez", TextRange{6, 5}},
                    Found{"ramon", "x ramon RAMON", TextRange{2, 5}},
                    // Decomposed text: the range covers the combining marks of its characters.
                    Found{"rame", "Rame\xcc\x81n", TextRange{0, 5}},
                    Found{"nun", "Nu\xcc\x81n\xcc\x83" "ez", TextRange{0, 5}},
                    Found{"n", "Nu\xcc\x81n\xcc\x83" "ez", TextRange{0, 1}},
                    // Positions count UTF-16 units, so text after an emoji stays in place.
                    Found{"jose", "\xf0\x9f\x98\x80 José", TextRange{3, 4}},
                    // One character folding to two: a match inside it covers all of it.
                    Found{"ss", "Straße", TextRange{4, 1}},
                    Found{"zz", "Ramón", std::nullopt}));

TEST(FoldedQuery, RangeInRichTextUsesItsCharacterPositions)
{
    RichTextRun title;
    title.text = u("Dr. ");
    title.bold = true;
    RichTextRun name;
    name.text = u("Ramón Núñez");
    name.italic = true;
    name.color = u("#FF0000");
    const RichText notes(std::vector<RichTextRun>{title, name});
    // Positions run on across the runs: "Dr. " takes 0 to 3, so the name in the second run starts
    // at 4.
    EXPECT_EQ(FoldedQuery::make(u("ramon"))->range(notes), (TextRange{4, 5}));
    EXPECT_EQ(FoldedQuery::make(u("perez"))->range(notes), std::nullopt);
}

TEST(FoldedQuery, FoldLowersStripsMarksAndTrims)
{
    // Folding by itself also trims, so texts folded this way can be compared directly.
    EXPECT_EQ(FoldedQuery::fold(u("  ÁRBOL Núñez\n")), u("arbol nunez"));
    EXPECT_EQ(FoldedQuery::fold(u("Straße")), u("strasse"));
    EXPECT_EQ(FoldedQuery::fold(u(" \t ")), QString());
}

} // namespace
