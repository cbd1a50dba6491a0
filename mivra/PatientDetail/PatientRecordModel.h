#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Clock.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class EditorViewModel;
class InsuranceInvoiceRepository;

// The patient record's header and rail over the editor model: the open patient's name, initials
// and chips, the open follow-ups, the recordings and the finished insurance claims.
class PatientRecordModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the editor model")
    Q_PROPERTY(bool hasPatient READ hasPatient NOTIFY patientChanged)
    Q_PROPERTY(QString name READ name NOTIFY patientChanged)
    // The longest name a patient may have, for the rename field's limit.
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(QString initials READ initials NOTIFY patientChanged)
    Q_PROPERTY(QString ageChip READ ageChip NOTIFY patientChanged)
    Q_PROPERTY(QString identityChip READ identityChip NOTIFY patientChanged)
    Q_PROPERTY(QString insurerChip READ insurerChip NOTIFY patientChanged)
    // The delete dialog's question, naming the patient Delete removes.
    Q_PROPERTY(QString deleteConfirmation READ deleteConfirmation NOTIFY patientChanged)
    // [{id, title, progress}] of the open follow-ups, oldest first.
    Q_PROPERTY(QVariantList followUps READ followUps NOTIFY followUpsChanged)
    Q_PROPERTY(int recordingCount READ recordingCount NOTIFY recordingCountChanged)
    // Processed insurance claims of the patient; -1 when they could not be read.
    Q_PROPERTY(int claimCount READ claimCount NOTIFY claimCountChanged)

public:
    PatientRecordModel(EditorViewModel &editor, std::shared_ptr<const InsuranceInvoiceRepository> invoices,
                       Clock clock, QObject *parent = nullptr);

    bool hasPatient() const;
    QString name() const;
    static int maxNameLength();
    QString initials() const;
    QString ageChip() const;
    QString identityChip() const;
    QString insurerChip() const;
    QVariantList followUps() const;
    int recordingCount() const;
    int claimCount() const { return m_claimCount; }

    Q_INVOKABLE bool canRename(const QString &draft) const;
    Q_INVOKABLE void rename(const QString &draft);
    QString deleteConfirmation() const;
    // Loads the recordings and the attachments of every visit, and follows the claim count: a claim
    // saved or changed anywhere (the claim form over this record, another window, sync) counts at
    // once.
    Q_INVOKABLE void loadRail();

Q_SIGNALS:
    void patientChanged();
    void followUpsChanged();
    void recordingCountChanged();
    void claimCountChanged();

private:
    EditorViewModel &m_editor;
    std::shared_ptr<const InsuranceInvoiceRepository> m_invoices;
    Clock m_clock;
    int m_claimCount = 0;
    RepositoryObservation m_claimObservation;
};

} // namespace mivra
