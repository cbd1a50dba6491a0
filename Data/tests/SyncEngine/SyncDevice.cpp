/*
 * Assembles one client of the test server: a data folder, a SQLite database inside it, a record
 * store on that database's pool, replicated preferences and an engine configured with them. The
 * constructor builds them in that order because the later parts are handed the earlier ones. The
 * engine reports results through a completion callback; send and fetch turn that into a blocking
 * call through wait, which runs a local event loop until the callback or a time limit ends it.
 */
#include "SyncEngine/SyncDevice.h"

#include "Tables/SynchronizedTables.h"

#include <QTimer>
#include <QDir>
#include <QEventLoop>

namespace mivra::test {

SyncDevice::SyncDevice(Options options)
    : m_options(std::move(options))
{
    m_path = m_options.folder.isEmpty() ? m_folder.path() : m_options.folder;
    QDir(m_path).mkpath(QStringLiteral("attachments"));
    QDir(m_path).mkpath(QStringLiteral("invoices"));
    m_provider = std::make_unique<AppDatabaseProvider>(m_path + QStringLiteral("/mivra.sqlite"), true, migrationList(),
                                                       AppDatabaseProvider::VersionStamp::current(), m_options.clock);
    m_store = std::make_shared<SyncRecordStoreSQLite>(m_provider->dbPool(),
                                                      SyncRecordStoreSQLite::FileRoots{attachmentsRoot(), invoicesRoot()});
    m_preferences = std::make_unique<ReplicatedPreferences>(m_path + QStringLiteral("/sync-preferences.json"));

    CouchSyncEngine::Configuration configuration;
    configuration.server.address = m_options.server;
    configuration.server.address.setUserInfo({}); // an outside server's admin: the device is a member
    configuration.server.database = m_options.database;
    configuration.server.user = m_options.user;
    configuration.password = m_options.password;
    configuration.syncKey = m_options.syncKey;
    configuration.store = m_store;
    configuration.preferences = m_preferences.get();
    configuration.deviceId = m_options.deviceId;
    for (const SynchronizedTable *table : synchronizedTables())
        configuration.tables.append(table->tableName());
    // Both callbacks capture `this`, so the engine may not outlive the device. An adopted key is
    // only recorded for adoptedKey(): localDataKey goes on answering the key from the options.
    configuration.localDataKey = [this] { return m_options.dataKey; };
    configuration.adoptDataKey = [this](const QByteArray &key) { m_adoptedKey = key; };
    configuration.readTimeout = m_options.readTimeout;
    configuration.liveWait = m_options.liveWait;
    configuration.automatic = m_options.automatic;
    configuration.batchSize = m_options.batchSize;
    configuration.maxAnswerBytes = m_options.maxAnswerBytes;
    configuration.pollInterval = std::chrono::milliseconds(200);
    configuration.firstBackoff = std::chrono::milliseconds(200);
    configuration.maxBackoff = std::chrono::milliseconds(1000);
    configuration.feedRetryMax = std::chrono::milliseconds(1000);
    m_engine = std::make_unique<CouchSyncEngine>(configuration);
}

SyncDevice::~SyncDevice()
{
    // Members are destroyed in reverse order of declaration, so m_adoptedKey, declared after
    // m_engine, would go before it. Resetting the engine here ends it while the callbacks'
    // targets, the store and the preferences still exist.
    m_engine.reset();
}

QString SyncDevice::attachmentsRoot() const
{
    return m_path + QStringLiteral("/attachments");
}

QString SyncDevice::invoicesRoot() const
{
    return m_path + QStringLiteral("/invoices");
}

void SyncDevice::start()
{
    m_engine->start();
}

std::exception_ptr SyncDevice::wait(void (CouchSyncEngine::*operation)(SyncEngine::Completion))
{
    if (!m_engine->isRunning())
        m_engine->start();
    bool done = false;
    std::exception_ptr result;
    QEventLoop loop;
    (m_engine.get()->*operation)([&](std::exception_ptr error) {
        result = error;
        done = true;
        loop.quit();
    });
    // Beyond the engine's own time-out for an answer (readTimeout), which fails it first.
    QTimer::singleShot(std::chrono::milliseconds(m_options.readTimeout + stateBudget), &loop, &QEventLoop::quit);
    // The completion may already have run inside the call above. Its quit() then reached a loop
    // that was not running and had no effect, so entering exec() now would wait for the timer.
    if (!done)
        loop.exec();
    if (!done)
        throw std::runtime_error("sync operation did not complete");
    return result;
}

std::exception_ptr SyncDevice::send()
{
    return wait(&CouchSyncEngine::sendAllChanges);
}

std::exception_ptr SyncDevice::fetch()
{
    return wait(&CouchSyncEngine::fetchAllChanges);
}

} // namespace mivra::test
