#pragma once

#include "Domain/Calendar.h"
#include "Domain/CustomTimelineDetails.h"
#include "Domain/CustomTimelineTemplate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace mivra {

// One milestone while the custom timeline form is open; the description's empty text means none.
struct MilestoneDraft
{
    QUuid id = QUuid::createUuid();
    qint64 offset = 14;
    CustomTimelineDetails::DateUnit unit = CustomTimelineDetails::DateUnit::day;
    QString title;
    QString description;

    bool operator==(const MilestoneDraft &) const = default;
};

// Everything the doctor enters for a custom timeline, kept for both modes: switching mode never
// clears the other mode's fields; only the current mode's fields are turned into the timeline.
struct CustomTimelineDraft
{
    QString name;
    QDateTime startDate; // the moment the draft was made, not its day start
    std::optional<QDateTime> endDate;
    CustomTimelineDetails::Mode mode = CustomTimelineDetails::Mode::milestones;
    QList<MilestoneDraft> milestones{MilestoneDraft{}};
    qint64 recurEvery = 30;
    CustomTimelineDetails::DateUnit recurUnit = CustomTimelineDetails::DateUnit::day;
    QString recurTitle;
    QString recurDescription;
    bool saveAsTemplate = false;

    explicit CustomTimelineDraft(QDateTime now = {}) : startDate(std::move(now)) {}

    // The milestones as stored (new ids; an empty description becomes none).
    QList<CustomTimelineDetails::Milestone> convertedMilestones() const;
    CustomTimelineDetails::RecurrenceRule recurrenceRule() const;
    // Fills name, mode, milestones (one default when the template has none) and, when the
    // template has a rule, the recurrence fields; switches save-as-template off. Dates stay.
    void applyTemplate(const CustomTimelineTemplate &timelineTemplate);

    // Why the draft cannot be stored (an end before the start, an interval below 1 in the
    // recurring mode), or nothing.
    std::optional<QString> problem() const;

    // The recurring control's dates from the start through the end; empty without an end.
    QList<QDateTime> previewOccurrences(const Calendar &calendar) const;
    QString previewHeadline(qsizetype occurrenceCount) const;
    // "Open-ended", an en dash for no whole day, "%n d" up to 13 days, then "%n wk".
    QString durationText(const Calendar &calendar) const;
    // The first 12 dates as chip texts, and "+N more" for the rest.
    static QStringList occurrenceChips(const QList<QDateTime> &occurrences, const Calendar &calendar);
};

namespace CustomTimelineText {

// The plural word of a unit, whatever number stands beside it ("days", "weeks", "months").
QString dateUnitLabel(CustomTimelineDetails::DateUnit unit);
CustomTimelineDetails::DateUnit nextUnit(CustomTimelineDetails::DateUnit unit);
// The milestone spine label, "DAY 14", "WK 2", "MO 3" (upper-cased).
QString spineLabel(qint64 offset, CustomTimelineDetails::DateUnit unit);
// A whole number typed into a count field: the digits kept, everything else dropped. Nothing
// when no digit remains, a numeral of another script or a fraction was typed (it could be read
// as something the doctor did not mean), or the value leaves 64 bits.
std::optional<qint64> typedWholeNumber(const QString &text);
// The medium date without time in the user's language and the calendar's zone.
QString mediumDate(const QDateTime &moment, const Calendar &calendar);

} // namespace CustomTimelineText
} // namespace mivra
