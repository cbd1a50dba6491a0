#include "PatientDetail/EditorViewModel.h"
#include "PatientDetail/EditorOpening.h"

#include "Clinical/ClinicalTimelineService.h"
#include "Clinical/PatientService.h"
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/PatientServiceError.h"
#include "Clinical/VisitService.h"
#include "Domain/Uuid.h"
#include "Files/TypedDrafts.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LogCategories.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>

#include <algorithm>

namespace mivra {

namespace {

constexpr qsizetype maxSuggestions = 4;

// The kept New Visit drafts that a New Visit of this application holds now, in any of its windows.
// A draft is laid over one New Visit at a time: two windows never write over each other's typing
// in it, nor both make a visit of the same notes.
QMutex &heldDraftsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QUuid> &heldDrafts()
{
    static QSet<QUuid> drafts;
    return drafts;
}

bool holdDraft(const QUuid &draftId)
{
    const QMutexLocker lock(&heldDraftsMutex());
    if (heldDrafts().contains(draftId))
        return false;
    heldDrafts().insert(draftId);
    return true;
}

void releaseDraft(const QUuid &draftId)
{
    const QMutexLocker lock(&heldDraftsMutex());
    heldDrafts().remove(draftId);
}

bool isNameRefusal(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PatientServiceError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

struct EditorViewModel::NewVisitCreation {
    QUuid draft;
    // Set on the writer's thread once the visit is stored.
    std::optional<Visit> stored;
};

EditorViewModel::EditorViewModel(Services services, EventBus &eventBus, Options options, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_eventBus(eventBus)
    , m_options(std::move(options))
    , m_newVisitDate(now())
    , m_retryDelay(m_options.firstRetryDelay)
    , m_notesDelay(m_options.clock, m_options.timerDrive, [this] { onNotesDelayPassed(); })
    , m_retry(m_options.clock, m_options.timerDrive, [this] { onRetryDue(); })
{
}

EditorViewModel::~EditorViewModel()
{
    if (m_newVisitCreation)
        finishNewVisitCreation();
    // The window closed or the application ended over a New Visit.
    keepNewVisitNotes();
    if (!m_newVisitDraft.isNull())
        releaseDraft(m_newVisitDraft);
    // The queue's destructor waits for these stores.
    flushNotes();
    const QList<PendingNotes> failed = m_failedNotes.values();
    m_failedNotes.clear();
    for (const PendingNotes &notes : failed)
        storeNotes(notes);
}

// -- State

void EditorViewModel::setState(EditorState state)
{
    if (m_state.kind == EditorState::Kind::creating && state.kind != EditorState::Kind::creating)
        leaveNewVisitDraft();
    m_state = std::move(state);
    // A stored visit with nothing of ours on the way is what the next typing starts from.
    if (m_state.kind == EditorState::Kind::editing && !hasUnsavedNotes(m_state.visit->id))
        m_notesBase.insert(m_state.visit->id, m_state.visit->richNotes);
    followStoredVisits();
    refreshSaveState();
    Q_EMIT stateChanged();
    Q_EMIT replacedNotesChanged();
}

void EditorViewModel::followStoredVisits()
{
    // The open patient's record, viewed or edited: a deletion elsewhere shows at once.
    std::optional<QUuid> recordId;
    if (m_state.patient)
        recordId = m_state.patient->id;
    if (recordId != m_observedPatientRecord) {
        m_observedPatientRecord = recordId;
        m_storedPatient.reset();
        if (recordId)
            m_storedPatient = m_services.patients->observe(
                *recordId, [this, id = *recordId](std::optional<Patient> patient) { onStoredPatient(id, patient); }, this);
    }

    std::optional<QUuid> patientId;
    if (m_state.kind == EditorState::Kind::editing || m_state.kind == EditorState::Kind::viewing)
        patientId = m_state.patient->id;
    if (patientId != m_observedPatient) {
        m_observedPatient = patientId;
        m_storedVisits.reset();
        if (patientId)
            m_storedVisits = m_services.visits->observe(
                *patientId, [this, id = *patientId](QList<Visit> visits) { onStoredVisits(id, visits); }, this);
    }

    // The edited visit's kept texts: they may arrive from another computer on their own.
    std::optional<QUuid> visitId;
    if (m_state.kind == EditorState::Kind::editing && m_services.revisions)
        visitId = m_state.visit->id;
    if (visitId != m_observedRevisionsOf) {
        m_observedRevisionsOf = visitId;
        m_storedRevisions.reset();
        m_keptTexts.clear();
        if (visitId)
            m_storedRevisions = m_services.revisions->observe(
                *visitId, [this, id = *visitId](QList<VisitRevision> revisions) { onStoredRevisions(id, revisions); }, this);
    }
}

void EditorViewModel::onStoredVisits(const QUuid &patientId, const QList<Visit> &)
{
    if (m_observedPatient == patientId)
        readStoredVisits();
}

void EditorViewModel::readStoredVisits()
{
    if (!m_observedPatient)
        return;
    // A value the observation read while one of this model's own stores was under way may be
    // older than that store, and the visits' save times, stamped by each computer's own clock, do
    // not tell (a computer whose clock is behind stamps its later edit earlier). Read after the
    // writes asked for so far, the stored visits are at least as new as anything this model stored:
    // they are taken as they are.
    const QUuid patientId = *m_observedPatient;
    m_writes.run([visits = m_services.visits, patientId] { return visits->fetchByPatientId(patientId); },
                 [this, patientId](QList<Visit> visits) {
                     if (m_observedPatient != patientId || !m_state.patient || m_state.patient->id != patientId)
                         return;
                     if (m_state.kind == EditorState::Kind::viewing) {
                         // Visits made meanwhile (another window, another computer) show.
                         setTimelineVisits(std::move(visits));
                         return;
                     }
                     if (m_state.kind != EditorState::Kind::editing)
                         return;
                     const QUuid editedId = m_state.visit->id;
                     const auto edited = std::find_if(visits.cbegin(), visits.cend(),
                                                      [&](const Visit &visit) { return visit.id == editedId; });
                     if (edited != visits.cend()) {
                         const Visit stored = *edited;
                         setTimelineVisits(std::move(visits));
                         if (!(stored == *m_state.visit) || stored.richNotes != m_state.visit->richNotes)
                             setState(EditorState::editing(stored, *m_state.patient));
                         return;
                     }
                     // The edited visit is no longer stored: deleted elsewhere (another window,
                     // another device). The editor says so at once rather than at the next save;
                     // the text stays on screen to be copied and nothing more is stored. A store
                     // already on its way finds the visit gone. The patient's visits show what is
                     // stored.
                     setTimelineVisits(std::move(visits));
                     if (!m_deletedVisits.contains(editedId)) {
                         m_deletedVisits.insert(editedId);
                         // Typed text that was to be stored is not: that is told, as a store that
                         // finds the visit gone tells it.
                         if (hasUnsavedNotes(editedId))
                             setError(AppError::visitNotFound());
                         refreshSaveState();
                     }
                 },
                 [this](const std::exception_ptr &error) { logSystem(QStringLiteral("Error reading the visits: %1"), error); });
}

void EditorViewModel::onStoredRevisions(const QUuid &visitId, const QList<VisitRevision> &revisions)
{
    if (m_observedRevisionsOf != visitId)
        return;
    QList<VisitRevision> kept;
    for (const VisitRevision &revision : revisions) {
        if (revision.changeType == VisitRevision::ChangeType::notesReplaced)
            kept.append(revision);
    }
    m_keptTexts = std::move(kept);
    Q_EMIT replacedNotesChanged();
}

std::optional<VisitRevision> EditorViewModel::replacedNotes() const
{
    if (m_state.kind != EditorState::Kind::editing || m_observedRevisionsOf != m_state.visit->id)
        return std::nullopt;
    // Text the notes hold again (restored, or typed anew) asks nothing any more.
    for (const VisitRevision &kept : m_keptTexts) {
        if (VisitRevision::losesText(kept.richNotes, m_state.visit->richNotes))
            return kept;
    }
    return std::nullopt;
}

void EditorViewModel::onStoredPatient(const QUuid &patientId, const std::optional<Patient> &patient)
{
    if (patient) {
        // Renamed or otherwise changed elsewhere (another window, another computer): the header
        // shows the record as stored, and the open visit and its typed notes stay as they are.
        if (m_state.patient && m_state.patient->id == patientId && !m_deletedPatients.contains(patientId)
            && *m_state.patient != *patient) {
            if (m_state.kind == EditorState::Kind::editing)
                setState(EditorState::editing(*m_state.visit, *patient));
            else if (m_state.kind == EditorState::Kind::viewing)
                setState(EditorState::viewing(*patient));
        }
        return;
    }
    if (m_deletedPatients.contains(patientId) || m_patientsDeletedHere.contains(patientId))
        return;
    m_deletedPatients.insert(patientId);
    if (!m_state.patient || m_state.patient->id != patientId)
        return;
    // Nothing waiting is stored any more: the record is gone, and the text stays on screen. Typed
    // text that was to be stored is not, and that is told (unless the visit's deletion told it).
    if (m_state.kind == EditorState::Kind::editing) {
        const QUuid editedId = m_state.visit->id;
        if (hasUnsavedNotes(editedId) && !m_deletedVisits.contains(editedId))
            setError(AppError::patientNotFound());
        m_deletedVisits.insert(editedId);
    }
    m_pendingNotes.reset();
    m_notesDelay.stop();
    for (const Visit &visit : std::as_const(m_timelineVisits))
        m_failedNotes.remove(visit.id);
    refreshSaveState();
}

void EditorViewModel::setError(std::optional<AppError> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void EditorViewModel::clearError()
{
    setError(std::nullopt);
}

void EditorViewModel::setNewPatientName(const QString &name)
{
    if (m_newPatientName == name)
        return;
    m_newPatientName = name;
    Q_EMIT newPatientNameChanged();
}

void EditorViewModel::setSuggestions(QList<Patient> suggestions)
{
    if (m_newPatientSuggestions == suggestions)
        return;
    m_newPatientSuggestions = std::move(suggestions);
    Q_EMIT newPatientSuggestionsChanged();
}

void EditorViewModel::setNewVisitDate(const QDateTime &date)
{
    if (m_newVisitDate == date)
        return;
    m_newVisitDate = date;
    Q_EMIT newVisitDateChanged();
}

void EditorViewModel::setRichNotesText(const RichText &notes)
{
    if (m_richNotesText == notes)
        return;
    m_richNotesText = notes;
    Q_EMIT richNotesTextChanged();
}

void EditorViewModel::setTimelineVisits(QList<Visit> visits)
{
    // Visits compare by identity and save time, which every store renews.
    if (m_timelineVisits == visits)
        return;
    m_timelineVisits = std::move(visits);
    Q_EMIT timelineVisitsChanged();
}

void EditorViewModel::setActiveTimelines(QList<ClinicalTimeline> timelines)
{
    // Follow-ups compare by identity only, so a changed note would look equal: always notify.
    m_activeTimelines = std::move(timelines);
    Q_EMIT activeTimelinesChanged();
}

void EditorViewModel::setCreatingVisit(bool creating)
{
    if (m_creatingVisit == creating)
        return;
    m_creatingVisit = creating;
    Q_EMIT isCreatingVisitChanged();
}

void EditorViewModel::replaceTimelineVisit(const Visit &visit)
{
    for (Visit &listed : m_timelineVisits) {
        if (listed.id == visit.id) {
            listed = visit;
            Q_EMIT timelineVisitsChanged();
            return;
        }
    }
}

void EditorViewModel::reportFailure(const QString &operation, const std::exception_ptr &error)
{
    AppLogger::shared().error(QStringLiteral("database"), operation, error);
    setError(AppError::databaseError(error));
}

void EditorViewModel::logSystem(const QString &message, const std::exception_ptr &error) const
{
    qCCritical(lcAppDatabase).noquote() << message.arg(AppError::localizedDescription(error));
}

// -- New visit

void EditorViewModel::startCreating()
{
    flushNotes();
    m_search.cancel();
    keepNewVisitNotes(); // a New Visit started over one: its notes come back below
    setState(EditorState::creating());
    setNewPatientName(QString());
    setSuggestions({});
    setNewVisitDate(now());
    setRichNotesText(RichText());
    setActiveTimelines({});
    restoreNewVisitNotes();
}

void EditorViewModel::clear()
{
    if (m_state.kind == EditorState::Kind::creating)
        forgetNewVisitDraft(m_newVisitDraft);
    flushNotes();
    m_search.cancel();
    setState(EditorState::empty());
    setNewPatientName(QString());
    setSuggestions({});
    setRichNotesText(RichText());
    setActiveTimelines({});
}

void EditorViewModel::searchPatients(const QString &query)
{
    if (query.isEmpty()) {
        m_search.cancel();
        setSuggestions({});
        return;
    }
    // A newer search replaces an older one still running, so the list follows the latest text.
    m_search.run([patients = m_services.patients, query] { return patients->fetchByName(query).mid(0, maxSuggestions); },
                 [this](QList<Patient> found) { setSuggestions(std::move(found)); },
                 [this](const ErrorState &error) {
                     qCCritical(lcAppDatabase).noquote() << QStringLiteral("Error searching for patient: %1").arg(error.description);
                     setSuggestions({});
                 });
}

void EditorViewModel::confirmNewVisit(const QString &suggestionId)
{
    std::optional<Patient> selected;
    if (const std::optional<QUuid> id = Uuid::fromText(suggestionId)) {
        for (const Patient &suggestion : std::as_const(m_newPatientSuggestions)) {
            if (suggestion.id == *id)
                selected = suggestion;
        }
    }
    selectOrCreatePatient(selected);
}

void EditorViewModel::selectOrCreatePatient(const std::optional<Patient> &selected, NewVisitDone done)
{
    // Return and the field losing focus can both confirm: only the first one acts.
    if (m_state.kind != EditorState::Kind::creating || m_creatingVisit) {
        if (done)
            done(std::nullopt);
        return;
    }
    setCreatingVisit(true);

    struct Created {
        Patient patient;
        bool patientIsNew = false;
        std::optional<EditorOpening> opening;
        std::exception_ptr visitError;
    };
    auto creation = std::make_shared<NewVisitCreation>();
    creation->draft = m_newVisitDraft;
    m_newVisitCreation = creation;
    std::optional<Patient> earlier;
    if (!selected && m_patientOfFailedCreation && m_patientOfFailedCreation->name == m_newPatientName.trimmed())
        earlier = m_patientOfFailedCreation;

    m_writes.run(
        [services = m_services, selected, earlier, name = m_newPatientName, date = m_newVisitDate,
         notes = m_richNotesText, creation]() {
            Created created;
            if (selected) {
                created.patient = services.patients->fetch(selected->id).value_or(*selected);
            } else if (earlier && services.patients->fetch(earlier->id)) {
                created.patient = *earlier;
            } else {
                created.patient = services.patientService->createPatient(name);
                created.patientIsNew = true;
            }
            try {
                // The visit takes the patient's most recent insurer as it is created, in one store.
                const Visit visit = services.visitService->createVisit(created.patient.id, date, notes,
                                                                       created.patient.mostRecentInsurer);
                // The notes are the visit's now: their draft goes in the same step, so that an end
                // of the application before the outcome is handed back never offers them again.
                creation->stored = visit;
                if (services.files && !creation->draft.isNull())
                    TypedDrafts::remove(*services.files, TypedDrafts::Kind::newVisit, creation->draft);
                created.opening = EditorOpening::read(services, visit, created.patient);
            } catch (...) {
                created.visitError = std::current_exception();
            }
            return created;
        },
        [this, done, earlier, draft = m_newVisitDraft](Created created) {
            setCreatingVisit(false);
            m_newVisitCreation.reset();
            // A New Visit left while its visit was being made held on to the draft until now.
            if (draft != m_newVisitDraft && !draft.isNull())
                releaseDraft(draft);
            if (created.patientIsNew)
                m_eventBus.send(AppEvent::patientCreated(created.patient));
            if (created.visitError) {
                if (created.patientIsNew || earlier)
                    m_patientOfFailedCreation = created.patient;
                reportFailure(QStringLiteral("selectOrCreatePatient (visit) failed"), created.visitError);
                if (done)
                    done(std::nullopt);
                return;
            }
            m_patientOfFailedCreation.reset();
            // The notes are the visit's now.
            forgetNewVisitDraft(draft);
            const Visit visit = *created.opening->visit;
            m_eventBus.send(AppEvent::visitCreated(visit));
            if (m_state.kind != EditorState::Kind::creating) {
                // The doctor left the search while the visit was being created: it stays stored,
                // announced, and is not forced open.
                if (done)
                    done(std::nullopt);
                return;
            }
            // Notes typed while the visit was being created (the name field commits as soon as
            // the doctor moves on to the notes) belong to the new visit.
            // They show at once and are stored right away.
            const RichText typedMeanwhile = m_richNotesText;
            const bool typedMore = typedMeanwhile != visit.richNotes;
            EditorOpening opening = *created.opening;
            if (typedMore)
                opening.visit->richNotes = typedMeanwhile;
            m_load.cancel();
            resetNotesForLoad(visit.richNotes);
            applyOpening(opening);
            if (typedMore) {
                m_notesBase.insert(visit.id, visit.richNotes); // what the row holds
                scheduleNotesSave(visit.id, typedMeanwhile);
                flushNotes();
            }
            Q_EMIT newVisitOpened(created.patient, visit);
            if (done)
                done(std::make_pair(created.patient, visit));
        },
        [this, done, draft = m_newVisitDraft](const std::exception_ptr &error) {
            setCreatingVisit(false);
            m_newVisitCreation.reset();
            if (draft != m_newVisitDraft && !draft.isNull())
                releaseDraft(draft);
            if (isNameRefusal(error))
                setError(AppError::invalidPatientName(error));
            else
                reportFailure(QStringLiteral("selectOrCreatePatient (create) failed"), error);
            if (done)
                done(std::nullopt);
        });
}

// -- Loading

void EditorViewModel::resetNotesForLoad(const RichText &notes)
{
    // A New Visit replaced by a record keeps what was typed into it for the next New Visit.
    if (m_state.kind == EditorState::Kind::creating) {
        keepNewVisitNotes();
        leaveNewVisitDraft();
    }
    // Whatever the doctor typed for the visit being left is stored now, not dropped.
    flushNotes();
    setRichNotesText(notes);
}

void EditorViewModel::applyOpening(const EditorOpening &opening)
{
    if (!opening.patient) {
        qCCritical(lcAppError) << "Patient not found for visit — clearing stale selection";
        setState(EditorState::empty());
        setRichNotesText(RichText());
        setTimelineVisits({});
        m_eventBus.send(AppEvent::dataReloadRequested());
        return;
    }
    const bool samePatient = m_state.patient && m_state.patient->id == opening.patient->id;
    setTimelineVisits(opening.visits);
    if (opening.timelines) {
        setActiveTimelines(*opening.timelines);
    } else {
        // Another patient's follow-ups never stay on screen; the same patient's old list does.
        if (!samePatient)
            setActiveTimelines({});
        reportFailure(QStringLiteral("loadActiveTimelines failed"), opening.timelinesError);
    }
    if (opening.visit && m_state.isEditing(opening.visit->id)) {
        // A read that may have begun before one of our own stores finished: the copy held stays,
        // and the stored visits are read again after those stores.
        setState(EditorState::editing(*m_state.visit, *opening.patient));
        readStoredVisits();
    } else if (opening.visit)
        setState(EditorState::editing(*opening.visit, *opening.patient));
    else
        setState(EditorState::viewing(*opening.patient));
}

void EditorViewModel::loadVisit(const Visit &visit, const std::optional<Patient> &patient)
{
    resetNotesForLoad(visit.richNotes);
    refreshSaveState();
    m_load.run([services = m_services, visit, patient] { return attempt([&] { return EditorOpening::read(services, visit, patient); }); },
               [this](Attempt<EditorOpening> opening) {
                   if (opening.error) {
                       reportFailure(QStringLiteral("loadVisit failed"), opening.error);
                       return;
                   }
                   // The stored visit is fresher than a copy handed over from a list.
                   if (opening.value->visit)
                       setRichNotesText(opening.value->visit->richNotes);
                   applyOpening(*opening.value);
               },
               [](const ErrorState &) {});
}

void EditorViewModel::loadPatient(const Patient &patient)
{
    resetNotesForLoad(RichText());
    if (!m_patientRecordings.isEmpty()) {
        m_patientRecordings.clear();
        Q_EMIT patientRecordingsChanged();
    }
    refreshSaveState();
    m_load.run([services = m_services, patient] { return attempt([&] { return EditorOpening::readNewest(services, patient); }); },
               [this](Attempt<EditorOpening> opening) {
                   if (opening.error) {
                       reportFailure(QStringLiteral("loadPatient failed"), opening.error);
                       return;
                   }
                   if (opening.value->visit)
                       setRichNotesText(opening.value->visit->richNotes);
                   applyOpening(*opening.value);
               },
               [](const ErrorState &) {});
}

void EditorViewModel::refreshEditingVisit()
{
    if (m_state.kind != EditorState::Kind::editing)
        return;
    m_refresh.run([visits = m_services.visits, id = m_state.visit->id] { return visits->fetch(id); },
                  [this](std::optional<Visit> fresh) {
                      if (!fresh)
                          return;
                      replaceTimelineVisit(*fresh);
                      if (m_state.isEditing(fresh->id))
                          setState(EditorState::editing(*fresh, *m_state.patient));
                  },
                  [](const ErrorState &) {});
}

// -- For QML

QString EditorViewModel::modeName() const
{
    switch (m_state.kind) {
    case EditorState::Kind::viewing:
        return QStringLiteral("viewing");
    case EditorState::Kind::editing:
        return QStringLiteral("editing");
    case EditorState::Kind::creating:
        return QStringLiteral("creating");
    case EditorState::Kind::empty:
        break;
    }
    return QStringLiteral("empty");
}

QString EditorViewModel::patientIdText() const
{
    return m_state.patient ? Uuid::toDatabaseText(m_state.patient->id) : QString();
}

QString EditorViewModel::editedVisitIdText() const
{
    return m_state.visit ? Uuid::toDatabaseText(m_state.visit->id) : QString();
}

QString EditorViewModel::saveStateName() const
{
    switch (m_saveState) {
    case SaveState::saving:
        return QStringLiteral("saving");
    case SaveState::unsaved:
        return QStringLiteral("unsaved");
    case SaveState::saved:
        break;
    }
    return QStringLiteral("saved");
}

QVariantList EditorViewModel::newPatientSuggestionList() const
{
    QVariantList list;
    for (const Patient &patient : m_newPatientSuggestions) {
        list.append(QVariantMap{
            {QStringLiteral("id"), Uuid::toDatabaseText(patient.id)},
            {QStringLiteral("name"), patient.name},
            {QStringLiteral("visitCount"), patient.visitCount},
            {QStringLiteral("lastVisitDate"), patient.lastVisitDate ? QVariant(*patient.lastVisitDate) : QVariant()},
        });
    }
    return list;
}

bool EditorViewModel::holdsTypedNewVisitNotes() const
{
    return m_state.kind == EditorState::Kind::creating && !m_richNotesText.plainText().trimmed().isEmpty();
}

void EditorViewModel::keepNewVisitNotes()
{
    if (m_state.kind != EditorState::Kind::creating || m_newVisitDraft.isNull() || !m_services.files)
        return;
    if (!holdsTypedNewVisitNotes()) {
        TypedDrafts::remove(*m_services.files, TypedDrafts::Kind::newVisit, m_newVisitDraft);
        return;
    }
    const QJsonObject draft{
        {QStringLiteral("notes"), m_richNotesText.toStoredText()},
        {QStringLiteral("date"), m_newVisitDate.toUTC().toString(Qt::ISODateWithMs)},
    };
    TypedDrafts::keep(*m_services.files, TypedDrafts::Kind::newVisit, m_newVisitDraft,
                      QJsonDocument(draft).toJson(QJsonDocument::Compact));
}

void EditorViewModel::restoreNewVisitNotes()
{
    // The draft this editor held (kept just now when New Visit was pressed over a New Visit) is
    // one it may take again.
    setNewVisitDraft(QUuid());
    QUuid draftId;
    bool restored = false;
    if (m_services.files) {
        for (const QUuid &id : TypedDrafts::kept(*m_services.files, TypedDrafts::Kind::newVisit)) {
            // Shown by the New Visit of another window, which keeps it.
            if (!holdDraft(id))
                continue;
            const std::optional<QByteArray> kept = TypedDrafts::read(*m_services.files, TypedDrafts::Kind::newVisit, id);
            if (!kept) {
                releaseDraft(id);
                continue; // left for a later New Visit
            }
            const QJsonObject draft = QJsonDocument::fromJson(*kept).object();
            const RichText notes = RichText::fromStoredText(draft.value(QStringLiteral("notes")).toString());
            if (notes.plainText().trimmed().isEmpty()) {
                // Nothing of it can be shown, and it would stand in the way for good.
                TypedDrafts::remove(*m_services.files, TypedDrafts::Kind::newVisit, id);
                releaseDraft(id);
                continue;
            }
            // The date the visit was given when its notes were typed.
            const QDateTime date = QDateTime::fromString(draft.value(QStringLiteral("date")).toString(), Qt::ISODateWithMs);
            if (date.isValid())
                setNewVisitDate(date.toLocalTime());
            setRichNotesText(notes);
            draftId = id;
            restored = true;
            break;
        }
    }
    if (draftId.isNull()) {
        draftId = QUuid::createUuid();
        holdDraft(draftId);
    }
    setNewVisitDraft(draftId);
    setRestoredNewVisitNotes(restored);
}

void EditorViewModel::setNewVisitDraft(const QUuid &draftId)
{
    if (m_newVisitDraft == draftId)
        return;
    const bool beingMadeAVisit = m_newVisitCreation && m_newVisitCreation->draft == m_newVisitDraft;
    if (!m_newVisitDraft.isNull() && !beingMadeAVisit)
        releaseDraft(m_newVisitDraft);
    m_newVisitDraft = draftId;
}

void EditorViewModel::finishNewVisitCreation()
{
    m_writes.waitForWrites();
    const std::shared_ptr<NewVisitCreation> creation = std::exchange(m_newVisitCreation, nullptr);
    const bool overTheNewVisit = m_state.kind == EditorState::Kind::creating && m_newVisitDraft == creation->draft;
    if (creation->stored) {
        // A New Visit left meanwhile may have kept the draft again after the writer removed it.
        if (m_services.files && !creation->draft.isNull())
            TypedDrafts::remove(*m_services.files, TypedDrafts::Kind::newVisit, creation->draft);
        if (overTheNewVisit) {
            // Notes typed while the visit was being made are the visit's, as when it opens.
            const Visit &visit = *creation->stored;
            if (m_richNotesText != visit.richNotes)
                storeNotes(PendingNotes{visit.id, m_richNotesText, ++m_editGeneration, visit.richNotes});
            m_newVisitDraft = QUuid();
        }
    }
    // Otherwise the visit was refused, and the draft keeps the notes for the next New Visit.
    if (!creation->draft.isNull() && creation->draft != m_newVisitDraft)
        releaseDraft(creation->draft);
}

void EditorViewModel::forgetNewVisitDraft(const QUuid &draftId)
{
    if (draftId.isNull())
        return;
    if (m_services.files)
        TypedDrafts::remove(*m_services.files, TypedDrafts::Kind::newVisit, draftId);
    if (draftId == m_newVisitDraft) {
        setNewVisitDraft(QUuid());
        setRestoredNewVisitNotes(false);
    }
}

void EditorViewModel::discardNewVisitNotes()
{
    forgetNewVisitDraft(m_newVisitDraft);
}

void EditorViewModel::leaveNewVisitDraft()
{
    setNewVisitDraft(QUuid());
    setRestoredNewVisitNotes(false);
}

void EditorViewModel::setRestoredNewVisitNotes(bool restored)
{
    if (m_restoredNewVisitNotes == restored)
        return;
    m_restoredNewVisitNotes = restored;
    Q_EMIT newVisitDraftChanged();
}

QString EditorViewModel::newVisitDraftNotice() const
{
    if (!m_restoredNewVisitNotes)
        return {};
    //: New visit: shown when notes typed for a new visit that ended before its patient was chosen are back
    return tr("Your unsaved notes from last time are back. Choose this visit's patient to save them; cancelling the new visit discards them.");
}

QString EditorViewModel::richNotesStoredText() const
{
    return m_richNotesText.isEmpty() ? QString() : m_richNotesText.toStoredText();
}

void EditorViewModel::setRichNotesStoredText(const QString &stored)
{
    setRichNotesText(RichText::fromStoredText(stored));
}

int EditorViewModel::maxNameLength()
{
    return int(PatientServiceDefault::maxNameLength);
}

QString EditorViewModel::errorDescription() const
{
    return m_error ? m_error->errorDescription() : QString();
}

QString EditorViewModel::errorSuggestion() const
{
    return m_error ? m_error->recoverySuggestion() : QString();
}

} // namespace mivra
