#include "Sync/ICloudFileMaterializer.h"

#include "Crypto/CryptoPrimitives.h"
#include "Database/DatabasePool.h"
#include "Database/PrivateFiles.h"
#include "Database/Sql.h"
#include "Files/StoredPath.h"
#include "Sync/SyncLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <mutex>
#include <optional>
#include <vector>

namespace mivra {

namespace ICloudFileMaterializer {

namespace {

struct Candidate {
    QString id;
    QString storagePath;
    qint64 payloadLength = 0;
};

std::optional<QByteArray> fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

std::optional<QByteArray> readPayload(DatabasePool &database, const QString &table, const QString &id)
{
    return database.read([&](SQLite::Database &db) -> std::optional<QByteArray> {
        SQLite::Statement query(db, QStringLiteral("SELECT icloudFilePayload FROM %1 WHERE id = ?").arg(table).toStdString());
        query.bind(1, id.toStdString());
        if (!query.executeStep() || query.getColumn(0).isNull())
            return std::nullopt;
        return QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
    });
}

// The files found or written equal to their rows' payloads in this process, by path: a later run
// leaves a file of the same size and modification time alone without reading it or its payload,
// so a run after a completed one costs a query and a look-up per file.
struct KnownFile {
    QString id;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const KnownFile &) const = default;
};

std::mutex knownMutex;
QHash<QString, KnownFile> knownFiles;

KnownFile describe(const QString &id, const QString &path)
{
    const QFileInfo info(path);
    return {id, info.size(), info.lastModified()};
}

bool isKnown(const QString &path, const KnownFile &file)
{
    const std::lock_guard lock(knownMutex);
    const auto known = knownFiles.constFind(path);
    return known != knownFiles.constEnd() && *known == file;
}

void remember(const QString &path, const KnownFile &file)
{
    const std::lock_guard lock(knownMutex);
    knownFiles.insert(path, file);
}

bool writeAtomically(const QString &target, const QByteArray &bytes)
{
    if (!PrivateFiles::makeFolder(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int materialize(DatabasePool &database, Table which, const QString &filesRoot)
{
    const QString table = which == Table::visitAttachments ? QStringLiteral("visit_attachments")
                                                           : QStringLiteral("insurance_invoices");
    const std::vector<Candidate> candidates = database.read([&table](SQLite::Database &db) {
        std::vector<Candidate> rows;
        SQLite::Statement query(db, QStringLiteral("    SELECT id, storagePath, length(icloudFilePayload) AS payloadLength\n"
                                                   "    FROM %1\n"
                                                   "    WHERE icloudFilePayload IS NOT NULL AND length(icloudFilePayload) > 0")
                                        .arg(table)
                                        .toStdString());
        while (query.executeStep()) {
            if (query.getColumn(0).isNull() || query.getColumn(1).isNull())
                continue;
            rows.push_back({Sql::text(query.getColumn(0)), Sql::text(query.getColumn(1)), query.getColumn(2).getInt64()});
        }
        return rows;
    });

    int unwritten = 0;
    for (const Candidate &candidate : candidates) {
        const auto target = StoredPath::location(filesRoot, candidate.storagePath);
        if (!target) {
            const auto refusal = StoredPath::check(filesRoot, candidate.storagePath);
            qCWarning(lcSyncData).noquote() << "Refused the storage path of" << table << candidate.id << "("
                                            << StoredPath::refusalText(refusal.value_or(StoredPath::Refusal::leavesRoot))
                                            << ")";
            ++unwritten;
            continue;
        }
        const QFileInfo existing(*target);
        // A file of the payload's size may still hold other bytes: only the same digest leaves it be.
        const bool sameSize = existing.exists() && existing.isFile() && existing.size() == candidate.payloadLength;
        if (sameSize && isKnown(*target, describe(candidate.id, *target)))
            continue;
        std::optional<QByteArray> payload;
        try {
            if (sameSize) {
                payload = readPayload(database, table, candidate.id);
                if (!payload || payload->isEmpty())
                    continue; // emptied since the list was read
                if (fileDigest(*target) == CryptoPrimitives::sha256(*payload)) {
                    remember(*target, describe(candidate.id, *target));
                    continue;
                }
            } else {
                payload = readPayload(database, table, candidate.id);
            }
        } catch (const std::exception &) {
            ++unwritten;
            continue;
        }
        if (!payload || payload->isEmpty())
            continue;
        if (!writeAtomically(*target, *payload)) {
            qCWarning(lcSyncData).noquote() << "Could not write the file of" << table << candidate.id;
            ++unwritten;
            continue;
        }
        remember(*target, describe(candidate.id, *target));
    }
    return unwritten;
}

} // namespace ICloudFileMaterializer

int VisitAttachmentICloudMaterializer::materialize(DatabasePool &database, const QString &filesRoot)
{
    return ICloudFileMaterializer::materialize(database, ICloudFileMaterializer::Table::visitAttachments, filesRoot);
}

int InsuranceInvoiceICloudMaterializer::materialize(DatabasePool &database, const QString &filesRoot)
{
    return ICloudFileMaterializer::materialize(database, ICloudFileMaterializer::Table::insuranceInvoices, filesRoot);
}

} // namespace mivra
