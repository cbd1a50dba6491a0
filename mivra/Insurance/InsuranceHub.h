#pragma once

#include "Domain/Clock.h"
#include "InvoiceReading/CLIRunCancellation.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QMimeData;

namespace mivra {

class ClaimReportController;
class ClaimReportRepository;
class ClaimSummaryViewModel;
class ClaimsQueueModel;
class ConnectAccountSheetModel;
class InsuranceInboxViewModel;
class InsuranceInvoiceRepository;
class InvoiceAccountStore;
class InvoiceReadingPauseStore;
class ProviderProfileRepository;
class SettlementDeskViewModel;

// The insurance destination of the main window: which of its screens shows (the settlement desk,
// the claims queue, or the claim report of one insurer and month), the models they share, invoice
// files taken by picker or drop, the doctor's pause of invoice reading and whether an account can
// read the waiting invoices. A hub lives while the destination is shown; coming back makes a new
// one that starts on the desk.
class InsuranceHub : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InsuranceScreens")
    Q_MOC_INCLUDE("Insurance/ClaimReportController.h")
    Q_MOC_INCLUDE("Insurance/ClaimsQueueModel.h")
    Q_MOC_INCLUDE("Insurance/ConnectAccountSheetModel.h")
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged)
    // "" for none, "processing", or "claim" with queueFocusClaimId.
    Q_PROPERTY(QString queueFocus READ queueFocus NOTIFY queueFocusChanged)
    Q_PROPERTY(QString queueFocusClaimId READ queueFocusClaimId NOTIFY queueFocusChanged)
    Q_PROPERTY(QString reportInsurer READ reportInsurer NOTIFY reportChanged)
    Q_PROPERTY(QDateTime reportPeriodStart READ reportPeriodStart NOTIFY reportChanged)
    // A new identity (insurer or period) makes a fresh report screen.
    Q_PROPERTY(QString reportIdentity READ reportIdentity NOTIFY reportChanged)
    Q_PROPERTY(bool isOpeningReport READ isOpeningReport NOTIFY isOpeningReportChanged)
    Q_PROPERTY(bool isAccountConnected READ isAccountConnected NOTIFY isAccountConnectedChanged)
    Q_PROPERTY(bool isReadingPausedByDoctor READ isReadingPausedByDoctor NOTIFY isReadingPausedByDoctorChanged)
    Q_PROPERTY(bool showNotConnectedBanner READ showNotConnectedBanner NOTIFY showNotConnectedBannerChanged)
    // What went wrong with the last files picked or dropped; empty when nothing did.
    Q_PROPERTY(QString importError READ importError WRITE setImportError NOTIFY importErrorChanged)

