#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Crypto/SealingKey.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/Sql.h"
#include "Keychain/InMemoryKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Sync/Engine/DataKeyAdoption.h"
#include "Sync/PracticeRows.h"
#include "TestSupport/SqliteMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <functional>

using namespace mivra;

namespace {

// Runs `beforeWrite` ahead of every write: the moment a test acts while an adoption is under way.
class WatchedKeychain : public InMemoryKeychain
{
public:
    std::function<void(const KeychainItem &)> beforeWrite;

    KeychainStatus write(const KeychainItem &item) override
    {
        if (beforeWrite)
            beforeWrite(item);
        return InMemoryKeychain::write(item);
    }
};

struct DataKeyAdoptionTest : ::testing::Test {
    QTemporaryDir dir;
    WatchedKeychain keychain;
    QByteArray local = CryptoPrimitives::randomBytes(32);
    QByteArray practice = CryptoPrimitives::randomBytes(32);
    std::unique_ptr<AppDatabaseProvider> provider;
    QString files;

    void SetUp() override
    {
        AttachmentCrypto::installDataKey(keychain, local);
        provider = std::make_unique<AppDatabaseProvider>(dir.filePath(QStringLiteral("mivra.sqlite")), false);
        files = dir.filePath(QStringLiteral("attachments"));
        QDir().mkpath(files + QStringLiteral("/visit"));
    }

    void store(const QString &name, const QByteArray &plain, const QByteArray &key)
    {
        QFile file(files + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AttachmentCrypto::encrypt(plain, key));
    }

    bool stored(const char *account)
    {
        return keychain.read({QString::fromLatin1(AttachmentCrypto::dataKeyService), QString::fromLatin1(account),
                              KeychainSyncMatch::any})
                   .status
               == KeychainStatus::success;
    }

    QByteArray open(const QString &name, const QByteArray &key)
    {
        return AttachmentCrypto::readFileDecryptingIfNeeded(files + QLatin1Char('/') + name, key);
    }
};

} // namespace

TEST_F(DataKeyAdoptionTest, ResealsFilesAndPayloadsThenInstallsThePracticeKey)
{
    store(QStringLiteral("visit/a.pdf"), "first", local);
    store(QStringLiteral("visit/b.jpg"), "second", local);
    store(QStringLiteral("c.pdf"), "done before", practice); // an earlier, killed run got this far
    const QString invoice = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    provider->dbPool().write([&](SQLite::Database &db) {
        test::insertInvoiceHolding(db, invoice, QString(), QString(), AttachmentCrypto::encrypt("payload", local),
                                   QStringLiteral("2026-01-01 09:00:00.000"));
        return 0;
    });

    // The file store of the running app keeps the device key in memory.
    KeychainFactory::setShared(std::shared_ptr<Keychain>(&keychain, [](Keychain *) {}));
    const SealingKey sealing;
    EXPECT_EQ(sealing.get(), local);

    const DataKeyAdoption::Result result =
        DataKeyAdoption(keychain, provider->dbPool(), {files}).adopt(local, practice);
    // What this run seals from now on opens on the other devices at once.
    EXPECT_EQ(sealing.get(), practice);
    KeychainFactory::setShared(nullptr);
    EXPECT_EQ(result.filesResealed, 2);
    EXPECT_EQ(result.payloadsResealed, 1);
    EXPECT_EQ(open(QStringLiteral("visit/a.pdf"), practice), QByteArray("first"));
    EXPECT_EQ(open(QStringLiteral("visit/b.jpg"), practice), QByteArray("second"));
    EXPECT_EQ(open(QStringLiteral("c.pdf"), practice), QByteArray("done before"));
    EXPECT_EQ(AttachmentCrypto::decrypt(provider->dbPool().read([&](SQLite::Database &db) {
                  SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices");
                  query.executeStep();
                  return QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
              }), practice),
              QByteArray("payload"));
    EXPECT_EQ(AttachmentCrypto::loadDataKey(keychain), practice);
    EXPECT_FALSE(stored(DataKeyAdoption::pendingAccount));

    // A seal that had read the old key just before the adoption ended: re-sealed by the next run,
    // and only then is the old key let go.
    store(QStringLiteral("visit/late.pdf"), "saved after the adoption", local);
    DataKeyAdoption(keychain, provider->dbPool(), {files}).resumeIfPending();
    EXPECT_EQ(open(QStringLiteral("visit/late.pdf"), practice), QByteArray("saved after the adoption"));
    EXPECT_FALSE(stored(DataKeyAdoption::previousAccount));
}

