/*
 * Makes, shows and closes the follow-up screens of the patient open in the editor. Each screen is
 * a child object held by a guarded pointer: opening sets the pointer and emits its signal, closing
 * clears it, emits again and leaves deletion to the event loop. The editor's signals close screens
 * that no longer fit its patient or its open follow-ups. Stored changes run the other way, through
 * followUpsChanged(), which has the lists read again and tells the outside.
 */
#include "FollowUps/FollowUpScreens.h"

#include "Clinical/ClinicalTimelineService.h"
#include "Container/MivraContainer.h"
#include "Domain/Uuid.h"
#include "PatientDetail/EditorViewModel.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/CustomTimelineTemplateRepository.h"

#include <algorithm>

namespace mivra {

FollowUpScreens::FollowUpScreens(Sources sources, EditorViewModel &editor, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_editor(editor)
{
    // Another patient (or none) in the editor, chosen here or in another window: every screen of
    // the patient that was open closes, so that no sheet stays over a record it does not belong
    // to (a new follow-up sheet does not outlive its presentation: what was typed in it goes).
    connect(&m_editor, &EditorViewModel::stateChanged, this, [this] {
        // stateChanged can also come while the patient stays the same, so ids are compared and
        // matching screens stay. With no patient open no id matches, and each open screen closes.
        const std::optional<Patient> open = m_editor.currentPatient();
        const auto isOpen = [&open](const QUuid &patientId) { return open && open->id == patientId; };
        if (m_newFollowUp && !isOpen(m_newFollowUp->patientId()))
            closeNewFollowUp();
        if (m_detail && !isOpen(m_detail->timeline().patientId))
            closeDetail();
        if (m_history && !isOpen(m_history->patient().id))
            closeHistory();
    });
    connect(&m_editor, &EditorViewModel::activeTimelinesChanged, this, &FollowUpScreens::closeDetailOfVanishedFollowUp);
}

FollowUpScreens::Sources FollowUpScreens::sourcesFrom(const MivraContainer &container)
{
    // The calendar is left empty here, which makes calendar() use the user's current one.
    Sources sources;
    sources.stores.timelines = container.clinicalTimelineRepository().resolve();
    sources.stores.templates = container.customTimelineTemplateRepository().resolve();
    sources.timelines = container.clinicalTimelineService().resolve();
    return sources;
}

bool FollowUpScreens::handlePage(const QString &page)
{
    if (page == u"history") {
        showHistory();
        return true;
    }
    if (page.startsWith(u"newFollowUp:")) {
        // 12 is the length of "newFollowUp:", so "newFollowUp:abc" passes on "abc". A text that
        // names no tab opens the reminder tab.
        presentNewFollowUp(page.mid(12));
        return true;
    }
    if (page.startsWith(u"timeline:")) {
        // 9 is the length of "timeline:". An id that cannot be read or is not among the open
        // follow-ups opens nothing, yet the page still counts as handled.
        const std::optional<QUuid> id = Uuid::fromText(page.mid(9));
        for (const ClinicalTimeline &timeline : m_editor.activeTimelines()) {
            if (id && timeline.id == *id) {
                openDetail(timeline);
                break;
            }
        }
        return true;
    }
    return false;
}

void FollowUpScreens::presentNewFollowUp(const QString &tab)
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    // A sheet already open is kept with what was typed in it, even when another tab is asked for.
    if (!patient || m_newFollowUp)
        return;
    auto *sheet = new NewFollowUpViewModel(patient->id,
                                           NewFollowUpViewModel::tabFromText(tab).value_or(NewFollowUpViewModel::Tab::reminder),
                                           m_sources.stores, m_sources.clock, calendar(), this);
    connect(sheet, &NewFollowUpViewModel::created, this, [this, sheet] {
        followUpsChanged();
        // The sheet may have been closed while it was saving, and another one opened since. The
        // lists are refreshed in either case, but only the sheet that was saved may be closed.
        if (m_newFollowUp == sheet)
            closeNewFollowUp();
    });
    m_newFollowUp = sheet;
    Q_EMIT newFollowUpChanged();
}

void FollowUpScreens::closeNewFollowUp()
{
    if (!m_newFollowUp)
        return;
    NewFollowUpViewModel *sheet = m_newFollowUp;
    // Cleared before the signal, so that a listener reading the property finds no sheet. The local
    // pointer keeps hold of the object for the steps below.
    m_newFollowUp = nullptr;
    Q_EMIT newFollowUpChanged();
    if (!sheet->saving()) {
        sheet->deleteLater();
        return;
    }
    // Closed while its records are being stored: the stores finish, and what they stored is
    // shown, before the model goes.
    connect(sheet, &NewFollowUpViewModel::savingChanged, sheet, [sheet] {
        if (!sheet->saving())
            sheet->deleteLater();
    });
}

void FollowUpScreens::showHistory()
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    if (!patient)
        return;
    // The history of the same patient stays as it is and is not loaded again.
    if (m_history && m_history->patient().id == patient->id)
        return;
    closeHistory();
    auto *history = new TrackingHistoryController(*patient, m_editor, m_sources.timelines, m_sources.clock,
                                                  calendar(), this);
    connect(history, &TrackingHistoryController::openRequested, this,
            [this](const ClinicalTimeline &timeline) { openDetail(timeline); });
    connect(history, &TrackingHistoryController::backRequested, this, &FollowUpScreens::closeHistory);
    m_history = history;
    history->load();
    Q_EMIT historyChanged();
}