public:
    struct Services {
        std::shared_ptr<InsuranceInvoiceRepository> invoices;
        std::shared_ptr<ClaimReportRepository> reports;
        std::shared_ptr<ProviderProfileRepository> profiles;
        // The inbox that stores imported files as pending invoices.
        std::function<std::unique_ptr<InsuranceInboxViewModel>()> makeInbox;
        // The application's one pause switch.
        std::shared_ptr<InvoiceReadingPauseStore> pauseStore;
        // Tells the extraction queue of the doctor's pause (true) or resume (false).
        std::function<void(bool paused)> tellQueue;
        // Whether an account can read invoices now; blocking, run on the pool, and given up once the
        // cancellation is set (the hub goes, and waits for it). Empty when the registered reader
        // cannot tell, which counts as no account.
        std::function<bool(const CLIRunCancellation &)> hasUsableAccount;
        // A fresh account store for each connect-account sheet.
        std::function<InvoiceAccountStore *()> makeAccountStore;
        Clock clock;
    };

    explicit InsuranceHub(Services services, QObject *parent = nullptr);
    ~InsuranceHub() override;

    // "desk", "queue" or "report".
    QString destination() const { return m_destination; }
    QString queueFocus() const { return m_queueFocus; }
    QString queueFocusClaimId() const;
    QString reportInsurer() const { return m_reportInsurer; }
    QDateTime reportPeriodStart() const { return m_reportPeriodStart; }
    QString reportIdentity() const;
    bool isOpeningReport() const { return m_openingReport > m_openedReport; }
    bool isAccountConnected() const { return m_isAccountConnected; }
    bool isReadingPausedByDoctor() const;
    bool showNotConnectedBanner() const;
    QString importError() const { return m_importError; }
    void setImportError(const QString &message);

    SettlementDeskViewModel *desk() const { return m_desk.get(); }
    ClaimSummaryViewModel *summaries() const { return m_summaries.get(); }
    InsuranceInboxViewModel *inbox() const { return m_inbox.get(); }

    // Follows the stored invoices and reports and checks the accounts; the screen calls it once
    // it is shown.
    Q_INVOKABLE void start();

    Q_INVOKABLE void openQueue(const QString &claimId = {});
    Q_INVOKABLE void openProcessingQueue();
    // Loads the whole calendar month of `periodStart`, then shows its report; the desk stays
    // meanwhile. A later request replaces an earlier one still loading.
    QFuture<void> openReport(const QString &insurer, const QDateTime &periodStart);
    Q_INVOKABLE void requestReport(const QString &insurer, const QDateTime &periodStart);
    Q_INVOKABLE void returnToDesk();

    // The attention shelf's claims that a review can walk through, in shelf order.
    QList<QUuid> reviewableClaimIDs() const;
    // Asks for the review of the invoice, walking the shelf when it is on it.
    Q_INVOKABLE void openReview(const QString &invoiceId);
    // A review authorised its last invoice: the desk and the summaries read again.
    QFuture<void> reloadAfterReview();
    Q_INVOKABLE void reviewAuthorized();

    Q_INVOKABLE void toggleReadingPause();
    QFuture<void> refreshAccountAvailability();
    // The connect-account sheet saw an account connect, or closed.
    Q_INVOKABLE void accountsMayHaveChanged();

    // Imports each local image or PDF as a pending invoice, one per file, in order; the files
    // themselves are left as they are. Anything else is named in importError. False for an empty
    // list (a drop without files is refused).
    Q_INVOKABLE bool importFiles(const QList<QUrl> &urls);
    // A drop that offered files: their import; when none arrived (the other program let go of
    // them too soon) the doctor is told so rather than left with nothing.
    Q_INVOKABLE bool dropFiles(const QList<QUrl> &urls);
    bool handleDrop(const QMimeData &data);
    // Every import started by importFiles so far; for tests and the end of a drop.
    QFuture<void> pendingImports() const;

    // The models of the screens, owned by `owner`.
    Q_INVOKABLE mivra::ClaimsQueueModel *makeQueue(QObject *owner);
    Q_INVOKABLE mivra::ClaimReportController *makeReport(QObject *owner);
    Q_INVOKABLE mivra::ConnectAccountSheetModel *makeConnectAccount(QObject *owner);

signals:
    void destinationChanged();
    void queueFocusChanged();
    void reportChanged();
    void isOpeningReportChanged();
    void isAccountConnectedChanged();
    void isReadingPausedByDoctorChanged();
    void showNotConnectedBannerChanged();
    void importErrorChanged();
    // The main window presents the review sheet.
    void reviewRequested(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen);

private:
    void setDestination(const QString &destination);
    void setQueueFocus(const QString &focus, const std::optional<QUuid> &claimId);
    void setAccountConnected(bool connected);
    void queuedCountMayHaveChanged();
    void importOne(const QUrl &url);
    QString refusalFor(const QUrl &url) const;

    Services m_services;
    std::unique_ptr<SettlementDeskViewModel> m_desk;
    std::unique_ptr<ClaimSummaryViewModel> m_summaries;
    std::unique_ptr<InsuranceInboxViewModel> m_inbox;
    QString m_destination = QStringLiteral("desk");
    QString m_queueFocus;
    std::optional<QUuid> m_queueFocusClaimId;
    QString m_reportInsurer;
    QDateTime m_reportPeriodStart;
    quint64 m_openingReport = 0;
    quint64 m_openedReport = 0;
    bool m_isAccountConnected = true;
    quint64 m_availabilityGeneration = 0;
    // Set when the hub goes: an account check still running gives up.
    CLIRunCancellation m_lifetime;
    qint64 m_lastQueuedCount = -1;
    bool m_showNotConnectedBanner = false;
    QString m_importError;
    QList<QFuture<void>> m_imports;
};

} // namespace mivra
