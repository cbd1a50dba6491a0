/*
 * Holds the logic behind a custom timeline form: it fills the draft from a template, checks it,
 * and converts it to the domain's milestones and recurrence rule. The preview runs in steps: the
 * occurrences are computed first, then their count goes to the headline and the list to the chips.
 * Whether an end date is set steers the validation, the preview and the duration text. The free
 * functions at the end turn units, offsets, typed numbers and dates into what the form shows or
 * stores.
 */
#include "FollowUps/CustomTimelineDraft.h"

#include "Domain/ClinicalDateMath.h"
#include "Infrastructure/DateFormatting.h"

#include <QCoreApplication>
#include <QLocale>

namespace mivra {

using CustomTimelineDetails::DateUnit;
using CustomTimelineDetails::Mode;

namespace {

// Maps an empty form field to an absent detail; applyTemplate does the reverse with value_or. Text
// made of spaces only is kept as it is.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

constexpr qsizetype maxChips = 12;

} // namespace

// Keeps the order of the drafts. Every call creates fresh ids, so two conversions of the same
// draft do not yield matching milestones.
QList<CustomTimelineDetails::Milestone> CustomTimelineDraft::convertedMilestones() const
{
    QList<CustomTimelineDetails::Milestone> result;
    result.reserve(milestones.size());
    for (const MilestoneDraft &draft : milestones)
        result.append({QUuid::createUuid(), draft.offset, draft.unit, draft.title, nonEmpty(draft.description)});
    return result;
}

CustomTimelineDetails::RecurrenceRule CustomTimelineDraft::recurrenceRule() const
{
    return {recurEvery, recurUnit, recurTitle, nonEmpty(recurDescription)};
}

// Overwrites the name, mode and milestones but leaves the start and end dates alone. Without a
// recurrence rule in the template, the recurrence fields keep their earlier values.
void CustomTimelineDraft::applyTemplate(const CustomTimelineTemplate &timelineTemplate)
{
    name = timelineTemplate.name;
    mode = timelineTemplate.mode;
    milestones.clear();
    for (const CustomTimelineDetails::Milestone &milestone : timelineTemplate.milestones) {
        MilestoneDraft draft;
        draft.offset = milestone.offset;
        draft.unit = milestone.unit;
        draft.title = milestone.title;
        draft.description = milestone.detail.value_or(QString());
        milestones.append(draft);
    }
    // A template without milestones still leaves one blank row in the draft.
    if (milestones.isEmpty())
        milestones.append(MilestoneDraft{});
    if (const auto &rule = timelineTemplate.recurrenceRule) {
        recurEvery = rule->every;
        recurUnit = rule->unit;
        recurTitle = rule->title;
        recurDescription = rule->detail.value_or(QString());
    }
    saveAsTemplate = false;
}

// Returns the first problem found, or nullopt when there is none. An end date equal to the start
// passes, and the interval only matters in recurring mode.
std::optional<QString> CustomTimelineDraft::problem() const
{
    if (endDate && *endDate < startDate) {
        //: Custom timeline form: the end date lies before the start date
        return QCoreApplication::translate("FollowUps", "The end date is before the start date. Choose a later end date or remove it.");
    }
    if (mode == Mode::recurring && recurEvery < 1) {
        //: Custom timeline form: the recurring interval is 0 or less
        return QCoreApplication::translate("FollowUps", "The interval must be at least 1.");
    }
    return std::nullopt;
}

QList<QDateTime> CustomTimelineDraft::previewOccurrences(const Calendar &calendar) const
{
    if (!endDate)
        return {};
    // The detail is left out because only the dates are returned.
    CustomTimelineDetails::RecurrenceRule rule{recurEvery, recurUnit, recurTitle, std::nullopt};
    return rule.occurrences(startDate, *endDate, calendar);
}

QString CustomTimelineDraft::previewHeadline(qsizetype occurrenceCount) const
{
    // Checked before the count, because previewOccurrences also returns an empty list without an
    // end date and that would read as no controls in range.
    if (!endDate) {
        //: Recurrence preview: missing end date
        return QCoreApplication::translate("FollowUps", "Missing end date");
    }
    if (occurrenceCount == 0) {
        //: Recurrence preview: no occurrences in range
        return QCoreApplication::translate("FollowUps", "No controls in range");
    }
    //: Recurrence preview: N occurrences
    return QCoreApplication::translate("FollowUps", "Generates %n control(s)", nullptr, int(occurrenceCount));
}

QString CustomTimelineDraft::durationText(const Calendar &calendar) const
{
    if (!endDate) {
        //: Open-ended duration
        return QCoreApplication::translate("FollowUps", "Open-ended");
    }
    // Up to 13 days are shown as days, and longer spans as whole weeks rounded down: 14 and 20
    // days both give 2 weeks. Zero or negative spans show a dash.
    const qint64 days = ClinicalDateMath::daysBetween(startDate, *endDate, calendar);
    if (days <= 0)
        return QStringLiteral("\u2013");
    if (days <= 13) {
        //: Duration in days
        return QCoreApplication::translate("FollowUps", "%n d", nullptr, int(days));
    }
    const int weeks = int(days / 7);
    //: Duration in weeks
    return QCoreApplication::translate("FollowUps", "%n wk", nullptr, weeks);
}

// Shows at most maxChips dates plus one chip for the rest: 15 occurrences give 12 dates and "+3
// more", while exactly 12 give no extra chip.
QStringList CustomTimelineDraft::occurrenceChips(const QList<QDateTime> &occurrences, const Calendar &calendar)
{
    QStringList chips;
    for (qsizetype i = 0; i < occurrences.size() && i < maxChips; ++i)
        chips.append(CustomTimelineText::mediumDate(occurrences.at(i), calendar));
    if (occurrences.size() > maxChips) {
        //: Occurrence overflow chip
        chips.append(QCoreApplication::translate("FollowUps", "+%n more", nullptr, int(occurrences.size() - maxChips)));
    }
    return chips;
}

namespace CustomTimelineText {

QString dateUnitLabel(DateUnit unit)
{
    switch (unit) {
    case DateUnit::day:
        //: Date unit: days
        return QCoreApplication::translate("FollowUps", "days");
    case DateUnit::week:
        //: Date unit: weeks
        return QCoreApplication::translate("FollowUps", "weeks");
    case DateUnit::month:
        //: Date unit: months
        return QCoreApplication::translate("FollowUps", "months");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Cycles from day to week to month and back to day, so repeated calls reach every unit.
DateUnit nextUnit(DateUnit unit)
{
    switch (unit) {
    case DateUnit::day:
        return DateUnit::week;
    case DateUnit::week:
        return DateUnit::month;
    case DateUnit::month:
        return DateUnit::day;
    }
    return DateUnit::day;
}

QString spineLabel(qint64 offset, DateUnit unit)
{
    QString text;
    switch (unit) {
    case DateUnit::day:
        //: Milestone day-offset spine label
        text = QCoreApplication::translate("FollowUps", "Day %1");
        break;
    case DateUnit::week:
        //: Milestone week-offset spine label
        text = QCoreApplication::translate("FollowUps", "Wk %1");
        break;
    case DateUnit::month:
        //: Milestone month-offset spine label
        text = QCoreApplication::translate("FollowUps", "Mo %1");
        break;
    }
    // Upper-cased after the number is filled in, by the default locale's rules; untranslated,
    // offset 3 in days gives "DAY 3".
    return QLocale().toUpper(text.arg(offset));
}

// Drops everything that is not a number character, so "1 000" gives 1000. Text without any number
// gives nullopt.
std::optional<qint64> typedWholeNumber(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isNumber())
            digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // isNumber also accepts characters such as superscripts and other scripts' digits. One of
    // these rejects the whole text rather than being skipped, which would change the value.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // The conversion fails when the digits exceed the qint64 range, and that also gives nullopt.
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Uses the calendar's time zone, since a moment near midnight can fall on different dates in
// different zones.
QString mediumDate(const QDateTime &moment, const Calendar &calendar)
{
    return DateFormatting::mediumDate(moment, QLocale(), calendar.timeZone());
}

} // namespace CustomTimelineText
} // namespace mivra
