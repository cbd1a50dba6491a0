/*
 * Coordinates the insurance screens: it owns the desk, summary and inbox view models, keeps the
 * current destination and focus, and makes the models for the queue, the report and the account
 * sheet. Signals from those models return here and lead to reloads, a change of destination or an
 * account check. The desk's queued count starts that check, and its answer feeds the banner and
 * every queue made here. Reports and account checks run asynchronously, so each request takes a
 * number and a late answer to an older one is dropped.
 */
#include "Insurance/InsuranceHub.h"

#include "AITools/InvoiceReadingPauseStore.h"
#include "Async/BackgroundCall.h"
#include "ClaimReports/ClaimCalendar.h"
#include "ClaimReports/ClaimSummaryViewModel.h"
#include "ClaimReports/SettlementDeskViewModel.h"
#include "Domain/Calendar.h"
#include "Domain/Uuid.h"
#include "Files/ContentType.h"
#include "Insurance/ClaimReportController.h"
#include "Insurance/ClaimsQueueModel.h"
#include "Insurance/ConnectAccountSheetModel.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"

#include <QFileInfo>
#include <QMimeData>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

namespace mivra {

namespace {

// A future that finishes once every given future has.
QFuture<void> whenAll(QList<QFuture<void>> futures)
{
    // The waiting blocks a thread of the global pool, not the caller's. An empty list finishes as
    // soon as the task runs.
    return QtConcurrent::run([futures = std::move(futures)]() mutable {
        for (QFuture<void> &future : futures)
            future.waitForFinished();
    });
}

} // namespace

// The view models are built from m_services because the argument has been moved from by then.
// Members initialise in the order they are declared, so m_services must be declared ahead of both.
InsuranceHub::InsuranceHub(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_desk(std::make_unique<SettlementDeskViewModel>(m_services.invoices, m_services.reports, m_services.clock))
    , m_summaries(std::make_unique<ClaimSummaryViewModel>(m_services.invoices, m_services.reports, m_services.clock))
{
    if (m_services.makeInbox)
        m_inbox = m_services.makeInbox();
    // The factory may be absent or may return nothing; importOne then reports that invoices can't
    // be added.
    if (m_inbox) {
        // Each refused or failed file of a drop is named, beside the ones refused before.
        connect(m_inbox.get(), &InsuranceInboxViewModel::errorMessageChanged, this, [this] {
            const QString message = m_inbox->errorMessage();
            // An empty message is only the inbox being cleared and must not wipe the errors shown.
            // Whole lines are compared, so a message that is merely part of an earlier one is
            // still added.
            if (message.isEmpty() || m_importError.split(QLatin1Char('\n')).contains(message))
                return;
            setImportError(m_importError.isEmpty() ? message : m_importError + QLatin1Char('\n') + message);
        });
    }
    // The pause is one of the banner's conditions, so both signals are needed when it changes.
    if (m_services.pauseStore) {
        connect(m_services.pauseStore.get(), &InvoiceReadingPauseStore::isPausedByDoctorChanged, this, [this] {
            emit isReadingPausedByDoctorChanged();
            emit showNotConnectedBannerChanged();
        });
    }
    connect(m_desk.get(), &SettlementDeskViewModel::processingSummaryChanged, this,
            &InsuranceHub::queuedCountMayHaveChanged);
}

InsuranceHub::~InsuranceHub()
{
    // The account check holds a copy of this token, so cancelling it tells a check still running
    // to stop.
    m_lifetime.cancel();
}

void InsuranceHub::start()
{
    m_desk->observe();
    // The load is not awaited, so the count read next may still be the old one;
    // processingSummaryChanged calls the same method again when the desk has news.
    m_desk->load();
    queuedCountMayHaveChanged();
}

QString InsuranceHub::queueFocusClaimId() const
{
    return m_queueFocusClaimId ? Uuid::toDatabaseText(*m_queueFocusClaimId) : QString();
}

QString InsuranceHub::reportIdentity() const
{
    // A null insurer means that no report has been opened yet. An empty but non-null name still
    // gets an identity.
    if (m_reportInsurer.isNull())
        return {};
    return ClaimCalendar::periodIdentity(m_reportInsurer, m_reportPeriodStart);
}

bool InsuranceHub::isReadingPausedByDoctor() const
{
    return m_services.pauseStore && m_services.pauseStore->isPausedByDoctor();
}

bool InsuranceHub::showNotConnectedBanner() const
{
    // The banner needs all three: no pause by the doctor, no connected account, and at least one
    // queued invoice.
    return !isReadingPausedByDoctor() && !m_isAccountConnected && m_desk->processingSummary().queuedCount > 0;
}

void InsuranceHub::setImportError(const QString &message)
{
    if (m_importError == message)
        return;
    m_importError = message;
    emit importErrorChanged();
}

void InsuranceHub::setDestination(const QString &destination)
{
    if (m_destination == destination)
        return;
    m_destination = destination;
    emit destinationChanged();
}

void InsuranceHub::setQueueFocus(const QString &focus, const std::optional<QUuid> &claimId)
{
    // Focus and claim id change together under one signal, so a listener never sees a new focus
    // with the old id.
    if (m_queueFocus == focus && m_queueFocusClaimId == claimId)
        return;
    m_queueFocus = focus;
    m_queueFocusClaimId = claimId;
    emit queueFocusChanged();
}

void InsuranceHub::openQueue(const QString &claimId)
{
    const std::optional<QUuid> id = Uuid::fromText(claimId);
    // The focus is set before the destination, because makeQueue reads it when the queue screen is
    // built. Text without a valid id opens the queue with no initial selection.
    setQueueFocus(id ? QStringLiteral("claim") : QString(), id);
    setDestination(QStringLiteral("queue"));
}

void InsuranceHub::openProcessingQueue()
{
    setQueueFocus(QStringLiteral("processing"), std::nullopt);
    setDestination(QStringLiteral("queue"));
}

QFuture<void> InsuranceHub::openReport(const QString &insurer, const QDateTime &periodStart)
{
    // Only the newest request may show its report: an older load that ends later would otherwise
    // show one insurer with another month's figures.
    const quint64 request = ++m_openingReport;
    emit isOpeningReportChanged();
    // The range is the whole calendar month around periodStart, and it must be set before load,
    // which works on the shared summaries.
    const DateRange month = ClaimCalendar::monthRange(periodStart, Calendar::current());
    m_summaries->setRangeStart(month.start);
    m_summaries->setRangeEnd(month.end);
    return deliverOnOwnerThread<void>(this, m_summaries->load(),
                                      [this, request, insurer, periodStart](QFuture<void>, QPromise<void> &promise) {
                                          // If request 1 ends after request 2 was made, the
                                          // counter is 2, so the first changes nothing on screen;
                                          // its future still finishes.
                                          if (request == m_openingReport) {
                                              m_openedReport = request;
                                              // Insurer and period are stored before the
                                              // destination changes, since makeReport and
                                              // reportIdentity read them once the report screen
                                              // appears.
                                              m_reportInsurer = insurer;
                                              m_reportPeriodStart = periodStart;
                                              emit reportChanged();
                                              setDestination(QStringLiteral("report"));
                                              emit isOpeningReportChanged();
                                          }
                                          promise.finish();
                                      });
}

void InsuranceHub::requestReport(const QString &insurer, const QDateTime &periodStart)
{
    openReport(insurer, periodStart);
}

void InsuranceHub::returnToDesk()
{
    setDestination(QStringLiteral("desk"));
}

QList<QUuid> InsuranceHub::reviewableClaimIDs() const
{
    QList<QUuid> ids;
    // A session walks the read invoices that await review; a claim form the doctor saved is
    // finished on its own.
    for (const ActionableClaim &claim : m_desk->actionableClaims()) {
        // A failed extraction has no read values to go through, so it is left out of the walk,
        // though it can still be opened alone.
        if (claim.kind != ActionableClaimKind::failedExtraction && !claim.isClaimForm)
            ids.append(claim.id);
    }
    return ids;
}

void InsuranceHub::openReview(const QString &invoiceId)
{
    const std::optional<QUuid> id = Uuid::fromText(invoiceId);
    if (!id)
        return;
    const QList<QUuid> reviewable = reviewableClaimIDs();
    QStringList walk;
    // With A, B and C reviewable, opening B sends B with the walk A, B, C. An id outside that
    // list, such as a failed extraction, is sent with an empty walk and is reviewed on its own.
    if (reviewable.contains(*id)) {
        for (const QUuid &claim : reviewable)
            walk.append(Uuid::toDatabaseText(claim));
    }
    emit reviewRequested(Uuid::toDatabaseText(*id), walk, false);
}

QFuture<void> InsuranceHub::reloadAfterReview()
{
    // The returned future finishes once the desk has loaded. The summaries' load is only started
    // by then, so a caller can't count on fresh summaries.
    return deliverOnOwnerThread<void>(this, m_desk->load(), [this](QFuture<void>, QPromise<void> &promise) {
        m_summaries->load();
        promise.finish();
    });
}

void InsuranceHub::reviewAuthorized()
{
    reloadAfterReview();
}

void InsuranceHub::toggleReadingPause()
{
    // Without a pause store there is no pause to switch, and the queue is not told anything.
    if (!m_services.pauseStore)
        return;
    // The store changes first, so both screens show the new state at once; then the queue.
    if (m_services.pauseStore->isPausedByDoctor()) {
        m_services.pauseStore->resume();
        if (m_services.tellQueue)
            m_services.tellQueue(false);
    } else {
        m_services.pauseStore->pause();
        // The flag is the new paused state: true here, false on the resume path above.
        if (m_services.tellQueue)
            m_services.tellQueue(true);
    }
}

void InsuranceHub::setAccountConnected(bool connected)
{
    // Both signals go out only on a real change; each one of the first kind makes every queue
    // reset its rows.
    if (m_isAccountConnected == connected)
        return;
    m_isAccountConnected = connected;
    emit isAccountConnectedChanged();
    emit showNotConnectedBannerChanged();
}

QFuture<void> InsuranceHub::refreshAccountAvailability()
{
    // Raised even when the answer is known at once, so a check still running from before can't
    // overwrite it.
    const quint64 generation = ++m_availabilityGeneration;
    // With nothing queued the account counts as connected without a check, which keeps the banner
    // and the queue's account hint away.
    if (m_desk->processingSummary().queuedCount < 1) {
        setAccountConnected(true);
        return QtFuture::makeReadyFuture();
    }
    if (!m_services.hasUsableAccount) {
        setAccountConnected(false);
        return QtFuture::makeReadyFuture();
    }
    // The check gets copies of the function and the token, so the background thread does not read
    // the hub's members.
    return runInBackground(
        this, [check = m_services.hasUsableAccount, cancellation = m_lifetime] { return check(cancellation); },
        [this, generation](bool usable) {
            // If check 1 is slow and the queue empties meanwhile, the generation is 2 and the late
            // answer is ignored.
            if (generation == m_availabilityGeneration)
                setAccountConnected(usable);
        });
}

void InsuranceHub::accountsMayHaveChanged()
{
    refreshAccountAvailability();
}

void InsuranceHub::queuedCountMayHaveChanged()
{
    const qint64 queued = m_desk->processingSummary().queuedCount;
    emit showNotConnectedBannerChanged();
    // The desk's summary can change without a change in the queued number; only a different number
    // is worth a new account check.
    if (queued == m_lastQueuedCount)
        return;
    m_lastQueuedCount = queued;
    refreshAccountAvailability();
}

// Returns the message to show, or an empty string when the file may be imported. The tests go from
// cheap to costly, and each relies on the one before: a URL that is not local has no path to look
// at.
QString InsuranceHub::refusalFor(const QUrl &url) const
{
    if (!url.isLocalFile())
        //: Import error: a dropped or picked item that is not a file on this computer
        return tr("“%1” is not a file on this computer.").arg(url.toDisplayString());
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        //: Import error: the picked or dropped file is missing or cannot be read
        return tr("“%1” could not be read.").arg(info.fileName());
    const std::optional<QString> type = ContentType::forFileContent(path);
    // A file whose type can't be determined is refused just like one of the wrong type.
    if (!type || !(ContentType::isImage(*type) || ContentType::isPDF(*type)))
        //: Import error: only invoice photos and PDF files can be added as claims
        return tr("“%1” is not an image or a PDF.").arg(info.fileName());
    return {};
}

bool InsuranceHub::importFiles(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    // Errors of the previous import go away before the first new file is handled, so those of one
    // batch are not mixed with the last.
    setImportError({});
    QStringList refusals;
    for (const QUrl &url : urls) {
        const QString refusal = refusalFor(url);
        if (!refusal.isEmpty()) {
            // A refused file does not stop the batch: of three files with one refused, the other
            // two are still imported.
            refusals.append(refusal);
            continue;
        }
        importOne(url);
    }
    // Errors that the inbox raises later are added below these lines by the handler in the
    // constructor.
    if (!refusals.isEmpty())
        setImportError(refusals.join(QLatin1Char('\n')));
    // True means that the request was handled, not that a file was accepted; refusals are told
    // only through the import error.
    return true;
}

void InsuranceHub::importOne(const QUrl &url)
{
    if (!m_inbox) {
        //: Import error: the invoice store is not available
        setImportError(tr("Invoices cannot be added right now."));
        return;
    }
    // The inbox copies the file into the sealed invoice store; the file the doctor picked or
    // dragged is the original and stays where it is.
    // Cleared first, so that a file refused for the same reason as the one before is said again.
    m_inbox->setErrorMessage({});
    // The future is kept so that pendingImports can wait for it; finished ones stay in the list
    // and cause no delay.
    m_imports.append(m_inbox->importInvoice(url.toLocalFile()));
}

bool InsuranceHub::dropFiles(const QList<QUrl> &urls)
{
    // An empty drop gets a message, because the doctor did something and would see no result;
    // importFiles alone returns false for an empty list without a word.
    if (urls.isEmpty()) {
        //: Import error: a drop over the insurance desk delivered no file
        setImportError(tr("The dropped files did not arrive. Drag them again, or choose them with “Add Claims…”."));
        return false;
    }
    return importFiles(urls);
}

bool InsuranceHub::handleDrop(const QMimeData &data)
{
    // A drop without URLs is declined with no message, as it never was a drop of files.
    return data.hasUrls() && dropFiles(data.urls());
}

QFuture<void> InsuranceHub::pendingImports() const
{
    // Covers the imports begun up to this call; later ones need a new call.
    return whenAll(m_imports);
}

ClaimsQueueModel *InsuranceHub::makeQueue(QObject *owner)
{
    auto *queue = new ClaimsQueueModel(owner);
    // The account state stands in for whether extraction is available. The lambda reads everything
    // afresh, so any one of the four signals below brings the whole input up to date.
    const auto feed = [this, queue] {
        queue->setInputs(m_desk->actionableClaims(), m_desk->processingClaims(), m_isAccountConnected,
                         isReadingPausedByDoctor());
    };
    // Fed once by hand, as the signals tell only of later changes. The connections use the queue
    // as their context, so they end when it is destroyed.
    feed();
    connect(m_desk.get(), &SettlementDeskViewModel::actionableClaimsChanged, queue, feed);
    connect(m_desk.get(), &SettlementDeskViewModel::processingClaimsChanged, queue, feed);
    connect(this, &InsuranceHub::isAccountConnectedChanged, queue, feed);
    connect(this, &InsuranceHub::isReadingPausedByDoctorChanged, queue, feed);
    // With neither focus set, the queue's applyInitialFocus does nothing.
    if (m_queueFocus == QLatin1String("processing"))
        queue->setInitialFocus(ClaimsQueueModel::Focus::processing, std::nullopt);
    else if (m_queueFocus == QLatin1String("claim"))
        queue->setInitialFocus(ClaimsQueueModel::Focus::claim, m_queueFocusClaimId);
    connect(queue, &ClaimsQueueModel::reviewRequested, this, &InsuranceHub::openReview);
    connect(queue, &ClaimsQueueModel::toggleReadingPauseRequested, this, &InsuranceHub::toggleReadingPause);
    // Keeps the QML engine from collecting the queue; it lives as long as its parent, the given
    // owner.
    QQmlEngine::setObjectOwnership(queue, QQmlEngine::CppOwnership);
    return queue;
}

ClaimReportController *InsuranceHub::makeReport(QObject *owner)
{
    ClaimReportController::Services services;
    // The report works on the hub's own summaries, with the range that openReport loaded, through
    // a plain pointer, so it must not be used after the hub is gone.
    services.summaries = m_summaries.get();
    services.invoices = m_services.invoices;
    services.profiles = m_services.profiles;
    services.clock = m_services.clock;
    auto *report = new ClaimReportController(std::move(services), m_reportInsurer, m_reportPeriodStart, owner);
    connect(report, &ClaimReportController::exported, this, [this](const ClaimReportSnapshot &snapshot) {
        // The desk reloads only after the submission has finished, so that it reads the state the
        // submission left behind.
        deliverOnOwnerThread<void>(this, m_summaries->submitReport(snapshot),
                                   [this](QFuture<void>, QPromise<void> &promise) {
                                       m_desk->load();
                                       promise.finish();
                                   });
    });
    // An authorization changes what the report itself shows, so the summaries are loaded again
    // first and the desk follows.
    connect(report, &ClaimReportController::authorized, this, [this] {
        deliverOnOwnerThread<void>(this, m_summaries->load(), [this](QFuture<void>, QPromise<void> &promise) {
            m_desk->load();
            promise.finish();
        });
    });
    // A saved payment reloads the desk alone; the summaries are not loaded again here.
    connect(report, &ClaimReportController::paymentSaved, this, [this] { m_desk->load(); });
    connect(report, &ClaimReportController::backRequested, this, &InsuranceHub::returnToDesk);
    QQmlEngine::setObjectOwnership(report, QQmlEngine::CppOwnership);
    return report;
}

ConnectAccountSheetModel *InsuranceHub::makeConnectAccount(QObject *owner)
{
    // Without a factory the null is passed on, and the sheet makes a store of its own.
    InvoiceAccountStore *store = m_services.makeAccountStore ? m_services.makeAccountStore() : nullptr;
    auto *sheet = new ConnectAccountSheetModel(store, owner);
    // A newly connected account starts a fresh check, whose answer can remove the banner and
    // release held rows in the queue.
    connect(sheet, &ConnectAccountSheetModel::availabilityChanged, this, &InsuranceHub::accountsMayHaveChanged);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    return sheet;
}

} // namespace mivra
