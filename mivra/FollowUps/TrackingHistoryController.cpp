/*
 * Shows one patient's open and completed follow-ups as two lists with different sources: the
 * editor model for the open ones, a fetch by patient id for the completed ones. Ending, reopening
 * and deleting are handed to the editor model and change nothing here directly; its signals then
 * start a new fetch. A fetched history and a reloaded open list are each noted in a member, and
 * showTogether() publishes them once neither side is still loading. The constructor starts no
 * fetch, so the state stays "loading" until load() has been called and its result shown.
 */
#include "FollowUps/TrackingHistoryController.h"

#include "Clinical/ClinicalTimelineService.h"
#include "FollowUps/EpisodePresenter.h"
#include "Infrastructure/AppLogger.h"
#include "PatientDetail/EditorViewModel.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace mivra {

TrackingHistoryController::TrackingHistoryController(Patient patient, EditorViewModel &editor,
                                                     std::shared_ptr<ClinicalTimelineService> timelines,
                                                     Clock clock, Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_patient(std::move(patient))
    , m_editor(editor)
    , m_timelines(std::move(timelines))
    , m_active(clock, calendar)
    , m_history(clock, calendar)
{
    // Takes what the editor model already holds, since the signals connected below report later
    // changes only.
    refreshActive();
    connect(&m_editor, &EditorViewModel::activeTimelinesChanged, this, &TrackingHistoryController::activeListReloaded);
    // After each change the editor model makes, succeeded or not, the history is fetched again.
    connect(&m_editor, &EditorViewModel::clinicalTimelineDidUpdate, this, &TrackingHistoryController::load);
    connect(&m_editor, &EditorViewModel::errorChanged, this, [this] {
        if (m_editor.hasError())
            load();
    });
}

QString TrackingHistoryController::activeHeader() const
{
    //: Active episodes section header
    return QLocale().toUpper(QCoreApplication::translate("FollowUps", "Active · %1").arg(m_active.rowCount()));
}

QString TrackingHistoryController::loadState() const
{
    switch (m_loadState) {
    case LoadState::loading:
        return QStringLiteral("loading");
    case LoadState::loaded:
        return QStringLiteral("loaded");
    case LoadState::failed:
        return QStringLiteral("failed");
    }
    // The switch has no default, so a compiler can warn about a state added without its text.
    return {};
}

QString TrackingHistoryController::deleteMessage() const
{
    return m_deleting ? EpisodePresenter::deleteMessage(*m_deleting) : QString();
}

QList<ClinicalTimeline> TrackingHistoryController::historyOf(const QList<ClinicalTimeline> &all)
{
    QList<ClinicalTimeline> completed;
    std::copy_if(all.cbegin(), all.cend(), std::back_inserter(completed),
                 [](const ClinicalTimeline &timeline) { return timeline.completedAt.has_value(); });
    // The filter above kept only follow-ups with a completion date, so both can be dereferenced.
    // Completions on 3, 9 and 3 May come out as 9, 3, 3, the two equal ones in their incoming
    // order.
    std::stable_sort(completed.begin(), completed.end(), [](const ClinicalTimeline &a, const ClinicalTimeline &b) {
        return *a.completedAt > *b.completedAt;
    });
    return completed;
}

void TrackingHistoryController::load()
{
    // Only a retry after a failure goes back to "loading"; a refetch after a success leaves the
    // shown history in place until the new one arrives.
    if (m_loadState == LoadState::failed)
        setLoadState(LoadState::loading);
    m_load.run([timelines = m_timelines, id = m_patient.id] { return timelines->fetchByPatientId(id); },
               [this](const QList<ClinicalTimeline> &all) { historyArrived(historyOf(all), LoadState::loaded); },
               [this](const std::exception_ptr &error) {
                   AppLogger::shared().error(QStringLiteral("database"), QStringLiteral("Tracking history load failed"),
                                             error);
                   // A failure takes the same path as a result, so it too waits for the open list,
                   // and then empties the history section.
                   historyArrived({}, LoadState::failed);
               });
}

// After a change the editor model reloads the open follow-ups while this controller fetches the
// history, and either may arrive first. The two sections change together, when both have arrived:
// otherwise a completed follow-up would show for a moment in both, or in neither.
void TrackingHistoryController::historyArrived(QList<ClinicalTimeline> history, LoadState state)
{
    // A result still waiting to be shown is replaced by the newer one. If the editor model is
    // still loading, activeListReloaded() does the publishing later.
    m_arrived = ArrivedHistory{std::move(history), state};
    if (!m_editor.isLoadingActiveTimelines())
        showTogether();
}

void TrackingHistoryController::activeListReloaded()
{
    m_activeReloaded = true;
    if (!m_load.isRunning())
        showTogether();
}

void TrackingHistoryController::showTogether()
{
    // The member is emptied before the setters run, so the same result is not published twice.
    if (std::optional<ArrivedHistory> arrived = std::exchange(m_arrived, std::nullopt)) {
        m_history.setTimelines(std::move(arrived->history));
        setLoadState(arrived->state);
    }
    // Only a list that did change is shown again: rebuilding the cards would take the focus away
    // from the one the doctor is on.
    if (std::exchange(m_activeReloaded, false))
        refreshActive();
}

void TrackingHistoryController::complete(int row)
{
    if (const auto timeline = m_active.at(row))
        completeTimeline(*timeline);
}

void TrackingHistoryController::reopen(int row)
{
    if (const auto timeline = m_history.at(row))
        reopenTimeline(*timeline);
}

void TrackingHistoryController::requestDelete(const QString &section, int row)
{
    // Keeps the follow-up itself, not its row, so a list reloaded while the question is open
    // cannot redirect the deletion to another one.
    m_deleting = timelineIn(section, row);
    Q_EMIT deletingChanged();
}

void TrackingHistoryController::confirmDelete()
{
    // Cleared first, so a second confirmation finds nothing left to delete.
    const std::optional<ClinicalTimeline> deleting = std::exchange(m_deleting, std::nullopt);
    Q_EMIT deletingChanged();
    if (deleting)
        deleteTimeline(*deleting);
}

void TrackingHistoryController::cancelDelete()
{
    m_deleting.reset();
    Q_EMIT deletingChanged();
}

void TrackingHistoryController::open(const QString &section, int row)
{
    const std::optional<ClinicalTimeline> timeline = timelineIn(section, row);
    if (timeline && EpisodePresenter::detailRoute(*timeline, true))
        Q_EMIT openRequested(*timeline);
}

void TrackingHistoryController::completeTimeline(const ClinicalTimeline &timeline)
{
    m_editor.deactivateTimeline(timeline);
}

void TrackingHistoryController::reopenTimeline(const ClinicalTimeline &timeline)
{
    m_editor.reopenTimeline(timeline);
}

void TrackingHistoryController::deleteTimeline(const ClinicalTimeline &timeline)
{
    m_editor.deleteTimeline(timeline);
}

std::optional<ClinicalTimeline> TrackingHistoryController::timelineIn(const QString &section, int row) const
{
    // Any section name other than "history" is read as the open list.
    return section == u"history" ? m_history.at(row) : m_active.at(row);
}

void TrackingHistoryController::setLoadState(LoadState state)
{
    if (m_loadState == state)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

void TrackingHistoryController::refreshActive()
{
    // The editor model holds the open follow-ups of whichever patient it has open.
    const std::optional<Patient> open = m_editor.currentPatient();
    // With another patient or none open in the editor the section is empty, so nobody else's
    // follow-ups appear under this patient.
    m_active.setTimelines(open && open->id == m_patient.id ? m_editor.activeTimelines() : QList<ClinicalTimeline>{});
    Q_EMIT activeHeaderChanged();
}

} // namespace mivra
