/*
 * Reads waiting invoices one after another off the main thread and keeps all its flags on the main
 * thread. A repository snapshot leads to requestDrain, which checks the account and starts a pass;
 * continuePass starts one reading, and finishReading takes its result and either goes on or ends
 * the pass. The first snapshot takes a detour, in which invoices stuck in processing are put back
 * before the first drain. Two separate pauses hold reading back: the doctor's, kept in a store,
 * and the queue's own, which only a successful probe from checkConnection lifts. Nothing is read
 * before start, because the snapshot is still empty.
 */
#include "AITools/InvoiceExtractionQueue.h"

#include "AITools/InvoiceReadingPauseStore.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"

#include <algorithm>

namespace mivra {

InsuranceExtractionResult BackgroundInvoiceExtractionService::extract(const QString &imagePath,
                                                                      const CLIRunCancellation &cancellation)
{
    // The cast gives null for a reader without this interface, which then falls through to its
    // ordinary extract.
    if (auto *automatic = dynamic_cast<AutomaticQueueInvoiceExtracting *>(m_wrapped.get()))
        return automatic->extractSkippingStoredFailures(imagePath, cancellation);
    return m_wrapped->extract(imagePath, cancellation);
}

namespace {

// One background reading: only an invoice that is still pending is read. Unfinished readings
// are logged by their safe description (never the tool's output or the invoice's text).
InvoiceExtractionRunResult processInvoice(const QUuid &id, InsuranceInvoiceRepository &invoices,
                                          PatientRepository &patients,
                                          const std::shared_ptr<InsuranceInvoiceExtracting> &reader,
                                          const FileStorageManager &files, const CLIRunCancellation &cancellation)
{
    try {
        const std::optional<InsuranceInvoice> invoice = invoices.fetch(id);
        // The pass works from a copied snapshot, so the invoice may have been deleted or read
        // since; the stored status decides. Answering completed lets the pass move on to the next
        // invoice.
        if (!invoice || invoice->status != InsuranceInvoiceStatus::pending)
            return InvoiceExtractionRunResult::completed();
    } catch (const std::exception &error) {
        qCWarning(lcInvoiceQueue).noquote() << "Could not read an invoice before reading it:"
                                            << SafeErrorDescription::describe(error);
        return InvoiceExtractionRunResult::completed();
    }
    BackgroundInvoiceExtractionService background(reader);
    const InvoiceExtractionRunResult result =
        InvoiceExtractionRunner::run(id, invoices, patients, background, files, cancellation);
    // A deferred result without a message stays out of the log, though finishReading still pauses
    // the queue for it.
    if (result.kind == InvoiceExtractionRunResult::Kind::failed
        || (result.kind == InvoiceExtractionRunResult::Kind::deferred && result.message))
        qCWarning(lcInvoiceQueue, "Invoice extraction did not complete: %s", qUtf8Printable(result.safeDescription));
    return result;
}

} // namespace

// The cast reads the member, not the parameter, which has already been moved from; this relies on
// m_extractionService being declared before m_connectionStateProvider. The provider is null when
// the reader cannot report on its account, and then requestDrain refuses every drain and the
// monitor's timer stays off.
InvoiceExtractionQueue::InvoiceExtractionQueue(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                               std::shared_ptr<PatientRepository> patientRepository,
                                               std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
                                               std::shared_ptr<const FileStorageManager> fileStorageManager,
                                               std::shared_ptr<InvoiceReadingPauseStore> readingPauseStore,
                                               std::chrono::milliseconds monitorInterval,
                                               std::chrono::milliseconds firstRetryDelay, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_patientRepository(std::move(patientRepository))
    , m_extractionService(std::move(extractionService))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_connectionStateProvider(std::dynamic_pointer_cast<InvoiceExtractionConnectionStateProviding>(m_extractionService))
    , m_readingPauseStore(std::move(readingPauseStore))
    , m_firstRetryDelay(firstRetryDelay)
{
    m_monitor.setInterval(monitorInterval);
    connect(&m_monitor, &QTimer::timeout, this, &InvoiceExtractionQueue::checkConnection);
}

InvoiceExtractionQueue::~InvoiceExtractionQueue()
{
    // The closures on the thread pool hold their own copies of this cancellation, so a reading or
    // account check still running learns of it without touching the destroyed queue.
    m_cancellation.cancel();
}

void InvoiceExtractionQueue::start()
{
    if (m_started)
        return;
    m_started = true;
    // Loaded before observing, because checkConnection looks only at this copy and not at the
    // store.
    m_doctorPaused = m_readingPauseStore->isPausedByDoctor();
    m_observation = m_invoiceRepository->observeAll(
        [this](QList<InsuranceInvoice> invoices) { handleSnapshot(invoices); }, this);
    // This probes at once instead of after the first interval, but only if the observation has
    // already delivered a waiting invoice; otherwise it returns without effect.
    if (m_connectionStateProvider)
        checkConnection();
}

void InvoiceExtractionQueue::pauseByDoctor()
{
    m_readingPauseStore->pause();
    m_doctorPaused = true;
}

void InvoiceExtractionQueue::resumeByDoctor()
{
    // Lifts only the doctor's pause. If the queue has also paused itself, requestDrain returns
    // early and reading waits for the monitor's next successful probe.
    m_readingPauseStore->resume();
    m_doctorPaused = false;
    requestDrain();
}

void InvoiceExtractionQueue::handleSnapshot(const QList<InsuranceInvoice> &invoices)
{
    m_latestSnapshot = invoices;
    updateMonitor();
    // A snapshot arriving during recovery is kept as the latest, but its drain is only noted; the
    // recovery's own answer starts it.
    if (m_isRecoveringInitialSnapshot) {
        m_drainRequested = true;
        return;
    }
    if (!m_receivedInitialSnapshot) {
        m_receivedInitialSnapshot = true;
        recoverStranded(invoices);
        return;
    }
    requestDrain();
}

// Invoices left `processing` by an earlier run of the application go back to pending before the
// first drain. Only one still `processing` when written is changed.
void InvoiceExtractionQueue::recoverStranded(const QList<InsuranceInvoice> &invoices)
{
    QList<QUuid> stranded;
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.status == InsuranceInvoiceStatus::processing)
            stranded.append(invoice.id);
    }
    m_isRecoveringInitialSnapshot = true;
    // The work captures the ids and the repository by value and not the queue, since it runs on
    // another thread and may outlast it.
    m_recoveryCall.run([stranded, repository = m_invoiceRepository] {
        QSet<QUuid> recovered;
        for (const QUuid &id : stranded) {
            try {
                repository->modify(id, [&](InsuranceInvoice &stored) {
                    if (stored.status != InsuranceInvoiceStatus::processing)
                        return false;
                    stored.status = InsuranceInvoiceStatus::pending;
                    recovered.insert(id);
                    return true;
                });
            } catch (const std::exception &error) {
                qCWarning(lcInvoiceQueue, "Could not recover stranded invoice extraction: %s",
                          qUtf8Printable(SafeErrorDescription::describe(error)));
            }
        }
        return recovered;
    },
    [this](const QSet<QUuid> &recovered) {
        // The snapshot in hand may still say processing for invoices just put back, and a pass
        // would skip them. They are patched in the latest snapshot, which may be newer than the
        // one recovery began with.
        for (InsuranceInvoice &invoice : m_latestSnapshot) {
            if (recovered.contains(invoice.id))
                invoice.status = InsuranceInvoiceStatus::pending;
        }
        updateMonitor();
        m_isRecoveringInitialSnapshot = false;
        requestDrain();
    },
    [this](const ErrorState &) {
        // Without a list of recovered ids the snapshot stays as it is; the drain still goes ahead
        // for the invoices that are already pending.
        m_isRecoveringInitialSnapshot = false;
        requestDrain();
    });
}

