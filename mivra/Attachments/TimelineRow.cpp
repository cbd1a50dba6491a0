/*
 * Works out what one follow-up's row shows from the timeline, the given moment, the calendar and
 * the provider registered for its type. from() fills the title, the trailing text and the second
 * line in turn, and reminders take their own branch in each. Nothing reads the clock here, so the
 * same input gives the same row for a given language and locale. The static helpers hold the day
 * count and the wording.
 */
#include "Attachments/TimelineRow.h"

#include "Clinical/ClinicalTimelineProvider.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/FollowUpReminderNote.h"
#include "Domain/ClinicalTimelineType.h"
#include "Infrastructure/DateFormatting.h"

#include <QLocale>

namespace mivra {

TimelineRow TimelineRow::from(const ClinicalTimeline &timeline, const QDateTime &now,
                              const ClinicalTimelineProviderRegistry &providers, const Calendar &calendar)
{
    TimelineRow row;
    const auto kind = ClinicalTimelineType::fromStorageValue(timeline.type).kind();
    const bool reminder = kind == ClinicalTimelineType::Kind::reminder;
    switch (kind) {
    case ClinicalTimelineType::Kind::pregnancy: row.symbol = QStringLiteral("waveform.path.ecg"); break;
    case ClinicalTimelineType::Kind::reminder: row.symbol = QStringLiteral("bell"); break;
    case ClinicalTimelineType::Kind::custom: row.symbol = QStringLiteral("slider.horizontal.3"); break;
    case ClinicalTimelineType::Kind::unknown: row.symbol = QStringLiteral("questionmark.circle"); break;
    }
    // May be empty when no provider answers for the type, so each use below tests it.
    const auto provider = providers.provider(timeline.type);

    if (reminder) {
        //: Default reminder title
        row.title = FollowUpReminderNote::truncatedOrNil(timeline.note).value_or(tr("Follow-up"));
        if (timeline.reminderCategory)
            row.categoryPill = categoryLabel(*timeline.reminderCategory).toUpper();
    } else {
        const std::optional<QString> source = provider ? provider->sourceLabel(timeline.type) : std::nullopt;
        // Without a provider or a source label the stored type itself is the title, so the row is
        // not left blank.
        row.title = source.value_or(timeline.type);
    }

    // A dated reminder shows its countdown even if a provider exists. One without a date falls
    // through to the provider's label, or to no trailing text.
    if (reminder && timeline.targetDate) {
        const qint64 days = daysUntilTarget(*timeline.targetDate, now, calendar);
        row.trailing = Trailing::countdownBadge;
        row.trailingText = countdownBadge(days);
        // Counted in calendar days, so a reminder due this morning is still "Today" in the evening
        // and turns overdue only the next day.
        row.overdue = days < 0;
    } else if (provider) {
        row.trailing = Trailing::progressLabel;
        row.trailingText = provider->progressLabel(timeline, now);
    }

    const std::optional<double> progress = provider ? provider->progress(timeline, now) : std::nullopt;
    // Progress goes first: a reminder whose provider reports some shows the bar, and its date is
    // left out.
    if (progress) {
        row.secondLine = SecondLine::progressBar;
        row.fraction = *progress;
    } else if (reminder && timeline.targetDate) {
        row.secondLine = SecondLine::targetDate;
        // Written in the calendar's time zone, the one the countdown uses, so the date and the
        // badge speak of the same day.
        row.targetDateText = DateFormatting::mediumDate(*timeline.targetDate, QLocale(), calendar.timeZone());
    }
    return row;
}

qint64 TimelineRow::daysUntilTarget(const QDateTime &target, const QDateTime &now, const Calendar &calendar)
{
    // From now to the target, in this order; swapped, future dates would count as overdue.
    return calendar.daysBetween(now, target);
}

QString TimelineRow::countdownBadge(qint64 days)
{
    if (days < 0) {
        //: Reminder past its target date
        return tr("Overdue");
    }
    if (days == 0) {
        //: Reminder due today
        return tr("Today");
    }
    // Days up to 13, then weeks rounded down: 14 and 20 days both give 2 weeks, 21 give 3.
    if (days < 14) {
        //: Days-until badge
        return tr("%n d", nullptr, int(days));
    }
    //: Weeks-until badge
    return tr("%n wk", nullptr, int(days / 7));
}

QString TimelineRow::categoryLabel(ReminderCategory category)
{
    // Returned in normal case; from() upper-cases it for the pill.
    switch (category) {
    case ReminderCategory::control:
        //: Reminder quick category
        return tr("Control");
    case ReminderCategory::results:
        //: Reminder quick category
        return tr("Results");
    case ReminderCategory::call:
        //: Reminder quick category
        return tr("Call");
    }
    return {};
}

} // namespace mivra
