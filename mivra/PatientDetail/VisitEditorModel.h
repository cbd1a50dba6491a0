#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Insurer.h"
#include "Domain/Patient.h"
#include "Domain/Visit.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class EditorViewModel;
class ProviderProfileRepository;

// The visit editor screen's own state over the editor model: which visit it was opened on, the
// working copy of the notes with the visit they belong to, the insurer selection among the
// insurers the doctor accepts, and whether the load has finished. The working copies follow the
// edited visit: when another visit becomes the edited one (a deletion, a new visit) they are
// reloaded from it, so notes are only ever handed over with the visit they were typed in.
class VisitEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the editor model")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString patientName READ patientName NOTIFY visitChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY visitChanged)
    Q_PROPERTY(QString title READ title NOTIFY visitChanged)
    // Index among consultation, outpatient procedure, emergency; -1 without an edited visit.
    Q_PROPERTY(int visitTypeIndex READ visitTypeIndex NOTIFY visitChanged)
    Q_PROPERTY(QStringList visitTypeNames READ visitTypeNames CONSTANT)
    Q_PROPERTY(QDateTime visitDate READ visitDate NOTIFY visitChanged)
    // [{key, name}] of the accepted insurers in catalogue order.
    Q_PROPERTY(QVariantList insurerOptions READ insurerOptions NOTIFY insurerOptionsChanged)
    // The selected insurer's stored key and name; "" for none.
    Q_PROPERTY(QString insurerKey READ insurerKey NOTIFY insurerChanged)
    Q_PROPERTY(QString insurerName READ insurerName NOTIFY insurerChanged)
    // The working copy of the notes in their stored form; reloaded with notesReloaded().
    Q_PROPERTY(QString notes READ notes NOTIFY notesReloaded)
    Q_PROPERTY(QStringList attachmentNames READ attachmentNames NOTIFY attachmentsChanged)
    // An edit made at the same time elsewhere (another computer, another window) replaced text of
    // these notes; that text is kept and can be brought back (see EditorViewModel).
    Q_PROPERTY(bool notesReplacedElsewhere READ notesReplacedElsewhere NOTIFY notesReplacedChanged)
    // The kept text, plain, to show in the notice.
    Q_PROPERTY(QString replacedNotesText READ replacedNotesText NOTIFY notesReplacedChanged)

public:
    VisitEditorModel(EditorViewModel &editor, std::shared_ptr<const ProviderProfileRepository> profiles,
                     QObject *parent = nullptr);

    // Opens the screen on a visit of the patient, or on a new visit of the patient the editor
    // model shows (nothing is created for another patient).
    void open(const Patient &patient, const std::optional<Visit> &visit);
    Q_INVOKABLE void openVisit(const QString &visitId);
    Q_INVOKABLE void newVisit();

    bool ready() const;
    QString patientName() const;
    QString initials() const;
    QString title() const;
    int visitTypeIndex() const;
    static QStringList visitTypeNames();
    QDateTime visitDate() const;
    QVariantList insurerOptions() const;
    QString insurerKey() const;
    QString insurerName() const;
    const QString &notes() const { return m_notes; }
    QUuid notesVisitId() const { return m_notesVisitId; }
    QStringList attachmentNames() const;
    bool notesReplacedElsewhere() const;
    // The kept text in its stored form; nothing without one.
    std::optional<QString> replacedNotes() const;
    QString replacedNotesText() const;
    // Brings the kept text back as the notes, stored at once; the notes it replaces are kept in
    // the visit's revisions.
    Q_INVOKABLE void restoreReplacedNotes();
    // Keeps the notes as they stand; the kept text stays in the visit's history.
    Q_INVOKABLE void dismissReplacedNotes();

    Q_INVOKABLE void selectType(int index);
    Q_INVOKABLE void commitDate(const QDateTime &date);
    Q_INVOKABLE void selectInsurer(const QString &key);
    // Every change of the notes editor: hands the notes to the editor model with their visit.
    Q_INVOKABLE void editNotes(const QString &storedNotes);
    Q_INVOKABLE void deleteVisit();
    // "Back to record" and "Save and return": typed notes are stored before the editor goes.
    Q_INVOKABLE void close();
    // The claim form closed: the visit is read again and the insurer set anew from it.
    Q_INVOKABLE void claimFormClosed();

    // What the claim form is opened with: the edited visit carrying the insurer chosen here, its
    // patient and the accepted insurers; nothing while no visit is being edited.
    struct ClaimFormInput {
        Visit visit;
        Patient patient;
        QList<Insurer> accepted;
    };
    std::optional<ClaimFormInput> claimFormInput() const;
    // The insurers of the stored profile, kept current whether or not a visit is being edited.
    QList<Insurer> acceptedInsurers() const { return m_accepted; }

Q_SIGNALS:
    void readyChanged();
    void visitChanged();
    void insurerOptionsChanged();
    void insurerChanged();
    void notesReloaded();
    void notesReplacedChanged();
    void attachmentsChanged();
    void closeRequested();

private:
    void onEditorStateChanged();
    void setAccepted(QList<Insurer> accepted);
    void setInsurer(std::optional<Insurer> insurer);
    // The visit's stored insurer while the doctor accepts it; none otherwise.
    std::optional<Insurer> visitInsurer() const;
    const Visit *editedVisit() const;

    EditorViewModel &m_editor;
    std::optional<Patient> m_patient;
    bool m_opened = false;           // the screen has something to load
    bool m_waiting = false;          // the editor model has not opened the visit yet
    std::optional<QUuid> m_expected; // the visit asked for; none for a new visit
    QUuid m_notesVisitId;
    QString m_notes;
    std::optional<Insurer> m_insurer;
    QList<Insurer> m_accepted;
    bool m_wasReady = false;
    RepositoryObservation m_profileObservation;
};

} // namespace mivra