bool InvoiceExtractionQueue::readPause()
{
    // Works in one direction only: a pause found in the store is taken over, but a store without
    // one does not clear the copy. Only resumeByDoctor does that.
    if (m_readingPauseStore->isPausedByDoctor())
        m_doctorPaused = true;
    return m_doctorPaused;
}

// The order of the checks decides what becomes of a request. During recovery or a running drain it
// is remembered; under either pause it is dropped, because resumeByDoctor and a successful probe
// each ask again.
void InvoiceExtractionQueue::requestDrain()
{
    if (m_isRecoveringInitialSnapshot) {
        m_drainRequested = true;
        return;
    }
    if (m_readingPauseStore->isPausedByDoctor()) {
        m_doctorPaused = true;
        return;
    }
    if (m_doctorPaused || m_automaticDrainPaused)
        return;
    if (m_isDraining) {
        m_drainRequested = true;
        return;
    }
    if (!m_connectionStateProvider) {
        m_lastConnectionWasAvailable = false;
        return;
    }
    // The drain counts as running from its account check on, so requests meanwhile fold into it.
    m_isDraining = true;
    const auto answer = [this](bool available) {
        m_lastConnectionWasAvailable = available;
        if (!available) {
            // Requests gathered during the check are dropped with it. The queue does not count
            // this as pausing itself, so the monitor may probe at its next tick without a
            // back-off.
            m_drainRequested = false;
            m_isDraining = false;
            emit drainFinished();
            return;
        }
        startPass();
    };
    m_drainCheckCall.run([provider = m_connectionStateProvider,
                          cancellation = m_cancellation] { return provider->isConnectionAvailable(cancellation); },
                         answer,
                         [answer](const ErrorState &) { answer(false); });
}

