/*
 * Maps a number of days until a due date to an agenda section, a due text and a colour tone, and
 * gives the names of the sections and tones. The threshold tests run upwards and return at the
 * first match, so each relies on the smaller values being gone already. Nothing is stored, so the
 * same count gives the same answer.
 */
#include "Home/ScheduleText.h"

#include "Infrastructure/LocalizedStrings.h"

namespace mivra::ScheduleText {

ScheduleUrgency urgency(qint64 daysUntilDue)
{
    if (daysUntilDue < 0)
        return ScheduleUrgency::overdue;
    if (daysUntilDue < 7)
        return ScheduleUrgency::thisWeek;
    if (daysUntilDue < 30)
        return ScheduleUrgency::thisMonth;
    if (daysUntilDue < 60)
        return ScheduleUrgency::nextMonth;
    return ScheduleUrgency::comingUp;
}

QString urgencyName(ScheduleUrgency urgency)
{
    switch (urgency) {
    case ScheduleUrgency::overdue: return QStringLiteral("overdue");
    case ScheduleUrgency::thisWeek: return QStringLiteral("thisWeek");
    case ScheduleUrgency::thisMonth: return QStringLiteral("thisMonth");
    case ScheduleUrgency::nextMonth: return QStringLiteral("nextMonth");
    case ScheduleUrgency::comingUp: return QStringLiteral("comingUp");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

QString dueText(qint64 daysUntilDue)
{
    // The sign is turned so the text gets a positive count: -2 asks for 2 days overdue.
    if (daysUntilDue < 0)
        return LocalizedStrings::daysOverdue(-daysUntilDue);
    if (daysUntilDue == 0)
        return LocalizedStrings::dueToday();
    if (daysUntilDue == 1)
        return LocalizedStrings::dueTomorrow();
    return LocalizedStrings::dueInDays(daysUntilDue);
}

DueTone dueTone(qint64 daysUntilDue)
{
    if (daysUntilDue < 0)
        return DueTone::red;
    if (daysUntilDue < 7)
        return DueTone::orange;
    if (daysUntilDue < 30)
        return DueTone::primary;
    // There is no step at 60 here, so 45 and 90 days share this tone though urgency() puts them in
    // different sections.
    return DueTone::secondary;
}

QString toneName(DueTone tone)
{
    switch (tone) {
    case DueTone::red: return QStringLiteral("red");
    case DueTone::orange: return QStringLiteral("orange");
    case DueTone::primary: return QStringLiteral("primary");
    case DueTone::secondary: return QStringLiteral("secondary");
    }
    return {};
}

} // namespace mivra::ScheduleText
