/*
 * Keeps the navigation state of a main window: which screen shows, which patient and visit it is
 * about, and the error or question put to the user. Requests arrive from the event bus, the
 * application notifications, the application state and the signals of the attached screen groups,
 * and end in a few navigation methods that change the state and emit its signals. Database reads
 * and the deletion of all data run through async calls, and their callbacks update the state
 * afterwards. The screen groups are attached through setters and may be absent, so code that uses
 * one checks for it first. The focused patient is worked out from the mode and the stored patients
 * together, which is why a change of either emits focusChanged.
 */
#include "Shell/MainViewModel.h"

#include "Clinical/PatientService.h"
#include "Domain/Uuid.h"
#include "Infrastructure/AppError.h"
#include "Shell/ErrorText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTimer>

#include <utility>

namespace mivra {

// The ranks serve to compare two screens for the direction of a transition: from patients (1) to
// insurance (4) goes forward, from settings (5) to home (0) goes back. A new mode needs a rank
// here, otherwise it falls through to 0 and counts as level with home.
int MainViewModel::navigationOrder(DetailViewMode mode)
{
    switch (mode) {
    case DetailViewMode::home: return 0;
    case DetailViewMode::patients: return 1;
    case DetailViewMode::patientDetail: return 2;
    case DetailViewMode::patientSchedule: return 3;
    case DetailViewMode::insurance: return 4;
    case DetailViewMode::settings: return 5;
    case DetailViewMode::attachmentBrowser: return 6;
    case DetailViewMode::visitEditor: return 7;
    }
    return 0;
}

MainViewModel::MainViewModel(Services services, EventBus &eventBus, SidebarViewModel::Timings sidebarTimings,
                             QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_eventBus(eventBus)
    , m_sidebar(m_services.patients, eventBus, sidebarTimings)
    , m_dailyBackup(m_services.dailyBackup, m_services.clock)
{
    // Subscribed with this object as the context. Events and notifications are separate channels,
    // and some requests, such as creating a patient, can come in through either.
    eventBus.subscribe(this, [this](const AppEvent &event) { handleAppEvent(event); });
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, &MainViewModel::handleAppNotification);
    // Without a QGuiApplication there is no application state to follow, and the scene phase keeps
    // its initial value. The phase read here is stored without being handled; the first change
    // after it is the first one logged.
    if (qGuiApp) {
        m_scenePhase = scenePhaseOf(QGuiApplication::applicationState());
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            const ScenePhase phase = scenePhaseOf(state);
            // Two application states can share a phase: going from hidden to suspended stays in
            // background and is not reported. The exchange stores the new phase before the handler
            // runs and passes on the old one.
            if (phase != m_scenePhase)
                handleScenePhaseChange(std::exchange(m_scenePhase, phase), phase);
        });
    }
    // screenIdentity() is built from the mode, the settings section and the edited visit, and
    // these three signals cover their changes. It may be announced while its text is the same, for
    // instance when another patient is opened in the detail screen.
    for (auto change : {&MainViewModel::detailViewModeChanged, &MainViewModel::settingsTargetSectionChanged,
                        &MainViewModel::focusChanged})
        connect(this, change, this, &MainViewModel::screenIdentityChanged);
}

// The sidebar is loaded on each call, but the daily backup is hooked up at most once, and not at
// all when no backup service was given.
void MainViewModel::appeared()
{
    m_sidebar.loadData();
    if (m_dailyBackupStarted || !m_services.dailyBackup)
        return;
    m_dailyBackupStarted = true;
    // The lambda is copied into the connection before connect() returns its handle, so the handle
    // lives in shared storage that the lambda can read later.
    auto start = std::make_shared<QMetaObject::Connection>();
    *start = connect(&m_sidebar, &SidebarViewModel::isLoadingChanged, this, [this, start] {
        if (m_sidebar.isLoading())
            return;
        // Disconnected before the backup starts, so that later sidebar loads do not start it
        // again.
        disconnect(*start);
        m_dailyBackup.start();
    });
}

