#pragma once

#include "Async/AsyncCall.h"
#include "Domain/InsuranceInvoice.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceRepository;
class InvoiceExtractionConnectionStateProviding;
class InvoiceReadingPauseStore;
class PatientRepository;

// The reader the queue hands to the runner: background readings skip the accounts with a
// remembered failure when the wrapped reader can; otherwise it reads as the wrapped one does.
class BackgroundInvoiceExtractionService : public InsuranceInvoiceExtracting
{
public:
    explicit BackgroundInvoiceExtractionService(std::shared_ptr<InsuranceInvoiceExtracting> wrapped)
        : m_wrapped(std::move(wrapped))
    {
    }

    using InsuranceInvoiceExtracting::extract;
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) override;

private:
    std::shared_ptr<InsuranceInvoiceExtracting> m_wrapped;
};

// Reads the practice's pending invoices in the background, one at a time, through the runner.
// It learns of invoices by observing the invoice table, puts back invoices an earlier run of the
// application left half-read, and stops reading while the doctor pauses it and, by itself, after
// a reading was deferred for want of a usable account or after two readings in a row failed
// without a reason (an account problem the tool words in a way nobody knows). A reader that
// cannot tell whether an account is usable never reads.
//
// While invoices wait and no drain runs, a monitor probes the accounts (every five seconds); the
// probe also forgets an account's remembered failure once its tool answers signed in again. After
// the queue paused itself it probes only once a back-off has passed (a minute, doubling with
// every fruitless try up to thirty), so a rate-limited account is not hammered; a probe begun
// before the pause never lifts it.
//
// Lives on the main thread; readings, account checks and repository writes run on the thread
// pool and report back here, so the GUI thread never waits on them. Readings are strictly one
// after another; requests that arrive during a pass fold into one more pass.
class InvoiceExtractionQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultMonitorInterval{5000};
    static constexpr std::chrono::milliseconds defaultFirstRetryDelay{60000};
    // The back-off grows to at most this many times the first delay.
    static constexpr int maximumRetryFactor = 30;
    // Readings in a row that fail without a reason before the queue pauses itself.
    static constexpr int unexplainedFailureLimit = 2;

    InvoiceExtractionQueue(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                           std::shared_ptr<PatientRepository> patientRepository,
                           std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
                           std::shared_ptr<const FileStorageManager> fileStorageManager,
                           std::shared_ptr<InvoiceReadingPauseStore> readingPauseStore,
                           std::chrono::milliseconds monitorInterval = defaultMonitorInterval,
                           std::chrono::milliseconds firstRetryDelay = defaultFirstRetryDelay, QObject *parent = nullptr);
    // Stops a reading in flight (the invoice goes back to pending); nothing is awaited. Quitting
    // the application stops it as well (CLIRunCancellation::cancelAllRuns).
    ~InvoiceExtractionQueue() override;

    // Observes the invoices and, with an account check, starts the monitor. Later calls do nothing.
    void start();
    // The insurance hub's switch: changes the stored pause, then the queue's own copy.
    void pauseByDoctor();
    void resumeByDoctor();

    bool isDoctorPaused() const { return m_doctorPaused; }
    bool isAutomaticallyPaused() const { return m_automaticDrainPaused; }
    bool isDraining() const { return m_isDraining; }
    std::optional<bool> lastConnectionWasAvailable() const { return m_lastConnectionWasAvailable; }
    // A probe of the accounts has begun and not yet answered.
    bool isProbing() const { return m_isCheckingConnection; }
    // Whether the monitor is at work: its timer runs while invoices wait, or a probe has yet to
    // answer. Once it is not, no account is probed until an invoice waits again.
    bool isMonitoring() const { return m_monitor.isActive() || isProbing(); }

signals:
    // A drain ended (or was refused after its account check); for tests and status displays.
    void drainFinished();

private:
    void handleSnapshot(const QList<InsuranceInvoice> &invoices);
    void recoverStranded(const QList<InsuranceInvoice> &invoices);
    void requestDrain();
    void startPass();
    void continuePass();
    void finishReading(const QUuid &id, const InvoiceExtractionRunResult &result);
    void endPass();
    void checkConnection();
    void updateMonitor();
    void pauseItself();
    bool hasWaitingInvoices() const;
    bool readPause();

    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<InsuranceInvoiceExtracting> m_extractionService;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    std::shared_ptr<InvoiceExtractionConnectionStateProviding> m_connectionStateProvider;
    std::shared_ptr<InvoiceReadingPauseStore> m_readingPauseStore;
    CLIRunCancellation m_cancellation;

    bool m_started = false;
    bool m_receivedInitialSnapshot = false;
    bool m_isRecoveringInitialSnapshot = false;
    bool m_isDraining = false;
    bool m_drainRequested = false;
    bool m_automaticDrainPaused = false;
    bool m_doctorPaused = false;
    bool m_isCheckingConnection = false;
    // Counts the queue's own pauses, so an answer to a probe begun before the latest one is known.
    quint64 m_pauseGeneration = 0;
    int m_fruitlessRetries = 0;
    int m_unexplainedFailures = 0;
    QDeadlineTimer m_retryAt;
    std::chrono::milliseconds m_firstRetryDelay;
    std::optional<bool> m_lastConnectionWasAvailable;
    QSet<QUuid> m_inFlight;
    QList<InsuranceInvoice> m_latestSnapshot;
    QList<InsuranceInvoice> m_pass;
    qsizetype m_passIndex = 0;
    RepositoryObservation m_observation;
    QTimer m_monitor;
    // Results come back here, and not at all once the queue is gone.
    AsyncCall m_recoveryCall{this};
    AsyncCall m_drainCheckCall{this};
    AsyncCall m_readingCall{this};
    AsyncCall m_monitorCall{this};
};

} // namespace mivra
