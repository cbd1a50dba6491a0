#pragma once

#include "Domain/EnumText.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

class Calendar;

// The building blocks of a follow-up the doctor designs: fixed milestones at offsets from the
// start, or one reminder repeated at an interval. Milestone lists and rules are stored as JSON.
namespace CustomTimelineDetails {

enum class Mode { milestones, recurring };

enum class DateUnit { day, week, month };

// The calendar component a unit counts in; weeks are whole weeks (same weekday, same time).
enum class CalendarComponent { day, weekOfYear, month };

CalendarComponent calendarComponent(DateUnit unit);

// The moment `count` units after `moment` in the calendar, carrying overflow into larger units
// (40 days after 25 January is 6 March). Nothing when the calendar cannot produce the date.
std::optional<QDateTime> adding(const Calendar &calendar, DateUnit unit, qint64 count, const QDateTime &moment);

struct Milestone
{
    QUuid id;
    qint64 offset = 0; // units after the start; 0 is the start, negative lies before it
    DateUnit unit = DateUnit::day;
    QString title;
    std::optional<QString> detail;

    // The start moved by `offset` units; the start itself when the calendar cannot produce it.
    QDateTime date(const QDateTime &referenceDate, const Calendar &calendar) const;

    // {"id": upper-case UUID, "offset", "unit", "title", "detail" only when present}.
    QJsonObject toJson() const;
    // Throws DecodingError on a missing or malformed "id", "offset", "unit" or "title", or a
    // "detail" that is neither text nor null.
    static Milestone fromJson(const QJsonObject &object);

    // A list codes as an array of milestone objects in list order.
    static QJsonArray toJson(const QList<Milestone> &milestones);
    // Throws DecodingError when an element is no valid milestone object.
    static QList<Milestone> listFromJson(const QJsonArray &array);

    friend bool operator==(const Milestone &, const Milestone &) = default;
};

struct RecurrenceRule
{
    // Occurrences are looked for up to this many intervals after the start.
    static constexpr qint64 maxOccurrences = 10000;

    qint64 every = 1; // interval in units; anything below 1 acts as 1
    DateUnit unit = DateUnit::day;
    QString title;
    std::optional<QString> detail;

    // The occurrences after `start` up to and including `end`, ascending, at most
    // maxOccurrences. Each is counted from the start, never from the previous occurrence, so a
    // monthly series from 31 January keeps coming back to the month's end.
    QList<QDateTime> occurrences(const QDateTime &start, const QDateTime &end, const Calendar &calendar) const;

    // The first occurrence strictly after `after`, looking no further than maxOccurrences
    // intervals from `start`.
    std::optional<QDateTime> nextOccurrence(const QDateTime &after, const QDateTime &start,
                                            const Calendar &calendar) const;

    // {"every" (as stored, also below 1), "unit", "title", "detail" only when present}.
    QJsonObject toJson() const;
    // Throws DecodingError on a missing or malformed "every", "unit" or "title", or a "detail"
    // that is neither text nor null.
    static RecurrenceRule fromJson(const QJsonObject &object);

    friend bool operator==(const RecurrenceRule &, const RecurrenceRule &) = default;
};

// Their stored texts, for readers inside this namespace.
using mivra::toText;

size_t qHash(Mode mode, size_t seed = 0) noexcept;
size_t qHash(DateUnit unit, size_t seed = 0) noexcept;
size_t qHash(const Milestone &milestone, size_t seed = 0) noexcept;
size_t qHash(const RecurrenceRule &rule, size_t seed = 0) noexcept;

} // namespace CustomTimelineDetails

template <>
struct StoredCases<CustomTimelineDetails::Mode> {
    static constexpr StoredCase<CustomTimelineDetails::Mode> cases[] = {
        {CustomTimelineDetails::Mode::milestones, u"milestones"},
        {CustomTimelineDetails::Mode::recurring, u"recurring"},
    };
};

template <>
struct StoredCases<CustomTimelineDetails::DateUnit> {
    static constexpr StoredCase<CustomTimelineDetails::DateUnit> cases[] = {
        {CustomTimelineDetails::DateUnit::day, u"day"},
        {CustomTimelineDetails::DateUnit::week, u"week"},
        {CustomTimelineDetails::DateUnit::month, u"month"},
    };
};

} // namespace mivra
