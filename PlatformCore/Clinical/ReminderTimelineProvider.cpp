/*
 * Builds follow-up reminders from text inputs and supplies the wording shown for them.
 * makeTimeline checks that a follow-up day is present and readable before it creates anything,
 * then sets the reminder between the moment of creation and that day. The label methods are
 * independent of any one reminder and return fixed translated texts.
 */
#include "Clinical/ReminderTimelineProvider.h"

#include "Clinical/FollowUpReminderNote.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalDateMath.h"

#include <QCoreApplication>

namespace mivra {

QString ReminderTimelineProvider::timelineType() const
{
    return ClinicalTimelineTypeStorage::followUp;
}

// Answers nothing when the date input is absent or does not parse; a missing note is no obstacle
// and leaves the field at its default.
std::optional<ClinicalTimeline> ReminderTimelineProvider::makeTimeline(const QString &, const Inputs &inputs,
                                                                       const QUuid &patientId) const
{
    const auto date = inputs.constFind(QStringLiteral("follow_up_date"));
    if (date == inputs.constEnd())
        return std::nullopt;
    const std::optional<QDateTime> followUp = ClinicalDateMath::parseDay(date.value(), Calendar::current());
    if (!followUp)
        return std::nullopt;
    const auto note = inputs.constFind(QStringLiteral("follow_up_note"));
    // Read once, so the reference date, creation and update stamps of a new reminder are
    // identical.
    const QDateTime now = nowFrom(m_clock);
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patientId;
    timeline.type = ClinicalTimelineTypeStorage::followUp;
    timeline.referenceDate = now;
    timeline.targetDate = followUp;
    timeline.createdAt = now;
    timeline.updatedAt = now;
    if (note != inputs.constEnd())
        timeline.note = FollowUpReminderNote::truncatedOrNil(note.value());
    return timeline;
}

// In translate calls, the context and the English text together form the lookup key; changing
// either loses the existing translation until the catalogues follow.
QString ReminderTimelineProvider::targetDateLabel() const
{
    //: Label for the reminder target date on the timeline card
    return QCoreApplication::translate("Mivra", "Follow-up Date");
}

std::optional<QString> ReminderTimelineProvider::sourceLabel(const QString &) const
{
    //: Source label for a reminder timeline
    return QCoreApplication::translate("Mivra", "Reminder");
}

QString ReminderTimelineProvider::deactivateActionTitle() const
{
    //: Button to deactivate a reminder
    return QCoreApplication::translate("Mivra", "Dismiss Reminder");
}

QString ReminderTimelineProvider::deactivateAlertTitle() const
{
    //: Alert title when confirming reminder completion from a context that still asks
    return QCoreApplication::translate("Mivra", "Mark Reminder Complete?");
}

QString ReminderTimelineProvider::deactivateAlertMessage() const
{
    //: Explains reminder completion is reversible and keeps the record
    return QCoreApplication::translate("Mivra", "The reminder is marked complete and hidden from the schedule. "
                                                "You can mark it incomplete again from this patient\u2019s record.");
}

} // namespace mivra
