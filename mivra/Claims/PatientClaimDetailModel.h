#pragma once

#include "Domain/InsuranceInvoice.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QFuture>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class InsuranceInvoiceRepository;
class FileStorageManager;

// One filed claim of a patient: its fields read-only, or, while it is unsent, corrected in place,
// relinked through the review sheet ("Change Patient…") or sent back to the review queue.
//
// "Change Patient…" takes the claim back into review only for as long as the review sheet is open:
// when the sheet closes without a confirmed link the claim is filed again as it was, and the
// detail reads it again either way, so its menu always matches the stored claim.
// GUI thread; repository work runs on the thread pool.
class PatientClaimDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimsScreens")
    Q_PROPERTY(bool loaded READ loaded NOTIFY claimChanged)
    Q_PROPERTY(bool hasInvoice READ hasInvoice NOTIFY claimChanged)
    Q_PROPERTY(QString imageURL READ imageURL NOTIFY claimChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY claimChanged)
    Q_PROPERTY(QString lifecycleText READ lifecycleText NOTIFY claimChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY stateChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(bool isSendingBackToReview READ isSendingBackToReview NOTIFY stateChanged)
    Q_PROPERTY(QString reviewInvoiceId READ reviewInvoiceId NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

    Q_PROPERTY(QString insurerText READ insurerText WRITE setInsurerText NOTIFY formChanged)
    Q_PROPERTY(QString memberIdText READ memberIdText WRITE setMemberIdText NOTIFY formChanged)
    Q_PROPERTY(QDateTime serviceDate READ serviceDateValue WRITE setServiceDateValue NOTIFY formChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(QString amountFact READ amountFact NOTIFY formChanged)
    Q_PROPERTY(bool amountRefused READ amountRefused NOTIFY formChanged)
    Q_PROPERTY(int visitTypeIndex READ visitTypeIndex WRITE setVisitTypeIndex NOTIFY formChanged)
    Q_PROPERTY(QStringList visitTypeOptions READ visitTypeOptions CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)

public:
    PatientClaimDetailModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                            std::shared_ptr<const FileStorageManager> files, QUuid invoiceID, bool isEditable,
                            QLocale locale = QLocale(), QObject *parent = nullptr);
    // A detail that goes away while its review is open (the window closed) files the claim again.
    ~PatientClaimDetailModel() override;

    Q_INVOKABLE QFuture<void> load();
    bool loaded() const { return m_loaded; }
    bool hasInvoice() const { return m_invoice.has_value(); }
    const std::optional<InsuranceInvoice> &invoice() const { return m_invoice; }
    QString imageURL() const { return m_imageURL.value_or(QString()); }
    // Each row: label, value ("—" when absent) and whether a value is present.
    QVariantList rows() const;
    QString lifecycleText() const;

    bool canEdit() const;
    bool isEditing() const { return m_isEditing; }
    bool isSaving() const { return m_isSaving; }
    bool isSendingBackToReview() const { return m_isSendingBack; }
    // The claim the review sheet is open for; empty while none is.
    QString reviewInvoiceId() const;

    Q_INVOKABLE void beginEditing();
    Q_INVOKABLE void cancelEditing();
    Q_INVOKABLE QFuture<void> save();
    Q_INVOKABLE QFuture<void> changePatient();
    Q_INVOKABLE QFuture<void> sendBackToReview();
    // From the review sheet opened by changePatient: a link was confirmed; the sheet went away.
    Q_INVOKABLE void reviewAuthorized();
    Q_INVOKABLE QFuture<void> reviewEnded();

    QString insurerText() const { return m_insurerText; }
    void setInsurerText(const QString &text);
    QString memberIdText() const { return m_memberIdText; }
    void setMemberIdText(const QString &text);
    const std::optional<QDateTime> &serviceDate() const { return m_serviceDate; }
    QDateTime serviceDateValue() const { return m_serviceDate.value_or(QDateTime()); }
    void setServiceDateValue(const QDateTime &date);
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    // The amount as it will be saved, or why the text is not one.
    QString amountFact() const;
    bool amountRefused() const;
    std::optional<double> parsedAmount() const;
    // 0 is no category, then the categories in their order.
    int visitTypeIndex() const;
    void setVisitTypeIndex(int index);
    QStringList visitTypeOptions() const;
    bool canSave() const;

    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessage(const QString &message);

signals:
    void claimChanged();
    void stateChanged();
    void formChanged();
    void errorMessageChanged();
    // A save, a send-back or a confirmed relink changed the claim: lists showing it read it again.
    void edited();
    void dismissRequested();

private:
    void setError(std::optional<QString> message);
    void setBusy(bool &flag, bool value);

    std::shared_ptr<InsuranceInvoiceRepository> m_invoices;
    std::shared_ptr<const FileStorageManager> m_files;
    QUuid m_invoiceID;
    bool m_isEditable;
    QLocale m_locale;
    quint64 m_loadGeneration = 0;

    std::optional<InsuranceInvoice> m_invoice;
    std::optional<QString> m_imageURL;
    bool m_loaded = false;
    bool m_isEditing = false;
    bool m_isSaving = false;
    bool m_isSendingBack = false;
    bool m_isChangingPatient = false;
    std::optional<QString> m_errorMessage;

    // The review sheet opened by changePatient, and the claim as it was filed before.
    bool m_reviewOpen = false;
    bool m_reviewAuthorized = false;
    std::optional<QDateTime> m_filedAuthorizedAt;

    QString m_insurerText;
    QString m_memberIdText;
    std::optional<QDateTime> m_serviceDate;
    QString m_amountText;
    std::optional<VisitType> m_visitType;
};

} // namespace mivra
