/*
 * Gives MivraSyncBootstrap the three callbacks it works with: whether this launch is a synced one,
 * how to get the database, and how to build an engine on it. install only wires these and the
 * hooks in LaunchServices; the real work is in makeEngine, which gathers keychain, settings,
 * folders and database pool into one configuration. The callbacks hold services and the container
 * by reference, so both must outlive them.
 */
#include "Shell/SyncEngineLaunch.h"

#include "Container/MivraContainer.h"
#include "Crypto/AttachmentCrypto.h"
#include "Crypto/DeviceIdentity.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/PracticeSyncCode.h"
#include "Database/AppDatabaseProvider.h"
#include "Files/FileStorageManager.h"
#include "Keychain/KeychainFactory.h"
#include "Shell/LaunchServices.h"
#include "Shell/ShellLog.h"
#include "Sync/Engine/CouchSyncEngine.h"
#include "Sync/Engine/DataKeyAdoption.h"
#include "Sync/Engine/MivraSyncBootstrap.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/Engine/SyncMetrics.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "Tables/SynchronizedTables.h"

#include <QCoreApplication>
#include <QSettings>

namespace mivra {

namespace {

const QString syncCategory = QStringLiteral("sync");

// The practice's sync key from its sync words (the export code until that is replaced); empty
// when this device holds none (the engine then reports that the practice's identity is unknown
// here and sends nothing).
QByteArray practiceSyncKey(const std::shared_ptr<Keychain> &keychain)
{
    try {
        KeychainExportCodeStorage exportCode(keychain);
        KeychainExportCodeStorage syncCode(QString::fromLatin1(PracticeSyncCode::defaultService),
                                           QString::fromLatin1(PracticeSyncCode::defaultAccount), keychain);
        std::optional<QByteArray> code = PracticeSyncCode(exportCode, syncCode).read();
        return code ? SyncKeys::deriveSyncKey(*code) : QByteArray();
    } catch (...) {
        // An exception is logged and then ends like a missing code, so the engine is still built
        // and the launch goes on.
        ShellLog::error(syncCategory, QStringLiteral("The export code could not be read for sync"), std::current_exception());
        return {};
    }
}

std::shared_ptr<SyncEngine> makeEngine(AppDatabaseProvider &provider, MivraContainer &container)
{
    const std::shared_ptr<Keychain> keychain = KeychainFactory::shared();
    const std::shared_ptr<FileStorageManager> files = container.fileStorageManager().resolve();
    // The order counts: FileRoots below takes index 0 as the attachments and index 1 as the
    // insurance invoices.
    const QStringList folders{files->attachmentsDirectory(), files->insuranceInvoicesDirectory()};
    DatabasePool &pool = provider.dbPool();

    QSettings settings;
    CouchSyncEngine::Configuration configuration;
    configuration.server = SyncServerSettings::load(settings);
    // The server settings come from QSettings, but the password is read from the keychain.
    configuration.password = configuration.server.readPassword(*keychain);
    configuration.syncKey = practiceSyncKey(keychain);
    configuration.store = std::make_shared<SyncRecordStoreSQLite>(
        pool, SyncRecordStoreSQLite::FileRoots{folders.at(0), folders.at(1)});
    configuration.preferences = &ReplicatedPreferences::shared();
    configuration.deviceId = DeviceIdentity::current().toString(QUuid::WithoutBraces);
    for (const SynchronizedTable *table : synchronizedTables())
        configuration.tables.append(table->tableName());
    // This and the callbacks below run after makeEngine has returned. They share ownership of the
    // keychain but only refer to the pool, which therefore has to outlive the engine's use of
    // them.
    configuration.localDataKey = [keychain, &pool, folders] {
        // An adoption a killed run left half-way is finished before anything is sent.
        DataKeyAdoption(*keychain, pool, folders).resumeIfPending();
        // Read after the resume, so the answer is the key that holds once a pending adoption is
        // finished.
        return AttachmentCrypto::dataKey(*keychain);
    };
    configuration.adoptDataKey = [keychain, &pool, folders](const QByteArray &practiceKey) {
        // The device's present key is read at the moment of adoption, not when the engine is
        // configured, so a key changed in between is not missed.
        DataKeyAdoption(*keychain, pool, folders).adopt(AttachmentCrypto::dataKey(*keychain), practiceKey);
    };
    const QString accountKey = QStringLiteral("sync/accountIdentifier");
    // On a device that has not stored an account yet, the field keeps its default instead of
    // receiving an empty text.
    if (settings.contains(accountKey))
        configuration.previousAccountIdentifier = settings.value(accountKey).toString();
    // Writes to the same entry that is read above, so the next launch finds this account as the
    // previous one. It opens its own QSettings because the local one is gone by then.
    configuration.accountIdentified = [accountKey](const QString &identifier) { QSettings().setValue(accountKey, identifier); };
    // Measured anew at each request, inside a read on the pool.
    configuration.metrics = [&pool] { return pool.read([](SQLite::Database &db) { return measureSyncMetrics(db); }); };

    // Made beside the main thread while the launch window loads; it lives and starts on the main thread.
    auto engine = std::make_shared<CouchSyncEngine>(std::move(configuration));
    // Qt lets an object be pushed only from the thread it currently lives in, so the building
    // thread has to do this before handing the engine on.
    engine->moveToThread(QCoreApplication::instance()->thread());
    // Queued, so start runs from the main thread's event loop and not here on the building thread.
    QMetaObject::invokeMethod(engine.get(), &CouchSyncEngine::start, Qt::QueuedConnection);
    return engine;
}

} // namespace

void SyncEngineLaunch::install(LaunchServices &services, MivraContainer &container)
{
    MivraSyncBootstrap::configure({
        [&services] {
            // Looked up when the bootstrap asks, not at install, so the decision may be set later.
            // While none is set, the launch counts as not synced; calling an empty std::function
            // would throw.
            return services.launchDecision && services.launchDecision().kind == LaunchSyncDecision::Kind::synced;
        },
        [&container](bool synced) {
            // The options go in before the provider is resolved, so that the database is opened
            // with the right synced flag.
            container.setDatabaseOptions({std::nullopt, synced});
            return container.databaseProvider().resolve();
        },
        [&container](AppDatabaseProvider &provider) { return makeEngine(provider, container); },
    });
    services.bootstrap = [] { MivraSyncBootstrap::bootstrap(); };
    // The engine's threads end with the event loop, before the objects they use are torn down.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        // There may be no engine, for instance when the launch is not synced.
        if (const std::shared_ptr<SyncEngine> engine = MivraSyncBootstrap::syncEngine())
            engine->stop();
    });
    services.stopSyncEngine = [] { MivraSyncBootstrap::stopSyncEngine(); };
    services.usePracticeCode = [](const QByteArray &code) {
        // The cast gives null both without an engine and for one of another type, and the hook
        // then answers false.
        const auto engine = std::dynamic_pointer_cast<CouchSyncEngine>(MivraSyncBootstrap::syncEngine());
        // Derived just as in practiceSyncKey. The two must stay alike, or the same code would give
        // one key now and another at the next launch.
        return engine && engine->useSyncKey(SyncKeys::deriveSyncKey(code));
    };
}

} // namespace mivra
