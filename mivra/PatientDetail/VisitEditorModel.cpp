/*
 * Keeps a visit editor screen in step with the editor model, which loads and stores the visits.
 * Opening sets what is awaited and asks the editor model for it; each state change then passes
 * through onEditorStateChanged, which ends the wait, renews the working copies of notes and
 * insurer, and announces what changed. Edits go the other way, to the editor model with the id of
 * their visit. The notes keep their own visit id, apart from the edited visit, so text is handed
 * over under the visit it was loaded from.
 */
#include "PatientDetail/VisitEditorModel.h"

#include "Domain/ProviderProfile.h"
#include "Domain/Uuid.h"
#include "PatientDetail/EditorViewModel.h"
#include "PatientDetail/VisitPresentation.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QVariantMap>

namespace mivra {

VisitEditorModel::VisitEditorModel(EditorViewModel &editor, std::shared_ptr<const ProviderProfileRepository> profiles,
                                   QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    connect(&m_editor, &EditorViewModel::stateChanged, this, &VisitEditorModel::onEditorStateChanged);
    connect(&m_editor, &EditorViewModel::attachmentsChanged, this, &VisitEditorModel::attachmentsChanged);
    connect(&m_editor, &EditorViewModel::errorChanged, this, [this] {
        // A load that failed ends the wait: the column shows what the editor model has.
        if (m_waiting && m_editor.hasError()) {
            // Cleared first, because onEditorStateChanged neither loads the working copies nor
            // reports ready while the wait is on.
            m_waiting = false;
            onEditorStateChanged();
        }
    });
    connect(&m_editor, &EditorViewModel::replacedNotesChanged, this, &VisitEditorModel::notesReplacedChanged);
    // A type, date or insurer change that was not stored: the selection shows the stored insurer.
    connect(&m_editor, &EditorViewModel::visitEditFailed, this, [this] { setInsurer(visitInsurer()); });
    if (profiles) {
        // Without a repository the accepted list stays empty, and visitInsurer then gives none for
        // every visit.
        m_profileObservation = profiles->observe(
            [this](std::optional<ProviderProfile> profile) {
                // No stored profile counts as a doctor who accepts no insurers.
                setAccepted(profile ? profile->acceptedInsurersInCatalogueOrder() : QList<Insurer>());
            },
            this);
    }
}

void VisitEditorModel::open(const Patient &patient, const std::optional<Visit> &visit)
{
    // The state of the previous opening is wiped before anything is asked for. If neither branch
    // below applies, m_opened stays false and the screen does not become ready.
    m_patient = patient;
    m_opened = false;
    m_waiting = false;
    m_expected.reset();
    if (visit) {
        // The wait and the expected id are set before the load is asked for, so a state change
        // arriving during that call is already judged against this visit and not the one before.
        m_opened = m_waiting = true;
        m_expected = visit->id;
        m_editor.loadVisit(*visit, patient);
    } else if (m_editor.currentPatient() && m_editor.currentPatient()->id == patient.id && !m_editor.patientDeleted()) {
        // A new visit has no id to expect yet, so m_expected stays empty and whichever visit is
        // being edited ends the wait.
        m_opened = m_waiting = true;
        m_editor.createNewVisit();
    }
    onEditorStateChanged();
}

void VisitEditorModel::openVisit(const QString &visitId)
{
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    // Choosing the visit already being edited does nothing, which spares its notes a reload.
    if (!id || !m_patient || m_editor.state().isEditing(*id))
        return;
    for (const Visit &visit : m_editor.timelineVisits()) {
        if (visit.id == *id) {
            // Notes still waiting to be saved go out before the editor model is asked to move to
            // another visit.
            m_editor.flushNotes();
            open(*m_patient, visit);
            return;
        }
    }
}

void VisitEditorModel::newVisit()
{
    // A record deleted elsewhere takes no new visit; the screen keeps what it shows.
    if (m_patient && !m_editor.patientDeleted())
        open(*m_patient, std::nullopt);
}

const Visit *VisitEditorModel::editedVisit() const
{
    const EditorState &state = m_editor.state();
    // The pointer leads into the editor model's state, so callers fetch it anew each time and do
    // not keep it across a state change.
    return state.kind == EditorState::Kind::editing ? &*state.visit : nullptr;
}

bool VisitEditorModel::ready() const
{
    return m_opened && !m_waiting && editedVisit();
}

void VisitEditorModel::onEditorStateChanged()
{
    const Visit *visit = editedVisit();
    // While another visit than the expected one is still being edited the wait goes on, and the
    // copies below stay untouched.
    if (m_waiting && visit && (!m_expected || visit->id == *m_expected))
        m_waiting = false;
    if (!m_waiting && visit && visit->id != m_notesVisitId) {
        // Another visit is now the edited one: its own notes and insurer replace the copies.
        m_notesVisitId = visit->id;
        m_notes = visit->hasNotes() ? visit->richNotes.toStoredText() : QString();
        // The visit id and the notes are both set by now. A notes field that answers the reload by
        // handing the same text back is stopped by the comparison in editNotes, so loading does
        // not cause a save.
        Q_EMIT notesReloaded();
        setInsurer(visitInsurer());
        // Asked for only when the edited visit changes, not on every state change.
        m_editor.loadAttachments(visit->id);
    } else if (!m_waiting && visit && !m_editor.hasUnsavedNotes(visit->id)
               && visit->richNotes != RichText::fromStoredText(m_notes)) {
        // The visit's notes changed elsewhere (another window, another computer) while nothing
        // typed here is on its way: the working copy follows what is stored, so the next
        // keystroke builds on it. Text a conflicting edit replaced was kept where it was
        // replaced, and the editor model offers it back.
        m_notes = visit->hasNotes() ? visit->richNotes.toStoredText() : QString();
        Q_EMIT notesReloaded();
    }
    Q_EMIT visitChanged();
    Q_EMIT attachmentsChanged();
    if (ready() != m_wasReady) {
        // Stored before the signals go out, so a state change set off by a listener does not
        // announce the same switch twice. The replaced-notes properties depend on ready() and are
        // announced with it.
        m_wasReady = ready();
        Q_EMIT readyChanged();
        Q_EMIT notesReplacedChanged();
    }
}

QString VisitEditorModel::patientName() const
{
    const auto patient = m_editor.currentPatient();
    // Until the editor model has a patient, the one the screen was opened with gives the name.
    return patient ? patient->name : (m_patient ? m_patient->name : QString());
}

QString VisitEditorModel::initials() const
{
    return VisitPresentation::initials(patientName());
}

QString VisitEditorModel::title() const
{
    const Visit *visit = editedVisit();
    return visit ? VisitPresentation::editorTitle(*visit) : QString();
}

int VisitEditorModel::visitTypeIndex() const
{
    const Visit *visit = editedVisit();
    // The position in allCases is shared with visitTypeNames and selectType, so an index shown
    // here can be handed straight back.
    return visit ? int(allCases<VisitType>().indexOf(visit->visitType)) : -1;
}

QStringList VisitEditorModel::visitTypeNames()
{
    QStringList names;
    for (VisitType type : allCases<VisitType>())
        names.append(localizedName(type));
    return names;
}

QDateTime VisitEditorModel::visitDate() const
{
    const Visit *visit = editedVisit();
    return visit ? visit->date : QDateTime();
}

QVariantList VisitEditorModel::insurerOptions() const
{
    QVariantList options;
    for (Insurer insurer : m_accepted)
        options.append(QVariantMap{{QStringLiteral("key"), toText(insurer)}, {QStringLiteral("name"), displayName(insurer)}});
    return options;
}

QString VisitEditorModel::insurerKey() const
{
    return m_insurer ? toText(*m_insurer) : QString();
}

QString VisitEditorModel::insurerName() const
{
    return m_insurer ? displayName(*m_insurer) : QString();
}

QStringList VisitEditorModel::attachmentNames() const
{
    QStringList names;
    if (const Visit *visit = editedVisit()) {
        for (const VisitAttachment &attachment : m_editor.attachments().value(visit->id))
            names.append(attachment.filename);
    }
    return names;
}

std::optional<Insurer> VisitEditorModel::visitInsurer() const
{
    const Visit *visit = editedVisit();
    // An insurer the doctor does not accept is shown as none; the visit's stored value is not
    // touched by this.
    if (!visit || !visit->insurer || !m_accepted.contains(*visit->insurer))
        return std::nullopt;
    return visit->insurer;
}

void VisitEditorModel::setAccepted(QList<Insurer> accepted)
{
    if (m_accepted == accepted)
        return;
    m_accepted = std::move(accepted);
    // The options are announced before the selection, so an insurer selected next is already among
    // them.
    Q_EMIT insurerOptionsChanged();
    // A choice the doctor made survives a change of the profile.
    if (!m_insurer)
        setInsurer(visitInsurer());
}

void VisitEditorModel::setInsurer(std::optional<Insurer> insurer)
{
    // Setting the same insurer again is silent, so callers may set it after any reload without
    // stirring the screen.
    if (m_insurer == insurer)
        return;
    m_insurer = insurer;
    Q_EMIT insurerChanged();
}

void VisitEditorModel::selectType(int index)
{
    const Visit *visit = editedVisit();
    // An index outside the list, such as -1 for no selection, is ignored.
    if (visit && index >= 0 && index < allCases<VisitType>().size())
        m_editor.updateVisitType(visit->id, allCases<VisitType>().at(index));
}

void VisitEditorModel::commitDate(const QDateTime &date)
{
    if (const Visit *visit = editedVisit(); visit && date.isValid())
        m_editor.updateVisitDate(visit->id, date);
}

void VisitEditorModel::selectInsurer(const QString &key)
{
    // An empty key means no insurer and is stored as such, while a key that matches no insurer
    // leaves everything as it was.
    const std::optional<Insurer> insurer = key.isEmpty() ? std::nullopt : fromText<Insurer>(key);
    if (!key.isEmpty() && !insurer)
        return;
    // Shown at once, ahead of the storing; if the change is not stored, visitEditFailed sets the
    // selection back to the visit's insurer.
    setInsurer(insurer);
    if (const Visit *visit = editedVisit())
        m_editor.updateVisitInsurer(visit->id, insurer);
}

void VisitEditorModel::editNotes(const QString &storedNotes)
{
    // A null id means no visit's notes have been loaded yet, so there is nothing the text could
    // belong to.
    if (m_notesVisitId.isNull() || storedNotes == m_notes)
        return;
    m_notes = storedNotes;
    // The id kept with the working copy is used, not that of the edited visit, which may already
    // be another one while a load is awaited.
    m_editor.scheduleNotesSave(m_notesVisitId, RichText::fromStoredText(storedNotes));
}

bool VisitEditorModel::notesReplacedElsewhere() const
{
    // Tied to ready() so that a notice about the previous visit does not show while the next one
    // loads.
    return ready() && m_editor.notesReplaced();
}

std::optional<QString> VisitEditorModel::replacedNotes() const
{
    if (!ready())
        return std::nullopt;
    const std::optional<VisitRevision> kept = m_editor.replacedNotes();
    return kept ? std::optional<QString>(kept->richNotes.toStoredText()) : std::nullopt;
}

QString VisitEditorModel::replacedNotesText() const
{
    const std::optional<VisitRevision> kept = ready() ? m_editor.replacedNotes() : std::nullopt;
    return kept ? kept->plainText().trimmed() : QString();
}

void VisitEditorModel::restoreReplacedNotes()
{
    if (ready())
        m_editor.restoreReplacedNotes();
}

void VisitEditorModel::dismissReplacedNotes()
{
    if (ready())
        m_editor.keepCurrentNotes();
}

void VisitEditorModel::deleteVisit()
{
    if (const Visit *visit = editedVisit())
        m_editor.deleteVisit(visit->id);
}

void VisitEditorModel::close()
{
    // The flush comes before the signal, since whoever answers closeRequested may take the editor
    // away.
    m_editor.flushNotes();
    Q_EMIT closeRequested();
}

std::optional<VisitEditorModel::ClaimFormInput> VisitEditorModel::claimFormInput() const
{
    const Visit *visit = editedVisit();
    const std::optional<Patient> patient = m_editor.currentPatient();
    if (!visit || !patient || m_editor.visitDeleted())
        return std::nullopt;
    // A copy takes the chosen insurer, which can differ from the stored one while a change is on
    // its way; the editor model's visit stays as it is.
    Visit withInsurer = *visit;
    withInsurer.insurer = m_insurer;
    return ClaimFormInput{withInsurer, *patient, m_accepted};
}

void VisitEditorModel::claimFormClosed()
{
    m_editor.refreshEditingVisit();
    // onEditorStateChanged leaves the insurer alone while the edited visit stays the same, so the
    // next state change gets this extra step. It runs once and disconnects itself; otherwise each
    // later state change would overwrite the doctor's selection.
    connect(
        &m_editor, &EditorViewModel::stateChanged, this, [this] { setInsurer(visitInsurer()); },
        Qt::SingleShotConnection);
}

} // namespace mivra
