// The engine's life: started, given the practice's key while it runs, stopped, destroyed.
#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/PracticeRows.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"

#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

std::optional<SyncError::Code> errorCode(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SyncError &e) {
        return e.code();
    } catch (...) {
    }
    return std::nullopt;
}

struct CouchSyncEngineLifeTest : ::testing::Test {
    SyncTestServer server;
    QByteArray practiceKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));

    void SetUp() override { ASSERT_TRUE(server.address().isValid()) << server.error().toStdString(); }

    std::unique_ptr<SyncDevice> device(const QString &id, const QByteArray &syncKey)
    {
        SyncDevice::Options options;
        options.server = server.address();
        options.syncKey = syncKey;
        options.dataKey = CryptoPrimitives::randomBytes(32);
        options.deviceId = id;
        return std::make_unique<SyncDevice>(options);
    }
};

// At quit the engine is stopped, and stopped again when it is destroyed.
TEST_F(CouchSyncEngineLifeTest, StoppingTwiceAndThenDestroyingTheEngineIsHarmless)
{
    for (const bool automatic : {false, true}) {
        SyncDevice::Options options;
        options.server = server.address();
        options.syncKey = practiceKey;
        options.dataKey = CryptoPrimitives::randomBytes(32);
        options.deviceId = QStringLiteral("device-a");
        options.automatic = automatic;
        SyncDevice a(options);
        EXPECT_EQ(errorCode(a.send()), std::nullopt);
        a.engine().stop();
        EXPECT_FALSE(a.engine().isRunning());
        a.engine().stop();
        EXPECT_EQ(errorCode(a.send()), SyncError::Code::notRunning) << "a stopped engine stays stopped";
    }
}

// The words typed on a device that had none (or had its own code) reach the engine while it runs:
// it syncs with them at once, without a restart.
TEST_F(CouchSyncEngineLifeTest, ThePracticesKeyGivenWhileRunningIsUsedWithoutARestart)
{
    const auto first = device(QStringLiteral("device-a"), practiceKey);
    const QString patientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    first->pool().write([&](SQLite::Database &db) {
        insertPatient(db, patientId, QStringLiteral("Paciente"));
        return 0;
    });
    EXPECT_EQ(errorCode(first->send()), std::nullopt);

    // No key at all: the engine does not run until it is given one.
    const auto keyless = device(QStringLiteral("device-b"), {});
    keyless->start();
    EXPECT_FALSE(keyless->engine().isRunning());
    EXPECT_EQ(keyless->engine().accountState(), SyncAccountState::identityUnknown);
    EXPECT_TRUE(keyless->engine().useSyncKey(practiceKey));
    EXPECT_TRUE(keyless->engine().isRunning());
    EXPECT_EQ(errorCode(keyless->fetch()), std::nullopt);
    EXPECT_EQ(keyless->adoptedKey().isEmpty(), false) << "the practice's data key was adopted";

    // Its own key: the server's data key does not open; the practice's key then works.
    const auto own = device(QStringLiteral("device-c"), SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16)));
    EXPECT_EQ(errorCode(own->fetch()), SyncError::Code::keyMismatch);
    EXPECT_TRUE(own->engine().useSyncKey(practiceKey));
    EXPECT_EQ(errorCode(own->fetch()), std::nullopt);
    EXPECT_FALSE(own->adoptedKey().isEmpty());

    for (SyncDevice *joined : {keyless.get(), own.get()}) {
        const qint64 patients = joined->pool().read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT COUNT(*) FROM patientRecord WHERE id = ?");
            query.bind(1, patientId.toStdString());
            query.executeStep();
            return query.getColumn(0).getInt64();
        });
        EXPECT_EQ(patients, 1);
    }

    own->engine().stop();
    EXPECT_FALSE(own->engine().useSyncKey(practiceKey)) << "a stopped engine takes no key";
}

} // namespace
} // namespace mivra::test
