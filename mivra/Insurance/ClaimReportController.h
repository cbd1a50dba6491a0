#pragma once

#include "ClaimReports/ClaimSummaryViewModel.h"
#include "ClaimReports/ReportPages.h"
#include "Domain/Clock.h"
#include "Insurance/ClaimLineListModel.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class InsuranceInvoiceRepository;
class PaymentEditorModel;
class ProviderProfileRepository;

// The claim report of one insurer and month: the claimed, paid and difference tiles, the invoices
// that still block the report, the provider and per-report fields the page prints (typed here,
// never stored), the page itself for the preview and the PDF export, the payment row, and the
// included invoices with their two corrections. It reads the hub's claim summaries and follows
// their changes; the period and insurer are fixed for its life.
class ClaimReportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InsuranceHub")
    Q_MOC_INCLUDE("Insurance/PaymentEditorModel.h")
    Q_PROPERTY(QString insurer READ insurer CONSTANT)
    Q_PROPERTY(QString claimedText READ claimedText NOTIFY figuresChanged)
    Q_PROPERTY(QString paidText READ paidText NOTIFY figuresChanged)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY figuresChanged)
    Q_PROPERTY(bool isDifferenceOwed READ isDifferenceOwed NOTIFY figuresChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY figuresChanged)
    // "sent", "partiallyPaid", "paid", "rejected", or "none" without a report.
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY figuresChanged)
    Q_PROPERTY(QString blockedBannerText READ blockedBannerText NOTIFY figuresChanged)
    Q_PROPERTY(mivra::ClaimLineListModel *blockedLines READ blockedLines CONSTANT)
    Q_PROPERTY(mivra::ClaimLineListModel *includedLines READ includedLines CONSTANT)
    Q_PROPERTY(QString overflowText READ overflowText NOTIFY figuresChanged)
    Q_PROPERTY(QString overflowAmountText READ overflowAmountText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY figuresChanged)
    Q_PROPERTY(bool isRestoredReport READ isRestoredReport NOTIFY figuresChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY figuresChanged)
    Q_PROPERTY(QString exportTooltip READ exportTooltip NOTIFY figuresChanged)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName CONSTANT)
    Q_PROPERTY(QString pss READ pss WRITE setPss NOTIFY pageChanged)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName NOTIFY pageChanged)
    Q_PROPERTY(QString identificationNumber READ identificationNumber WRITE setIdentificationNumber NOTIFY pageChanged)
    Q_PROPERTY(QString taxRegistryId READ taxRegistryId WRITE setTaxRegistryId NOTIFY pageChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY pageChanged)
    Q_PROPERTY(QString fiscalReceiptNumber READ fiscalReceiptNumber WRITE setFiscalReceiptNumber NOTIFY pageChanged)
    Q_PROPERTY(QString expires READ expires WRITE setExpires NOTIFY pageChanged)
    // The report's date as the date field takes it: the day at noon, local time.
    Q_PROPERTY(QDateTime date READ dateValue WRITE setDateValue NOTIFY pageChanged)
    Q_PROPERTY(QString selectedInvoiceId READ selectedInvoiceId WRITE setSelectedInvoiceId NOTIFY selectedInvoiceIdChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

public:
    static constexpr int displayLimit = 5;

    struct Services {
        ClaimSummaryViewModel *summaries = nullptr; // the hub's; outlives the controller
        std::shared_ptr<InsuranceInvoiceRepository> invoices;
        std::shared_ptr<ProviderProfileRepository> profiles;
        Clock clock;
    };

    ClaimReportController(Services services, const QString &insurer, const QDateTime &periodStart,
                          QObject *parent = nullptr);
    ~ClaimReportController() override;

    QString insurer() const { return m_insurer; }
    double claimed() const;
    double paid() const;
    QString claimedText() const;
    QString paidText() const;
    QString differenceText() const;
    bool isDifferenceOwed() const;
    QString statusTitle() const;
    QString statusKey() const;
    QString blockedBannerText() const;
    ClaimLineListModel *blockedLines() const { return m_blocked.get(); }
    ClaimLineListModel *includedLines() const { return m_included.get(); }
    QString overflowText() const;
    QString overflowAmountText() const;
    QString totalText() const;
    bool isRestoredReport() const;
    bool canExport() const;
    QString exportTooltip() const;
    QString suggestedFileName() const;

    QString pss() const { return m_pss; }
    void setPss(const QString &value);
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString &value);
    QString identificationNumber() const { return m_identificationNumber; }
    void setIdentificationNumber(const QString &value);
    QString taxRegistryId() const { return m_taxRegistryId; }
    void setTaxRegistryId(const QString &value);
    QString code() const { return m_code; }
    void setCode(const QString &value);
    QString fiscalReceiptNumber() const { return m_fiscalReceiptNumber; }
    void setFiscalReceiptNumber(const QString &value);
    QString expires() const { return m_expires; }
    void setExpires(const QString &value);
    QDate date() const { return m_date; }
    void setDate(const QDate &value);
    QDateTime dateValue() const { return QDateTime(m_date, QTime(12, 0)); }
    void setDateValue(const QDateTime &value) { setDate(value.toLocalTime().date()); }
    QString selectedInvoiceId() const { return m_selectedInvoiceId; }
    void setSelectedInvoiceId(const QString &id);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    // The printable page as the fields and the claims stand now.
    ClaimReportPage page() const;

    // Reads the provider profile once; fields the doctor has typed in meanwhile keep their text.
    QFuture<void> loadProfile();
    Q_INVOKABLE void startProfileLoad() { loadProfile(); }

    // Renders the page and fixes the claims it shows; false (and nothing pending) when export is
    // not possible or the page renders to nothing.
    Q_INVOKABLE bool beginExport();
    // Writes the rendered page to the chosen file and reports the export; false, with
    // errorMessage, when the file could not be written.
    Q_INVOKABLE bool finishExport(const QUrl &file);
    Q_INVOKABLE void cancelExport();

    Q_INVOKABLE mivra::PaymentEditorModel *makePaymentEditor(QObject *owner);
    Q_INVOKABLE void reviewBlocked(const QString &invoiceId);
    QFuture<bool> changePatient(const QString &invoiceId);
    QFuture<bool> sendBackToReview(const QString &invoiceId);
    Q_INVOKABLE void requestChangePatient(const QString &invoiceId) { changePatient(invoiceId); }
    Q_INVOKABLE void requestSendBackToReview(const QString &invoiceId) { sendBackToReview(invoiceId); }
    // With an invoice shown, back to the report; otherwise leave the report.
    Q_INVOKABLE void back();

