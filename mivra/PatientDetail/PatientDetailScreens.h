#pragma once

#include "Domain/Clock.h"
#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "PatientDetail/EditorViewModel.h"
#include "PatientDetail/PatientRecordModel.h"
#include "PatientDetail/VisitEditorModel.h"
#include "PatientDetail/VisitListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class EventBus;
class InsuranceInvoiceRepository;
class MivraContainer;
class ProviderProfileRepository;

// The editor model and the models of the patient detail pane and the visit editor, made together
// and kept for the main window's life, and the requests these screens make of the shell.
class PatientDetailScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(mivra::EditorViewModel *editor READ editor CONSTANT)
    Q_PROPERTY(mivra::VisitListModel *visits READ visits CONSTANT)
    Q_PROPERTY(mivra::PatientRecordModel *record READ record CONSTANT)
    Q_PROPERTY(mivra::VisitEditorModel *visitEditor READ visitEditor CONSTANT)
    // Where the keyboard goes when the visit editor or the record appears: the object name of a
    // control on it (see KeyboardFocus). The visit editor starts in the notes; the record goes
    // back to the control that opened the page that covered it: the visit's card, New Visit, the
    // follow-ups' history link.
    Q_PROPERTY(QString visitEditorFocus READ visitEditorFocus CONSTANT)
    Q_PROPERTY(QString recordFocus READ recordFocus NOTIFY recordFocusChanged)

public:
    struct Sources {
        EditorServices editor;
        std::shared_ptr<const InsuranceInvoiceRepository> invoices;
        std::shared_ptr<const ProviderProfileRepository> profiles;
    };

    PatientDetailScreens(Sources sources, EventBus &eventBus, EditorViewModel::Options options,
                         QObject *parent = nullptr);
    // Resolved from the container's registrations.
    static Sources sourcesFrom(const MivraContainer &container);

    EditorViewModel *editor() { return &m_editor; }
    VisitListModel *visits() { return &m_visits; }
    PatientRecordModel *record() { return &m_record; }
    VisitEditorModel *visitEditor() { return &m_visitEditor; }
    static QString visitEditorFocus();
    QString recordFocus() const { return m_recordFocus; }
    // The object name of a visit's card on the record.
    Q_INVOKABLE static QString visitCardName(const QString &visitId);

    // The visit editor on one of the open patient's visits, or on a new visit ("").
    Q_INVOKABLE void openVisitEditor(const QString &visitId);
    // A page that later work fills ("history", "recordings", "claims", "newFollowUp:<kind>",
    // "claimForm", "insuranceSettings").
    Q_INVOKABLE void requestPage(const QString &page);
    // The claim form of one of the open patient's visits, over the record.
    Q_INVOKABLE void generateClaim(const QString &visitId);

Q_SIGNALS:
    void visitEditorRequested(const mivra::Patient &patient, const std::optional<mivra::Visit> &visit);
    void closeVisitEditorRequested();
    void pageRequested(const QString &page);
    void claimFormRequested(const mivra::Visit &visit, const mivra::Patient &patient, const QList<mivra::Insurer> &accepted);
    // A follow-up changed elsewhere in the application.
    void clinicalTimelineDidUpdate();
    void recordFocusChanged();

private:
    void setRecordFocus(const QString &name);

    EditorViewModel m_editor;
    VisitListModel m_visits;
    PatientRecordModel m_record;
    VisitEditorModel m_visitEditor;
    QString m_recordFocus;
};

} // namespace mivra