// The new mode is stored before the first signal, so receivers already read the new screen.
// Setting the current mode again does nothing, so a caller that changes patient within the same
// screen has to emit focusChanged itself.
void MainViewModel::setDetailViewMode(DetailViewMode mode)
{
    if (mode == m_detailViewMode)
        return;
    const DetailViewMode old = m_detailViewMode;
    m_detailViewMode = mode;
    Q_EMIT detailViewModeChanged();
    if (old == DetailViewMode::settings && m_claims)
        m_claims->settingsLeft();
    // The same stored patients can mean another focused patient under the new mode: leaving the
    // patient detail for home empties the focus although m_detailPatient stays.
    Q_EMIT focusChanged();
    // The edge follows the ranks: patients (1) to settings (5) gives trailing, settings back to
    // patients gives leading. A further step in the same direction emits nothing.
    const NavigationEdge edge =
        navigationOrder(mode) >= navigationOrder(old) ? NavigationEdge::trailing : NavigationEdge::leading;
    if (edge != m_navigationEdge) {
        m_navigationEdge = edge;
        Q_EMIT navigationEdgeChanged();
    }
}

void MainViewModel::setShowingDeleteAllAlert(bool showing)
{
    if (showing == m_showingDeleteAllAlert)
        return;
    m_showingDeleteAllAlert = showing;
    Q_EMIT showingDeleteAllAlertChanged();
}

void MainViewModel::setSettingsTargetSection(std::optional<SettingsSection> section)
{
    if (section == m_settingsTargetSection)
        return;
    m_settingsTargetSection = section;
    Q_EMIT settingsTargetSectionChanged();
}

// No target section becomes an invalid QVariant, which QML reads as undefined.
QVariant MainViewModel::settingsTargetSectionValue() const
{
    return m_settingsTargetSection ? QVariant::fromValue(*m_settingsTargetSection) : QVariant();
}

