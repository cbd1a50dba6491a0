#pragma once

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <map>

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
class InvoiceReadingPauseStore;

// Holds one container's replacement builders and the instances of its shared registrations.
// One re-entrant lock guards resolution, the caches and replacement, so a builder may resolve
// further registrations while it runs and a shared instance is built at most once.
class ContainerManager
{
public:
    std::recursive_mutex mutex;
    std::map<QString, std::any> replacements;       // key -> Registration<T>::Builder
    std::map<QString, std::shared_ptr<void>> shared; // key -> the shared instance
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
    // another thread; whatever the builder throws passes through and nothing is cached.
    std::shared_ptr<T> resolve() const
    {
        checkThread();
        const std::lock_guard lock(m_manager->mutex);
        if (m_lifetime == Lifetime::shared) {
            if (const auto found = m_manager->shared.find(m_key); found != m_manager->shared.end())
                return std::static_pointer_cast<T>(found->second);
        }
        Builder builder = m_builder;
        if (const auto found = m_manager->replacements.find(m_key); found != m_manager->replacements.end())
            builder = std::any_cast<Builder>(found->second);
        std::shared_ptr<T> value = builder();
        if (m_lifetime == Lifetime::shared)
            m_manager->shared[m_key] = value;
        return value;
    }

    std::shared_ptr<T> operator()() const { return resolve(); }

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
    // A container with its own new manager (for tests); the application uses shared().
    MivraContainer();

    static MivraContainer &shared();

    // The launch's one database provider: opened, backed up and migrated on first resolve; a
    // failure stops the process with "Failed to initialize database: " and the error. Shared.
    Registration<AppDatabaseProvider> databaseProvider() const;
    // The provider's connection pool, the writer every repository is built over. Shared.
    Registration<DatabasePool> database() const;
    // The provider's pre-migration backup manager. Shared.
    Registration<DatabaseBackupManager> backupManager() const;

    // The file store over the default data folder and the device data key; a failure stops the
    // process with "Failed to initialize FileStorageManager: " and the error. Shared.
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

    // The clinical services; a new instance on every resolve over freshly resolved collaborators.
    // Patients: "patientRepository", "database" and "fileStorageManager".
    Registration<PatientService> patientService() const;
    // Visits: "visitRepository", "visitRevisionRepository", "database", "patientRepository",
    // "fileStorageManager" and "actionItemWorkflowService".
    Registration<VisitService> visitService() const;
    // Follow-ups: "clinicalTimelineRepository".
    Registration<ClinicalTimelineService> clinicalTimelineService() const;

    // The application's invoice reader; a new value on every resolve. By default the reader of a
    // device that does not read invoices (every reading waits); start-up replaces it with the
    // real one once the database is ready.
    Registration<InsuranceInvoiceExtracting> insuranceInvoiceExtractionService() const;
    // The doctor's reading pause over the user settings. Shared; main thread.
    Registration<InvoiceReadingPauseStore> invoiceReadingPauseStore() const;
    // The background reading queue over "insuranceInvoiceRepository", "patientRepository",
    // "insuranceInvoiceExtractionService", "fileStorageManager" and "invoiceReadingPauseStore".
    // Shared; main thread.
    Registration<InvoiceExtractionQueue> invoiceExtractionQueue() const;

    // A registration of this container by key; the registration accessors above are made with it.
    template <typename T>
    Registration<T> registration(const QString &key, Lifetime lifetime, typename Registration<T>::Builder builder,
                                 Isolation isolation = Isolation::none) const
    {
        return Registration<T>(m_manager, key, lifetime, isolation, std::move(builder));
    }

private:
    std::shared_ptr<ContainerManager> m_manager;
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
