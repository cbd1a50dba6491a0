#pragma once

#include "Database/AppDatabaseProvider.h"
#include "Sync/Engine/CouchSyncEngine.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "Waiting.h"

#include <QTemporaryDir>
#include <QUrl>

#include <exception>
#include <memory>

namespace mivra::test {

// One of the doctor's devices in a test: its own data folder, database (synced, so changes are
// captured), record store, shared preferences and engine against the test server.
class SyncDevice
{
public:
    static inline const QString database = QStringLiteral("practice");

    struct Options {
        QUrl server; // without a user and password: those below sign in
        QString user = QStringLiteral("doctor");
        QString password = QStringLiteral("secret");
        QByteArray syncKey;
        QByteArray dataKey;
        QString deviceId;
        // How long the engine waits for the server to answer: as long as a state may take, for
        // two cores that other work starves; tests of the time-out itself give their own.
        std::chrono::milliseconds readTimeout = stateBudget;
        std::chrono::milliseconds liveWait{2000};
        bool automatic = false; // on: the engine's own poll and live feed run
        QString folder;         // an existing data folder to open; none: a new temporary one
        int batchSize = 200;
        QString database = SyncDevice::database; // the server's database it syncs with
        Clock clock; // the device's own clock, which stamps its changes; none: the system's
        qint64 maxAnswerBytes = 0;               // of each answer; 0: the engine's default
    };

    explicit SyncDevice(Options options);
    ~SyncDevice();

    DatabasePool &pool() { return m_provider->dbPool(); }
    SyncRecordStoreSQLite &store() { return *m_store; }
    CouchSyncEngine &engine() { return *m_engine; }
    ReplicatedPreferences &preferences() { return *m_preferences; }
    QString folder() const { return m_path; }
    QString attachmentsRoot() const;
    QString invoicesRoot() const;
    QByteArray adoptedKey() const { return m_adoptedKey; }

    // Starts the engine, with the poll and the live feed.
    void start();
    // Runs one send or fetch to its end and returns its error (null on success).
    std::exception_ptr send();
    std::exception_ptr fetch();

private:
    std::exception_ptr wait(void (CouchSyncEngine::*operation)(SyncEngine::Completion));

    Options m_options;
    QTemporaryDir m_folder;
    QString m_path;
    std::unique_ptr<AppDatabaseProvider> m_provider;
    std::shared_ptr<SyncRecordStoreSQLite> m_store;
    std::unique_ptr<ReplicatedPreferences> m_preferences;
    std::unique_ptr<CouchSyncEngine> m_engine;
    QByteArray m_adoptedKey;
};

} // namespace mivra::test