// Just two screens are about one patient, and each has its own stored patient. In the other modes
// the result is empty, even while a detail patient is still remembered.
std::optional<QUuid> MainViewModel::focusedPatientId() const
{
    switch (m_detailViewMode) {
    case DetailViewMode::visitEditor:
        return m_visitEditorPatient ? std::optional(m_visitEditorPatient->id) : std::nullopt;
    case DetailViewMode::patientDetail:
        return m_detailPatient ? std::optional(m_detailPatient->id) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QString MainViewModel::focusedPatientIdText() const
{
    const std::optional<QUuid> id = focusedPatientId();
    return id ? Uuid::toDatabaseText(*id) : QString();
}

// Outside the visit editor this gives the remembered detail patient whatever the mode is, unlike
// focusedPatientId(), which is empty on a screen such as home.
QString MainViewModel::detailPatientName() const
{
    if (m_detailViewMode == DetailViewMode::visitEditor)
        return m_visitEditorPatient ? m_visitEditorPatient->name : QString();
    return m_detailPatient ? m_detailPatient->name : QString();
}

namespace {

// Needs an enum registered with Qt's meta-object system. A value without a key gives an empty
// string.
template <typename Enum>
QString nameOf(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

// The reverse of nameOf(), with an exact, case-sensitive match: "patients" is found, "Patients" is
// not. The flag decides, since keyToValue() returns -1 for an unknown key and an enumerator could
// have that value too.
template <typename Enum>
std::optional<Enum> valueNamed(const QString &name)
{
    bool known = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(name.toLatin1().constData(), &known);
    return known ? std::optional(static_cast<Enum>(value)) : std::nullopt;
}

} // namespace

void MainViewModel::setClaims(ClaimsScreens *claims)
{
    m_claims = claims;
    if (!m_claims)
        return;
    // Ownership passes to this object through the Qt parent, as in setInsurance() and setHome().
    // The setters for patient detail, attachments, follow-ups and recordings leave the parent as
    // it is.
    m_claims->setParent(this);
    connect(m_claims, &ClaimsScreens::insuranceSettingsRequested, this,
            [this] { openSettings(SettingsSection::insurance); });
    // The visit editor reads its visit again: the claim may have given it an insurer.
    connect(m_claims, &ClaimsScreens::claimFormClosed, this, [this] {
        if (m_patientDetail)
            m_patientDetail->visitEditor()->claimFormClosed();
    });
}

void MainViewModel::setInsurance(InsuranceScreens *insurance)
{
    m_insurance = insurance;
    if (m_insurance)
        m_insurance->setParent(this);
}

void MainViewModel::setHome(HomeScreens *home)
{
    m_home = home;
    if (m_home)
        m_home->setParent(this);
}

QString MainViewModel::modeName() const
{
    return nameOf(m_detailViewMode);
}

QString MainViewModel::edgeName() const
{
    return nameOf(m_navigationEdge);
}

QString MainViewModel::settingsTargetName() const
{
    return m_settingsTargetSection ? nameOf(*m_settingsTargetSection) : QString();
}

MainViewModel::ScenePhase MainViewModel::scenePhaseOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return ScenePhase::active;
    case Qt::ApplicationInactive:
        return ScenePhase::inactive;
    default:
        return ScenePhase::background; // hidden or suspended
    }
}

// Resuming is tied to the step into active, so going inactive and back resumes the recordings work
// again, while going from inactive to background is just logged.
void MainViewModel::handleScenePhaseChange(ScenePhase from, ScenePhase to)
{
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Scene phase: %1 → %2").arg(nameOf(from), nameOf(to)));
    // A task of its own, after the event that activated: at launch that event comes with the first
    // frame, which the sweep must not hold up.
    if (to == ScenePhase::active && from != ScenePhase::active && m_services.resumeAfterActivation)
        QMetaObject::invokeMethod(this, m_services.resumeAfterActivation, Qt::QueuedConnection);
}

// A text that differs when the screen counts as another one: "settings/insurance" and
// "settings/profile" are two, and so are two edited visits. A visit editor without a stored visit
// gives "visitEditor/" with nothing after the slash. In the patient detail the patient is not part
// of it.
QString MainViewModel::screenIdentity() const
{
    switch (m_detailViewMode) {
    case DetailViewMode::settings:
        return modeName() + QLatin1Char('/') + settingsTargetName();
    case DetailViewMode::visitEditor:
        return modeName() + QLatin1Char('/')
               + (m_visitEditorVisit ? Uuid::toDatabaseText(m_visitEditorVisit->id) : QString());
    default:
        return modeName();
    }
}

// A name that matches no mode is ignored, and the current screen stays.
void MainViewModel::navigateTo(const QString &mode)
{
    if (const std::optional<DetailViewMode> value = valueNamed<DetailViewMode>(mode))
        navigate(*value);
}

void MainViewModel::openSettingsSection(const QString &section)
{
    if (const std::optional<SettingsSection> value = valueNamed<SettingsSection>(section))
        openSettings(*value);
}

void MainViewModel::navigate(DetailViewMode mode)
{
    // These screens are not reached through a patient, so the sidebar must not go on marking one.
    m_sidebar.setSelectedPatientId(std::nullopt);
    setDetailViewMode(mode);
}

void MainViewModel::openSettings(SettingsSection section)
{
    // The section is set before the mode, so a settings screen that appears on the mode change
    // finds its target already there. When settings are already open, the section change alone
    // moves it.
    setSettingsTargetSection(section);
    navigate(DetailViewMode::settings);
}

void MainViewModel::startNewPatient()
{
    m_open.cancel(); // a patient still being opened no longer replaces the new one
    m_sidebar.setSelectedPatientId(std::nullopt);
    setDetailViewMode(DetailViewMode::patientDetail);
    // Passing neither patient nor visit empties the detail, so the previous patient does not stay
    // in focus behind the new, unsaved one.
    showDetail(std::nullopt, std::nullopt);
    if (m_patientDetail)
        m_patientDetail->editor()->startCreating();
}

void MainViewModel::openPatient(const QString &patientId)
{
    if (const std::optional<QUuid> id = Uuid::fromText(patientId))
        openPatient(*id);
}

// Typed notes of a new visit would be lost by opening another patient, so the request is parked
// and the user asked. The answer comes back through discardNewVisitAndOpenPatient() or
// keepNewVisit(). Another request before the answer replaces the parked patient.
void MainViewModel::openPatient(const QUuid &patientId)
{
    if (m_patientDetail && m_patientDetail->editor()->holdsTypedNewVisitNotes()) {
        m_patientAwaitingDiscard = patientId;
        Q_EMIT confirmingNewVisitDiscardChanged();
        return;
    }
    openPatientNow(patientId);
}

void MainViewModel::discardNewVisitAndOpenPatient()
{
    // Taking the patient out closes the question and makes a second call return without effect.
    const std::optional<QUuid> patientId = std::exchange(m_patientAwaitingDiscard, std::nullopt);
    if (!patientId)
        return;
    Q_EMIT confirmingNewVisitDiscardChanged();
    // The notes go before the patient is opened, because openPatientNow() does not ask about them
    // again.
    if (m_patientDetail)
        m_patientDetail->editor()->discardNewVisitNotes();
    openPatientNow(*patientId);
}

void MainViewModel::keepNewVisit()
{
    if (!m_patientAwaitingDiscard)
        return;
    m_patientAwaitingDiscard.reset();
    // The sidebar showed the patient chosen; the New Visit stays, with no patient of its own.
    m_sidebar.setSelectedPatientId(std::nullopt);
    Q_EMIT confirmingNewVisitDiscardChanged();
}

// Looks up the patient's newest visit and shows patient and visit together, or the patient alone
// when there is no visit. The work captures copies of the two services and the id, not this
// object, and returns what it found in one value for the callback to apply.
void MainViewModel::openPatientNow(const QUuid &patientId)
{
    m_open.run(
        [patients = m_services.patients, visits = m_services.visits, patientId] {
            Opened opened;
            const QList<Visit> newest = visits->fetchByPatientIds({patientId}, 1);
            if (!newest.isEmpty()) {
                opened.visit = newest.first();
                opened.patient = patients->fetch(opened.visit->patientId);
            } else {
                opened.patient = patients->fetch(patientId);
            }
            return opened;
        },
        [this](const Opened &opened) {
            // Three outcomes: with a visit, the detail opens on it, and showDetail() clears the
            // screen if the patient is missing; with neither, the current screen stays; with a
            // patient alone, the detail opens without a visit.
            if (opened.visit) {
                m_sidebar.setSelectedPatientId(opened.visit->patientId);
                setDetailViewMode(DetailViewMode::patientDetail);
                showDetail(opened.patient, opened.visit);
                if (m_patientDetail && opened.patient)
                    m_patientDetail->editor()->loadPatient(*opened.patient);
            } else if (!opened.patient) {
                ShellLog::warning(QStringLiteral("navigation"),
                                  QStringLiteral("Patient open skipped: the patient row is no longer available"));
                // The list that offered this patient is out of date, so the screens are asked to
                // read their data again.
                m_eventBus.send(AppEvent::dataReloadRequested());
            } else {
                showDetail(opened.patient, std::nullopt);
                if (m_patientDetail)
                    m_patientDetail->editor()->loadPatient(*opened.patient);
                m_sidebar.setSelectedPatientId(opened.patient->id);
                setDetailViewMode(DetailViewMode::patientDetail);
            }
        },
        [this](const std::exception_ptr &error) { showFailure(QStringLiteral("openPatient failed"), error); });
}

// The sidebar and the screen change at once, while the patient is still being read; the detail and
// the editor follow when the patient arrives. It shares m_open with openPatientNow(), so
// startNewPatient() and deleteAllData() can cancel either kind of opening.
void MainViewModel::selectVisit(const Visit &visit)
{
    m_sidebar.setSelectedPatientId(visit.patientId);
    setDetailViewMode(DetailViewMode::patientDetail);
    m_open.run([patients = m_services.patients, id = visit.patientId] { return patients->fetch(id); },
               [this, visit](const std::optional<Patient> &patient) {
                   showDetail(patient, visit);
                   if (m_patientDetail && patient)
                       m_patientDetail->editor()->loadVisit(visit, *patient);
               },
               [this](const std::exception_ptr &error) { showFailure(QStringLiteral("loadVisit failed"), error); });
}

// Accepts a patient with a visit, a patient alone, or neither. A visit without its patient means
// that the selection points at data no longer there: detail and editor are emptied and a reload is
// requested instead of showing half a record.
void MainViewModel::showDetail(const std::optional<Patient> &patient, const std::optional<Visit> &visit)
{
    if (visit && !patient) {
        ShellLog::info(QStringLiteral("navigation"),
                       QStringLiteral("Patient not found for visit — clearing stale selection"));
        m_detailPatient.reset();
        m_detailVisit.reset();
        Q_EMIT focusChanged();
        if (m_patientDetail)
            m_patientDetail->editor()->clear();
        m_eventBus.send(AppEvent::dataReloadRequested());
        return;
    }
    m_detailPatient = patient;
    m_detailVisit = visit;
    Q_EMIT focusChanged();
}

void MainViewModel::openVisitEditor(const Patient &patient, const std::optional<Visit> &visit)
{
    // The context and the editor model are filled before the mode changes, so the editor screen
    // does not appear with the previous visit. The signal below is also needed when the editor is
    // already open, since setDetailViewMode() then emits nothing.
    m_visitEditorPatient = patient;
    m_visitEditorVisit = visit;
    if (m_patientDetail)
        m_patientDetail->visitEditor()->open(patient, visit);
    Q_EMIT focusChanged(); // the context is not comparable: every assignment notifies
    setDetailViewMode(DetailViewMode::visitEditor);
}

void MainViewModel::closeVisitEditor()
{
    // What was typed in the last second is stored now, not dropped with the screen.
    if (m_patientDetail)
        m_patientDetail->editor()->flushNotes();
    m_visitEditorPatient.reset();
    m_visitEditorVisit.reset();
    // At this point the mode is still the visit editor, so the focus is empty; the mode change
    // that follows announces it again with the detail patient.
    Q_EMIT focusChanged();
    setDetailViewMode(DetailViewMode::patientDetail);
}

// One deletion at a time: a call during a running one is ignored. The flag is lowered in both
// callbacks, since a path that left it set would block further attempts.
void MainViewModel::deleteAllData()
{
    if (m_isDeletingAll)
        return;
    m_isDeletingAll = true;
    Q_EMIT isDeletingAllChanged();
    const auto finish = [this] {
        m_isDeletingAll = false;
        Q_EMIT isDeletingAllChanged();
    };
    m_deleteAll.run(
        // The backups hold copies of the data: they go once the data is gone. Their failure is
        // reported after the data's deletion has been shown.
        [service = m_services.patientService, backups = m_services.deleteAutomaticBackups]() -> std::exception_ptr {
            // If this throws, the backups are not touched and the error callback reports that the
            // deletion failed.
            service->deleteAllPatients();
            try {
                if (backups)
                    backups();
            } catch (...) {
                // The failure is returned as a value, not thrown, so that the success callback
                // still clears the screens. Null means that the backups went too, or that there
                // was no step for them.
                return std::current_exception();
            }
            return nullptr;
        },
        [this, finish](const std::exception_ptr &backupFailure) {
            finish();
            // A patient read before the deletion could otherwise arrive now and be shown although
            // its row is gone.
            m_open.cancel();
            showDetail(std::nullopt, std::nullopt);
            if (m_patientDetail)
                m_patientDetail->editor()->clear();
            m_eventBus.send(AppEvent::dataReloadRequested());
            if (backupFailure) {
                ShellLog::error(QStringLiteral("database"), QStringLiteral("Failed to delete the automatic backups"),
                                backupFailure);
                //: Shown when all data was deleted but some automatic backup files stayed behind
                m_errorMessage = tr("Your data was deleted, but some automatic backups could not be removed. Quit Mivra, "
                                    "open it again and delete all data once more.");
                Q_EMIT errorChanged();
            }
        },
        [this, finish](const std::exception_ptr &error) {
            finish();
            showFailure(QStringLiteral("Failed to delete all data"), error);
        });
}

void MainViewModel::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorChanged();
}

