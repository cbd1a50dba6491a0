/*
 * Checks that groupedByDay sorts dated items into calendar days of the zone it is given, with the
 * latest day first and items within a day left in input order.
 */
#include "WallClock.h"
#include "Infrastructure/VisitGroup.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

struct Item {
    int id;
    QDateTime date;
    bool operator==(const Item &) const = default;
};


QDateTime at(int day, int hour, int minute = 0, const QTimeZone &zone = test::santoDomingoZone)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), zone);
}

std::vector<int> ids(const VisitGroup<Item> &group)
{
    std::vector<int> result;
    for (const Item &item : group.visits)
        result.push_back(item.id);
    return result;
}

TEST(VisitGroupTest, EmptyInputGivesNoGroups)
{
    EXPECT_TRUE(VisitGroup<Item>::groupedByDay({}, test::santoDomingoZone).empty());
}

TEST(VisitGroupTest, GroupsByLocalDayNewestFirstKeepingInputOrderWithinADay)
{
    // Items 2 and 4 sit at the two ends of the 5th, 00:00 and 23:59, and item 6 one minute later
    // opens the 6th. On the 3rd, item 3 is the earliest at 08:00 yet stays second.
    const std::vector<Item> items{
        {1, at(3, 10)}, {2, at(5, 0, 0)}, {3, at(3, 8)}, {4, at(5, 23, 59)}, {5, at(3, 12)}, {6, at(6, 0, 0)},
    };
    const auto groups = VisitGroup<Item>::groupedByDay(items, test::santoDomingoZone);

    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].date, QDate(2026, 3, 6).startOfDay(test::santoDomingoZone));
    EXPECT_EQ(ids(groups[0]), std::vector<int>{6});
    EXPECT_EQ(ids(groups[1]), (std::vector<int>{2, 4}));
    EXPECT_EQ(ids(groups[2]), (std::vector<int>{1, 3, 5}));
}

TEST(VisitGroupTest, DayBoundariesFollowTheGivenZoneNotUtc)
{
    // 23:30 in Santo Domingo is already the next day in UTC.
    const std::vector<Item> items{{1, at(3, 23, 30)}, {2, at(3, 1)}};

    EXPECT_EQ(VisitGroup<Item>::groupedByDay(items, test::santoDomingoZone).size(), 1u);
    // Four hours ahead, 23:30 turns into 03:30 on the 4th, while 01:00 turns into 05:00 still on
    // the 3rd.
    EXPECT_EQ(VisitGroup<Item>::groupedByDay(items, QTimeZone::utc()).size(), 2u);
}

} // namespace
