#pragma once

#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

class ClinicalTimelineProviderRegistry;

// What the compact row of one open follow-up shows: the symbol of its kind, a one-line title, a
// reminder's category pill, a trailing countdown badge or progress label, and under them a
// progress bar or the reminder's date. Worked out from the timeline, the moment and the
// registered providers; the row's view only lays these out.
class TimelineRow
{
    Q_DECLARE_TR_FUNCTIONS(TimelineRow)

public:
    enum class Trailing { none, countdownBadge, progressLabel };
    enum class SecondLine { none, progressBar, targetDate };

    QString symbol;
    QString title;
    // The reminder's category, upper-cased; nothing without one.
    std::optional<QString> categoryPill;
    Trailing trailing = Trailing::none;
    QString trailingText;
    // The badge of a reminder past its target date takes the warning tone.
    bool overdue = false;
    SecondLine secondLine = SecondLine::none;
    double fraction = 0;
    QString targetDateText;

    static TimelineRow from(const ClinicalTimeline &timeline, const QDateTime &now,
                            const ClinicalTimelineProviderRegistry &providers, const Calendar &calendar);

    // Whole calendar days from today to the target's day; negative once it has passed.
    static qint64 daysUntilTarget(const QDateTime &target, const QDateTime &now, const Calendar &calendar);
    // "Overdue", "Today", "%n d" up to 13 days, "%n wk" in whole weeks from 14 days.
    static QString countdownBadge(qint64 daysUntilTarget);
    // "Control", "Results" or "Call".
    static QString categoryLabel(ReminderCategory category);
};

} // namespace mivra
