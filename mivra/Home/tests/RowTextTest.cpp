/*
 * Checks the home screen's short texts and header geometry against fixed moments and widths:
 * recency captions, patient row initials and captions, greetings, claim badges, and where the
 * greeting and search field go. Tables of cases feed the parameterised tests, whose empty fixtures
 * just carry one case at a time. Moments are built in a single time zone, and the same zone goes
 * to the calendar and the greeting, so a day boundary falls at the same instant for both sides of
 * a comparison. Date texts get an explicit locale.
 */
#include "WallClock.h"
#include "Home/HomeGreeting.h"
#include "Home/HomeHeaderLayout.h"
#include "Home/PatientRowText.h"
#include "Home/RecencyText.h"
#include "Home/VisitFeedListModel.h"
#include "InvoiceReading/PatientClaimHistory.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// Builds a wall-clock moment in the test zone. Because date() answers in the moment's own zone,
// the dates taken from it match the days the calendar counts.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), test::santoDomingoZone);
}

// A pair of moments with the full English caption and the bare Spanish phrase. Both texts are
// UTF-8, for letters such as the “í” in “días”, and must be read with fromUtf8.
struct RecencyCase {
    QDateTime lastVisit;
    QDateTime now;
    const char *english;
    const char *spanishRelative;
};

class RecencyCaptionTest : public ::testing::TestWithParam<RecencyCase>
{
};