signals:
    void figuresChanged();
    void pageChanged();
    void selectedInvoiceIdChanged();
    void errorMessageChanged();
    // The file was written: the claims the page showed are now sent.
    void exported(const mivra::ClaimReportSnapshot &snapshot);
    // An invoice of the report was authorised or sent back to review.
    void authorized();
    void paymentSaved();
    void backRequested();
    // The main window presents the review sheet.
    void reviewRequested(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen);

private:
    QList<CategoryTotal> rows() const;
    QList<ClaimLine> complete() const;
    std::optional<ClaimReport> report() const;
    void refresh();
    void setField(QString &field, const QString &value, bool &edited);
    QFuture<bool> reopen(const QString &invoiceId, std::function<void(const QUuid &)> onSuccess, QString failure);

    Services m_services;
    QString m_insurer;
    QDateTime m_periodStart;
    std::unique_ptr<ClaimLineListModel> m_blocked;
    std::unique_ptr<ClaimLineListModel> m_included;
    QString m_pss, m_doctorName, m_identificationNumber, m_taxRegistryId, m_code, m_fiscalReceiptNumber, m_expires;
    bool m_pssEdited = false, m_doctorNameEdited = false, m_identificationNumberEdited = false,
         m_taxRegistryIdEdited = false, m_codeEdited = false;
    bool m_profileLoaded = false;
    QDate m_date;
    QString m_selectedInvoiceId;
    QString m_errorMessage;
    std::optional<QByteArray> m_pendingPdf;
    std::optional<ClaimReportSnapshot> m_pendingSnapshot;
};

} // namespace mivra