void InvoiceExtractionQueue::startPass()
{
    m_drainRequested = false;
    // The pass walks its own copy, so snapshots arriving between readings can replace the latest
    // one without upsetting the index.
    m_pass = m_latestSnapshot;
    m_passIndex = 0;
    continuePass();
}

void InvoiceExtractionQueue::continuePass()
{
    while (m_passIndex < m_pass.size()) {
        // The index moves on before the reading starts, so a failed invoice is not tried again
        // within the same pass.
        const InsuranceInvoice &invoice = m_pass.at(m_passIndex++);
        if (invoice.status != InsuranceInvoiceStatus::pending)
            continue;
        if (readPause())
            break;
        // An invoice whose file is not there yet is passed over and stays pending for a later
        // pass.
        if (m_inFlight.contains(invoice.id) || !m_fileStorageManager->existingInsuranceInvoiceURL(invoice.storagePath))
            continue;
        const QUuid id = invoice.id;
        m_inFlight.insert(id);
        m_readingCall.run(
            [id, invoices = m_invoiceRepository, patients = m_patientRepository, reader = m_extractionService,
             files = m_fileStorageManager, cancellation = m_cancellation] {
                return processInvoice(id, *invoices, *patients, reader, *files, cancellation);
            },
            [this, id](const InvoiceExtractionRunResult &result) { finishReading(id, result); },
            [this, id](const ErrorState &) { finishReading(id, InvoiceExtractionRunResult::completed()); });
        // Only one reading is started; finishReading re-enters this method for the next invoice.
        return;
    }
    endPass();
}

void InvoiceExtractionQueue::finishReading(const QUuid &id, const InvoiceExtractionRunResult &result)
{
    m_inFlight.remove(id);
    switch (result.kind) {
    case InvoiceExtractionRunResult::Kind::completed:
        // A completed reading is the only thing that resets the back-off; a probe that merely
        // finds the account available does not.
        m_unexplainedFailures = 0;
        m_fruitlessRetries = 0;
        break;
    case InvoiceExtractionRunResult::Kind::deferred:
        pauseItself();
        break;
    case InvoiceExtractionRunResult::Kind::failed:
        // An answer nobody can read, again and again, is most likely the account's trouble in
        // words not known here (a usage limit): stop rather than fail every waiting invoice.
        if (result.readingFailure == InsuranceExtractionError::Case::invalidVendorResponse) {
            // The count is not reset by the pause. After two such failures and a lifted pause, one
            // more makes three, which is still at or over the limit of two, so the queue pauses
            // again at once.
            if (++m_unexplainedFailures >= unexplainedFailureLimit) {
                qCWarning(lcInvoiceQueue, "Invoice reading paused after %d unexplained failures in a row",
                          m_unexplainedFailures);
                pauseItself();
            }
        } else {
            m_unexplainedFailures = 0;
        }
        break;
    }
    if (readPause() || m_automaticDrainPaused) {
        endPass();
        return;
    }
    continuePass();
}

