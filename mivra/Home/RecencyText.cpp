/*
 * Words dates and day spans for a locale through ICU. Dates go from a skeleton to the locale's own
 * pattern and then through a formatter; spans are reduced to one unit first. Formatters are kept
 * in static tables without a lock, and a date formatter's zone is changed on each use, so calls
 * must not overlap across threads. Where ICU reports a failure, the functions return plainer text
 * instead.
 */
#include "Home/RecencyText.h"

#include "Infrastructure/LocalizedStrings.h"

#include <QCoreApplication>
#include <QHash>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>

namespace mivra::RecencyText {

namespace {

// Both string types hold UTF-16, so the units are copied as they are and the length counts code
// units, not characters.
QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

icu::Locale icuLocale(const QLocale &locale)
{
    return icu::Locale(locale.name().toUtf8().constData());
}

// One formatter per locale and skeleton, made on first use and kept: rows format many dates.
icu::SimpleDateFormat *skeletonFormatter(const QString &skeleton, const QLocale &locale)
{
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formatters;
    // Gives keys such as "en_US|MMMd", so one locale can hold several skeletons.
    const QString key = locale.name() + QLatin1Char('|') + skeleton;
    if (auto found = formatters.constFind(key); found != formatters.constEnd())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_shared<icu::SimpleDateFormat>(toIcu(templateDatePattern(skeleton, locale)),
                                                             icuLocale(locale), status);
    // A failure is not stored, so the next call tries again; the caller must handle null.
    if (U_FAILURE(status))
        return nullptr;
    formatters.insert(key, formatter);
    return formatter.get();
}

icu::RelativeDateTimeFormatter *relativeFormatter(const QLocale &locale)
{
    static QHash<QString, std::shared_ptr<icu::RelativeDateTimeFormatter>> formatters;
    if (auto found = formatters.constFind(locale.name()); found != formatters.constEnd())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    // The null argument leaves ICU to make the locale's default number format. Mid-sentence
    // capitalization is chosen because the result is set into the "seen ago" sentence.
    auto formatter = std::make_shared<icu::RelativeDateTimeFormatter>(
        icuLocale(locale), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE, status);
    if (U_FAILURE(status))
        return nullptr;
    formatters.insert(locale.name(), formatter);
    return formatter.get();
}

} // namespace

QString formatSkeleton(const QString &skeleton, const QDateTime &date, const Calendar &calendar, const QLocale &locale)
{
    icu::SimpleDateFormat *formatter = skeletonFormatter(skeleton, locale);
    if (!formatter)
        return locale.toString(calendar.dayOf(date), QLocale::ShortFormat);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(calendar.timeZone().id()))));
    // The formatter is shared by all calendars, so the zone must be set before each use; a zone
    // left from an earlier call could shift the date by a day.
    formatter->setTimeZone(*zone);
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return toQString(text);
}

namespace {

// Whole months from one day to a later one (a month counts once its day of month is reached).
qint64 wholeMonths(const QDate &from, const QDate &to)
{
    // From 15 November 2023 to 14 February 2024: 12 + (2 - 11) = 3, less one because 14 is before
    // 15, so 2.
    qint64 months = (to.year() - from.year()) * 12LL + (to.month() - from.month());
    if (to.day() < from.day())
        --months;
    return months;
}

} // namespace

QString templateDatePattern(const QString &skeleton, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
    if (U_FAILURE(status))
        return skeleton;
    // ICU orders the fields for the locale: "MMMd" becomes "MMM d" in American English and "d MMM"
    // in British English.
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    return U_FAILURE(status) ? skeleton : toQString(pattern);
}

QString shortVisitDate(const QDateTime &date, const QDateTime &reference, const Calendar &calendar,
                       const QLocale &locale)
{
    // Both years are read in the calendar's zone, so a visit close to midnight at New Year belongs
    // to the year of its local day. The year is shown only when it differs from the reference's.
    const bool sameYear = calendar.dayOf(date).year() == calendar.dayOf(reference).year();
    return formatSkeleton(sameYear ? QStringLiteral("MMMd") : QStringLiteral("MMMdyyyy"), date, calendar, locale);
}

QString shortVisitDate(const QDateTime &date, const QDateTime &reference)
{
    return shortVisitDate(date, reference, Calendar::current(), QLocale());
}

QString relativeDays(qint64 days, const QDate &lastVisitDay, const QDate &today, const QLocale &locale)
{
    icu::RelativeDateTimeFormatter *formatter = relativeFormatter(locale);
    if (!formatter)
        return QString::number(days);
    // The largest whole unit between the two days, as people say it: days under a week, weeks
    // under a month, then months, then years. Past spans are negative offsets.
    const QDate earlier = days >= 0 ? lastVisitDay : today;
    // A negative count means the visit lies ahead; the days are swapped because wholeMonths
    // expects the earlier one first.
    const QDate later = days >= 0 ? today : lastVisitDay;
    const qint64 span = std::llabs(days);
    const qint64 months = wholeMonths(earlier, later);
    double amount = static_cast<double>(span);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_DAY;
    // Integer division drops the remainder: 400 days are 13 months and give 1 year, 20 days give 2
    // weeks. Months are tested before weeks, so 1 February to 1 March 2023, 28 days, is 1 month,
    // while 1 to 31 January, 30 days, is 4 weeks.
    if (months >= 12) {
        amount = static_cast<double>(months / 12);
        unit = UDAT_REL_UNIT_YEAR;
    } else if (months >= 1) {
        amount = static_cast<double>(months);
        unit = UDAT_REL_UNIT_MONTH;
    } else if (span >= 7) {
        amount = static_cast<double>(span / 7);
        unit = UDAT_REL_UNIT_WEEK;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    // The sign carries the direction: a visit 14 days ago is passed as -2 weeks. For small offsets
    // format() can choose words such as "yesterday" over a number.
    formatter->format(days >= 0 ? -amount : amount, unit, text, status);
    return U_FAILURE(status) ? QString::number(days) : toQString(text);
}

QString visitRecencyCaption(const std::optional<QDateTime> &lastVisit, const QDateTime &now,
                            const Calendar &calendar, const QLocale &locale)
{
    if (!lastVisit)
        //: Agenda row recency when a patient has no visits
        return QCoreApplication::translate("RecencyText", "No visits yet");
    const QDate lastDay = calendar.dayOf(*lastVisit);
    const QDate today = calendar.dayOf(now);
    // Counted from the visit to now, the reverse of the agenda's due days, so a past visit gives a
    // positive number as relativeDays expects.
    return LocalizedStrings::seenAgo(relativeDays(calendar.daysBetween(*lastVisit, now), lastDay, today, locale));
}

QString visitRecencyCaption(const std::optional<QDateTime> &lastVisit, const QDateTime &now)
{
    return visitRecencyCaption(lastVisit, now, Calendar::current(), QLocale());
}

} // namespace mivra::RecencyText
