/*
 * Wires the application's database, file store, repositories and services together by name. Each
 * accessor hands back a lightweight Registration with a key, a lifetime and a builder; nothing is
 * constructed until resolve() runs that builder or its replacement. Builders resolve their
 * collaborators through the same accessors, so one resolve can walk from a service through its
 * repositories down to "database" and "databaseProvider". Shared instances are kept in the
 * ContainerManager under their key, not in the Registration, so repeated accessor calls meet at
 * the same instance. Database options have to be set before the first resolve that reaches the
 * provider.
 */
#include "Container/MivraContainer.h"

#include "Archive/ArchiveBackupService.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveImportService.h"
#include "Container/StartupError.h"
#include "Crypto/DeviceIdentity.h"
#include "Database/AppDatabaseProvider.h"
#include "Repositories/ActionItemRepositorySQLite.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientBatchWriterSQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ActionItemWorkflowService.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "Files/AttachmentServiceDefault.h"
#include "Files/FileStorageManager.h"
#include "Files/StorageOptimizationServiceDefault.h"
#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LogCategories.h"
#include "AITools/InvoiceExtractionQueue.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "SyncStatus/SyncStatus.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/TranscriptionQueueService.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

#include <stdexcept>

namespace mivra {

namespace {

// Objects that live for the whole process and are not owned by the container.
template <typename T>
std::shared_ptr<T> unowned(T &object)
{
    // The deleter does nothing, so dropping the last pointer leaves the object alone. The pointer
    // does not extend the object's life either: the object has to outlive every copy, which suits
    // process-wide singletons and not locals.
    return std::shared_ptr<T>(&object, [](T *) {});
}

} // namespace

// Registration::checkThread() comes here before resolve() looks for a slot, so a wrong thread is
// refused even when the instance is already built. ifBuilt() and replace() do not make this check.
void requireMainThread(const QString &key)
{
    const QCoreApplication *application = QCoreApplication::instance();
    // With no QCoreApplication there is no thread to compare against, and that case throws too.
    // Main-thread registrations therefore need the application object to exist first, in tests as
    // well.
    if (!application || QThread::currentThread() != application->thread())
        throw std::logic_error("registration \"" + key.toStdString() + "\" is resolved only on the main thread");
}

MivraContainer::MivraContainer()
    : MivraContainer(DatabaseOptions())
{
}

// The new manager gives this container its own replacements and shared slots, so replacing a key
// here does not affect shared(). The default "eventBus" and "appLogger" builders still lead to the
// same process-wide objects from any container.
MivraContainer::MivraContainer(DatabaseOptions databaseOptions)
    : m_manager(std::make_shared<ContainerManager>())
    , m_databaseOptions(std::move(databaseOptions))
{
}

MivraContainer &MivraContainer::shared()
{
    // A function-local static is constructed on the first call, and concurrent first callers wait
    // for it. It starts with default options, so start-up has to call setDatabaseOptions() if it
    // wants a particular path.
    static MivraContainer container;
    return container;
}

void MivraContainer::setDatabaseOptions(DatabaseOptions databaseOptions)
{
    // resolve() inserts a shared key's slot under this same mutex before it runs the builder. On a
    // first resolve, an options change is thus either complete before the slot appears or refused
    // because the slot is there.
    const std::lock_guard lock(m_manager->mutex);
    // Tests for the slot, not for a built instance: a failed open leaves its slot behind, so the
    // options stay fixed after a failure as well. The key has to match the one in
    // databaseProvider() exactly, or this check would find nothing.
    if (m_manager->shared.contains(QStringLiteral("databaseProvider")))
        throw std::logic_error("the database options are set before the database opens");
    m_databaseOptions = std::move(databaseOptions);
}

Registration<AppDatabaseProvider> MivraContainer::databaseProvider() const
{
    // The builder captures the container and reads the options when it runs, so a Registration
    // obtained before setDatabaseOptions() still uses the later values. It also means the
    // container has to be alive whenever one of its registrations is resolved.
    return registration<AppDatabaseProvider>(QStringLiteral("databaseProvider"), Lifetime::shared, [this] {
        try {
            return std::make_shared<AppDatabaseProvider>(m_databaseOptions.path, m_databaseOptions.syncEnabled);
        } catch (...) {
            // Keeps the original exception inside the StartupError, so start-up can tell which
            // component failed and still reach the cause. resolve() caches nothing on a throw, so
            // the next resolve tries to open the database again.
            throw StartupError(StartupError::Component::database, std::current_exception());
        }
    });
}

Registration<DatabasePool> MivraContainer::database() const
{
    return registration<DatabasePool>(QStringLiteral("database"), Lifetime::shared, [this] {
        const std::shared_ptr<AppDatabaseProvider> provider = databaseProvider().resolve();
        // The aliasing constructor points at the pool but shares ownership of the provider.
        // Whoever holds the pool keeps the whole provider alive, so the pool cannot be destroyed
        // under a repository that still holds this pointer.
        return std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
    });
}

Registration<DatabaseBackupManager> MivraContainer::backupManager() const
{
    // Resolving this key first opens the database, as it goes through the same shared provider as
    // "database". Both keys cache a pointer into that provider, and replace() clears just its own
    // key: a replacement for "databaseProvider" has to be set before either is resolved, or they
    // keep pointing into the old one.
    return registration<DatabaseBackupManager>(QStringLiteral("backupManager"), Lifetime::shared, [this] {
        const std::shared_ptr<AppDatabaseProvider> provider = databaseProvider().resolve();
        return std::shared_ptr<DatabaseBackupManager>(provider, &provider->backupManager());
    });
}

Registration<FileStorageManager> MivraContainer::fileStorageManager() const
{
    return registration<FileStorageManager>(QStringLiteral("fileStorageManager"), Lifetime::shared, [] {
        try {
            return std::make_shared<FileStorageManager>();
        } catch (...) {
            // The same wrapping as for the database, with a different component, so a launch
            // failure can be traced to the file store rather than the database.
            throw StartupError(StartupError::Component::fileStorageManager, std::current_exception());
        }
    });
}

Registration<AttachmentService> MivraContainer::attachmentService() const
{
    // The service and its two repositories are new on each resolve, while the file store is the
    // one shared instance. Per-resolve builders run outside the container's locks, so two threads
    // may run this one at the same time.
    return registration<AttachmentService>(QStringLiteral("attachmentService"), Lifetime::perResolve, [this] {
        return std::make_shared<AttachmentServiceDefault>(
            attachmentRepository().resolve(), visitRepository().resolve(), fileStorageManager().resolve(),
            AttachmentCompressor(&lcAttachmentCompressor()), AttachmentCompressionSettings::standard());
    });
}

Registration<StorageOptimizationService> MivraContainer::storageOptimizationService() const
{
    return registration<StorageOptimizationService>(
        QStringLiteral("storageOptimizationService"), Lifetime::shared, [this] {
            constexpr double orphanGraceInterval = 900; // 15 minutes
            // Being shared, this service resolves its collaborators once, on the first resolve,
            // and Calendar::current() is called just that once. Replacing one of those
            // repositories later does not reach an instance already built.
            return std::make_shared<StorageOptimizationServiceDefault>(
                attachmentRepository().resolve(), insuranceInvoiceRepository().resolve(),
                fileStorageManager().resolve(), visitRevisionRepository().resolve(), Calendar::current(),
                orphanGraceInterval);
        });
}

Registration<ArchiveExportService> MivraContainer::archiveExportService() const
{
    return registration<ArchiveExportService>(QStringLiteral("archiveExportService"), Lifetime::perResolve, [this] {
        // The initialisers are positional, so their order has to follow the members of
        // ArchiveRepositories. With the declared builders this makes eleven new repositories and
        // resolves "database" eleven times, but the pool is built at most once and all of them
        // share it.
        ArchiveRepositories repositories{patientRepository().resolve(),
                                         visitRepository().resolve(),
                                         attachmentRepository().resolve(),
                                         visitRevisionRepository().resolve(),
                                         recordingRepository().resolve(),
                                         clinicalTimelineRepository().resolve(),
                                         providerProfileRepository().resolve(),
                                         customTimelineTemplateRepository().resolve(),
                                         claimReportRepository().resolve(),
                                         insuranceInvoiceRepository().resolve(),
                                         actionItemRepository().resolve()};
        // The logger is dereferenced from a temporary pointer. The object does not die with that
        // temporary, because the shared slot holds a pointer too and the default builder refers to
        // the process-wide log.
        return std::make_shared<ArchiveExportService>(std::move(repositories), fileStorageManager().resolve(),
                                                      *appLogger().resolve());
    });
}

Registration<ArchiveImportService> MivraContainer::archiveImportService() const
{
    return registration<ArchiveImportService>(QStringLiteral("archiveImportService"), Lifetime::perResolve, [this] {
        return std::make_shared<ArchiveImportService>(patientBatchWriter().resolve(), fileStorageManager().resolve(),
                                                      providerProfileRepository().resolve(), *appLogger().resolve(),
                                                      DeviceIdentity::current());
    });
}

Registration<ArchiveBackupService> MivraContainer::archiveBackupService() const
{
    // While this builder runs, its slot's build lock is held and the locks of the shared keys
    // below it are taken in turn. Dependencies between shared registrations therefore have to stay
    // free of cycles; one that returns to its own key on the same thread throws std::logic_error.
    return registration<ArchiveBackupService>(QStringLiteral("archiveBackupService"), Lifetime::shared, [this] {
        // The export service is a per-resolve one, so the instance made here belongs to this
        // backup service and stays with it for as long as the service keeps it.
        return std::make_shared<ArchiveBackupService>(archiveExportService().resolve(), backupManager().resolve(),
                                                      *appLogger().resolve());
    });
}

Registration<EventBus> MivraContainer::eventBus() const
{
    // The bus owns itself, so the slot stores a pointer that does not delete. Code using
    // EventBus::shared() directly and code resolving this key meet on the same bus, unless the key
    // has been replaced.
    return registration<EventBus>(QStringLiteral("eventBus"), Lifetime::shared,
                                  [] { return unowned(EventBus::shared()); });
}

Registration<AppLogger> MivraContainer::appLogger() const
{
    return registration<AppLogger>(QStringLiteral("appLogger"), Lifetime::shared,
                                   [] { return unowned(AppLogger::shared()); });
}

Registration<VisitRepository> MivraContainer::visitRepository() const
{
    // The pattern the other repositories follow: a new object over the one shared pool. The first
    // such resolve may open and migrate the database, so it can be slow and can throw the
    // provider's StartupError.
    return registration<VisitRepository>(QStringLiteral("visitRepository"), Lifetime::perResolve,
                                         [this] { return std::make_shared<VisitRepositorySQLite>(database().resolve()); });
}

Registration<VisitRevisionRepository> MivraContainer::visitRevisionRepository() const
{
    return registration<VisitRevisionRepository>(QStringLiteral("visitRevisionRepository"), Lifetime::perResolve, [this] {
        return std::make_shared<VisitRevisionRepositorySQLite>(database().resolve());
    });
}

Registration<ProviderProfileRepository> MivraContainer::providerProfileRepository() const
{
    return registration<ProviderProfileRepository>(QStringLiteral("providerProfileRepository"), Lifetime::perResolve,
                                                   [this] {
                                                       return std::make_shared<ProviderProfileRepositorySQLite>(
                                                           database().resolve());
                                                   });
}

Registration<RecordingRepository> MivraContainer::recordingRepository() const
{
    return registration<RecordingRepository>(QStringLiteral("recordingRepository"), Lifetime::perResolve, [this] {
        return std::make_shared<RecordingRepositorySQLite>(database().resolve());
    });
}

Registration<RecordingAudioPayloadRepository> MivraContainer::recordingAudioPayloadRepository() const
{
    return registration<RecordingAudioPayloadRepository>(
        QStringLiteral("recordingAudioPayloadRepository"), Lifetime::perResolve,
        [this] { return std::make_shared<RecordingAudioPayloadRepositorySQLite>(database().resolve()); });
}

Registration<PatientRepository> MivraContainer::patientRepository() const
{
    return registration<PatientRepository>(QStringLiteral("patientRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<PatientRepositorySQLite>(database().resolve()); });
}

Registration<AttachmentRepository> MivraContainer::attachmentRepository() const
{
    return registration<AttachmentRepository>(QStringLiteral("attachmentRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<AttachmentRepositorySQLite>(database().resolve()); });
}

Registration<ActionItemRepository> MivraContainer::actionItemRepository() const
{
    return registration<ActionItemRepository>(QStringLiteral("actionItemRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<ActionItemRepositorySQLite>(database().resolve()); });
}

Registration<InsuranceInvoiceRepository> MivraContainer::insuranceInvoiceRepository() const
{
    return registration<InsuranceInvoiceRepository>(QStringLiteral("insuranceInvoiceRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<InsuranceInvoiceRepositorySQLite>(database().resolve()); });
}

Registration<ClinicalTimelineRepository> MivraContainer::clinicalTimelineRepository() const
{
    return registration<ClinicalTimelineRepository>(QStringLiteral("clinicalTimelineRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<ClinicalTimelineRepositorySQLite>(database().resolve()); });
}

Registration<ClaimReportRepository> MivraContainer::claimReportRepository() const
{
    return registration<ClaimReportRepository>(QStringLiteral("claimReportRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<ClaimReportRepositorySQLite>(database().resolve()); });
}

Registration<CustomTimelineTemplateRepository> MivraContainer::customTimelineTemplateRepository() const
{
    return registration<CustomTimelineTemplateRepository>(QStringLiteral("customTimelineTemplateRepository"), Lifetime::perResolve,
                             [this] { return std::make_shared<CustomTimelineTemplateRepositorySQLite>(database().resolve()); });
}

Registration<PatientBatchWriter> MivraContainer::patientBatchWriter() const
{
    return registration<PatientBatchWriter>(QStringLiteral("patientBatchWriter"), Lifetime::perResolve,
                             [this] {
                                 // Resolved ahead of the database, so a file store failure
                                 // surfaces before this builder tries to open the database. The
                                 // writer receives two folder paths, not the store itself.
                                 const auto files = fileStorageManager().resolve();
                                 return std::make_shared<PatientBatchWriterSQLite>(
                                     database().resolve(), PatientBatchWriterSQLite::StoredFileFolders{
                                                               files->attachmentsDirectory(), files->insuranceInvoicesDirectory()});
                             });
}

Registration<ActionItemWorkflowServicing> MivraContainer::actionItemWorkflowService() const
{
    return registration<ActionItemWorkflowServicing>(QStringLiteral("actionItemWorkflowService"), Lifetime::perResolve,
                                                     [this] {
                                                         // The pool passed last is the one both repositories
                                                         // were built over, since all three come from
                                                         // "database". Replacing a repository with one over
                                                         // another database would break that match.
                                                         return std::make_shared<ActionItemWorkflowService>(
                                                             actionItemRepository().resolve(),
                                                             attachmentRepository().resolve(),
                                                             systemClock(),
                                                             database().resolve());
                                                     });
}

Registration<PatientService> MivraContainer::patientService() const
{
    return registration<PatientService>(QStringLiteral("patientService"), Lifetime::perResolve, [this] {
        return std::make_shared<PatientServiceDefault>(patientRepository().resolve(), fileStorageManager().resolve());
    });
}

Registration<VisitService> MivraContainer::visitService() const
{
    return registration<VisitService>(QStringLiteral("visitService"), Lifetime::perResolve, [this] {
        // One resolve here makes five new repositories: three directly and two inside the
        // action-item workflow. "database" is resolved six times, once for each repository and
        // once for the workflow itself, yet at most the first of these builds anything.
        return std::make_shared<VisitServiceDefault>(visitRepository().resolve(), visitRevisionRepository().resolve(),
                                                     patientRepository().resolve(),
                                                     fileStorageManager().resolve(),
                                                     actionItemWorkflowService().resolve());
    });
}

Registration<ClinicalTimelineService> MivraContainer::clinicalTimelineService() const
{
    return registration<ClinicalTimelineService>(QStringLiteral("clinicalTimelineService"), Lifetime::perResolve,
                                                 [this] {
                                                     return std::make_shared<ClinicalTimelineServiceDefault>(
                                                         clinicalTimelineRepository().resolve());
                                                 });
}

Registration<InsuranceInvoiceExtracting> MivraContainer::insuranceInvoiceExtractionService() const
{
    // The default needs neither the database nor the main thread. A replacement applies from the
    // next resolve on, but "invoiceExtractionQueue" is shared and keeps the reader it resolved
    // when it was built, so the replacement has to be set before the queue's first resolve.
    return registration<InsuranceInvoiceExtracting>(QStringLiteral("insuranceInvoiceExtractionService"),
                                                    Lifetime::perResolve,
                                                    [] { return std::make_shared<PendingOnlyInvoiceExtraction>(); });
}

Registration<SyncStatus> MivraContainer::syncStatus() const
{
    return registration<SyncStatus>(
        QStringLiteral("syncStatus"), Lifetime::shared,
        [this] {
            // The logger is resolved once, when the builder runs, and the callback holds its own
            // pointer. Replacing "appLogger" afterwards does not redirect the lines of a status
            // already built.
            SyncDiagnosticLog log{[logger = appLogger().resolve()](SyncDiagnosticLog::Level level, const QString &line) {
                const QString category = QStringLiteral("sync");
                // There is no default branch, so a compiler that checks enum switches can report a
                // level added later and not handled here.
                switch (level) {
                case SyncDiagnosticLog::Level::info:
                    return logger->info(category, line);
                case SyncDiagnosticLog::Level::warning:
                    return logger->warning(category, line);
                case SyncDiagnosticLog::Level::error:
                    return logger->error(category, line);
                }
            }};
            // A default-constructed QSettings takes its location from the organisation and
            // application names set on QCoreApplication, so those have to be set before the first
            // resolve or the diagnostics go elsewhere.
            return std::make_shared<SyncStatus>(SyncDiagnosticsStore(std::make_shared<QSettings>()), std::move(log));
        },
        Isolation::mainThread);
}

Registration<InvoiceReadingPauseStore> MivraContainer::invoiceReadingPauseStore() const
{
    // Sharing matters here: the queue and any other code that resolves this key get the same store
    // object, so they work on one pause state rather than on separate copies.
    return registration<InvoiceReadingPauseStore>(
        QStringLiteral("invoiceReadingPauseStore"), Lifetime::shared,
        [] { return std::make_shared<InvoiceReadingPauseStore>(); }, Isolation::mainThread);
}

Registration<InvoiceExtractionQueue> MivraContainer::invoiceExtractionQueue() const
{
    return registration<InvoiceExtractionQueue>(
        QStringLiteral("invoiceExtractionQueue"), Lifetime::shared,
        [this] {
            // A builder runs on the thread that called resolve(), so the main-thread
            // "invoiceReadingPauseStore" can be resolved from here. A registration that depends on
            // a main-thread one has to be main-thread itself, or its builder would throw on other
            // threads.
            return std::make_shared<InvoiceExtractionQueue>(
                insuranceInvoiceRepository().resolve(), patientRepository().resolve(),
                insuranceInvoiceExtractionService().resolve(), fileStorageManager().resolve(),
                invoiceReadingPauseStore().resolve());
        },
        Isolation::mainThread);
}

Registration<FileTranscriptionService> MivraContainer::fileTranscriptionService() const
{
    return registration<FileTranscriptionService>(QStringLiteral("fileTranscriptionService"), Lifetime::perResolve,
                                                  [] { return std::make_shared<FileTranscriptionServiceDefault>(); });
}

Registration<TranscriptionQueueService> MivraContainer::transcriptionQueueService() const
{
    return registration<TranscriptionQueueService>(
        QStringLiteral("transcriptionQueueService"), Lifetime::shared,
        [this] {
            // The queue is shared, so it works with the one recording repository and the one
            // transcription service resolved here, although both keys give new instances to other
            // callers. A test that replaces either has to do so before the queue is first
            // resolved.
            return std::make_shared<TranscriptionQueueService>(
                recordingRepository().resolve(), fileStorageManager().resolve(), fileTranscriptionService().resolve(),
                *eventBus().resolve(), DeviceIdentity::current(), systemClock());
        },
        Isolation::mainThread);
}

} // namespace mivra
