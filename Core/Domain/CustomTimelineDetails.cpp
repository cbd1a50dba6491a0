/*
 * Computes the dates of milestones and recurrence rules and converts both to and from JSON. Date
 * arithmetic goes through adding, which picks the calendar operation for the unit; when that gives
 * nothing, a milestone falls back to its reference date while a series ends. Decoding goes through
 * the required and optional readers, which throw at the first bad key, so a caller never receives
 * a partly read record.
 */
#include "Domain/CustomTimelineDetails.h"

#include "Domain/Calendar.h"
#include "Domain/DecodingError.h"
#include "Domain/Uuid.h"

#include <QJsonValue>

namespace mivra {

namespace CustomTimelineDetails {

namespace {

QString requiredText(const QJsonObject &object, const char *key, const char *record)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key reads as undefined and fails this test just like null or a number. An empty
    // string passes.
    if (!value.isString())
        throw DecodingError(QStringLiteral("%1 without a text \"%2\"").arg(QLatin1String(record), QLatin1String(key)));
    return value.toString();
}

qint64 requiredInteger(const QJsonObject &object, const char *key, const char *record)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // toInteger() answers its default for anything that is not a whole number in range; two
    // different defaults tell that apart from a stored value that happens to equal one.
    const qint64 first = value.toInteger(0);
    // A stored 0 gives 0 both times and passes; 2.5 gives 0 and then 1 and is refused.
    if (!value.isDouble() || first != value.toInteger(1))
        throw DecodingError(QStringLiteral("%1 without an integer \"%2\"").arg(QLatin1String(record), QLatin1String(key)));
    return first;
}

DateUnit requiredUnit(const QJsonObject &object, const char *record)
{
    const QString text = requiredText(object, "unit", record);
    const std::optional<DateUnit> unit = fromText<DateUnit>(text);
    if (!unit)
        throw DecodingError(QStringLiteral("%1 with unknown unit \"%2\"").arg(QLatin1String(record), text));
    return *unit;
}

std::optional<QString> optionalText(const QJsonObject &object, const char *key, const char *record)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key and an explicit null both read as absent, so a null is not written back.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw DecodingError(QStringLiteral("%1 with a \"%2\" that is not text").arg(QLatin1String(record), QLatin1String(key)));
    return value.toString();
}

// An absent detail leaves its key out, while a present but empty one is written, so the two stay
// distinct after reading back.
void writeCommon(QJsonObject &object, DateUnit unit, const QString &title, const std::optional<QString> &detail)
{
    object.insert(QStringLiteral("unit"), toText(unit));
    object.insert(QStringLiteral("title"), title);
    if (detail)
        object.insert(QStringLiteral("detail"), *detail);
}

// The k-th candidate of a series; nothing once k times the interval leaves the 64-bit range,
// which ends the series like a date the calendar cannot produce.
std::optional<QDateTime> candidate(const Calendar &calendar, DateUnit unit, qint64 interval, qint64 k,
                                   const QDateTime &start)
{
    qint64 count = 0;
    // Signed overflow is undefined behaviour, so the product is checked. With an interval of 2^62,
    // k = 1 still fits but k = 2 gives 2^63, one past the largest qint64.
    if (__builtin_mul_overflow(k, interval, &count))
        return std::nullopt;
    return adding(calendar, unit, count, start);
}

// With an interval of 0 each candidate would be the start itself, so occurrences would never pass
// the end and would fill its list with 10000 copies of the start.
qint64 effectiveInterval(qint64 every)
{
    return every > 1 ? every : 1;
}

} // namespace

CalendarComponent calendarComponent(DateUnit unit)
{
    switch (unit) {
    case DateUnit::day:
        return CalendarComponent::day;
    case DateUnit::week:
        return CalendarComponent::weekOfYear;
    case DateUnit::month:
        return CalendarComponent::month;
    }
    Q_UNREACHABLE();
}

std::optional<QDateTime> adding(const Calendar &calendar, DateUnit unit, qint64 count, const QDateTime &moment)
{
    switch (calendarComponent(unit)) {
    case CalendarComponent::day:
        return calendar.addDays(moment, count);
    case CalendarComponent::weekOfYear:
        return calendar.addWeeks(moment, count);
    case CalendarComponent::month:
        return calendar.addMonths(moment, count);
    }
    Q_UNREACHABLE();
}

QDateTime Milestone::date(const QDateTime &referenceDate, const Calendar &calendar) const
{
    return adding(calendar, unit, offset, referenceDate).value_or(referenceDate);
}

QJsonObject Milestone::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), Uuid::toUpperText(id));
    object.insert(QStringLiteral("offset"), offset);
    writeCommon(object, unit, title, detail);
    return object;
}

