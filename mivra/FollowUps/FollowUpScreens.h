#pragma once

#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "FollowUps/NewFollowUpViewModel.h"
#include "FollowUps/TimelineDetailModel.h"
#include "FollowUps/TrackingHistoryController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class ClinicalTimelineService;
class EditorViewModel;
class MivraContainer;

// The follow-up screens of the patient open in the editor model: the new follow-up sheet, the
// tracking history shown in place of the record, and the detail sheet of one follow-up. Each is
// made when the doctor asks for it and dropped when it closes; the screens show whichever is set.
// One per main window; GUI thread.
class FollowUpScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    Q_PROPERTY(mivra::NewFollowUpViewModel *newFollowUp READ newFollowUp NOTIFY newFollowUpChanged)
    Q_PROPERTY(mivra::TrackingHistoryController *history READ history NOTIFY historyChanged)
    Q_PROPERTY(mivra::TimelineDetailModel *detail READ detail NOTIFY detailChanged)

public:
    struct Sources {
        NewFollowUpViewModel::Stores stores;
        std::shared_ptr<ClinicalTimelineService> timelines;
        Clock clock;
        std::optional<Calendar> calendar; // the user's when none
    };

    FollowUpScreens(Sources sources, EditorViewModel &editor, QObject *parent = nullptr);
    static Sources sourcesFrom(const MivraContainer &container);

    NewFollowUpViewModel *newFollowUp() const { return m_newFollowUp; }
    TrackingHistoryController *history() const { return m_history; }
    TimelineDetailModel *detail() const { return m_detail; }

    // The follow-up pages the patient screens ask for: "history", "newFollowUp:<tab>" and
    // "timeline:<id>" (an open follow-up of the patient). False for any other page.
    Q_INVOKABLE bool handlePage(const QString &page);
    Q_INVOKABLE void presentNewFollowUp(const QString &tab);
    Q_INVOKABLE void closeNewFollowUp();
    Q_INVOKABLE void showHistory();
    Q_INVOKABLE void closeHistory();
    Q_INVOKABLE void closeDetail();
    // False when the follow-up has no detail to show (nothing opens).
    bool openDetail(const ClinicalTimeline &timeline);
    // Follow-ups changed somewhere, in this window or another: the patient's open follow-ups are
    // read again when a detail is open, so a detail whose follow-up was deleted or ended
    // elsewhere closes rather than offer edits that would be stored nowhere.
    void followUpsChangedElsewhere();

Q_SIGNALS:
    void newFollowUpChanged();
    void historyChanged();
    void detailChanged();
    // A follow-up of the patient was created or changed here.
    void clinicalTimelineDidUpdate();

private:
    Calendar calendar() const { return m_sources.calendar.value_or(Calendar::current()); }
    void followUpsChanged();
    void closeDetailOfVanishedFollowUp();

    Sources m_sources;
    EditorViewModel &m_editor;
    QPointer<NewFollowUpViewModel> m_newFollowUp;
    QPointer<TrackingHistoryController> m_history;
    QPointer<TimelineDetailModel> m_detail;
};

} // namespace mivra
