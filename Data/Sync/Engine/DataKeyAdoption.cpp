#include "Sync/Engine/DataKeyAdoption.h"

#include "Crypto/AttachmentCrypto.h"
#include "Database/BlobHandle.h"
#include "Database/DatabasePool.h"
#include "Database/FileKeepingEdit.h"
#include "Database/Sql.h"
#include "Keychain/Keychain.h"
#include "Sync/SyncLog.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

// Reads `count` bytes at `offset` of a stored blob into `into`; false when it cannot.
using ReadAt = std::function<bool(char *into, qint64 count, qint64 offset)>;
// Takes the next bytes of a blob being written; false when it cannot.
using Append = std::function<bool(const char *from, qint64 count)>;

// Whether the blob of `size` bytes that `read` reads starts as a sealed one.
bool looksSealed(qint64 size, const ReadAt &read)
{
    QByteArray start(qMin<qint64>(size, AttachmentCrypto::ciphertextOffset), Qt::Uninitialized);
    return read(start.data(), start.size(), 0) && AttachmentCrypto::isEncrypted(start);
}

// Opens the blob under `from` a piece at a time and, given `to`, seals each piece under it and
// hands the new blob (as long as the old one) to `append` as it goes: no file is ever held whole.
// False when the blob does not open under `from` (what was appended is then to be thrown away),
// or a read or an append fails.
bool resealPieces(qint64 size, const ReadAt &read, const QByteArray &from, const std::optional<QByteArray> &to,
                  const Append &append = {})
{
    if (size < AttachmentCrypto::overhead)
        return false;
    QByteArray start(AttachmentCrypto::ciphertextOffset, Qt::Uninitialized);
    if (!read(start.data(), start.size(), 0))
        return false;
    try {
        AttachmentCrypto::Opener opener(start, from);
        std::optional<AttachmentCrypto::Sealer> sealer;
        if (to) {
            sealer.emplace(*to);
            if (!append(sealer->blobStart().constData(), sealer->blobStart().size()))
                return false;
        }
        const qint64 end = size - AttachmentCrypto::tagSize;
        QByteArray piece(qMin<qint64>(BlobHandle::pieceSize, end - AttachmentCrypto::ciphertextOffset), Qt::Uninitialized);
        for (qint64 offset = AttachmentCrypto::ciphertextOffset; offset < end;) {
            const qint64 count = qMin<qint64>(piece.size(), end - offset);
            if (!read(piece.data(), count, offset))
                return false;
            opener.update(piece.constData(), piece.data(), count);
            if (sealer) {
                sealer->update(piece.constData(), piece.data(), count);
                if (!append(piece.constData(), count))
                    return false;
            }
            offset += count;
        }
        char tag[AttachmentCrypto::tagSize];
        if (!read(tag, sizeof tag, end))
            return false;
        opener.finish(tag);
        if (!sealer)
            return true;
        sealer->finish(tag);
        return append(tag, sizeof tag);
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
        const QString name = QLatin1String(table);
        const QString column = QStringLiteral("icloudFilePayload");
        const std::vector<qint64> rows = m_pool.read([&](SQLite::Database &db) {
            std::vector<qint64> found;
            SQLite::Statement query(db, QStringLiteral("SELECT rowid FROM %1 WHERE typeof(icloudFilePayload) = 'blob'").arg(name).toStdString());
            while (query.executeStep())
                found.push_back(query.getColumn(0).getInt64());
            return found;
        });
        // Each file in a write of its own, a piece at a time: opened and sealed anew into a file
        // beside the database, then written over the old one into room made for it, which the
        // change capture sees as the row's change. A file not sealed under the old key stays.
        for (const qint64 rowId : rows) {
            const bool resealed = m_pool.write([&](SQLite::Database &db) {
                std::optional<qint64> size;
                {
                    SQLite::Statement query(db, QStringLiteral("SELECT length(icloudFilePayload) FROM %1"
                                                               " WHERE rowid = ? AND typeof(icloudFilePayload) = 'blob'")
                                                    .arg(name)
                                                    .toStdString());
                    query.bind(1, static_cast<int64_t>(rowId));
                    if (query.executeStep())
                        size = query.getColumn(0).getInt64();
                }
                if (!size)
                    return false; // gone since
                const std::unique_ptr<QTemporaryFile> aside = FileKeepingEdit::openAsideFile(db);
                {
                    BlobHandle stored(db, "main", name, column, rowId, BlobHandle::Access::read);
                    const ReadAt read = [&stored](char *into, qint64 count, qint64 offset) {
                        stored.read(into, count, offset);
                        return true;
                    };
                    const Append append = [&aside](const char *from, qint64 count) { return aside->write(from, count) == count; };
                    if (!looksSealed(*size, read) || !resealPieces(*size, read, localKey, practiceKey, append))
                        return false;
                }
                if (!aside->flush() || !aside->seek(0))
                    throw std::runtime_error("a re-sealed file could not be set aside: " + aside->errorString().toStdString());
                Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = zeroblob(?) WHERE rowid = ?").arg(name), {*size, rowId});
                BlobHandle replacement(db, "main", name, column, rowId, BlobHandle::Access::write);
                if (!replacement.fillFrom(*aside))
                    throw std::runtime_error("a re-sealed file could not be put in its row: " + aside->errorString().toStdString());
                return true;
            });
            if (resealed)
                ++result.payloadsResealed;
        }
    }
}

bool DataKeyAdoption::resealFile(const QString &path, const QByteArray &from, const QByteArray &to, Result &result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const ReadAt read = [&file](char *into, qint64 count, qint64 offset) {
        return file.seek(offset) && file.read(into, count) == count;
    };
    if (!looksSealed(size, read) || resealPieces(size, read, to, std::nullopt))
        return false; // never sealed, or done by an earlier run
    // Written beside the file a piece at a time, then put in its place in one rename.
    QSaveFile replacement(path);
    const Append append = [&replacement](const char *bytes, qint64 count) { return replacement.write(bytes, count) == count; };
    if (!replacement.open(QIODevice::WriteOnly) || !resealPieces(size, read, from, to, append) || !replacement.commit()) {
        ++result.unreadable;
        return false;
    }
    file.close();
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