// The log gets the operation and the error, while the user sees the text made from the error
// alone. A newer failure replaces the message still on show.
void MainViewModel::showFailure(const QString &operation, const std::exception_ptr &error)
{
    ShellLog::error(QStringLiteral("database"), operation, error);
    m_errorMessage = databaseErrorText(error);
    Q_EMIT errorChanged();
}

void MainViewModel::handleAppEvent(const AppEvent &event)
{
    switch (event.kind()) {
    case AppEvent::Kind::visitSelected:
        // An event without a window, or one that arrives before the host window is known, is
        // accepted; otherwise both must match, so that choosing a visit in one window does not
        // move another.
        if (const Visit *visit = event.visit(); visit && (!event.window() || !m_hostWindow || event.window() == m_hostWindow))
            selectVisit(*visit);
        break;
    case AppEvent::Kind::error:
        // These errors are logged and not put into the error message of this window.
        if (const AppError *error = event.appError())
            ShellLog::write(AppLogger::Level::error, QStringLiteral("error"),
                            QStringLiteral("App error: ") + error->errorDescription());
        break;
    case AppEvent::Kind::requestCreateNewPatient:
        startNewPatient();
        break;
    case AppEvent::Kind::requestPatientSchedule:
        navigate(DetailViewMode::patientSchedule);
        break;
    default:
        break; // the screens' own models follow the other events
    }
}