void FollowUpScreens::closeHistory()
{
    if (!m_history)
        return;
    m_history->deleteLater();
    m_history = nullptr;
    Q_EMIT historyChanged();
}

bool FollowUpScreens::openDetail(const ClinicalTimeline &timeline)
{
    // Closed before it is known whether the new one can open, so a false result leaves no detail
    // on screen.
    closeDetail();
    TimelineDetailModel::Actions actions;
    // The actions hold their own copy of the timeline, because the argument may refer into the
    // editor's list, which can be read again before the doctor presses anything.
    actions.remove = [this, timeline] { m_editor.deleteTimeline(timeline); };
    // Only one of the two is set: an ended follow-up can be reopened, an open one can be ended.
    if (timeline.completedAt)
        actions.reopen = [this, timeline] { m_editor.reopenTimeline(timeline); };
    else
        actions.deactivate = [this, timeline] { m_editor.deactivateTimeline(timeline); };
    actions.reminderStore = m_sources.timelines;
    actions.reminderSaved = [this] { followUpsChanged(); };
    TimelineDetailModel *detail = TimelineDetailModel::create(timeline, std::move(actions), m_sources.clock,
                                                              calendar(), this);
    if (!detail)
        return false;
    connect(detail, &TimelineDetailModel::closeRequested, this, &FollowUpScreens::closeDetail);
    m_detail = detail;
    Q_EMIT detailChanged();
    return true;
}

void FollowUpScreens::followUpsChangedElsewhere()
{
    // The answer comes back through activeTimelinesChanged, where closeDetailOfVanishedFollowUp()
    // makes the decision. Without a detail there is nothing to check.
    if (m_detail)
        m_editor.loadActiveTimelines();
}

// While the list is still being read, a missing follow-up proves nothing, so the detail stays
// until a later activeTimelinesChanged.
void FollowUpScreens::closeDetailOfVanishedFollowUp()
{
    // An ended follow-up (opened from the history) is not among the open ones to begin with.
    if (!m_detail || m_detail->timeline().completedAt || m_editor.isLoadingActiveTimelines())
        return;
    const QList<ClinicalTimeline> &open = m_editor.activeTimelines();
    const QUuid id = m_detail->timeline().id;
    // Matched by id alone, since the other fields may have changed when the list was read again.
    if (std::none_of(open.cbegin(), open.cend(), [&id](const ClinicalTimeline &timeline) { return timeline.id == id; }))
        closeDetail();
}

void FollowUpScreens::closeDetail()
{
    if (!m_detail)
        return;
    // This can run from the detail's own closeRequested signal, and deleting the sender at once
    // would destroy it in the middle of its call.
    m_detail->deleteLater();
    m_detail = nullptr;
    Q_EMIT detailChanged();
}

// Runs after a follow-up was created in the sheet or a reminder was saved in the detail. An open
// history is loaded separately, because it keeps its own lists.
void FollowUpScreens::followUpsChanged()
{
    m_editor.loadActiveTimelines();
    if (m_history)
        m_history->load();
    Q_EMIT clinicalTimelineDidUpdate();
}

} // namespace mivra
