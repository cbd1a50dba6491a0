/*
 * Backs the detail sheet of one follow-up, whose route (reminder, custom or pregnancy) decides the
 * titles and messages. The getters derive their texts from the timeline passed in at creation,
 * while a reminder's note, category and date are edited in separate members. save() writes those
 * members through the reminder store asynchronously and asks for the sheet to close only on
 * success; a failure leaves the edits in place with an error message. Deactivating, reopening and
 * deleting are handed to the caller's actions, after which closing is requested.
 */
#include "FollowUps/TimelineDetailModel.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/ClinicalTimelineService.h"
#include "Clinical/CustomTimelineProvider.h"
#include "Clinical/PregnancyTimelineProvider.h"
#include "Clinical/ReminderTimelineProvider.h"
#include "FollowUps/BlankText.h"
#include "FollowUps/CustomTimelineDraft.h"
#include "FollowUps/EpisodePresenter.h"
#include "FollowUps/PregnancyFacts.h"
#include "FollowUps/ReminderDraft.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/AppLogger.h"

#include <QCoreApplication>

namespace mivra {

namespace {

QString statusText(ClinicalMilestone::Status status)
{
    switch (status) {
    case ClinicalMilestone::Status::passed:
        return QStringLiteral("passed");
    case ClinicalMilestone::Status::current:
        return QStringLiteral("current");
    case ClinicalMilestone::Status::upcoming:
        return QStringLiteral("upcoming");
    }
    return {};
}

} // namespace

TimelineDetailModel *TimelineDetailModel::create(const ClinicalTimeline &timeline, Actions actions, Clock clock,
                                                 Calendar calendar, QObject *parent)
{
    // The route also depends on whether a reminder store was supplied, so the same timeline can
    // get a different answer without one.
    const std::optional<QString> route = EpisodePresenter::detailRoute(timeline, bool(actions.reminderStore));
    // Without a route there is no model, so callers must check for null.
    if (!route)
        return nullptr;
    return new TimelineDetailModel(timeline, *route, std::move(actions), std::move(clock), std::move(calendar), parent);
}

// Note, category and date are working copies. m_timeline keeps the stored values, which hasEdits()
// compares against; without a target date the reference date stands in.
TimelineDetailModel::TimelineDetailModel(const ClinicalTimeline &timeline, QString route, Actions actions,
                                         Clock clock, Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_route(std::move(route))
    , m_actions(std::move(actions))
    , m_clock(std::move(clock))
    , m_calendar(std::move(calendar))
    , m_noteText(timeline.note.value_or(QString())) // as stored: nothing is cut that the doctor did not touch
    , m_category(timeline.reminderCategory)
    , m_targetDate(timeline.targetDate.value_or(timeline.referenceDate))
{
}

QString TimelineDetailModel::title() const
{
    if (m_route == u"reminder") {
        //: Reminder detail title
        return QCoreApplication::translate("FollowUps", "Reminder");
    }
    // A custom timeline's note is its name, which is why it serves as the title here.
    if (m_route == u"custom") {
        //: Default custom timeline name
        return m_timeline.note.value_or(QCoreApplication::translate("FollowUps", "Tracking (default name)"));
    }
    // What is neither reminder nor custom is treated as a pregnancy, titled by its dating source
    // where the provider knows one.
    const std::optional<QString> label = PregnancyTimelineProvider().sourceLabel(m_timeline.type);
    //: Pregnancy fallback title
    return label.value_or(QCoreApplication::translate("FollowUps", "Pregnancy"));
}

QString TimelineDetailModel::deactivateTitle() const
{
    // Only reminders have wording of their own; any other route gets the custom provider's.
    if (m_route == u"reminder")
        return ReminderTimelineProvider().deactivateActionTitle();
    return CustomTimelineProvider().deactivateActionTitle();
}

QString TimelineDetailModel::deleteTitle() const
{
    if (m_route == u"reminder") {
        //: Delete reminder confirmation title
        return QCoreApplication::translate("FollowUps", "Delete this reminder?");
    }
    //: Delete timeline confirmation title
    return QCoreApplication::translate("FollowUps", "Delete this?");
}

QString TimelineDetailModel::deleteMessage() const
{
    // Pregnancies have their own warning text; reminders and custom timelines take the
    // presenter's, which depends on the timeline.
    if (m_route == u"pregnancy") {
        //: Delete pregnancy timeline confirmation message
        return QCoreApplication::translate("FollowUps",
                                           "This permanently deletes the pregnancy tracking. This action cannot be undone.");
    }
    return EpisodePresenter::deleteMessage(m_timeline);
}

QString TimelineDetailModel::dueDateText() const
{
    // Computed at each read, as are the age and the trimester, so the figures belong to the
    // present moment and not to the opening of the sheet.
    return PregnancyFacts::of(m_timeline, now(), m_calendar).dueDateText;
}

QString TimelineDetailModel::gestationalAgeText() const
{
    return PregnancyFacts::of(m_timeline, now(), m_calendar).gestationalAgeText;
}

QString TimelineDetailModel::trimesterText() const
{
    return PregnancyFacts::of(m_timeline, now(), m_calendar).trimesterText;
}

QVariantList TimelineDetailModel::datingRows() const
{
    QVariantList rows;
    for (const auto &row : PregnancyTimelineProvider::datingRows(m_timeline))
        rows.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

QVariantList TimelineDetailModel::pregnancyMilestones() const
{
    QVariantList list;
    // The status of each milestone depends on now(), so a list read later can differ although the
    // timeline is unchanged.
    for (const ClinicalMilestone &milestone : PregnancyFacts::of(m_timeline, now(), m_calendar).milestones) {
        list.append(QVariantMap{
            {QStringLiteral("title"), milestone.title},
            {QStringLiteral("detail"), milestone.detail},
            //: Milestone week range
            {QStringLiteral("weeks"), QCoreApplication::translate("FollowUps", "Weeks %1–%2")
                                          .arg(milestone.weekRange.lowerBound)
                                          .arg(milestone.weekRange.upperBound)},
            {QStringLiteral("status"), statusText(milestone.status)},
        });
    }
    return list;
}

QString TimelineDetailModel::startText() const
{
    return CustomTimelineText::mediumDate(m_timeline.referenceDate, m_calendar);
}

QString TimelineDetailModel::endText() const
{
    if (m_timeline.targetDate)
        return CustomTimelineText::mediumDate(*m_timeline.targetDate, m_calendar);
    //: Open-ended duration
    return QCoreApplication::translate("FollowUps", "Open-ended");
}

QString TimelineDetailModel::customMode() const
{
    // Empty when the timeline has no custom mode.
    return m_timeline.customMode ? toText(*m_timeline.customMode) : QString();
}

QVariantList TimelineDetailModel::customMilestones() const
{
    QVariantList list;
    // Taken once, so all milestones are judged against the same moment. One that falls exactly on
    // it already counts as reached.
    const QDateTime moment = now();
    for (const CustomTimelineDetails::Milestone &milestone : m_timeline.customMilestones) {
        // The day is worked out from the timeline's start, so the same milestone lands on another
        // day for another reference date.
        const QDateTime date = milestone.date(m_timeline.referenceDate, m_calendar);
        list.append(QVariantMap{
            //: Untitled milestone fallback
            {QStringLiteral("title"), milestone.title.isEmpty() ? QCoreApplication::translate("FollowUps", "Milestone")
                                                                 : milestone.title},
            {QStringLiteral("dateText"), CustomTimelineText::mediumDate(date, m_calendar)},
            {QStringLiteral("detail"), milestone.detail.value_or(QString())},
            {QStringLiteral("reached"), date <= moment},
        });
    }
    return list;
}

QString TimelineDetailModel::ruleTitle() const
{
    // The rule is optional and is dereferenced below, so this check has to come first.
    if (!hasRule())
        return {};
    //: Untitled recurrence fallback
    return m_timeline.customRecurrenceRule->title.isEmpty() ? QCoreApplication::translate("FollowUps", "Control")
                                                             : m_timeline.customRecurrenceRule->title;
}

QString TimelineDetailModel::ruleDetail() const
{
    return hasRule() ? m_timeline.customRecurrenceRule->detail.value_or(QString()) : QString();
}

QString TimelineDetailModel::ruleSummary() const
{
    if (!hasRule())
        return {};
    // The number is filled in before the unit: a rule with every = 2 gives "Every 2" followed by
    // the unit's label.
    const auto &rule = *m_timeline.customRecurrenceRule;
    //: Recurrence interval summary
    return QCoreApplication::translate("FollowUps", "Every %1 %2").arg(rule.every).arg(CustomTimelineText::dateUnitLabel(rule.unit));
}

QVariantList TimelineDetailModel::generatedControls() const
{
    QVariantList list;
    // The occurrences are listed between the start and the target date. An open-ended timeline has
    // no such bound, so it lists none.
    if (!hasRule() || !m_timeline.targetDate)
        return list;
    // One moment for the whole list, as in customMilestones(), so the reached flags agree with
    // each other.
    const QDateTime moment = now();
    for (const QDateTime &date :
         m_timeline.customRecurrenceRule->occurrences(m_timeline.referenceDate, *m_timeline.targetDate, m_calendar)) {
        list.append(QVariantMap{{QStringLiteral("dateText"), CustomTimelineText::mediumDate(date, m_calendar)},
                                {QStringLiteral("reached"), date <= moment}});
    }
    return list;
}

QString TimelineDetailModel::category() const
{
    // Empty when no category is chosen, which is a valid state.
    return m_category ? toText(*m_category) : QString();
}

QVariantList TimelineDetailModel::categories() const
{
    QVariantList list;
    // The order here is the order in which the choices are offered.
    for (const ReminderCategory category : {ReminderCategory::control, ReminderCategory::results, ReminderCategory::call})
        list.append(QVariantMap{{QStringLiteral("value"), toText(category)},
                                {QStringLiteral("label"), ReminderText::categoryLabel(category)}});
    return list;
}

bool TimelineDetailModel::hasEdits() const
{
    // Only a reminder can be edited here, so the other routes have nothing to lose on closing.
    if (m_route != u"reminder")
        return false;
    // Uses the same fallbacks as the constructor. With different ones, an untouched reminder that
    // has no note or target date would count as edited.
    return m_noteText != m_timeline.note.value_or(QString()) || m_category != m_timeline.reminderCategory
           || m_targetDate != m_timeline.targetDate.value_or(m_timeline.referenceDate);
}

bool TimelineDetailModel::saveDisabled() const
{
    // Covers a running save as well as a blank note; save() relies on this to turn away a second
    // call.
    return m_saving || isBlankText(m_noteText);
}

QString TimelineDetailModel::setNoteText(const QString &text)
{
    // The limit is judged against the current text, so a stored note that is too long can still be
    // shortened step by step.
    const QString kept = ReminderText::limitedNoteEdit(m_noteText, text);
    // Signals only a real change. The kept text is returned in either case, so the field can drop
    // characters that were refused.
    if (kept != m_noteText) {
        m_noteText = kept;
        Q_EMIT reminderChanged();
    }
    return kept;
}

void TimelineDetailModel::selectCategory(const QString &category)
{
    const std::optional<ReminderCategory> chosen = fromText<ReminderCategory>(category);
    // Choosing the selected category again clears it: with "call" selected, choosing "call" leaves
    // none. A text that names no category clears it too.
    m_category = chosen == m_category ? std::nullopt : chosen;
    Q_EMIT reminderChanged();
}

void TimelineDetailModel::pickTargetDate(const QDateTime &date)
{
    // An invalid date never replaces the current one, and picking the same date again sends no
    // signal.
    if (!date.isValid() || date == m_targetDate)
        return;
    m_targetDate = date;
    Q_EMIT reminderChanged();
}

void TimelineDetailModel::save()
{
    // Checked here as well as on screen, because the store is an optional action and is
    // dereferenced in the task.
    if (saveDisabled() || !m_actions.reminderStore)
        return;
    // Set before the task starts, so that a second save() stops at the check above until one of
    // the handlers resets it.
    m_saving = true;
    Q_EMIT savingChanged();
    Q_EMIT reminderChanged();
    // Removes the message of an earlier attempt, so it does not stand beside the new one.
    setErrorMessage({});
    // The task works on copies of the id, note, date and category. An edit made while it runs
    // therefore neither disturbs the write nor becomes part of it.
    m_save.run(
        [store = m_actions.reminderStore, id = m_timeline.id, note = m_noteText, date = m_targetDate,
         category = m_category] { return store->updateDetails(id, note, date, category); },
        [this](bool stored) {
            m_saving = false;
            Q_EMIT savingChanged();
            // A false result is no exception: the store ran but found no reminder. It is logged as
            // a warning, and the sheet stays open with the entries.
            if (!stored) {
                // Deleted in another window or by sync since the sheet opened: nothing was saved.
                Q_EMIT reminderChanged();
                AppLogger::shared().warning(QStringLiteral("database"), QStringLiteral("updateReminder found no reminder"));
                //: Reminder detail: the reminder was deleted elsewhere while its sheet was open
                setErrorMessage(QCoreApplication::translate(
                    "FollowUps", "The reminder could not be saved: it was deleted in another window or on another computer."));
                return;
            }
            // The callback is optional. It runs before closing is requested, so the model still
            // exists then even if closing destroys it.
            if (m_actions.reminderSaved)
                m_actions.reminderSaved();
            Q_EMIT closeRequested();
        },
        [this](const std::exception_ptr &error) {
            // Allows another attempt. Note, category and date are left alone, so the user can save
            // again without retyping.
            m_saving = false;
            Q_EMIT savingChanged();
            Q_EMIT reminderChanged();
            AppLogger::shared().error(QStringLiteral("database"), QStringLiteral("updateReminder failed"), error);
            //: Reminder detail: the edits could not be stored; they stay on screen
            setErrorMessage(QCoreApplication::translate("FollowUps", "The reminder could not be saved: %1")
                                .arg(AppError::localizedDescription(error)));
        });
}

void TimelineDetailModel::deactivate()
{
    // Asked again at the moment of the call: when deactivating is not possible, nothing happens
    // and the sheet stays open.
    if (!canDeactivate())
        return;
    m_actions.deactivate();
    Q_EMIT closeRequested();
}

void TimelineDetailModel::reopen()
{
    // Same pattern as deactivate(): closing is requested only after the action was actually
    // called.
    if (!canReopen())
        return;
    m_actions.reopen();
    Q_EMIT closeRequested();
}

void TimelineDetailModel::confirmDelete()
{
    // Unlike deactivate() and reopen(), this requests closing even when no remove action was
    // supplied.
    if (m_actions.remove)
        m_actions.remove();
    Q_EMIT closeRequested();
}

void TimelineDetailModel::setErrorMessage(const QString &message)
{
    // Repeating the same message sends no signal, so clearing an already empty one at the start of
    // save() goes unnoticed.
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace mivra
