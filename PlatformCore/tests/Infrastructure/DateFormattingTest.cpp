/*
 * Checks how moments and days become text for screens and forms: headers relative to a given now,
 * medium dates, and day-first form dates with their parser. The relative header takes now, zone
 * and locale as arguments, so its expected texts do not depend on the clock or zone of the
 * machine. Tests of another language install a translation catalogue first and uninstall it at the
 * end, since it stays in force for the whole process.
 */
#include "WallClock.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/TranslationCatalogue.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

const QTimeZone losAngeles("America/Los_Angeles");
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale spanish(QLocale::Spanish, QLocale::DominicanRepublic);

// The year is fixed and the time is wall-clock time in the given zone, so each case states only
// the parts that matter to it.
QDateTime at(const QTimeZone &zone, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), zone);
}

struct HeaderCase {
    QDateTime date;
    const char *expected;
};

void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.expected;
}

class RelativeDayHeaderTest : public ::testing::TestWithParam<HeaderCase>
{
};

// Now is 15:00 on 10 March in Santo Domingo, and the cases sit close to the midnights around that
// day and the day before.
TEST_P(RelativeDayHeaderTest, NamesTodayAndYesterdayElseTheMediumDate)
{
    const QDateTime now = at(test::santoDomingoZone, 3, 10, 15, 0);
    EXPECT_EQ(relativeDayHeader(GetParam().date, now, test::santoDomingoZone, english), QString::fromUtf8(GetParam().expected));
}

// Calendar days decide, not elapsed hours. 23:59 on the 9th is about 15 hours back and 00:00 on
// the 9th is 39 hours back, yet both read Yesterday.
INSTANTIATE_TEST_SUITE_P(
    Days, RelativeDayHeaderTest,
    ::testing::Values(HeaderCase{at(test::santoDomingoZone, 3, 10, 14, 55), "Today"},
                      HeaderCase{at(test::santoDomingoZone, 3, 10, 23, 59), "Today"},  // later today, even in the future
                      HeaderCase{at(test::santoDomingoZone, 3, 10, 0, 0), "Today"},
                      HeaderCase{at(test::santoDomingoZone, 3, 9, 23, 59), "Yesterday"},
                      HeaderCase{at(test::santoDomingoZone, 3, 9, 0, 0), "Yesterday"},
                      HeaderCase{at(test::santoDomingoZone, 3, 11, 0, 0), "Mar 11, 2026"},  // no text for tomorrow
                      HeaderCase{at(test::santoDomingoZone, 3, 8, 23, 59), "Mar 8, 2026"},
                      // 23:00 on the 9th in Los Angeles is already the 10th in Santo Domingo.
                      HeaderCase{at(losAngeles, 3, 9, 23, 0), "Today"}));

TEST(DateFormattingTest, DayBoundariesFollowTheGivenZone)
{
    // Noon UTC is 08:00 in Santo Domingo, so now falls on the 10th in both zones and only the
    // evening changes its day.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    const QDateTime evening = QDateTime(QDate(2026, 3, 9), QTime(22, 0), test::santoDomingoZone); // 02:00 UTC on the 10th
    EXPECT_EQ(relativeDayHeader(evening, now, test::santoDomingoZone, english), QStringLiteral("Yesterday"));
    EXPECT_EQ(relativeDayHeader(evening, now, QTimeZone::utc(), english), QStringLiteral("Today"));
}

TEST(DateFormattingTest, SpanishHeadersAndMediumDates)
{
    ASSERT_TRUE(TranslationCatalogue::install(spanish));
    const QDateTime now = at(test::santoDomingoZone, 3, 10, 15, 0);
    EXPECT_EQ(relativeDayHeader(at(test::santoDomingoZone, 3, 10, 9), now, test::santoDomingoZone, spanish), QStringLiteral("Hoy"));
    EXPECT_EQ(relativeDayHeader(at(test::santoDomingoZone, 3, 9, 9), now, test::santoDomingoZone, spanish), QStringLiteral("Ayer"));
    // Five days back has no word of its own, so the medium date appears in Spanish order, with the
    // day first.
    EXPECT_EQ(relativeDayHeader(at(test::santoDomingoZone, 3, 5, 9), now, test::santoDomingoZone, spanish), QStringLiteral("5 mar 2026"));
    TranslationCatalogue::uninstall();
}

// The shared formatter speaks the language the texts are in, also after a change of language.
TEST(DateFormattingTest, TheSharedMediumDateFollowsTheInstalledLanguage)
{
    // Kept for the check at the end, since installing a catalogue can change the default QLocale.
    const QString before = QLocale().name();
    const QDateTime moment = at(test::santoDomingoZone, 3, 11, 12);
    ASSERT_TRUE(TranslationCatalogue::install(english));
    EXPECT_EQ(DateFormatting::mediumDate(moment), QStringLiteral("Mar 11, 2026"));
    // The second install comes with no uninstall in between, so it must replace the first, and
    // mediumDate must not hold on to a formatter for the earlier language. The single uninstall
    // below must then undo both.
    ASSERT_TRUE(TranslationCatalogue::install(spanish));
    EXPECT_EQ(DateFormatting::mediumDate(moment), QStringLiteral("11 mar 2026"));
    TranslationCatalogue::uninstall();
    EXPECT_EQ(QLocale().name(), before) << "the default locale was not given back";
}

// No catalogue is installed here, so the form dates must be Spanish and day-first whatever
// language the screens use.
TEST(DateFormattingTest, FormDatesInDominicanSpanish)
{
    EXPECT_EQ(DateFormatting::shortFormDate(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(DateFormatting::longFormDate(QDate(2026, 3, 3)), QStringLiteral("3 de marzo de 2026"));
    EXPECT_EQ(DateFormatting::parseShortFormDate(QStringLiteral("05/03/2026")), QDate(2026, 3, 5));
    // The shape is right but February has no 31st day, so the parser must refuse the text and not
    // roll over into March.
    EXPECT_EQ(DateFormatting::parseShortFormDate(QStringLiteral("31/02/2026")), std::nullopt);
    EXPECT_EQ(DateFormatting::parseShortFormDate(QString()), std::nullopt);
    EXPECT_EQ(DateFormatting::parseShortFormDate(QStringLiteral("2026-03-05")), std::nullopt);
}

} // namespace
