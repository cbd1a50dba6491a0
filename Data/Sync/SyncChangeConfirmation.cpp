/*
 * Counts the sync records whose local row cannot be shown to equal the last server copy, in two
 * passes over one connection. The first pass scans the metadata and settles what it can without
 * reading a row: records with nothing to compare count as unconfirmed, and those whose marker is
 * unchanged stay confirmed. The second pass decodes both the stored copy and the local row of the
 * remaining records and compares them column by column. The markers of all confirmed records then
 * replace the remembered set, which the next count starts from.
 */
#include "Sync/SyncChangeConfirmation.h"

#include "Crypto/CryptoPrimitives.h"
#include "Database/SyncMetadataAttachment.h"
#include "Sync/SyncChangeCapture.h"
#include "Sync/SyncRecordCodec.h"
#include "Tables/SynchronizedTables.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <vector>

namespace mivra {

namespace {

// What the scan keeps of a record that needs the full comparison. The marker is the one built
// during the scan, so a match is remembered under the state the scan saw.
struct PendingEntry {
    QString recordName;
    QString primaryKey;
    QString recordType;
    SyncChangeConfirmation::Marker marker;
};

// Nothing stands alike for a missing row, a NULL column, broken JSON and JSON that is not an
// object; the caller counts each of them as unconfirmed.
std::optional<QJsonObject> fullCopy(SQLite::Database &db, const QString &recordName)
{
    SQLite::Statement query(db, QStringLiteral("SELECT \"_lastKnownServerRecordAllFields\" FROM %1 WHERE \"recordName\" = ?")
                                    .arg(SyncChangeCapture::qualifiedMetadataTable())
                                    .toStdString());
    query.bind(1, recordName.toStdString());
    if (!query.executeStep() || query.getColumn(0).isNull())
        return std::nullopt;
    // Copies the bytes, because SQLite's pointer is good only while the statement stays on this
    // row.
    const QByteArray bytes(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Whether the local row exists and every column holds what the copy holds: file payloads by their
// digest, numbers exactly, absent only where the copy has no value.
bool localRowMatchesServerRecord(SQLite::Database &db, const SynchronizedTable &table, const QString &primaryKey,
                                 const QJsonObject &copy)
{
    SQLite::Statement query(db, QStringLiteral("SELECT %1 FROM %2 WHERE \"id\" = ?")
                                    .arg(table.selectList(), quotedIdentifier(table.tableName()))
                                    .toStdString());
    query.bind(1, primaryKey.toStdString());
    // Stepping happens outside the try below, so a database error here reaches the caller instead
    // of passing for a mismatch.
    if (!query.executeStep())
        return false;
    SynchronizedRow local;
    SyncRecordCodec::Decoded server;
    try {
        local = table.decode(query);
        server = SyncRecordCodec::fromJson(table, copy);
    } catch (const std::exception &) {
        return false; // an undecodable row or copy confirms nothing
    }
    for (int i = 0; i < table.columnCount(); ++i) {
        const SynchronizedValue &mine = local.values[size_t(i)];
        if (table.columns()[size_t(i)].filePayload) {
            // fromJson leaves payload columns absent in the row and lists them as references by
            // column index, so they are looked up here rather than compared as values.
            const auto reference = std::find_if(server.payloads.begin(), server.payloads.end(),
                                                [i](const auto &p) { return p.column == i; });
            const auto *bytes = std::get_if<QByteArray>(&mine);
            // Both absent is a match; only one present is a mismatch. Past this check, non-null
            // bytes guarantee a reference that may be dereferenced.
            if ((reference == server.payloads.end()) != (bytes == nullptr))
                return false;
            if (bytes && SyncRecordCodec::sha256Hex(*bytes) != reference->sha256)
                return false;
            continue;
        }
        if (!valuesEqual(mine, server.row.values[size_t(i)]))
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> SyncChangeConfirmation::countUnconfirmedChanges(SQLite::Database &db)
{
    if (!SyncMetadataAttachment::isAttached(db))
        return std::nullopt;
    QHash<QString, Marker> confirmed;
    std::vector<PendingEntry> pending;
    qint64 unconfirmed = 0;

    SQLite::Statement scan(db, QStringLiteral("SELECT \"recordName\", \"recordPrimaryKey\", \"recordType\", \"_isDeleted\","
                                              " \"hasLastKnownServerRecord\", \"userModificationTime\", \"lastKnownServerRecord\","
                                              " length(\"_lastKnownServerRecordAllFields\") AS \"copyLength\" FROM %1")
                                   .arg(SyncChangeCapture::qualifiedMetadataTable())
                                   .toStdString());
    while (scan.executeStep()) {
        const QString recordName = QString::fromStdString(scan.getColumn(0).getString());
        const bool deleted = scan.getColumn(3).getInt() != 0;
        const bool hasCopy = scan.getColumn(4).getInt() != 0;
        // With no live row or no copy there is nothing to compare. Skipping the insert also drops
        // any marker the record had from an earlier count.
        if (deleted || !hasCopy || scan.getColumn(6).isNull()) {
            ++unconfirmed;
            continue;
        }
        const QByteArray copy(static_cast<const char *>(scan.getColumn(6).getBlob()), scan.getColumn(6).getBytes());
        // A NULL column gives length -1, which keeps it apart from an empty one of length 0.
        Marker marker{scan.getColumn(5).getInt64(), CryptoPrimitives::sha256(copy),
                      scan.getColumn(7).isNull() ? -1 : scan.getColumn(7).getInt64()};
        const auto known = m_confirmedAt.constFind(recordName);
        // All three marker fields must agree. A record confirmed at time 5000 is carried over
        // unread while it stays at 5000, and is compared again once the time becomes 6000.
        if (known != m_confirmedAt.constEnd() && *known == marker) {
            confirmed.insert(recordName, marker);
            continue;
        }
        pending.push_back({recordName, QString::fromStdString(scan.getColumn(1).getString()),
                           QString::fromStdString(scan.getColumn(2).getString()), std::move(marker)});
    }

    for (const PendingEntry &entry : pending) {
        const auto copy = fullCopy(db, entry.recordName);
        const SynchronizedTable *table = synchronizedTable(entry.recordType);
        if (copy && table && localRowMatchesServerRecord(db, *table, entry.primaryKey, *copy))
            confirmed.insert(entry.recordName, entry.marker);
        else
            ++unconfirmed;
    }
    // Replacing the whole map forgets records that left the metadata. An exception before this
    // line leaves the earlier markers untouched.
    m_confirmedAt = std::move(confirmed);
    return unconfirmed;
}

} // namespace mivra