// Whole calendar days, never hours: across midnight is yesterday, and two calendar days are two
// days even when fewer than 48 hours lie between.
TEST_P(RecencyCaptionTest, CountsCalendarDays)
{
    const Calendar calendar(test::santoDomingoZone);
    EXPECT_EQ(RecencyText::visitRecencyCaption(GetParam().lastVisit, GetParam().now, calendar, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromUtf8(GetParam().english));
    const qint64 days = calendar.daysBetween(GetParam().lastVisit, GetParam().now);
    EXPECT_EQ(RecencyText::relativeDays(days, GetParam().lastVisit.date(), GetParam().now.date(),
                                        QLocale(QLocale::Spanish, QLocale::DominicanRepublic)),
              QString::fromUtf8(GetParam().spanishRelative));
}

// The second case spans 20 minutes and the third 26 hours, yet they read as one and two days.
// February 20 to March 12 is 20 days, two weeks and six days, and reads as 2 weeks: the remainder
// is dropped. March 1, 2025 lies 376 days back and reads as last year. The last case is a visit
// still ahead.
INSTANTIATE_TEST_SUITE_P(
    Moments, RecencyCaptionTest,
    ::testing::Values(RecencyCase{at(2026, 3, 12, 8, 0), at(2026, 3, 12, 18, 0), "Seen today", "hoy"},
                      RecencyCase{at(2026, 3, 11, 23, 50), at(2026, 3, 12, 0, 10), "Seen yesterday", "ayer"},
                      RecencyCase{at(2026, 3, 10, 23, 0), at(2026, 3, 12, 1, 0), "Seen 2 days ago", "anteayer"},
                      RecencyCase{at(2026, 3, 9, 9, 0), at(2026, 3, 12, 9, 0), "Seen 3 days ago", "hace 3 días"},
                      RecencyCase{at(2026, 2, 20, 9, 0), at(2026, 3, 12, 9, 0), "Seen 2 wk. ago", "hace 2 sem."},
                      RecencyCase{at(2025, 3, 1, 9, 0), at(2026, 3, 12, 9, 0), "Seen last yr.", "el año pasado"},
                      RecencyCase{at(2026, 3, 14, 9, 0), at(2026, 3, 12, 9, 0), "Seen in 2 days", "pasado mañana"}));

TEST(RecencyTextTest, NoVisitAndShortDates)
{
    const Calendar calendar(test::santoDomingoZone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(RecencyText::visitRecencyCaption(std::nullopt, at(2026, 3, 12, 9, 0), calendar, english),
              QStringLiteral("No visits yet"));
    // Same calendar year, so no year is printed, although the moments are almost nine months
    // apart.
    EXPECT_EQ(RecencyText::shortVisitDate(at(2026, 3, 5, 9, 0), at(2026, 12, 1, 9, 0), calendar, english),
              QStringLiteral("Mar 5"));
    // Three days apart, but the year changed in between, so it is printed: the calendar year
    // decides, not the distance.
    EXPECT_EQ(RecencyText::shortVisitDate(at(2025, 12, 30, 9, 0), at(2026, 1, 2, 9, 0), calendar, english),
              QStringLiteral("Dec 30, 2025"));
    EXPECT_EQ(RecencyText::shortVisitDate(at(2026, 3, 5, 9, 0), at(2026, 12, 1, 9, 0), calendar,
                                          QLocale(QLocale::Spanish, QLocale::DominicanRepublic)),
              QStringLiteral("5 mar"));
}

TEST(PatientRowTextTest, Initials)
{
    // At most two initials, from the first two words, in upper case; leading and repeated spaces
    // do not count as words. QString compares null and empty as equal, so the blank cases accept
    // either.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("maría"), QStringLiteral("M")},
        {QStringLiteral("  Lucía   Báez de la Cruz "), QStringLiteral("LB")},
        {QStringLiteral("Ángel Ñúñez Pérez"), QStringLiteral("ÁÑ")},
        {QStringLiteral("A\u0301ngel"), QStringLiteral("A\u0301")}, // a decomposed accent stays with its letter
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(PatientRowText::initials(name), initials) << name.toStdString();
}

TEST(PatientRowTextTest, CaptionJoinsDateAndInsurer)
{
    const Calendar calendar(test::santoDomingoZone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    PatientListItem item;
    item.name = QStringLiteral("Ana");
    EXPECT_EQ(PatientRowText::caption(item, at(2026, 3, 12, 9, 0), calendar, english), QStringLiteral("No visits yet"));
    // With an insurer and a date both set, the separator appears; the year is printed because 2025
    // is not the year of “now”. The insurer's name comes from displayName, so the test follows a
    // change of wording there.
    item.mostRecentInsurer = Insurer::humano;
    item.lastVisitDate = at(2025, 11, 3, 9, 0);
    EXPECT_EQ(PatientRowText::caption(item, at(2026, 3, 12, 9, 0), calendar, english),
              QStringLiteral("Nov 3, 2025 · ") + displayName(Insurer::humano));
}

struct GreetingCase {
    int hour;
    int minute;
    const char *phrase;
};

class GreetingTest : public ::testing::TestWithParam<GreetingCase>
{
};

TEST_P(GreetingTest, ByTheHour)
{
    const QDateTime now = at(2026, 3, 12, GetParam().hour, GetParam().minute);
    EXPECT_EQ(homeGreeting(now, test::santoDomingoZone, std::nullopt), QString::fromUtf8(GetParam().phrase));
    // The name is trimmed at both ends, line breaks included, before it is joined with a comma.
    EXPECT_EQ(homeGreeting(now, test::santoDomingoZone, QStringLiteral("  Dra. Peña \n")),
              QString::fromUtf8(GetParam().phrase) + QStringLiteral(", Dra. Peña"));
    // A name that is blank after trimming counts as no name: no comma is left hanging.
    EXPECT_EQ(homeGreeting(now, test::santoDomingoZone, QStringLiteral(" \n ")), QString::fromUtf8(GetParam().phrase));
}

// Both sides of each boundary: noon starts the afternoon and 19:00 the evening, while midnight
// already belongs to the morning.
INSTANTIATE_TEST_SUITE_P(Hours, GreetingTest,
                         ::testing::Values(GreetingCase{0, 0, "Good morning"}, GreetingCase{11, 59, "Good morning"},
                                           GreetingCase{12, 0, "Good afternoon"}, GreetingCase{18, 59, "Good afternoon"},
                                           GreetingCase{19, 0, "Good evening"}));

// A greeting 200 wide (height 30, baseline 22, or 60 tall when wrapped) beside a search field
// 28 tall with its baseline at 18.
class HeaderLayoutTest : public ::testing::Test
{
protected:
    HomeHeaderLayoutRules rules;
    // Below 200 the greeting wraps and doubles its height, but its baseline stays at 22, that of
    // the first line.
    HomeHeaderLayoutRules::Measure greeting = [](qreal width) {
        return width >= 200 ? HeaderChildMetrics{30, 22} : HeaderChildMetrics{60, 22};
    };
    HomeHeaderLayoutRules::Measure search = [](qreal) { return HeaderChildMetrics{28, 18}; };
};

TEST_F(HeaderLayoutTest, SideBySideFromTheNarrowestField)
{
    // The field's x is 1000 - 224 = 776, and its y is the difference of the baselines, 22 - 18 =
    // 4.
    const auto wide = rules.place(QRectF(0, 0, 1000, 40), 200, greeting, search);
    EXPECT_TRUE(wide.sideBySide);
    EXPECT_EQ(wide.search, QRectF(776, 4, 224, 28)) << "ideal width against the trailing edge, baselines aligned";
    EXPECT_EQ(wide.greeting, QRectF(0, 0, 200, 30));
    // Too narrow for the ideal 224, the field shrinks to what is left: 420 - 200 - a gap of 16 =
    // 204.
    EXPECT_EQ(rules.place(QRectF(0, 0, 420, 40), 200, greeting, search).search.width(), 204);
    // The last width that fits side by side: 396 - 200 - 16 leaves the field 180. One unit less
    // and the two are stacked.
    EXPECT_TRUE(rules.place(QRectF(0, 0, 396, 40), 200, greeting, search).sideBySide);

    // Stacked, each child takes the full width, and the field starts at 30 + a gap of 12 = 42.
    const auto narrow = rules.place(QRectF(0, 0, 395, 40), 200, greeting, search);
    EXPECT_FALSE(narrow.sideBySide);
    EXPECT_EQ(narrow.greeting, QRectF(0, 0, 395, 30));
    EXPECT_EQ(narrow.search, QRectF(0, 42, 395, 28));
}

TEST_F(HeaderLayoutTest, SizesForTheProposal)
{
    EXPECT_EQ(rules.sizeThatFits(1000, 200, greeting, search), QSizeF(1000, 32)) << "ascent 22 plus descent 10";
    // Without a finite width the ideal one is used: 200 + 16 + 224 = 440.
    EXPECT_EQ(rules.sizeThatFits(std::nullopt, 200, greeting, search), QSizeF(440, 32));
    EXPECT_EQ(rules.sizeThatFits(std::numeric_limits<qreal>::infinity(), 200, greeting, search), QSizeF(440, 32));
    // A negative width is taken as 0, where the greeting wraps to 60 and the children are stacked.
    EXPECT_EQ(rules.sizeThatFits(-5, 200, greeting, search), QSizeF(0, 60 + 12 + 28));
}

struct BadgeCase {
    std::optional<VisitClaimSlot> slot;
    const char *text;
    const char *tone;
};

class VisitFeedBadgeTest : public ::testing::TestWithParam<BadgeCase>
{
};

// A claim's state reads as the claims list and the visit's files name it: a claim that went to the
// insurer is "Sent" wherever it shows; review comes before any state.
TEST_P(VisitFeedBadgeTest, NamesTheClaimAsTheClaimsListDoes)
{
    const VisitFeedListModel::Badge badge = VisitFeedListModel::badgeOf(GetParam().slot);
    EXPECT_EQ(badge.text.toStdString(), GetParam().text);
    EXPECT_EQ(badge.tone.toStdString(), GetParam().tone);
    // Ties the badge to the label function itself, so the two wordings cannot drift apart
    // unnoticed. Slots under review or without a submission are left out, as their badge does not
    // name a submission state.
    if (GetParam().slot && !GetParam().slot->needsReview && GetParam().slot->submission) {
        EXPECT_EQ(badge.text.toStdString(), claimLifecycleLabel(GetParam().slot->submission).toStdString());
    }
}

// No slot and a default slot both give an empty badge. The last case is paid and under review at
// once, and review wins.
INSTANTIATE_TEST_SUITE_P(
    Slots, VisitFeedBadgeTest,
    ::testing::Values(BadgeCase{std::nullopt, "", ""},
                      BadgeCase{VisitClaimSlot{}, "", ""},
                      BadgeCase{VisitClaimSlot{false, InsuranceClaimSubmissionStatus::sent}, "Sent", "secondary"},
                      BadgeCase{VisitClaimSlot{false, InsuranceClaimSubmissionStatus::rejected}, "Rejected", "secondary"},
                      BadgeCase{VisitClaimSlot{false, InsuranceClaimSubmissionStatus::paid}, "Paid", "secondary"},
                      BadgeCase{VisitClaimSlot{true, InsuranceClaimSubmissionStatus::paid}, "Needs review", "warning"}));

} // namespace
} // namespace mivra