void MainViewModel::setHostWindow(QObject *window)
{
    if (window == m_hostWindow)
        return;
    m_hostWindow = window;
    Q_EMIT hostWindowChanged();
}

void MainViewModel::handleAppNotification(AppNotifications::Name name, const QVariant &object, QObject *window)
{
    if (window && m_hostWindow && window != m_hostWindow)
        return; // another window's menu command
    switch (name) {
    case AppNotifications::Name::createNewPatient:
        startNewPatient();
        break;
    case AppNotifications::Name::deleteAllData:
        // This just raises the question; the data is deleted when deleteAllData() is called.
        setShowingDeleteAllAlert(true);
        break;
    case AppNotifications::Name::openAttachmentBrowser:
        navigate(DetailViewMode::attachmentBrowser);
        break;
    case AppNotifications::Name::openInsuranceReports:
    case AppNotifications::Name::openClaimReports:
        navigate(DetailViewMode::insurance);
        break;
    case AppNotifications::Name::openSettings:
        // The section travels in the notification's object. An object of another type, or none,
        // opens the profile section.
        openSettings(object.metaType() == QMetaType::fromType<SettingsSection>() ? object.value<SettingsSection>()
                                                                                 : SettingsSection::profile);
        break;
    case AppNotifications::Name::openAgenda:
        navigate(DetailViewMode::patientSchedule);
        break;
    case AppNotifications::Name::clinicalTimelineDidUpdate:
        // A change of follow-ups reaches the patient detail, the loaded history and the follow-up
        // lists from here, whichever model reported it, because the editor and the follow-up
        // screens both post this notification.
        if (m_patientDetail)
            Q_EMIT m_patientDetail->clinicalTimelineDidUpdate();
        if (m_followUps && m_followUps->history())
            m_followUps->history()->load();
        if (m_followUps)
            m_followUps->followUpsChangedElsewhere();
        break;
    }
}

