#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Clock.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Insurer.h"
#include "Domain/Patient.h"
#include "Domain/Recording.h"
#include "Domain/RichText.h"
#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"
#include "Domain/VisitRevision.h"
#include "Domain/VisitType.h"
#include "Infrastructure/AppError.h"
#include "PatientDetail/DueTimer.h"
#include "PatientDetail/EditorServices.h"
#include "PatientDetail/SerialWork.h"
#include "Async/AsyncCall.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mivra {

class EventBus;
struct EditorOpening;

// What the editor has open.
struct EditorState {
    enum class Kind {
        viewing,  // a patient without a visit in the editor
        editing,  // one visit of the patient in the visit editor
        empty,    // nothing
        creating, // the new-visit search
    };
    Kind kind = Kind::empty;
    std::optional<Patient> patient; // viewing and editing
    std::optional<Visit> visit;     // editing

    static EditorState viewing(Patient patient) { return {Kind::viewing, std::move(patient), std::nullopt}; }
    static EditorState editing(Visit visit, Patient patient) { return {Kind::editing, std::move(patient), std::move(visit)}; }
    static EditorState empty() { return {}; }
    static EditorState creating() { return {Kind::creating, std::nullopt, std::nullopt}; }

    bool isEditing(const QUuid &visitId) const { return kind == Kind::editing && visit && visit->id == visitId; }
};

// The model behind the patient detail pane, the new-visit search and the visit editor: what is
// open, the new-visit flow, loading a patient or a visit, the automatic saving of the notes, the
// edits of the open patient and its visits, and the patient's follow-ups, attachments and
// recordings. One per main window; GUI thread.
//
// Service calls run off the GUI thread. Loads go through AsyncCall, so a newer load of the same
// kind replaces an older one. Every write goes through one SerialWork queue and changes only its
// own fields of the row as stored when the write runs, so edits of one visit never revert each
// other. Notes are stored 1 s after the last keystroke; switching visit or patient, starting a new
// visit, leaving the editor or closing the window stores a waiting save at once, and a failed store
// stays unsaved and is retried until it succeeds or newer text replaces it.
//
// Another window or computer may change the open patient's visits: they are observed and read
// again after this model's own writes, so the list and the edited visit show what is stored (new
// visits, edits, deletions) whatever the clocks stamped on them. A store that finds notes it did
// not start from (both typed) first keeps the stored text in a revision; text such a conflicting
// edit replaced (here, or on another computer as sync applied it) is kept as a "notesReplaced"
// revision, offered back until the doctor answers, from any window or computer.
class EditorViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    // "empty", "creating", "viewing" or "editing".
    Q_PROPERTY(QString mode READ modeName NOTIFY stateChanged)
    // The longest name a patient may have, for the name field's limit.
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(QString patientId READ patientIdText NOTIFY stateChanged)
    Q_PROPERTY(QString editedVisitId READ editedVisitIdText NOTIFY stateChanged)
    // "saved", "saving" or "unsaved".
    Q_PROPERTY(QString saveState READ saveStateName NOTIFY saveStateChanged)
    // The edited visit's notes could not be stored; a retry is waiting.
    Q_PROPERTY(bool notesSaveFailing READ notesSaveFailing NOTIFY saveStateChanged)
    // The edited visit was found deleted (elsewhere) by a save: nothing more is saved into it.
    Q_PROPERTY(bool visitDeleted READ visitDeleted NOTIFY saveStateChanged)
    // The open patient was deleted elsewhere (another computer, another window): the page stays
    // for its text to be copied, and nothing more is written onto the record.
    Q_PROPERTY(bool patientDeleted READ patientDeleted NOTIFY saveStateChanged)
    // Text of the edited visit's notes that a conflicting edit replaced, kept and waiting for the
    // doctor's answer.
    Q_PROPERTY(bool notesReplaced READ notesReplaced NOTIFY replacedNotesChanged)
    Q_PROPERTY(QString newPatientName READ newPatientName WRITE setNewPatientName NOTIFY newPatientNameChanged)
    // [{id, name, visitCount, lastVisitDate}] for the autocomplete field.
    Q_PROPERTY(QVariantList newPatientSuggestions READ newPatientSuggestionList NOTIFY newPatientSuggestionsChanged)
    Q_PROPERTY(QDateTime newVisitDate READ newVisitDate WRITE setNewVisitDate NOTIFY newVisitDateChanged)
    // The new visit's notes in their stored form.
    Q_PROPERTY(QString newVisitNotes READ richNotesStoredText WRITE setRichNotesStoredText NOTIFY richNotesTextChanged)
    Q_PROPERTY(bool isCreatingVisit READ isCreatingVisit NOTIFY isCreatingVisitChanged)
    // Said over a New Visit while it shows notes kept from one that ended without its patient.
    Q_PROPERTY(QString newVisitDraftNotice READ newVisitDraftNotice NOTIFY newVisitDraftChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY errorChanged)
    Q_PROPERTY(QString errorSuggestion READ errorSuggestion NOTIFY errorChanged)

