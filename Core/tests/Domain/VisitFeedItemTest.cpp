/*
 * Checks which parts of a feed item a typed query can hit. The query is folded first, so letter
 * case and accents don't matter, and then compared with the item's own fields and, if the caller
 * passes them, the decoded notes. All tests share one filled item and blank or replace fields to
 * isolate what matched.
 */
#include "Domain/VisitFeedItem.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

VisitFeedItem makeItem()
{
    VisitFeedItem item;
    item.id = QUuid::createUuid();
    item.patientId = QUuid::createUuid();
    item.patientName = QStringLiteral("Ramón Núñez");
    item.date = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
    item.updatedAt = item.date;
    // The word sits inside the stored JSON, so a search that read this field by itself would show
    // up as a match.
    item.encodedNotes = QStringLiteral(R"({"format":"mivra.richtext","version":1,"runs":[{"text":"hipertensión"}]})");
    item.ageAtVisit = 34;
    item.sex = QStringLiteral("Masculino");
    item.insurer = Insurer::arsReservas;
    item.patientMobile = QStringLiteral("809-555-0101");
    return item;
}

struct Search {
    const char *query;
    bool matches;
};

class FeedSearch : public ::testing::TestWithParam<Search> {};

TEST_P(FeedSearch, LooksAtNameAgeSexAndInsurerOnly)
{
    const auto query = FoldedQuery::make(QString::fromUtf8(GetParam().query));
    // make returns an optional, which has to hold a query before it is dereferenced below.
    ASSERT_TRUE(query);
    EXPECT_EQ(makeItem().matches(*query, std::nullopt), GetParam().matches) << GetParam().query;
}

// "ramon nu" matches across the blank between the two names. "banreservas" and "ARS Res" both find
// arsReservas, although neither occurs in that case name, so it isn't the case name that is
// searched.
INSTANTIATE_TEST_SUITE_P(
    Queries, FeedSearch,
    ::testing::Values(Search{"ramon nu", true}, Search{"RAMÓN", true}, Search{"34", true},
                      Search{"3", true}, Search{"masc", true}, Search{"banreservas", true},
                      Search{"ARS Res", true},
                      // Never searched: mobile, stored notes, date, identifiers.
                      Search{"555", false}, Search{"hipertension", false},
                      Search{"richtext", false}, Search{"2024", false}));

TEST(VisitFeedItem, SearchesTheNotesOnlyWhenTheCallerGivesThem)
{
    const VisitFeedItem item = makeItem();
    const auto query = FoldedQuery::make(QStringLiteral("HIPERTENSION"));
    EXPECT_FALSE(item.matches(*query, std::nullopt));
    EXPECT_TRUE(item.matches(*query, QStringLiteral("Control de hipertensión")));
}

TEST(VisitFeedItem, MatchesAgeDigitsAsASubstring)
{
    const auto query = FoldedQuery::make(QStringLiteral("34"));
    VisitFeedItem item = makeItem();
    // Without an insurer, only the age can supply the digits.
    item.insurer.reset();
    for (const qint64 age : {34, 134, 340}) {
        item.ageAtVisit = age;
        EXPECT_TRUE(item.matches(*query, std::nullopt)) << age;
    }
    // 43 has the same digits as 34 in another order, which is not a substring; an absent age
    // matches nothing.
    item.ageAtVisit = 43;
    EXPECT_FALSE(item.matches(*query, std::nullopt));
    item.ageAtVisit.reset();
    EXPECT_FALSE(item.matches(*query, std::nullopt));
}

TEST(VisitFeedItem, AnItemWithoutInsurerNeverMatchesOnInsurer)
{
    VisitFeedItem item = makeItem();
    item.insurer.reset();
    EXPECT_FALSE(item.matches(*FoldedQuery::make(QStringLiteral("ARS")), std::nullopt));
}

TEST(VisitFeedItem, AQueryWithAccentsFindsANameWrittenWithout)
{
    VisitFeedItem item = makeItem();
    item.patientName = QStringLiteral("RAMON NUNEZ");
    EXPECT_TRUE(item.matches(*FoldedQuery::make(QStringLiteral("Núñez")), std::nullopt));
}

} // namespace