// Reading waits for the monitor, which probes again once the back-off has passed.
void InvoiceExtractionQueue::pauseItself()
{
    m_automaticDrainPaused = true;
    m_lastConnectionWasAvailable = false;
    // Marks any probe already under way as outdated, so its answer is ignored in checkConnection.
    ++m_pauseGeneration;
    // With the default delay of one minute, successive pauses last 1, 2, 4, 8, 16 and then 30
    // minutes, as the sixth factor of 32 is capped. The inner limit of 16 keeps the shift within
    // an int however long the run of retries gets.
    const int factor = std::min(1 << std::min(m_fruitlessRetries, 16), maximumRetryFactor);
    m_retryAt = QDeadlineTimer(m_firstRetryDelay * factor);
    ++m_fruitlessRetries;
}

bool InvoiceExtractionQueue::hasWaitingInvoices() const
{
    // Stricter than the test in updateMonitor: the file must exist too. The timer may therefore
    // tick for an invoice without a file, but no probe is started for it.
    return std::any_of(m_latestSnapshot.cbegin(), m_latestSnapshot.cend(), [this](const InsuranceInvoice &invoice) {
        return invoice.status == InsuranceInvoiceStatus::pending
            && m_fileStorageManager->existingInsuranceInvoiceURL(invoice.storagePath);
    });
}

void InvoiceExtractionQueue::endPass()
{
    // The further pass reuses the account check of this drain and takes the latest snapshot.
    // startPass clears the request, so passes do not repeat without a new one.
    if (m_drainRequested && !m_automaticDrainPaused && !m_doctorPaused) {
        startPass();
        return;
    }
    m_isDraining = false;
    emit drainFinished();
}

// The monitor's timer runs only while an invoice waits (its file may arrive later): an idle queue
// wakes nothing.
void InvoiceExtractionQueue::updateMonitor()
{
    const bool waiting = m_connectionStateProvider
        && std::any_of(m_latestSnapshot.cbegin(), m_latestSnapshot.cend(), [](const InsuranceInvoice &invoice) {
               return invoice.status == InsuranceInvoiceStatus::pending;
           });
    // Starting an active QTimer again would restart its interval, and frequent snapshots could
    // then keep putting off the tick.
    if (waiting && !m_monitor.isActive())
        m_monitor.start();
    else if (!waiting)
        m_monitor.stop();
}

void InvoiceExtractionQueue::checkConnection()
{
    // Nothing to read, or reading under way or held by the doctor: no tool needs starting.
    if (m_isCheckingConnection || m_isDraining || m_doctorPaused || !hasWaitingInvoices())
        return;
    if (m_automaticDrainPaused && !m_retryAt.hasExpired())
        return;
    m_isCheckingConnection = true;
    const quint64 generation = m_pauseGeneration;
    const auto answer = [this, generation](bool available) {
        m_isCheckingConnection = false;
        // The queue paused itself after this probe began: the probe proves nothing about that.
        if (generation != m_pauseGeneration)
            return;
        m_lastConnectionWasAvailable = available;
        // Invoices wait and nothing reads them: an account that answers gets them read.
        if (available) {
            // Cleared first, because requestDrain returns at once while this flag is set.
            m_automaticDrainPaused = false;
            requestDrain();
        } else if (m_automaticDrainPaused) {
            // A failed probe during a pause counts as another fruitless try and lengthens the
            // wait; outside a pause the next tick simply probes again.
            pauseItself();
        }
    };
    m_monitorCall.run([provider = m_connectionStateProvider,
                       cancellation = m_cancellation] { return provider->recheckConnection(cancellation); },
                      answer, [answer](const ErrorState &) { answer(false); });
}

} // namespace mivra
