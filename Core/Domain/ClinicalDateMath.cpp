/*
 * Reads and writes calendar days as text and rounds moments to a day start, leaving zone and
 * calendar rules to the Calendar passed in.
 */
#include "Domain/ClinicalDateMath.h"

#include <QStringList>

#include <limits>

namespace mivra::ClinicalDateMath {

namespace {

// A decimal integer of 64 bits: optional "+", then ASCII digits only; nothing on overflow.
std::optional<qint64> readPiece(QStringView piece)
{
    // Only one sign is dropped; a second "+" fails the digit test below.
    if (piece.startsWith(u'+'))
        piece = piece.mid(1);
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The builtins report overflow, where plain signed arithmetic would be undefined. For "12"
        // the value goes 0, 1, 12.
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<QDateTime> parseDay(const std::optional<QString> &text, const Calendar &calendar)
{
    if (!text)
        return std::nullopt;
    // Skipping empty pieces means "2024--03-07" still gives three.
    const QStringList pieces = text->split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto year = readPiece(pieces[0]);
    const auto month = readPiece(pieces[1]);
    const auto day = readPiece(pieces[2]);
    if (!year || !month || !day)
        return std::nullopt;
    // dateFrom() would carry month 13 into the next year, so the range is checked first. Day 31
    // passes for any month: "2023-02-31" becomes 3 March 2023.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return calendar.dateFrom(*year, *month, *day);
}

QString formatDay(const QDateTime &moment, const Calendar &calendar)
{
    const QDate day = calendar.dayOf(moment);
    // parseDay() refuses this text because its month is 0, so it never reads back as a real day.
    if (!day.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

qint64 daysBetween(const QDateTime &first, const QDateTime &second, const Calendar &calendar)
{
    return calendar.daysBetween(first, second);
}

QDateTime nearestDayStart(const QDateTime &moment, const Calendar &calendar)
{
    const QDateTime start = calendar.startOfDay(moment);
    const auto next = calendar.addDays(start, 1);
    if (!next)
        return start;
    // Both distances are elapsed time, so on a 25-hour day the halfway point lies 12.5 hours after
    // the start.
    return start.msecsTo(moment) <= moment.msecsTo(*next) ? start : *next;
}

} // namespace mivra::ClinicalDateMath
