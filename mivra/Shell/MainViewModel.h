#pragma once

#include "Async/AsyncCall.h"
#include "Attachments/AttachmentScreens.h"
#include "Claims/ClaimsScreens.h"
#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "FollowUps/FollowUpScreens.h"
#include "Home/HomeScreens.h"
#include "Insurance/InsuranceScreens.h"
#include "PatientDetail/PatientDetailScreens.h"
#include "Recordings/RecordingScreens.h"
#include "Shell/AppNotifications.h"
#include "Shell/DailyBackupSchedule.h"
#include "Shell/SidebarViewModel.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class AppEvent;
class EventBus;
class PatientRepository;
class PatientService;
class VisitRepository;

// The main window's navigation: what the detail pane shows and from which side it slides in, the
// patient and visit the detail pane works on, the reactions to application events and to the
// app-wide requests of menus and screens, opening a patient by id and deleting all data.
// Main thread; repository and service calls run on the thread pool and a result overtaken by a
// newer request is dropped.
class MainViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    Q_PROPERTY(mivra::MainViewModel::DetailViewMode detailViewMode READ detailViewMode WRITE setDetailViewMode NOTIFY detailViewModeChanged)
    Q_PROPERTY(mivra::MainViewModel::NavigationEdge navigationEdge READ navigationEdge NOTIFY navigationEdgeChanged)
    // The same two as their names ("home", "trailing"), as the screens compare them.
    Q_PROPERTY(QString mode READ modeName NOTIFY detailViewModeChanged)
    Q_PROPERTY(QString edge READ edgeName NOTIFY navigationEdgeChanged)
    Q_PROPERTY(QString settingsTarget READ settingsTargetName NOTIFY settingsTargetSectionChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY detailViewModeChanged)
    Q_PROPERTY(bool showingDeleteAllAlert READ showingDeleteAllAlert WRITE setShowingDeleteAllAlert NOTIFY showingDeleteAllAlertChanged)
    Q_PROPERTY(bool isDeletingAll READ isDeletingAll NOTIFY isDeletingAllChanged)
    // A patient was asked for while a New Visit holds typed notes: the doctor is asked first.
    Q_PROPERTY(bool confirmingNewVisitDiscard READ confirmingNewVisitDiscard NOTIFY confirmingNewVisitDiscardChanged)
    Q_PROPERTY(QVariant settingsTargetSection READ settingsTargetSectionValue NOTIFY settingsTargetSectionChanged)
    Q_PROPERTY(QString focusedPatientId READ focusedPatientIdText NOTIFY focusChanged)
    Q_PROPERTY(QString detailPatientName READ detailPatientName NOTIFY focusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(mivra::SidebarViewModel *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(mivra::HomeScreens *home READ home CONSTANT)
    // The review sheet's and the claim screens' entry point.
    Q_PROPERTY(mivra::ClaimsScreens *claims READ claims CONSTANT)
    Q_PROPERTY(mivra::InsuranceScreens *insurance READ insurance CONSTANT)
    // The editor model and the models of the patient detail pane and the visit editor.
    Q_PROPERTY(mivra::PatientDetailScreens *patientDetail READ patientDetail NOTIFY patientDetailChanged)
    // The models of the visit's file grid and of the attachment storage browser.
    Q_PROPERTY(mivra::AttachmentScreens *attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(mivra::FollowUpScreens *followUps READ followUps NOTIFY followUpsChanged)
    Q_PROPERTY(mivra::RecordingScreens *recordings READ recordings NOTIFY recordingsChanged)
    // Which screen the detail pane shows: the mode, plus the settings section or the edited visit;
    // a change means a new screen with fresh state.
    Q_PROPERTY(QString screenIdentity READ screenIdentity NOTIFY screenIdentityChanged)
    // The window that shows this view: requests meant for another window (its menu's commands,
    // a visit picked in its screens) leave this one where it is.
    Q_PROPERTY(QObject *hostWindow READ hostWindow WRITE setHostWindow NOTIFY hostWindowChanged)

public:
    // Declaration order is not the navigation order (see navigationOrder).
    enum class DetailViewMode {
        home,
        patientDetail,
        patients,
        patientSchedule,
        attachmentBrowser,
        insurance,
        visitEditor,
        settings,
    };
    Q_ENUM(DetailViewMode)

    // The side the next detail content slides in from.
    enum class NavigationEdge { leading, trailing };
    Q_ENUM(NavigationEdge)

    // The application's state as the window's lifecycle names it.
    enum class ScenePhase { active, inactive, background };
    Q_ENUM(ScenePhase)
    static ScenePhase scenePhaseOf(Qt::ApplicationState state);

    enum class SettingsSection { profile, signature, insurance, general, iCloudSync, backupRecovery, storage };
    Q_ENUM(SettingsSection)

    // Home 0, patients 1, patient detail 2, agenda 3, insurance 4, settings 5, attachments 6,
    // visit editor 7: going to a higher rank slides in from the trailing edge.
    static int navigationOrder(DetailViewMode mode);

    struct Services {
        std::shared_ptr<const PatientRepository> patients;
        std::shared_ptr<const VisitRepository> visits;
        std::shared_ptr<PatientService> patientService;
        // Run when the application becomes active again: the recording audio sweep and the
        // transcription queue's restart.
        std::function<void()> resumeAfterActivation;
        // Deletes the automatic backups after the data (they hold copies of it); blocking, throws
        // when any is left.
        std::function<void()> deleteAutomaticBackups;
        // The daily automatic backup, run on the thread pool once the sidebar's first load is
        // in and again whenever the day changes; it reports its own failures.
        std::function<void()> dailyBackup;
        // What "today" is for the daily backup.
        Clock clock;
    };

    MainViewModel(Services services, EventBus &eventBus, SidebarViewModel::Timings sidebarTimings = {},
                  QObject *parent = nullptr);

    DetailViewMode detailViewMode() const { return m_detailViewMode; }
    // Keeps the navigation edge: a deeper destination slides in from the trailing edge.
    void setDetailViewMode(DetailViewMode mode);
    NavigationEdge navigationEdge() const { return m_navigationEdge; }
    QString modeName() const;
    QString edgeName() const;
    QString settingsTargetName() const;
    // The visit editor takes the whole window.
    bool sidebarVisible() const { return m_detailViewMode != DetailViewMode::visitEditor; }
    bool showingDeleteAllAlert() const { return m_showingDeleteAllAlert; }
    void setShowingDeleteAllAlert(bool showing);
    bool isDeletingAll() const { return m_isDeletingAll; }
    std::optional<SettingsSection> settingsTargetSection() const { return m_settingsTargetSection; }
    void setSettingsTargetSection(std::optional<SettingsSection> section);
    QVariant settingsTargetSectionValue() const;
    // The patient the detail pane works on: the visit editor's patient, or the patient detail's.
    std::optional<QUuid> focusedPatientId() const;
    QString focusedPatientIdText() const;
    QString detailPatientName() const;
    QString errorMessage() const { return m_errorMessage; }
    QString screenIdentity() const;
    SidebarViewModel *sidebar() { return &m_sidebar; }
    // The home feed lives as long as this model; the agenda and directory models are made by it
    // for their screens.
    HomeScreens *home() const { return m_home; }
    void setHome(HomeScreens *home);
    ClaimsScreens *claims() const { return m_claims; }
    void setClaims(ClaimsScreens *claims);
    InsuranceScreens *insurance() const { return m_insurance; }
    void setInsurance(InsuranceScreens *insurance);
    PatientDetailScreens *patientDetail() const { return m_patientDetail; }
    // The patient detail screens this navigation drives; their requests come back here.
    void setPatientDetail(PatientDetailScreens *screens);
    AttachmentScreens *attachments() const { return m_attachments; }
    // The attachment screens of this window; an invoice opened from a visit's grid leads here.
    void setAttachments(AttachmentScreens *screens);
    FollowUpScreens *followUps() const { return m_followUps; }
    RecordingScreens *recordings() const { return m_recordings; }
    // The follow-up screens of the patient detail; they answer the follow-up pages it asks for.
    void setFollowUps(FollowUpScreens *screens);
    void setRecordings(RecordingScreens *screens);
    const std::optional<Visit> &detailVisit() const { return m_detailVisit; }
    const std::optional<Patient> &visitEditorPatient() const { return m_visitEditorPatient; }

    // Clears the sidebar selection and shows the destination.
    Q_INVOKABLE void navigate(mivra::MainViewModel::DetailViewMode mode);
    Q_INVOKABLE void openSettings(mivra::MainViewModel::SettingsSection section);
    // By name, for the screens: an unknown name changes nothing.
    Q_INVOKABLE void navigateTo(const QString &mode);
    Q_INVOKABLE void openSettingsSection(const QString &section);
    Q_INVOKABLE void startNewPatient();
    // Opens the patient at their newest visit, or on their own when they have none; an id that
    // matches no patient asks every screen to reload and changes nothing here.
    // While a New Visit holds typed notes the patient waits for the doctor's answer instead:
    // discardNewVisitAndOpenPatient() drops the notes and opens it, keepNewVisit() stays.
    Q_INVOKABLE void openPatient(const QString &patientId);
    void openPatient(const QUuid &patientId);
    bool confirmingNewVisitDiscard() const { return m_patientAwaitingDiscard.has_value(); }
    // A patient asked for is still being read before it opens.
    bool isOpeningPatient() const { return m_open.isRunning(); }
    Q_INVOKABLE void discardNewVisitAndOpenPatient();
    Q_INVOKABLE void keepNewVisit();
    void openVisitEditor(const Patient &patient, const std::optional<Visit> &visit);
    Q_INVOKABLE void closeVisitEditor();
    // Deletes every patient with their visits, files, invoices and claim reports, then the
    // automatic backups. A failure is shown.
    Q_INVOKABLE void deleteAllData();
    Q_INVOKABLE void clearError();
    // The main view is shown: the sidebar's first load, then the daily backup's schedule.
    Q_INVOKABLE void appeared();
    DailyBackupSchedule *dailyBackup() { return &m_dailyBackup; }

    void handleAppEvent(const AppEvent &event);
    // Logs the change; becoming active from another phase resumes the recording work.
    void handleScenePhaseChange(ScenePhase from, ScenePhase to);
    void handleAppNotification(AppNotifications::Name name, const QVariant &object, QObject *window = nullptr);
    QObject *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QObject *window);

    // The confirmation's text: exactly what deleteAllData removes and what it keeps.
    Q_INVOKABLE static QString deleteAllDataConfirmation();

Q_SIGNALS:
    void detailViewModeChanged();
    void navigationEdgeChanged();
    void showingDeleteAllAlertChanged();
    void isDeletingAllChanged();
    void confirmingNewVisitDiscardChanged();
    void settingsTargetSectionChanged();
    void focusChanged();
    void errorChanged();
    void patientDetailChanged();
    void attachmentsChanged();
    void followUpsChanged();
    void recordingsChanged();
    void screenIdentityChanged();
    void hostWindowChanged();

private:
    struct Opened {
        std::optional<Visit> visit;
        std::optional<Patient> patient;
    };

    void selectVisit(const Visit &visit);
    void openPatientNow(const QUuid &patientId);
    void showDetail(const std::optional<Patient> &patient, const std::optional<Visit> &visit);
    void showFailure(const QString &operation, const std::exception_ptr &error);

    Services m_services;
    ScenePhase m_scenePhase = ScenePhase::active;
    EventBus &m_eventBus;
    SidebarViewModel m_sidebar;
    HomeScreens *m_home = nullptr;
    DetailViewMode m_detailViewMode = DetailViewMode::home;
    NavigationEdge m_navigationEdge = NavigationEdge::trailing;
    bool m_showingDeleteAllAlert = false;
    bool m_isDeletingAll = false;
    std::optional<QUuid> m_patientAwaitingDiscard;
    std::optional<SettingsSection> m_settingsTargetSection;
    // What the patient detail pane shows (until its own screen model arrives).
    std::optional<Patient> m_detailPatient;
    std::optional<Visit> m_detailVisit;
    // The visit editor's context.
    std::optional<Patient> m_visitEditorPatient;
    std::optional<Visit> m_visitEditorVisit;
    QString m_errorMessage;
    QPointer<QObject> m_hostWindow;
    // Opening a patient or a selected visit: the newest request answers.
    AsyncCall m_open{this};
    AsyncCall m_deleteAll{this};
    DailyBackupSchedule m_dailyBackup;
    bool m_dailyBackupStarted = false;
    PatientDetailScreens *m_patientDetail = nullptr;
    AttachmentScreens *m_attachments = nullptr;
    FollowUpScreens *m_followUps = nullptr;
    RecordingScreens *m_recordings = nullptr;
    ClaimsScreens *m_claims = nullptr;
    InsuranceScreens *m_insurance = nullptr;
};

} // namespace mivra
