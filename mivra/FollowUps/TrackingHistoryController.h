#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Clock.h"
#include "Domain/Patient.h"
#include "FollowUps/EpisodeListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class ClinicalTimelineService;
class EditorViewModel;

// The patient's "Tracking" screen: the open follow-ups as the editor model holds them, the
// completed ones from the screen's own fetch (latest completion first), and ending, reopening
// and deleting through the editor model, after which the history is fetched again. A failed
// fetch says so and offers a retry instead of claiming there is no history. GUI thread.
class TrackingHistoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the follow-up screens")

    Q_PROPERTY(QString patientName READ patientName CONSTANT)
    Q_PROPERTY(mivra::EpisodeListModel *active READ active CONSTANT)
    Q_PROPERTY(mivra::EpisodeListModel *history READ history CONSTANT)
    // "ACTIVE · 2", upper-cased.
    Q_PROPERTY(QString activeHeader READ activeHeader NOTIFY activeHeaderChanged)
    // "loading", "loaded" or "failed" (the history's fetch).
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    TrackingHistoryController(Patient patient, EditorViewModel &editor,
                              std::shared_ptr<ClinicalTimelineService> timelines, Clock clock, Calendar calendar,
                              QObject *parent = nullptr);

    const Patient &patient() const { return m_patient; }
    QString patientName() const { return m_patient.name; }
    EpisodeListModel *active() { return &m_active; }
    EpisodeListModel *history() { return &m_history; }
    QString activeHeader() const;
    QString loadState() const;
    bool confirmingDelete() const { return m_deleting.has_value(); }
    QString deleteMessage() const;

    // Fetches every follow-up of the patient again; the newest fetch wins.
    Q_INVOKABLE void load();
    // Sections are "active" or "history".
    Q_INVOKABLE void complete(int row);
    Q_INVOKABLE void reopen(int row);
    Q_INVOKABLE void requestDelete(const QString &section, int row);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void open(const QString &section, int row);

    void completeTimeline(const ClinicalTimeline &timeline);
    void reopenTimeline(const ClinicalTimeline &timeline);
    void deleteTimeline(const ClinicalTimeline &timeline);

    // Completed follow-ups, latest completion first; equal completions keep their order.
    static QList<ClinicalTimeline> historyOf(const QList<ClinicalTimeline> &all);

Q_SIGNALS:
    void activeHeaderChanged();
    void loadStateChanged();
    void deletingChanged();
    void openRequested(const mivra::ClinicalTimeline &timeline);
    void backRequested();

private:
    enum class LoadState { loading, loaded, failed };
    std::optional<ClinicalTimeline> timelineIn(const QString &section, int row) const;
    void setLoadState(LoadState state);
    void refreshActive();
    void activeListReloaded();
    void historyArrived(QList<ClinicalTimeline> history, LoadState state);
    void showTogether();

    Patient m_patient;
    EditorViewModel &m_editor;
    std::shared_ptr<ClinicalTimelineService> m_timelines;
    EpisodeListModel m_active;
    EpisodeListModel m_history;
    LoadState m_loadState = LoadState::loading;
    std::optional<ClinicalTimeline> m_deleting;
    AsyncCall m_load{this};
    // A fetched history held back until the editor's own reload of the open follow-ups arrives.
    struct ArrivedHistory {
        QList<ClinicalTimeline> history;
        LoadState state;
    };
    std::optional<ArrivedHistory> m_arrived;
    bool m_activeReloaded = false; // the editor's open follow-ups changed since they were shown
};

} // namespace mivra
