#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// How soon an open follow-up falls due, in the agenda's five sections (display order).
enum class ScheduleUrgency { overdue, thisWeek, thisMonth, nextMonth, comingUp };

// The colour a due text is drawn in, by how close the day is.
enum class DueTone { red, orange, primary, secondary };

namespace ScheduleText {

// Below 0 overdue, below 7 this week, below 30 this month, below 60 next month, then coming up.
ScheduleUrgency urgency(qint64 daysUntilDue);
// "overdue", "thisWeek", ... as the sections are identified.
QString urgencyName(ScheduleUrgency urgency);
// "1 day overdue", "Due today", "Due tomorrow", "In 12 days".
QString dueText(qint64 daysUntilDue);
// Red once past, orange within the week, primary within the month, secondary beyond.
DueTone dueTone(qint64 daysUntilDue);
QString toneName(DueTone tone);

} // namespace ScheduleText
} // namespace mivra
