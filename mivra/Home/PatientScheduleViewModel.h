#pragma once

#include "Async/AsyncCall.h"
#include "Async/ErrorState.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalMilestone.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Clock.h"
#include "Domain/Patient.h"
#include "Home/ScheduleText.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class ClinicalTimelineProviderRegistry;
class ClinicalTimelineService;
class EventBus;
class PatientRepository;
class VisitRepository;
class VisitService;

// One open follow-up with its patient, as the agenda lists it.
struct ScheduledPatient {
    Patient patient;
    ClinicalTimeline timeline;
    QString progressLabel; // the provider's progress text, "—" without a provider
    qint64 daysUntilDue = 0; // whole calendar days from today; negative once past
    QDateTime scheduleDate;
    std::optional<ClinicalMilestone> nextMilestone; // the current milestone, else the next upcoming
};

struct ScheduleSection {
    ScheduleUrgency urgency = ScheduleUrgency::comingUp;
    std::vector<ScheduledPatient> patients; // never empty; soonest first, ties in creation order
};

// The agenda's entries from the open timelines (oldest first) and their patients: timelines
// without a patient or a schedule date are left out.
std::vector<ScheduledPatient> scheduledPatients(const QList<ClinicalTimeline> &openTimelines,
                                                const QList<Patient> &patients, const QDateTime &now,
                                                const Calendar &calendar, const ClinicalTimelineProviderRegistry &registry);
// The non-empty sections in display order, each sorted stably by days until due.
std::vector<ScheduleSection> groupByUrgency(const std::vector<ScheduledPatient> &entries);

// The agenda's rows, flattened: each row carries its section, so a list shows the urgency
// headers as sections. Main thread.
class ScheduleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TimelineIdRole = Qt::UserRole + 1,
        SectionRole, // "overdue", "thisWeek", ...
        PatientNameRole,
        ProgressLabelRole,
        SourceLabelRole,
        MilestoneRole,
        DueTextRole,
        DueToneRole, // "red", "orange", "primary", "secondary"
        ScheduleDateTextRole,
        RecencyTextRole,
        DeactivateLabelRole,
        AccessibilitySummaryRole,
    };

    ScheduleListModel(const ClinicalTimelineProviderRegistry &registry, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSections(const std::vector<ScheduleSection> &sections, const QDateTime &now, const Calendar &calendar);
    const std::vector<ScheduledPatient> &entries() const { return m_entries; }

private:
    struct Texts {
        QString sourceLabel;
        QString deactivateLabel;
        QString scheduleDate;
        QString recency;
    };

    const ClinicalTimelineProviderRegistry &m_registry;
    std::vector<ScheduledPatient> m_entries;
    std::vector<Texts> m_texts;
};

// The agenda behind the home screen's rail and the agenda screen (each has its own): loads the
// open follow-ups into urgency sections, opens a patient at their newest visit (or a new one) and
// completes a follow-up. A newer load makes an older one stale: its result is dropped.
class PatientScheduleViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screens")

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY sectionsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(mivra::ScheduleListModel *entries READ entries CONSTANT)

public:
    struct Services {
        std::shared_ptr<ClinicalTimelineService> timelines;
        std::shared_ptr<const PatientRepository> patients;
        std::shared_ptr<const VisitRepository> visits;
        std::shared_ptr<VisitService> visitService;
        EventBus *eventBus = nullptr;
        Clock clock;
        std::optional<Calendar> calendar;
        const ClinicalTimelineProviderRegistry *registry = nullptr; // the shared one when absent
    };

    explicit PatientScheduleViewModel(Services services, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isEmpty() const { return m_sections.empty(); }
    QString errorMessage() const { return m_errorMessage; }
    ScheduleListModel *entries() { return &m_entries; }
    const std::vector<ScheduleSection> &sections() const { return m_sections; }

    // Rebuilds the sections; without animation the progress shows while it runs.
    Q_INVOKABLE void load(bool animated = false);
    Q_INVOKABLE void selectPatient(const QString &timelineId);
    Q_INVOKABLE void deactivateTimeline(const QString &timelineId);
    Q_INVOKABLE void clearError();
    // The title of a section by its urgency's name ("overdue", "thisWeek", ...).
    Q_INVOKABLE static QString sectionTitle(const QString &urgency);

Q_SIGNALS:
    void isLoadingChanged();
    void sectionsChanged(bool animated);
    void errorChanged();

private:
    const ScheduledPatient *entry(const QString &timelineId) const;
    void setLoading(bool loading);
    void showFailure(ErrorState error);

    Services m_services;
    Calendar m_calendar;
    const ClinicalTimelineProviderRegistry &m_registry;
    ScheduleListModel m_entries;
    std::vector<ScheduleSection> m_sections;
    bool m_isLoading = false;
    QString m_errorMessage;
    AsyncCall m_load{this};
    AsyncCall m_select{this};
    AsyncCall m_complete{this};
};

} // namespace mivra