public:
    enum class SaveState { saved, saving, unsaved };

    using Services = EditorServices;

    struct Options {
        Clock clock;
        DueTimer::Drive timerDrive = DueTimer::Drive::automatic;
        std::chrono::milliseconds notesSaveDelay{1000};
        // The first retry of a failed notes store; each further failure doubles it up to the cap.
        std::chrono::milliseconds firstRetryDelay{2000};
        std::chrono::milliseconds maxRetryDelay{30000};
    };

    EditorViewModel(Services services, EventBus &eventBus, Options options, QObject *parent = nullptr);
    // Stores notes still waiting for their delay before the queue is drained.
    ~EditorViewModel() override;

    // -- State
    const EditorState &state() const { return m_state; }
    std::optional<Patient> currentPatient() const { return m_state.patient; }
    const RichText &richNotesText() const { return m_richNotesText; }
    SaveState saveStateValue() const { return m_saveState; }
    bool notesSaveFailing() const;
    // Notes of the visit waiting for their delay, being stored or waiting for a retry.
    bool hasUnsavedNotes(const QUuid &visitId) const;
    bool visitDeleted() const;
    bool patientDeleted() const;
    // The newest kept text of the edited visit whose words its notes lack; nothing otherwise.
    std::optional<VisitRevision> replacedNotes() const;
    bool notesReplaced() const { return replacedNotes().has_value(); }
    const std::optional<AppError> &error() const { return m_error; }
    Q_INVOKABLE void clearError();
    const QString &newPatientName() const { return m_newPatientName; }
    void setNewPatientName(const QString &name);
    const QList<Patient> &newPatientSuggestions() const { return m_newPatientSuggestions; }
    const QDateTime &newVisitDate() const { return m_newVisitDate; }
    void setNewVisitDate(const QDateTime &date);
    void setRichNotesText(const RichText &notes);
    const QHash<QUuid, QList<VisitAttachment>> &attachments() const { return m_attachments; }
    const QList<Recording> &patientRecordings() const { return m_patientRecordings; }
    const QList<Visit> &timelineVisits() const { return m_timelineVisits; }
    const QList<ClinicalTimeline> &activeTimelines() const { return m_activeTimelines; }
    // True while a reload of the open follow-ups has not delivered yet.
    bool isLoadingActiveTimelines() const { return m_timelineLoad.isRunning(); }
    quint64 editGeneration() const { return m_editGeneration; }
    bool isCreatingVisit() const { return m_creatingVisit; }
    // A New Visit holds notes typed for it: nothing of them is stored until its patient is chosen
    // in its own search, so replacing it (a patient opened from the sidebar) would drop them.
    bool holdsTypedNewVisitNotes() const;
    // Notes a New Visit was given back from one that ended before its patient was chosen.
    bool restoredNewVisitNotes() const { return m_restoredNewVisitNotes; }
    // The doctor let the New Visit's notes go (another record opened over them): nothing of them
    // is kept for the next New Visit.
    void discardNewVisitNotes();
    // Writes queued or running, or loads whose result has not arrived.
    bool isBusy() const
    {
        return m_writes.pending() > 0 || m_load.isRunning() || m_refresh.isRunning() || m_search.isRunning()
            || m_timelineLoad.isRunning() || m_attachmentLoad.isRunning() || m_recordingLoad.isRunning();
    }

    // -- New visit
    // Notes typed into a New Visit live nowhere but here until its patient is chosen, so a New
    // Visit that ends any other way than by the doctor's cancel or discard (the window closed, the
    // application quit or ended by the session, another record opened from elsewhere, New Visit
    // pressed again) keeps them as a sealed draft of this computer. The next New Visit lays the
    // most recent draft back, with a line saying so; the visit made from it, a cancel or a discard
    // removes it, and so does deleting all data. Nothing is stored as a visit unasked.
    Q_INVOKABLE void startCreating();
    // Cancels the New Visit: its notes go with it.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void searchPatients(const QString &query);
    using NewVisitDone = std::function<void(std::optional<std::pair<Patient, Visit>>)>;
    // Picks `selected`, or creates a patient named as typed, then creates the visit with the typed
    // date and notes and the patient's most recent insurer, and opens it. Does nothing outside
    // `creating` and while a creation is running; a patient created by an attempt whose visit
    // failed is used again by the next attempt with the same name.
    void selectOrCreatePatient(const std::optional<Patient> &selected, NewVisitDone done = {});
    // The autocomplete's choice: a suggestion's id, or "" for a new patient with the typed name.
    Q_INVOKABLE void confirmNewVisit(const QString &suggestionId);

    // -- Loading
    void loadVisit(const Visit &visit, const std::optional<Patient> &patient = std::nullopt);
    void loadPatient(const Patient &patient);
    // Reads the edited visit again (after something else, like the claim form, stored it).
    Q_INVOKABLE void refreshEditingVisit();

    // -- Notes
    void scheduleNotesSave(const QUuid &visitId, const RichText &notes);
    // Starts the store of notes still waiting for their delay now (leaving the editor).
    Q_INVOKABLE void flushNotes();
    // The doctor's answers to replaced text (replacedNotes()): it becomes the notes again (typed
    // text is stored first, and the notes it replaces are kept in a revision), or the notes stay
    // as they are. Either is stored and reaches the other computers.
    Q_INVOKABLE void restoreReplacedNotes();
    Q_INVOKABLE void keepCurrentNotes();
    // Runs the saves whose delay has passed on the injected clock (manual timer drive).
    void fireDueTimers();

    // -- Edits
    void updatePatientName(const QString &name);
    void updateVisitInsurer(const QUuid &visitId, const std::optional<Insurer> &insurer);
    void updateVisitDate(const QUuid &visitId, const QDateTime &date);
    void updateVisitType(const QUuid &visitId, VisitType visitType);
    Q_INVOKABLE void createNewVisit();
    void deleteVisit(const QUuid &visitId);
    Q_INVOKABLE void deletePatient();

    // -- Follow-ups
    Q_INVOKABLE void loadActiveTimelines();
    void deactivateTimeline(const ClinicalTimeline &timeline);
    void reopenTimeline(const ClinicalTimeline &timeline);
    void deleteTimeline(const ClinicalTimeline &timeline);

    // -- Attachments and recordings
    void loadAttachments(const QUuid &visitId);
    void loadPatientRecordings(const QUuid &patientId);
    void addAttachment(const QUuid &visitId, const QString &fileURL, VisitAttachmentKind kind);
    void deleteAttachment(const VisitAttachment &attachment);

    // -- For QML
    QString modeName() const;
    static int maxNameLength();
    QString patientIdText() const;
    QString editedVisitIdText() const;
    QString saveStateName() const;
    QVariantList newPatientSuggestionList() const;
    QString richNotesStoredText() const;
    void setRichNotesStoredText(const QString &stored);
    bool hasError() const { return m_error.has_value(); }
    QString errorDescription() const;
    QString errorSuggestion() const;
    QString newVisitDraftNotice() const;