void MainViewModel::setPatientDetail(PatientDetailScreens *screens)
{
    // Passing null detaches the screens and still notifies, so that bindings let go of the old
    // object.
    m_patientDetail = screens;
    Q_EMIT patientDetailChanged();
    if (!screens)
        return;
    connect(screens, &PatientDetailScreens::visitEditorRequested, this,
            [this](const Patient &patient, const std::optional<Visit> &visit) { openVisitEditor(patient, visit); });
    connect(screens, &PatientDetailScreens::claimFormRequested, this,
            [this](const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
                if (m_claims)
                    m_claims->openClaimForm(visit, patient, accepted);
            });
    connect(screens, &PatientDetailScreens::closeVisitEditorRequested, this, [this] {
        // A close request can arrive when another screen is showing; closing then would pull the
        // user away to the patient detail.
        if (m_detailViewMode == DetailViewMode::visitEditor)
            closeVisitEditor();
    });
    // The editor model's follow-up changes reach every screen that shows follow-ups.
    connect(screens->editor(), &EditorViewModel::clinicalTimelineDidUpdate, this,
            [] { AppNotifications::shared().post(AppNotifications::Name::clinicalTimelineDidUpdate); });
    // The patient detail pane shows whom the editor model has open.
    connect(screens->editor(), &EditorViewModel::stateChanged, this, [this] {
        // The editor model reports more than changes of patient, so the comparison keeps
        // focusChanged to those. The claims screens are told after every report.
        if (m_patientDetail->editor()->currentPatient() != m_detailPatient) {
            m_detailPatient = m_patientDetail->editor()->currentPatient();
            Q_EMIT focusChanged();
        }
        if (m_claims)
            m_claims->patientShown(m_detailPatient ? std::optional<QUuid>(m_detailPatient->id) : std::nullopt);
    });
    // Pages that later work fills: their places in the shell until then.
    connect(screens, &PatientDetailScreens::pageRequested, this, [this](const QString &page) {
        // The follow-up screens get the first say, the named pages come next, then the recordings,
        // and what nobody takes opens the schedule. "claims" has two branches: with claims screens
        // and an open patient it shows that patient's claims, otherwise the general insurance
        // screen. "claimForm" without input or claims screens does nothing and does not fall
        // through to the schedule.
        if (m_followUps && m_followUps->handlePage(page))
            return;
        if (page == QLatin1String("insuranceSettings"))
            openSettings(SettingsSection::insurance);
        else if (page == QLatin1String("claims") && m_claims && m_patientDetail->editor()->currentPatient())
            m_claims->openPatientClaims(m_patientDetail->editor()->currentPatient()->id.toString(QUuid::WithoutBraces),
                                        m_patientDetail->editor()->currentPatient()->name);
        else if (page == QLatin1String("claimForm")) {
            // Before the editor has its visit there is nothing to claim.
            if (const auto input = m_patientDetail->visitEditor()->claimFormInput(); input && m_claims)
                m_claims->openClaimForm(input->visit, input->patient, input->accepted);
        } else if (page == QLatin1String("claims"))
            navigate(DetailViewMode::insurance);
        else if (m_recordings && m_recordings->handlePage(page))
            return;
        else
            navigate(DetailViewMode::patientSchedule);
    });
}