// The doctor saves an attachment while the files are being re-sealed, under the key the run still
// holds: its file and its payload copy end under the practice's key in the same run.
TEST_F(DataKeyAdoptionTest, WhatIsSavedWhileTheFilesAreResealedEndsUnderThePracticeKey)
{
    const QString invoice = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002");
    provider->dbPool().write([&](SQLite::Database &db) {
        test::insertInvoice(db, invoice, QString(), false, QStringLiteral("2026-01-01 09:00:00.000"));
        return 0;
    });
    keychain.beforeWrite = [&](const KeychainItem &item) {
        if (item.account != QLatin1String(DataKeyAdoption::previousAccount))
            return;
        store(QStringLiteral("visit/during.pdf"), "saved during", local);
        provider->dbPool().write([&](SQLite::Database &db) {
            Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"),
                         {AttachmentCrypto::encrypt("payload during", local), invoice});
            return 0;
        });
    };

    DataKeyAdoption(keychain, provider->dbPool(), {files}).adopt(local, practice);
    EXPECT_EQ(open(QStringLiteral("visit/during.pdf"), practice), QByteArray("saved during"));
    EXPECT_EQ(AttachmentCrypto::decrypt(provider->dbPool().read([&](SQLite::Database &db) {
                  SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices");
                  query.executeStep();
                  return QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
              }), practice),
              QByteArray("payload during"));
}

TEST_F(DataKeyAdoptionTest, ARunKilledBeforeTheKeyWasInstalledIsFinishedOnTheNextStart)
{
    store(QStringLiteral("visit/a.pdf"), "first", practice);
    store(QStringLiteral("visit/b.jpg"), "second", local);
    keychain.write({QString::fromLatin1(AttachmentCrypto::dataKeyService), QString::fromLatin1(DataKeyAdoption::pendingAccount),
                    practice, false});

    DataKeyAdoption(keychain, provider->dbPool(), {files}).resumeIfPending();
    EXPECT_EQ(open(QStringLiteral("visit/a.pdf"), practice), QByteArray("first"));
    EXPECT_EQ(open(QStringLiteral("visit/b.jpg"), practice), QByteArray("second"));
    EXPECT_EQ(AttachmentCrypto::loadDataKey(keychain), practice);
}

// A file several times SQLite's page cache is re-sealed in its row a piece at a time: SQLite never
// holds it whole (neither read as a value nor written as a bound one), it opens under the practice's
// key byte-equal, and nothing is left beside the database. A payload sealed under neither key stays
// as it was, and so does one already under the practice's key.
TEST_F(DataKeyAdoptionTest, ResealsALargePayloadInItsRowWithoutHoldingItWhole)
{
    constexpr qint64 size = 12 * 1024 * 1024 + 3;
    QByteArray plain(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        plain[i] = char((i * 7919) >> 9);
    const QByteArray foreign = AttachmentCrypto::encrypt("another practice's", CryptoPrimitives::randomBytes(32));
    const QByteArray done = AttachmentCrypto::encrypt("already moved", practice);
    const QStringList ids{QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"), QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002"),
                          QStringLiteral("0a1b2c3d-0000-4000-8000-000000000003")};
    provider->dbPool().write([&](SQLite::Database &db) {
        test::insertInvoiceHolding(db, ids[0], QString(), QString(), AttachmentCrypto::encrypt(plain, local));
        test::insertInvoiceHolding(db, ids[1], QString(), QString(), foreign);
        test::insertInvoiceHolding(db, ids[2], QString(), QString(), done);
        return 0;
    });
    const auto payload = [&](const QString &id) {
        return provider->dbPool().read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices WHERE id = ?");
            query.bind(1, id.toStdString());
            query.executeStep();
            return QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
        });
    };

    DataKeyAdoption::Result result;
    const qint64 growth = test::sqlitePeakGrowth(
        [&] { result = DataKeyAdoption(keychain, provider->dbPool(), {files}).adopt(local, practice); });

    EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
    EXPECT_EQ(result.payloadsResealed, 1);
    const QByteArray resealed = payload(ids[0]);
    EXPECT_EQ(resealed.size(), size + AttachmentCrypto::overhead);
    EXPECT_EQ(CryptoPrimitives::sha256(AttachmentCrypto::decrypt(resealed, practice)), CryptoPrimitives::sha256(plain));
    EXPECT_EQ(payload(ids[1]), foreign);
    EXPECT_EQ(payload(ids[2]), done);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-aside-*")}, QDir::Files), QStringList());
}
