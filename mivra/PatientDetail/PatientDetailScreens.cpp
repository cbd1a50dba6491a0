/*
 * Turns a visit id or a page name coming from the screens into a signal for the shell, with the
 * patient and visit looked up in the editor model at the moment of the call. Where a request
 * covers the record, the control to come back to is noted first and the signal sent after it, so a
 * slot already reads the new recordFocus. Visit requests that find no open patient or no listed
 * visit end silently.
 */
#include "PatientDetail/PatientDetailScreens.h"

#include "Container/MivraContainer.h"
#include "Domain/Uuid.h"
#include "Files/AttachmentService.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Repositories/RecordingRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"

namespace mivra {

// The editor is declared before the models that hold a reference to it, so it is built before them
// and destroyed after them; keep that order in the header. The options are copied into the editor,
// not moved, because their clock is read again for the record model.
PatientDetailScreens::PatientDetailScreens(Sources sources, EventBus &eventBus, EditorViewModel::Options options,
                                           QObject *parent)
    : QObject(parent)
    , m_editor(sources.editor, eventBus, options)
    , m_visits(m_editor, sources.invoices)
    , m_record(m_editor, sources.invoices, options.clock)
    , m_visitEditor(m_editor, sources.profiles)
{
    connect(&m_editor, &EditorViewModel::newVisitOpened, this, [this](const Patient &patient, const Visit &visit) {
        // Made from the new-visit search, which is gone: back on the record, its card.
        setRecordFocus(visitCardName(Uuid::toDatabaseText(visit.id)));
        Q_EMIT visitEditorRequested(patient, visit);
    });
    // The patient's last visit was deleted: back to the patient on their own.
    connect(&m_editor, &EditorViewModel::editedVisitGone, this, &PatientDetailScreens::closeVisitEditorRequested);
    connect(&m_visitEditor, &VisitEditorModel::closeRequested, this, &PatientDetailScreens::closeVisitEditorRequested);
}

PatientDetailScreens::Sources PatientDetailScreens::sourcesFrom(const MivraContainer &container)
{
    Sources sources;
    sources.editor.visits = container.visitRepository().resolve();
    sources.editor.patients = container.patientRepository().resolve();
    sources.editor.patientService = container.patientService().resolve();
    sources.editor.visitService = container.visitService().resolve();
    sources.editor.revisions = container.visitRevisionRepository().resolve();
    sources.editor.attachments = container.attachmentService().resolve();
    sources.editor.recordings = container.recordingRepository().resolve();
    sources.editor.timelines = container.clinicalTimelineService().resolve();
    sources.editor.files = container.fileStorageManager().resolve();
    sources.invoices = container.insuranceInvoiceRepository().resolve();
    sources.profiles = container.providerProfileRepository().resolve();
    return sources;
}

QString PatientDetailScreens::visitEditorFocus()
{
    return QStringLiteral("notesEditor");
}

QString PatientDetailScreens::visitCardName(const QString &visitId)
{
    return QStringLiteral("visitCard:") + visitId;
}

// An unchanged name sends no signal: opening the same card twice in a row notifies once, so a page
// that appears again has to read the property.
void PatientDetailScreens::setRecordFocus(const QString &name)
{
    if (m_recordFocus == name)
        return;
    m_recordFocus = name;
    Q_EMIT recordFocusChanged();
}

void PatientDetailScreens::openVisitEditor(const QString &visitId)
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    if (!patient)
        return;
    if (visitId.isEmpty()) {
        // A record deleted elsewhere takes no new visit.
        if (!m_editor.patientDeleted()) {
            setRecordFocus(QStringLiteral("newVisitButton"));
            Q_EMIT visitEditorRequested(*patient, std::nullopt);
        }
        return;
    }
    // Ids are compared as parsed values, not as text, so another spelling of the same id still
    // finds its visit. Text that is no id matches nothing and opens nothing.
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    for (const Visit &visit : m_editor.timelineVisits()) {
        if (id && visit.id == *id) {
            setRecordFocus(visitCardName(Uuid::toDatabaseText(visit.id)));
            Q_EMIT visitEditorRequested(*patient, visit);
            // Leaves the loop at once: it walks the editor's own list, which a slot of the signal
            // may have changed.
            return;
        }
    }
}

void PatientDetailScreens::requestPage(const QString &page)
{
    // A record deleted elsewhere takes no new follow-up.
    if (m_editor.patientDeleted() && page.startsWith(QStringLiteral("newFollowUp:")))
        return;
    // The pages that take the record's place give the keyboard back to what opened them.
    if (page == QLatin1String("history"))
        setRecordFocus(QStringLiteral("historyLink"));
    else if (page == QLatin1String("recordings"))
        setRecordFocus(QStringLiteral("recordingsRailCard"));
    // Other page names pass unchecked and leave recordFocus as it was.
    Q_EMIT pageRequested(page);
}

// Unlike openVisitEditor, this leaves recordFocus alone, and an empty id is not a new visit: it
// fails to parse and nothing is requested.
void PatientDetailScreens::generateClaim(const QString &visitId)
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    if (!patient || !id || m_editor.patientDeleted())
        return;
    for (const Visit &visit : m_editor.timelineVisits()) {
        if (visit.id == *id) {
            Q_EMIT claimFormRequested(visit, *patient, m_visitEditor.acceptedInsurers());
            return;
        }
    }
}

} // namespace mivra