void MainViewModel::setAttachments(AttachmentScreens *screens)
{
    // Without claims screens both requests below lead to the insurance screen, so the user's click
    // still goes somewhere.
    m_attachments = screens;
    Q_EMIT attachmentsChanged();
    if (!screens)
        return;
    // An invoice that needs review opens the review sheet; a filed claim opens its detail.
    connect(screens, &AttachmentScreens::invoiceReviewRequested, this, [this](const QString &invoiceId) {
        if (m_claims)
            m_claims->openReview(invoiceId);
        else
            navigate(DetailViewMode::insurance);
    });
    connect(screens, &AttachmentScreens::claimDetailRequested, this, [this](const QString &invoiceId) {
        if (m_claims)
            m_claims->openClaimDetail(invoiceId);
        else
            navigate(DetailViewMode::insurance);
    });
}

void MainViewModel::setFollowUps(FollowUpScreens *screens)
{
    m_followUps = screens;
    Q_EMIT followUpsChanged();
    // The change is posted as an application notification instead of being handled here, so it
    // takes the same path as one from the editor model.
    if (screens) {
        connect(screens, &FollowUpScreens::clinicalTimelineDidUpdate, this,
                [] { AppNotifications::shared().post(AppNotifications::Name::clinicalTimelineDidUpdate); });
    }
}

void MainViewModel::setRecordings(RecordingScreens *screens)
{
    // Nothing is connected here: the page handler in setPatientDetail() looks this pointer up at
    // each request, so the setters can run in either order.
    m_recordings = screens;
    Q_EMIT recordingsChanged();
}

QString MainViewModel::deleteAllDataConfirmation()
{
    return LocalizedStrings::deleteAllDataConfirmation();
}

} // namespace mivra
