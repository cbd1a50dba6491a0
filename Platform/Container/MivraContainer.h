#pragma once

#include <QString>

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace mivra {

class AppDatabaseProvider;
class AppLogger;
class DatabaseBackupManager;
class DatabasePool;
class EventBus;
class ActionItemRepository;
class ActionItemWorkflowServicing;
class AttachmentRepository;
class ClaimReportRepository;
class ClinicalTimelineRepository;
class CustomTimelineTemplateRepository;
class InsuranceInvoiceRepository;
class PatientBatchWriter;
class PatientRepository;
class ProviderProfileRepository;
class RecordingAudioPayloadRepository;
class RecordingRepository;
class VisitRepository;
class VisitRevisionRepository;
class FileStorageManager;
class AttachmentService;
class StorageOptimizationService;
class ClinicalTimelineService;
class PatientService;
class VisitService;
class InsuranceInvoiceExtracting;
class InvoiceExtractionQueue;
class FileTranscriptionService;
class TranscriptionQueueService;
class InvoiceReadingPauseStore;
class SyncStatus;
class ArchiveExportService;
class ArchiveImportService;
class ArchiveBackupService;
class AmbientRecordingEngine;
class AudioInputSource;
class PatientRecordingController;
class RecordingAudioLifecycleService;

// Holds one container's replacement builders and the instances of its shared registrations.
// Its lock guards the two maps only and is never held while a builder runs: a slow builder (the
// database opening and migrating) holds up only the resolves that wait for its own instance.
class ContainerManager
{
public:
    // One shared registration's instance, built at most once under its own lock.
    struct SharedSlot {
        std::mutex buildMutex;
        std::shared_ptr<void> instance;
        std::atomic<std::thread::id> buildingThread{}; // set while its builder runs
    };

    std::mutex mutex;
    std::map<QString, std::any> replacements;                // key -> Registration<T>::Builder
    std::map<QString, std::shared_ptr<SharedSlot>> shared; // key -> its instance's slot
};

// How long a resolved value lives.
enum class Lifetime {
    shared,     // built on first resolve, then the same instance for the rest of the process
    perResolve, // built anew on every resolve; the caller owns it
};

// Where a registration may be resolved.
enum class Isolation {
    none,       // any thread
    mainThread, // the application's main thread only
};

// One named registration read from a container: its key, lifetime and declared builder.
template <typename T>
class Registration
{
public:
    using Builder = std::function<std::shared_ptr<T>()>;

    Registration(std::shared_ptr<ContainerManager> manager, QString key, Lifetime lifetime, Isolation isolation,
                 Builder builder)
        : m_manager(std::move(manager))
        , m_key(std::move(key))
        , m_lifetime(lifetime)
        , m_isolation(isolation)
        , m_builder(std::move(builder))
    {
    }

    const QString &key() const { return m_key; }
    Lifetime lifetime() const { return m_lifetime; }

    // The value: a replacement builder, when one was set for the key, takes the place of the
    // declared one. Throws std::logic_error when a main-thread registration is resolved from
    // another thread or a shared registration's builder needs its own instance; whatever the
    // builder throws passes through and nothing is cached.
    std::shared_ptr<T> resolve() const
    {
        checkThread();
        Builder builder = m_builder;
        std::shared_ptr<ContainerManager::SharedSlot> slot;
        {
            const std::lock_guard lock(m_manager->mutex);
            if (const auto found = m_manager->replacements.find(m_key); found != m_manager->replacements.end())
                builder = std::any_cast<Builder>(found->second);
            if (m_lifetime == Lifetime::shared) {
                std::shared_ptr<ContainerManager::SharedSlot> &entry = m_manager->shared[m_key];
                if (!entry)
                    entry = std::make_shared<ContainerManager::SharedSlot>();
                slot = entry;
            }
        }
        if (!slot)
            return builder();
        if (slot->buildingThread == std::this_thread::get_id())
            throw std::logic_error("registration \"" + m_key.toStdString() + "\" depends on itself");
        const std::lock_guard build(slot->buildMutex);
        if (!slot->instance) {
            slot->buildingThread = std::this_thread::get_id();
            try {
                slot->instance = builder();
            } catch (...) {
                slot->buildingThread = std::thread::id();
                throw;
            }
            slot->buildingThread = std::thread::id();
        }
        return std::static_pointer_cast<T>(slot->instance);
    }

    std::shared_ptr<T> operator()() const { return resolve(); }

    // A shared registration's instance if one was built, without building it; null otherwise.
    // A build under way on another thread is waited for.
    std::shared_ptr<T> ifBuilt() const
    {
        std::shared_ptr<ContainerManager::SharedSlot> slot;
        {
            const std::lock_guard lock(m_manager->mutex);
            if (const auto found = m_manager->shared.find(m_key); found != m_manager->shared.end())
                slot = found->second;
        }
        if (!slot)
            return nullptr;
        const std::lock_guard build(slot->buildMutex);
        return std::static_pointer_cast<T>(slot->instance);
    }

    // Every later resolve of the key uses `builder`. A shared instance built before is dropped
    // from the container (holders keep theirs), so the next resolve builds with the new builder.
    void replace(Builder builder) const
    {
        const std::lock_guard lock(m_manager->mutex);
        m_manager->replacements[m_key] = std::move(builder);
        m_manager->shared.erase(m_key);
    }

private:
    void checkThread() const;

    std::shared_ptr<ContainerManager> m_manager;
    QString m_key;
    Lifetime m_lifetime;
    Isolation m_isolation;
    Builder m_builder;
};

// The one place where the application's long-lived objects are built and wired together. Each
// service has a named registration; view models and start-up code resolve them from
// MivraContainer::shared(), and builders resolve their collaborators from it too.
class MivraContainer
{
public:
    // Where the database lives and how it opens: start-up decides for shared(), test fixtures for
    // their own containers.
    struct DatabaseOptions {
        std::optional<QString> path; // none: the data folder's default file
        // Off until a synchronisation layer drives the sync metadata.
        bool syncEnabled = false;
    };

    // A container with its own new manager (for tests); the application uses shared().
    MivraContainer();
    explicit MivraContainer(DatabaseOptions databaseOptions);

    static MivraContainer &shared();

    // Start-up sets where shared()'s database lives before anything resolves it. Throws
    // std::logic_error once the database provider has been resolved (or tried to be).
    void setDatabaseOptions(DatabaseOptions databaseOptions);

    // The launch's one database provider: opened, backed up and migrated on first resolve; a
    // failure throws StartupError (component "database") over the provider's error. Shared.
    Registration<AppDatabaseProvider> databaseProvider() const;
    // The provider's connection pool, the writer every repository is built over. Shared.
    Registration<DatabasePool> database() const;
    // The provider's pre-migration backup manager. Shared.
    Registration<DatabaseBackupManager> backupManager() const;

    // The file store over the default data folder and the device data key; a failure throws
    // StartupError (component "fileStorageManager") over the store's error. Shared.
    Registration<FileStorageManager> fileStorageManager() const;

    // A new attachment service on every resolve, over "attachmentRepository", "visitRepository",
    // the shared file store, a compressor logging as com.mivra.platform.AttachmentCompressor and the
    // standard compression settings.
    Registration<AttachmentService> attachmentService() const;
    // Storage optimisation over "attachmentRepository", "insuranceInvoiceRepository",
    // "fileStorageManager" and "visitRevisionRepository", the user's calendar at creation and an
    // orphan grace of 900 s. Shared.
    Registration<StorageOptimizationService> storageOptimizationService() const;

    // The process-wide event bus (EventBus::shared()). Shared.
    Registration<EventBus> eventBus() const;
    // The process-wide application log (AppLogger::shared()). Shared.
    Registration<AppLogger> appLogger() const;

    // Repositories over the shared pool of "database"; a new instance on every resolve.
    Registration<VisitRepository> visitRepository() const;
    Registration<VisitRevisionRepository> visitRevisionRepository() const;
    Registration<ProviderProfileRepository> providerProfileRepository() const;
    Registration<RecordingRepository> recordingRepository() const;
    Registration<RecordingAudioPayloadRepository> recordingAudioPayloadRepository() const;
    // The action-item rules over "actionItemRepository", "attachmentRepository", the system clock
    // and "database"; a new instance on every resolve.
    Registration<ActionItemWorkflowServicing> actionItemWorkflowService() const;
    Registration<PatientRepository> patientRepository() const;
    Registration<AttachmentRepository> attachmentRepository() const;
    Registration<ActionItemRepository> actionItemRepository() const;
    Registration<InsuranceInvoiceRepository> insuranceInvoiceRepository() const;
    Registration<ClinicalTimelineRepository> clinicalTimelineRepository() const;
    Registration<ClaimReportRepository> claimReportRepository() const;
    Registration<CustomTimelineTemplateRepository> customTimelineTemplateRepository() const;
    Registration<PatientBatchWriter> patientBatchWriter() const;

    // A new archive export over the eleven repositories, the shared file store and the log.
    Registration<ArchiveExportService> archiveExportService() const;
    // A new archive import over "patientBatchWriter", the file store, the profile repository and
    // this device's identity.
    Registration<ArchiveImportService> archiveImportService() const;
    // The daily automatic backup over "archiveExportService", "backupManager" and the device's
    // backup key. Shared.
    Registration<ArchiveBackupService> archiveBackupService() const;

    // The clinical services; a new instance on every resolve over freshly resolved collaborators.
    // Patients: "patientRepository" and "fileStorageManager".
    Registration<PatientService> patientService() const;
    // Visits: "visitRepository", "visitRevisionRepository", "patientRepository",
    // "fileStorageManager" and "actionItemWorkflowService".
    Registration<VisitService> visitService() const;
    // Follow-ups: "clinicalTimelineRepository".
    Registration<ClinicalTimelineService> clinicalTimelineService() const;

    // The application's invoice reader; a new value on every resolve. By default the reader of a
    // device that does not read invoices (every reading waits); start-up replaces it with the
    // real one once the database is ready.
    Registration<InsuranceInvoiceExtracting> insuranceInvoiceExtractionService() const;
    // The one sync status of the process, its diagnostics kept in the user settings and its lines
    // written to the application log under "sync". Shared; main thread.
    Registration<SyncStatus> syncStatus() const;
    // The doctor's reading pause over the user settings. Shared; main thread.
    Registration<InvoiceReadingPauseStore> invoiceReadingPauseStore() const;
    // The background reading queue over "insuranceInvoiceRepository", "patientRepository",
    // "insuranceInvoiceExtractionService", "fileStorageManager" and "invoiceReadingPauseStore".
    // Shared; main thread.
    Registration<InvoiceExtractionQueue> invoiceExtractionQueue() const;

    // On-device transcription with the doctor's chosen model (the user settings' choice); a new
    // instance on every resolve.
    Registration<FileTranscriptionService> fileTranscriptionService() const;
    // The transcription queue over "recordingRepository", "fileStorageManager",
    // "fileTranscriptionService", "eventBus", this device's identity and the system clock. Shared;
    // main thread.
    Registration<TranscriptionQueueService> transcriptionQueueService() const;

    // Recording (RecordingRegistrations.cpp). The one recording engine over the default audio
    // input, "recordingRepository", "fileStorageManager", "eventBus", the in-flight provenance in the
    // user settings and the "RecordingsInFlight" folder; 3 days of audio lifetime and 5 minutes
    // between retries of a failed capture deletion. Shared; main thread.
    Registration<AmbientRecordingEngine> ambientRecordingEngine() const;
    // A recording engine with the dependencies above over another audio input: `openInput` makes
    // the input at each capture, `microphoneAvailable` answers the access request (empty: an
    // audio input exists). Tests replace the registration with one fed from a file.
    std::shared_ptr<AmbientRecordingEngine>
    makeAmbientRecordingEngine(std::function<std::unique_ptr<AudioInputSource>()> openInput,
                               std::function<bool()> microphoneAvailable = {}) const;
    // The screens' front of "ambientRecordingEngine". Shared; main thread.
    Registration<PatientRecordingController> patientRecordingController() const;
    // Recording audio retention over "recordingRepository", "fileStorageManager",
    // "recordingAudioPayloadRepository", this device's identity and the system clock. Shared; main thread.
    Registration<RecordingAudioLifecycleService> recordingAudioLifecycleService() const;

    // A registration of this container by key; the registration accessors above are made with it.
    template <typename T>
    Registration<T> registration(const QString &key, Lifetime lifetime, typename Registration<T>::Builder builder,
                                 Isolation isolation = Isolation::none) const
    {
        return Registration<T>(m_manager, key, lifetime, isolation, std::move(builder));
    }

private:
    std::shared_ptr<ContainerManager> m_manager;
    DatabaseOptions m_databaseOptions;
};

// Throws std::logic_error unless called on the application's main thread.
void requireMainThread(const QString &key);

template <typename T>
void Registration<T>::checkThread() const
{
    if (m_isolation == Isolation::mainThread)
        requireMainThread(m_key);
}

} // namespace mivra