Milestone Milestone::fromJson(const QJsonObject &object)
{
    constexpr const char *record = "Milestone";
    const QString idText = requiredText(object, "id", record);
    const std::optional<QUuid> id = Uuid::fromText(idText);
    if (!id)
        throw DecodingError(QStringLiteral("Milestone id \"%1\" is not a UUID").arg(idText));
    Milestone milestone;
    milestone.id = *id;
    // Keys are read one after another, so a record with several bad ones reports just the first: a
    // bad offset hides a bad unit.
    milestone.offset = requiredInteger(object, "offset", record);
    milestone.unit = requiredUnit(object, record);
    milestone.title = requiredText(object, "title", record);
    milestone.detail = optionalText(object, "detail", record);
    return milestone;
}

QJsonArray Milestone::toJson(const QList<Milestone> &milestones)
{
    QJsonArray array;
    for (const Milestone &milestone : milestones)
        array.append(milestone.toJson());
    return array;
}

QList<Milestone> Milestone::listFromJson(const QJsonArray &array)
{
    QList<Milestone> milestones;
    milestones.reserve(array.size());
    for (const QJsonValue &value : array) {
        // toObject() turns a non-object into an empty object, which would be reported as a missing
        // id. One bad element rejects the whole list.
        if (!value.isObject())
            throw DecodingError(QStringLiteral("Milestone list holds something that is not an object"));
        milestones.append(fromJson(value.toObject()));
    }
    return milestones;
}

QList<QDateTime> RecurrenceRule::occurrences(const QDateTime &start, const QDateTime &end,
                                             const Calendar &calendar) const
{
    QList<QDateTime> result;
    // An end equal to the start also gives an empty list, since the start itself is not an
    // occurrence.
    if (!(end > start))
        return result;
    const qint64 interval = effectiveInterval(every);
    // Stopping at the first candidate past the end relies on candidates ascending with k. Every 2
    // weeks from 1 March to 29 March, at the same time of day, gives 15 March and 29 March; k = 3
    // gives 12 April and ends the loop.
    for (qint64 k = 1; result.size() < maxOccurrences; ++k) {
        const std::optional<QDateTime> next = candidate(calendar, unit, interval, k, start);
        if (!next || *next > end)
            break;
        result.append(*next);
    }
    return result;
}

std::optional<QDateTime> RecurrenceRule::nextOccurrence(const QDateTime &after, const QDateTime &start,
                                                        const Calendar &calendar) const
{
    const qint64 interval = effectiveInterval(every);
    // Walks from the start each time, so the cost grows with the distance to `after`. An `after`
    // before the start yields the first candidate, not the start. A daily rule runs out after
    // 10000 days, about 27 years.
    for (qint64 k = 1; k <= maxOccurrences; ++k) {
        const std::optional<QDateTime> next = candidate(calendar, unit, interval, k, start);
        if (!next)
            return std::nullopt;
        if (*next > after)
            return next;
    }
    return std::nullopt;
}

QJsonObject RecurrenceRule::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("every"), every);
    writeCommon(object, unit, title, detail);
    return object;
}

RecurrenceRule RecurrenceRule::fromJson(const QJsonObject &object)
{
    constexpr const char *record = "Recurrence rule";
    RecurrenceRule rule;
    // Kept as stored, even below 1; effectiveInterval applies the lower bound when dates are
    // computed.
    rule.every = requiredInteger(object, "every", record);
    rule.unit = requiredUnit(object, record);
    rule.title = requiredText(object, "title", record);
    rule.detail = optionalText(object, "detail", record);
    return rule;
}

size_t qHash(Mode mode, size_t seed) noexcept
{
    // The qHash overloads of this namespace hide the global ones; the QString overload is still
    // found through its argument's type.
    return qHash(toText(mode), seed);
}

size_t qHash(DateUnit unit, size_t seed) noexcept
{
    return qHash(toText(unit), seed);
}

size_t qHash(const Milestone &milestone, size_t seed) noexcept
{
    // The presence flag is hashed beside the text because equality tells an absent detail from an
    // empty one.
    return qHashMulti(seed, milestone.id, milestone.offset, milestone.unit, milestone.title,
                      milestone.detail.has_value(), milestone.detail.value_or(QString()));
}

size_t qHash(const RecurrenceRule &rule, size_t seed) noexcept
{
    return qHashMulti(seed, rule.every, rule.unit, rule.title, rule.detail.has_value(),
                      rule.detail.value_or(QString()));
}

} // namespace CustomTimelineDetails

} // namespace mivra