Q_SIGNALS:
    // Every assignment notifies, also of an equal state.
    void stateChanged();
    void saveStateChanged();
    void errorChanged();
    void newPatientNameChanged();
    void newPatientSuggestionsChanged();
    void newVisitDateChanged();
    void richNotesTextChanged();
    void isCreatingVisitChanged();
    void newVisitDraftChanged();
    void attachmentsChanged();
    void patientRecordingsChanged();
    void timelineVisitsChanged();
    void activeTimelinesChanged();
    // A follow-up of the open patient changed through this model.
    void clinicalTimelineDidUpdate();
    // The new-visit flow created and opened a visit: the shell shows the visit editor on it.
    void newVisitOpened(const mivra::Patient &patient, const mivra::Visit &visit);
    // The edited visit was the patient's last and was deleted: the editor has nothing to show.
    void editedVisitGone();
    // A type, date or insurer change was not stored; the visit keeps its stored values.
    void visitEditFailed();
    void replacedNotesChanged();

private:
    struct PendingNotes {
        QUuid visitId;
        RichText notes;
        quint64 generation = 0;
        // The stored notes this text was typed over; set when the store starts.
        std::optional<RichText> base;
    };

    void setState(EditorState state);
    void setError(std::optional<AppError> error);
    void setTimelineVisits(QList<Visit> visits);
    void setActiveTimelines(QList<ClinicalTimeline> timelines);
    void setSuggestions(QList<Patient> suggestions);
    void setCreatingVisit(bool creating);
    // The New Visit's notes sealed as its draft (removed when it holds none); a New Visit only.
    void keepNewVisitNotes();
    // Lays the most recently kept draft over the fresh New Visit; otherwise it gets a new draft id.
    void restoreNewVisitNotes();
    void forgetNewVisitDraft(const QUuid &draftId);
    // The open New Visit's draft becomes `draftId` (null: none); the one it held is free again
    // unless a visit is being made of it.
    void setNewVisitDraft(const QUuid &draftId);
    // The editor ends while a visit is being made of its New Visit: the visit is stored or refused
    // first, and what was typed meanwhile goes to it or stays in the draft.
    void finishNewVisitCreation();
    // The New Visit is being replaced: nothing more is kept of it.
    void leaveNewVisitDraft();
    void setRestoredNewVisitNotes(bool restored);
    void replaceTimelineVisit(const Visit &visit);
    void applyOpening(const EditorOpening &opening);
    void resetNotesForLoad(const RichText &notes);
    // Logs through the application log (category "database") and shows a database error.
    void reportFailure(const QString &operation, const std::exception_ptr &error);
    void logSystem(const QString &message, const std::exception_ptr &error) const;
    QDateTime now() const { return nowFrom(m_options.clock); }

    // Observes the stored visits of the open patient, and the kept texts of the edited visit.
    void followStoredVisits();
    // Reads the open patient's visits again after this model's writes so far, and shows them.
    void readStoredVisits();
    void onStoredVisits(const QUuid &patientId, const QList<Visit> &visits);
    void onStoredRevisions(const QUuid &visitId, const QList<VisitRevision> &revisions);
    void onStoredPatient(const QUuid &patientId, const std::optional<Patient> &patient);
    // Writes onto the open patient's record are refused once it was deleted elsewhere.
    bool refusesWrites() const { return patientDeleted(); }
    void onNotesDelayPassed();
    void storeNotes(const PendingNotes &notes);
    void onRetryDue();
    void refreshSaveState();

    // A visit change built from the stored row when the write runs.
    using VisitChange = std::function<void(Visit &)>;
    void editVisit(const QUuid &visitId, VisitChange change, VisitRevision::ChangeType changeType,
                   const QString &operation);
    void changeTimeline(std::function<void()> change, const QString &operation);

    Services m_services;
    EventBus &m_eventBus;
    Options m_options;

    EditorState m_state;
    RichText m_richNotesText;
    SaveState m_saveState = SaveState::saved;
    QSet<QUuid> m_deletedVisits;
    std::optional<AppError> m_error;
    QString m_newPatientName;
    QList<Patient> m_newPatientSuggestions;
    QDateTime m_newVisitDate;
    QHash<QUuid, QList<VisitAttachment>> m_attachments;
    QList<Recording> m_patientRecordings;
    QList<Visit> m_timelineVisits;
    QList<ClinicalTimeline> m_activeTimelines;
    quint64 m_editGeneration = 0;

    // Notes waiting for their delay.
    std::optional<PendingNotes> m_pendingNotes;
    // By visit, the notes this model last saw stored or sent to be stored.
    QHash<QUuid, RichText> m_notesBase;
    std::optional<QUuid> m_observedPatient;
    RepositoryObservation m_storedVisits;
    std::optional<QUuid> m_observedRevisionsOf;
    RepositoryObservation m_storedRevisions;
    // The edited visit's kept texts ("notesReplaced"), newest first.
    QList<VisitRevision> m_keptTexts;
    std::optional<QUuid> m_observedPatientRecord;
    RepositoryObservation m_storedPatient;
    QSet<QUuid> m_deletedPatients;   // deleted elsewhere
    QSet<QUuid> m_patientsDeletedHere; // deleted by this model: not "elsewhere"
    // The newest generation being stored, by visit.
    QHash<QUuid, quint64> m_storing;
    // Notes whose store failed, by visit, waiting for a retry.
    QHash<QUuid, PendingNotes> m_failedNotes;
    std::chrono::milliseconds m_retryDelay;
    DueTimer m_notesDelay;
    DueTimer m_retry;

    // The new-visit flow: one creation at a time, and the patient an earlier attempt created.
    bool m_creatingVisit = false;
    std::optional<Patient> m_patientOfFailedCreation;
    // Where the open New Visit keeps its notes; null once they were saved or discarded. A draft is
    // held by one New Visit of the application at a time (see setNewVisitDraft).
    QUuid m_newVisitDraft;
    // The visit being made of a New Visit, as the writer's thread tells it.
    struct NewVisitCreation;
    std::shared_ptr<NewVisitCreation> m_newVisitCreation;
    bool m_restoredNewVisitNotes = false;

    AsyncCall m_load{this};
    AsyncCall m_refresh{this};
    AsyncCall m_search{this};
    AsyncCall m_timelineLoad{this};
    AsyncCall m_attachmentLoad{this};
    AsyncCall m_recordingLoad{this};
    SerialWork m_writes{this};
};

} // namespace mivra
