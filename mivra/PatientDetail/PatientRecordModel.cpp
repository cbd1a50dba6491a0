/*
 * Presents the editor model's open patient as texts, rows and counts for the record page. Nearly
 * everything is computed from the editor on each read, and the editor's signals are passed on so
 * that readers ask again. The claim count is the exception: it is kept here and fed by an
 * observation that loadRail starts, so loadRail has to run for each patient opened. Renames go
 * back through the editor, which does the storing.
 */
#include "PatientDetail/PatientRecordModel.h"

#include "Clinical/ClinicalTimelineProvider.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Domain/ClinicalTimelineType.h"
#include "Domain/Uuid.h"
#include "PatientDetail/EditorViewModel.h"
#include "InvoiceReading/PatientClaimHistory.h"
#include "PatientDetail/VisitPresentation.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace mivra {

PatientRecordModel::PatientRecordModel(EditorViewModel &editor, std::shared_ptr<const InsuranceInvoiceRepository> invoices,
                                       Clock clock, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_invoices(std::move(invoices))
    , m_clock(std::move(clock))
{
    // The editor sends stateChanged on every assignment, even of an equal state, so patientChanged
    // may arrive with nothing different to show.
    connect(&m_editor, &EditorViewModel::stateChanged, this, &PatientRecordModel::patientChanged);
    connect(&m_editor, &EditorViewModel::activeTimelinesChanged, this, &PatientRecordModel::followUpsChanged);
    connect(&m_editor, &EditorViewModel::patientRecordingsChanged, this, &PatientRecordModel::recordingCountChanged);
}

bool PatientRecordModel::hasPatient() const
{
    return m_editor.currentPatient().has_value();
}

QString PatientRecordModel::name() const
{
    const auto patient = m_editor.currentPatient();
    return patient ? patient->name : QString();
}

QString PatientRecordModel::initials() const
{
    return VisitPresentation::initials(name());
}

// The age is worked out for the clock's time at the call; no signal here follows the passing of
// time, so a shown chip stays until it is read again.
QString PatientRecordModel::ageChip() const
{
    const auto patient = m_editor.currentPatient();
    return patient ? VisitPresentation::ageChip(*patient, nowFrom(m_clock)) : QString();
}

QString PatientRecordModel::identityChip() const
{
    const auto patient = m_editor.currentPatient();
    return patient ? VisitPresentation::identityChip(*patient) : QString();
}

QString PatientRecordModel::insurerChip() const
{
    const auto patient = m_editor.currentPatient();
    return patient && patient->mostRecentInsurer ? displayName(*patient->mostRecentInsurer) : QString();
}

QVariantList PatientRecordModel::followUps() const
{
    QVariantList list;
    // Read once, so all rows describe their progress at the same moment.
    const QDateTime now = nowFrom(m_clock);
    for (const ClinicalTimeline &timeline : m_editor.activeTimelines()) {
        QString title;
        switch (ClinicalTimelineType::fromStorageValue(timeline.type).kind()) {
        case ClinicalTimelineType::Kind::reminder:
            //: Follow-up kind in the patient's rail
            title = QCoreApplication::translate("PatientRecordModel", "Reminder");
            break;
        case ClinicalTimelineType::Kind::pregnancy:
            //: Follow-up kind in the patient's rail
            title = QCoreApplication::translate("PatientRecordModel", "Pregnancy");
            break;
        // A stored type that is not recognised shares the custom title, so its follow-up is still
        // listed.
        case ClinicalTimelineType::Kind::custom:
        case ClinicalTimelineType::Kind::unknown:
            //: Follow-up kind in the patient's rail
            title = QCoreApplication::translate("PatientRecordModel", "Custom");
            break;
        }
        // Looked up by the stored type text, not by the kind above. Without a provider the row
        // shows the follow-up's note, or an empty text if it has none.
        const auto provider = ClinicalTimelineProviderRegistry::shared().provider(timeline.type);
        list.append(QVariantMap{
            {QStringLiteral("id"), Uuid::toDatabaseText(timeline.id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("progress"), provider ? provider->progressLabel(timeline, now) : timeline.note.value_or(QString())},
        });
    }
    return list;
}

int PatientRecordModel::recordingCount() const
{
    return int(m_editor.patientRecordings().size());
}

int PatientRecordModel::maxNameLength()
{
    return EditorViewModel::maxNameLength();
}

bool PatientRecordModel::canRename(const QString &draft) const
{
    return hasPatient() && VisitPresentation::canRename(name(), draft);
}

// Checks again itself, so a caller that skipped canRename cannot send a refused name to the
// editor; such a draft is dropped without a message.
void PatientRecordModel::rename(const QString &draft)
{
    if (canRename(draft))
        m_editor.updatePatientName(draft);
}

// The name is put in after translation and by a single arg call, so a name that itself contains
// "%1" is shown as it is.
QString PatientRecordModel::deleteConfirmation() const
{
    if (!hasPatient())
        return QString();
    //: Delete patient confirmation
    return QCoreApplication::translate(
               "PatientRecordModel",
               "Are you sure you want to delete %1 and all their visits? This action cannot be undone.")
        .arg(name());
}

void PatientRecordModel::loadRail()
{
    const auto patient = m_editor.currentPatient();
    if (!patient)
        return;
    m_editor.loadPatientRecordings(patient->id);
    if (!m_invoices)
        return;
    // Drops the count left by the patient before, or the -1 of a failed observation, so that
    // neither stands on the card until the first result arrives.
    if (m_claimCount != 0) {
        m_claimCount = 0;
        Q_EMIT claimCountChanged();
    }
    // The id is captured by value: results keep counting for the patient open at this call, even
    // if the editor has moved on since.
    m_claimObservation = m_invoices->observeAll(
        // The claims card counts what the claims list it opens lists.
        [this, id = patient->id](const QList<InsuranceInvoice> &all) {
            QList<InsuranceInvoice> patients;
            for (const InsuranceInvoice &invoice : all) {
                if (invoice.linkedPatientId == id)
                    patients.append(invoice);
            }
            const int count = int(PatientClaimHistory::entries(patients, {}).size());
            // The observation covers all invoices, so a change to another patient's also arrives
            // here. If the count was 3 and is 3 again, nothing is signalled.
            if (m_claimCount == count)
                return;
            m_claimCount = count;
            Q_EMIT claimCountChanged();
        },
        this,
        [this] {
            // No real count can be -1, which keeps this case apart from a patient with 0 claims.
            // The next result that arrives differs from it and so replaces it with a signal.
            m_claimCount = -1;
            Q_EMIT claimCountChanged();
        });
}

} // namespace mivra
