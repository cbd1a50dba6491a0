#include "Sync/Engine/DataKeyAdoption.h"

#include "Crypto/AttachmentCrypto.h"
#include "Database/DatabasePool.h"
#include "Database/Sql.h"
#include "Keychain/Keychain.h"
#include "Sync/SyncLog.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra {

namespace {

// The tables whose payload column holds a stored file's sealed bytes.
const char *const payloadTables[] = {"visit_attachments", "insurance_invoices", "recording_audio_payloads"};

KeychainQuery pendingQuery()
{
    return {QString::fromLatin1(AttachmentCrypto::dataKeyService), QString::fromLatin1(DataKeyAdoption::pendingAccount),
            KeychainSyncMatch::deviceOnly};
}

KeychainQuery previousQuery()
{
    return {QString::fromLatin1(AttachmentCrypto::dataKeyService), QString::fromLatin1(DataKeyAdoption::previousAccount),
            KeychainSyncMatch::deviceOnly};
}

// Opens with `from` and seals with `to`; nothing when the bytes are not sealed under `from`.
std::optional<QByteArray> reseal(const QByteArray &sealed, const QByteArray &from, const QByteArray &to)
{
    if (!AttachmentCrypto::isEncrypted(sealed))
        return std::nullopt;
    try {
        return AttachmentCrypto::encrypt(AttachmentCrypto::decrypt(sealed, from), to);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool opensWith(const QByteArray &sealed, const QByteArray &key)
{
    try {
        AttachmentCrypto::decrypt(sealed, key);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

DataKeyAdoption::DataKeyAdoption(Keychain &keychain, DatabasePool &pool, QStringList folders)
    : m_keychain(keychain)
    , m_pool(pool)
    , m_folders(std::move(folders))
{
}

DataKeyAdoption::Result DataKeyAdoption::adopt(const QByteArray &localKey, const QByteArray &practiceKey)
{
    // First of all: the key we move to, so a killed run knows where it was going.
    if (m_keychain.write({pendingQuery().service, pendingQuery().account, practiceKey, false}) != KeychainStatus::success)
        throw AttachmentCrypto::CryptoError(AttachmentCrypto::CryptoError::Code::keyUnavailable);

    Result result;
    // Whole seconds: some file systems keep no finer modification times.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
    resealFiles(localKey, practiceKey, result);
    // Kept until a later run has re-sealed what a seal in flight still wrote under it.
    if (m_keychain.write({previousQuery().service, previousQuery().account, localKey, false}) != KeychainStatus::success)
        throw AttachmentCrypto::CryptoError(AttachmentCrypto::CryptoError::Code::keyUnavailable);
    // From here this run seals under the practice's key.
    AttachmentCrypto::installDataKey(m_keychain, practiceKey);
    // Until the line above it sealed under the old one: the files saved meanwhile are re-sealed
    // now, and the payloads only now, so their copies open on the other devices at once.
    resealFiles(localKey, practiceKey, result, started);
    resealPayloads(localKey, practiceKey, result);
    m_keychain.remove(pendingQuery());
    qCInfo(lcSyncData) << "Adopted the practice's data key:" << result.filesResealed << "files and" << result.payloadsResealed
                       << "payloads re-sealed," << result.unreadable << "left unreadable";
    return result;
}

void DataKeyAdoption::resealAll(const QByteArray &localKey, const QByteArray &practiceKey, Result &result)
{
    resealFiles(localKey, practiceKey, result);
    resealPayloads(localKey, practiceKey, result);
}

void DataKeyAdoption::resealFiles(const QByteArray &localKey, const QByteArray &practiceKey, Result &result,
                                  const QDateTime &changedSince)
{
    for (const QString &folder : m_folders) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (changedSince.isValid()) {
                const QDateTime modified = files.fileInfo().lastModified();
                // Older than the run, or as this run's own re-sealing left it.
                if (modified < changedSince || m_resealed.value(path) == modified)
                    continue;
            }
            resealFile(path, localKey, practiceKey, result);
        }
    }
}

void DataKeyAdoption::resealPayloads(const QByteArray &localKey, const QByteArray &practiceKey, Result &result)
{
    for (const char *table : payloadTables) {
        m_pool.write([&](SQLite::Database &db) {
            const QString select = QStringLiteral("SELECT id, icloudFilePayload FROM %1 WHERE icloudFilePayload IS NOT NULL").arg(QLatin1String(table));
            SQLite::Statement rows(db, select.toStdString());
            std::vector<std::pair<QString, QByteArray>> updates;
            while (rows.executeStep()) {
                const auto column = rows.getColumn(1);
                const QByteArray bytes(static_cast<const char *>(column.getBlob()), column.getBytes());
                if (const auto resealed = reseal(bytes, localKey, practiceKey))
                    updates.emplace_back(QString::fromStdString(rows.getColumn(0).getString()), *resealed);
            }
            for (const auto &[id, bytes] : updates)
                Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = ? WHERE id = ?").arg(QLatin1String(table)),
                             {bytes, id});
            result.payloadsResealed += int(updates.size());
            return 0;
        });
    }
}

bool DataKeyAdoption::resealFile(const QString &path, const QByteArray &from, const QByteArray &to, Result &result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sealed = file.readAll();
    file.close();
    if (!AttachmentCrypto::isEncrypted(sealed) || opensWith(sealed, to))
        return false; // never sealed, or done by an earlier run
    const auto resealed = reseal(sealed, from, to);
    if (!resealed) {
        ++result.unreadable;
        return false;
    }
    // Written whole beside the file, then put in its place in one rename.
    QSaveFile replacement(path);
    if (!replacement.open(QIODevice::WriteOnly) || replacement.write(*resealed) != resealed->size() || !replacement.commit()) {
        ++result.unreadable;
        return false;
    }
    ++result.filesResealed;
    m_resealed.insert(path, QFileInfo(path).lastModified());
    return true;
}

void DataKeyAdoption::resumeIfPending()
{
    const std::optional<QByteArray> local = AttachmentCrypto::loadDataKey(m_keychain);
    if (!local)
        return;
    const KeychainReadResult pending = m_keychain.read(pendingQuery());
    if (pending.status == KeychainStatus::success) {
        if (*local != pending.data) {
            qCInfo(lcSyncData) << "Finishing the adoption of the practice's data key";
            adopt(*local, pending.data);
            return;
        }
        m_keychain.remove(pendingQuery()); // the key was installed and only the marker is left
    }
    const KeychainReadResult previous = m_keychain.read(previousQuery());
    if (previous.status != KeychainStatus::success)
        return;
    if (previous.data != *local) {
        Result result;
        resealAll(previous.data, *local, result);
        if (result.filesResealed + result.payloadsResealed > 0)
            qCInfo(lcSyncData) << "Re-sealed" << result.filesResealed << "files and" << result.payloadsResealed
                               << "payloads the adopting run still sealed under the old key";
    }
    m_keychain.remove(previousQuery());
}

} // namespace mivra
