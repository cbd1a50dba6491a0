#include "Sync/ICloudFileMaterializer.h"

#include "Database/BlobHandle.h"
#include "Database/DatabasePool.h"
#include "Database/PrivateFiles.h"
#include "Database/Sql.h"
#include "Files/StoredPath.h"
#include "Sync/SyncLog.h"

#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstring>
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

// The row whose file is to be read a piece at a time; nothing when the row or its bytes are gone
// (changed since the list was read).
std::optional<qint64> payloadRow(SQLite::Database &db, const QString &table, const QString &id)
{
    SQLite::Statement query(db, QStringLiteral("SELECT rowid FROM %1 WHERE id = ? AND typeof(icloudFilePayload) = 'blob'"
                                               " AND length(icloudFilePayload) > 0")
                                    .arg(table)
                                    .toStdString());
    query.bind(1, id.toStdString());
    if (!query.executeStep())
        return std::nullopt;
    return query.getColumn(0).getInt64();
}

// Whether `path` holds exactly the bytes of `blob`, read side by side a piece at a time.
bool holdsSameBytes(const QString &path, BlobHandle &blob)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != blob.size())
        return false;
    QByteArray onDisk;
    return blob.forEachPiece([&](QByteArrayView stored, qint64) {
        onDisk.resize(stored.size());
        return file.read(onDisk.data(), stored.size()) == stored.size()
            && std::memcmp(stored.data(), onDisk.constData(), size_t(stored.size())) == 0;
    });
}

bool writeAtomically(const QString &target, BlobHandle &blob)
{
    if (!PrivateFiles::makeFolder(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A write that fails drops the file aside; the one in place stays.
    return blob.forEachPiece([&file](QByteArrayView piece, qint64) { return file.write(piece.data(), piece.size()) == piece.size(); })
        && file.commit();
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
        const auto located = StoredPath::locate(filesRoot, candidate.storagePath);
        const auto *target = std::get_if<QString>(&located);
        if (!target) {
            qCWarning(lcSyncData).noquote() << "Refused the storage path of" << table << candidate.id << "("
                                            << StoredPath::refusalText(std::get<StoredPath::Refusal>(located)) << ")";
            ++unwritten;
            continue;
        }
        const QFileInfo existing(*target);
        // A file of the payload's size may still hold other bytes: only the same bytes leave it be.
        const bool sameSize = existing.exists() && existing.isFile() && existing.size() == candidate.payloadLength;
        if (sameSize && isKnown(*target, describe(candidate.id, *target)))
            continue;
        // The row's file goes to disk a piece at a time, read once; a file of its size is compared
        // with it side by side.
        enum class Outcome { gone, alreadyThere, written, unwritten };
        Outcome outcome = Outcome::unwritten;
        try {
            outcome = database.read([&](SQLite::Database &db) {
                const std::optional<qint64> rowId = payloadRow(db, table, candidate.id);
                if (!rowId)
                    return Outcome::gone; // emptied since the list was read
                BlobHandle blob(db, "main", table, QStringLiteral("icloudFilePayload"), *rowId, BlobHandle::Access::read);
                if (sameSize && holdsSameBytes(*target, blob))
                    return Outcome::alreadyThere;
                return writeAtomically(*target, blob) ? Outcome::written : Outcome::unwritten;
            });
        } catch (const std::exception &) {
            outcome = Outcome::unwritten;
        }
        switch (outcome) {
        case Outcome::gone:
            continue;
        case Outcome::unwritten:
            qCWarning(lcSyncData).noquote() << "Could not write the file of" << table << candidate.id;
            ++unwritten;
            continue;
        case Outcome::alreadyThere:
        case Outcome::written:
            remember(*target, describe(candidate.id, *target));
            continue;
        }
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
