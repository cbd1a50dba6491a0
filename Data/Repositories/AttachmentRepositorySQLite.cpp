/*
 * Reads and writes the attachment rows through the shared DatabasePool. Plain lookups, counts,
 * deletes and observations by id, visit or patient go through small helpers that take a column
 * name, and VisitAttachmentRecord decodes their rows. The archive and context fetches instead use
 * hand-written joins that take the patient from the visit, not from the attachment's own
 * patientId. The archive fetch collects undecodable rows and counts, whereas the context fetch
 * decodes column by column, skips rows without usable ids and fills other gaps with defaults.
 */
#include "Repositories/AttachmentRepositorySQLite.h"

#include "Database/DatabaseDate.h"
#include "Database/DatabasePool.h"
#include "Database/DatabaseUUIDKey.h"
#include "Repositories/StoredFilePayload.h"
#include "Rows/VisitAttachmentRecord.h"

#include <SQLiteCpp/Column.h>

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

// Takes the vector by value so that its elements can be moved into the list instead of copied.
QList<VisitAttachment> attachmentList(std::vector<VisitAttachment> values)
{
    return QList<VisitAttachment>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

// The patientId alias feeds the visit's patient to VisitAttachmentRecord::fromRow in place of the
// one stored on the attachment. The inner joins drop attachments whose visit or patient row is
// gone; fetchForArchive counts those separately.
const char *const archiveStatement = "SELECT\n"
                                     "    va.id,\n"
                                     "    va.visitId,\n"
                                     "    vr.patientId AS patientId,\n"
                                     "    va.filename,\n"
                                     "    va.fileSize,\n"
                                     "    va.contentType,\n"
                                     "    va.createdAt,\n"
                                     "    va.storagePath,\n"
                                     "    va.isInternal,\n"
                                     "    va.kind\n"
                                     "FROM visit_attachments va\n"
                                     "JOIN visitRecord vr ON vr.id = va.visitId\n"
                                     "JOIN patientRecord pr ON pr.id = vr.patientId\n"
                                     "ORDER BY va.fileSize DESC";

// The prefixed aliases keep apart columns that several tables share, such as id and createdAt.
// fetchWithContext reads the results by these names, so an alias and its getColumn call must
// change together. The trailing newline lets a WHERE or ORDER BY be appended directly.
const char *const contextStatement = "SELECT\n"
                                     "    va.id            AS va_id,\n"
                                     "    va.visitId       AS va_visitId,\n"
                                     "    va.filename,\n"
                                     "    va.fileSize,\n"
                                     "    va.contentType,\n"
                                     "    va.createdAt     AS va_createdAt,\n"
                                     "    va.storagePath,\n"
                                     "    va.isInternal,\n"
                                     "    va.kind,\n"
                                     "    vr.id            AS vr_id,\n"
                                     "    vr.date          AS vr_date,\n"
                                     "    vr.createdAt     AS vr_createdAt,\n"
                                     "    vr.updatedAt     AS vr_updatedAt,\n"
                                     "    pr.id            AS pr_id,\n"
                                     "    pr.name          AS pr_name\n"
                                     "FROM visit_attachments va\n"
                                     "JOIN visitRecord vr ON vr.id = va.visitId\n"
                                     "JOIN patientRecord pr ON pr.id = vr.patientId\n";

QString textOrEmpty(const SQLite::Column &column)
{
    return column.isNull() ? QString() : QString::fromStdString(column.getString());
}

// A date that is NULL or cannot be read becomes the current UTC time, so one bad date does not
// cost the whole row. Such a value differs from one fetch to the next.
QDateTime dateOrNow(const SQLite::Column &column)
{
    return DatabaseDate::fromColumn(column).value_or(QDateTime::currentDateTimeUtc());
}

// Anything but the exact invoice text, including the empty text of a NULL column, becomes general,
// so an unknown kind never fails the fetch.
VisitAttachmentKind kindOf(const QString &text)
{
    return text == toText(VisitAttachmentKind::insuranceInvoice) ? VisitAttachmentKind::insuranceInvoice
                                                                  : VisitAttachmentKind::general;
}

} // namespace

AttachmentRepositorySQLite::AttachmentRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void AttachmentRepositorySQLite::save(const VisitAttachment &attachment)
{
    m_db->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitAttachmentRecord(attachment)); });
}

// A column name cannot be bound as an SQL argument, so it is joined into the text; the callers in
// this class pass fixed literals. The id itself is bound.
QList<VisitAttachment> AttachmentRepositorySQLite::fetchWhere(const char *column, const QUuid &id) const
{
    const std::string clause = std::string("WHERE ") + column + " = ? ORDER BY createdAt ASC";
    return m_db->read(
        [&](SQLite::Database &db) { return attachmentList(fetchDomain<VisitAttachmentRecord>(db, clause, {key(id)})); });
}

QList<VisitAttachment> AttachmentRepositorySQLite::fetchByVisitId(const QUuid &visitId) const
{
    return fetchWhere("visitId", visitId);
}

QList<VisitAttachment> AttachmentRepositorySQLite::fetchByPatientId(const QUuid &patientId) const
{
    return fetchWhere("patientId", patientId);
}

std::optional<VisitAttachment> AttachmentRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read(
        [&](SQLite::Database &db) { return fetchOneDomain<VisitAttachmentRecord>(db, "WHERE id = ? LIMIT 1", {key(id)}); });
}

// Deletes every row whose column matches: at most one attachment when called with its id, but all
// attachments of a visit when called with "visitId".
void AttachmentRepositorySQLite::deleteWhere(const char *column, const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) {
        execute(db, std::string("DELETE FROM visit_attachments WHERE ") + column + " = ?", {key(id)});
    });
}

void AttachmentRepositorySQLite::deleteAttachment(const QUuid &id)
{
    deleteWhere("id", id);
}

void AttachmentRepositorySQLite::deleteByVisitId(const QUuid &visitId)
{
    deleteWhere("visitId", visitId);
}

qint64 AttachmentRepositorySQLite::countWhere(const char *column, const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) {
        return fetchInteger(db, std::string("SELECT COUNT(*) FROM visit_attachments WHERE ") + column + " = ?",
                            {key(id)});
    });
}

qint64 AttachmentRepositorySQLite::countByVisitId(const QUuid &visitId) const
{
    return countWhere("visitId", visitId);
}

qint64 AttachmentRepositorySQLite::countByPatientId(const QUuid &patientId) const
{
    return countWhere("patientId", patientId);
}

QSet<QString> AttachmentRepositorySQLite::allStoragePaths() const
{
    return m_db->read([](SQLite::Database &db) {
        QSet<QString> paths;
        // UNION also removes duplicates, so a path used by both an attachment and a recording
        // comes back once.
        SQLite::Statement query(db, "SELECT storagePath FROM visit_attachments\n"
                                    "UNION\n"
                                    "SELECT storagePath FROM recordings WHERE storagePath IS NOT NULL");
        while (query.executeStep()) {
            const SQLite::Column column = query.getColumn(0);
            // Skips values that are not stored as text, which covers a NULL path from
            // visit_attachments, where the query has no filter of its own.
            if (column.isText())
                paths.insert(QString::fromStdString(column.getString()));
        }
        return paths;
    });
}

QList<VisitAttachment> AttachmentRepositorySQLite::fetchAll() const
{
    return m_db->read(
        [](SQLite::Database &db) { return attachmentList(fetchDomain<VisitAttachmentRecord>(db, "ORDER BY fileSize DESC")); });
}

TolerantFetch<VisitAttachment> AttachmentRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        return DatabaseRecord::fetchAllTolerant<VisitAttachmentRecord>(db, "ORDER BY fileSize DESC");
    });
}

AttachmentArchiveFetch AttachmentRepositorySQLite::fetchForArchive() const
{
    return m_db->read([](SQLite::Database &db) {
        AttachmentArchiveFetch result;
        // Decodes row by row, so a row that fails ends up in undecodable while the others are
        // still delivered.
        TolerantFetch<VisitAttachmentRecord> placed =
            Sql::fetchTolerant(db, archiveStatement, [](const DatabaseRow &row) { return VisitAttachmentRecord::fromRow(row); });
        for (const VisitAttachmentRecord &record : placed.items)
            result.items.append(record.toDomain());
        result.undecodable = std::move(placed.undecodable);
        // Counts attachments whose stored patient differs from the visit's. An attachment stored
        // under patient A whose visit belongs to B adds one here and, if B exists, is listed under
        // B.
        result.recoveredPatientLinkCount = fetchInteger(db, "SELECT COUNT(*)\n"
                                                            "FROM visit_attachments va\n"
                                                            "JOIN visitRecord vr ON vr.id = va.visitId\n"
                                                            "WHERE va.patientId != vr.patientId");
        // The left joins keep the rows that archiveStatement drops. If the visit is missing, both
        // joined ids are NULL; if only the patient is missing, just pr.id is. Either way the
        // attachment counts once.
        result.unresolvedParentCount = fetchInteger(db, "SELECT COUNT(*)\n"
                                                        "FROM visit_attachments va\n"
                                                        "LEFT JOIN visitRecord vr ON vr.id = va.visitId\n"
                                                        "LEFT JOIN patientRecord pr ON pr.id = vr.patientId\n"
                                                        "WHERE vr.id IS NULL OR pr.id IS NULL");
        return result;
    });
}

QList<AttachmentWithContext> AttachmentRepositorySQLite::fetchWithContext(const std::optional<VisitAttachmentKind> &kind) const
{
    return m_db->read([&](SQLite::Database &db) {
        std::string sql = contextStatement;
        // The filter goes between the joins and the ORDER BY, and its placeholder exists only when
        // a kind is given. The bind below must therefore test the same condition, since binding a
        // name the statement lacks is an error.
        if (kind)
            sql += "WHERE va.kind = :kind";
        sql += "\nORDER BY va.fileSize DESC";
        SQLite::Statement query(db, sql);
        if (kind)
            query.bind(":kind", toText(*kind).toStdString());

        QList<AttachmentWithContext> values;
        while (query.executeStep()) {
            const auto attachmentId = DatabaseUUIDKey::fromColumn(query.getColumn("va_id"));
            const auto visitId = DatabaseUUIDKey::fromColumn(query.getColumn("va_visitId"));
            const auto visitRowId = DatabaseUUIDKey::fromColumn(query.getColumn("vr_id"));
            const auto patientId = DatabaseUUIDKey::fromColumn(query.getColumn("pr_id"));
            // Without these four ids the attachment could not be tied to its visit and patient, so
            // the row is left out; the remaining columns have fallbacks.
            if (!attachmentId || !visitId || !visitRowId || !patientId)
                continue;

            AttachmentWithContext value;
            VisitAttachment &attachment = value.attachment;
            attachment.id = attachmentId->uuid();
            attachment.visitId = visitId->uuid();
            // Uses the id of the joined patient row, so the attachment, the visit and the context
            // value all name the same patient even if the attachment's stored patientId differs.
            attachment.patientId = patientId->uuid();
            attachment.filename = textOrEmpty(query.getColumn("filename"));
            attachment.contentType = textOrEmpty(query.getColumn("contentType"));
            attachment.storagePath = textOrEmpty(query.getColumn("storagePath"));
            const SQLite::Column fileSize = query.getColumn("fileSize");
            // SQLite sorts NULL below numbers, so rows without a size come last in the descending
            // order, which fits the 0 they are given here.
            attachment.fileSize = fileSize.isNull() ? 0 : fileSize.getInt64();
            attachment.createdAt = dateOrNow(query.getColumn("va_createdAt"));
            const SQLite::Column isInternal = query.getColumn("isInternal");
            // A NULL flag reads as not internal, and any number other than 0 as internal.
            attachment.isInternal = !isInternal.isNull() && isInternal.getInt64() != 0;
            attachment.kind = kindOf(textOrEmpty(query.getColumn("kind")));

            Visit &visit = value.visit;
            visit.id = visitRowId->uuid();
            visit.patientId = patientId->uuid();
            visit.date = dateOrNow(query.getColumn("vr_date"));
            visit.createdAt = dateOrNow(query.getColumn("vr_createdAt"));
            visit.updatedAt = dateOrNow(query.getColumn("vr_updatedAt"));
            // The query selects neither the type nor the insurer, so these are fixed fillers;
            // callers must not take them for the visit's stored values.
            visit.visitType = VisitType::consultation;
            visit.insurer.reset();

            value.patientName = textOrEmpty(query.getColumn("pr_name"));
            value.patientId = patientId->uuid();
            values.append(std::move(value));
        }
        return values;
    });
}

void AttachmentRepositorySQLite::updateStoredFile(const QUuid &id, const QString &storagePath, const QString &filename,
                                                  const QString &contentType, qint64 fileSize)
{
    m_db->write([&](SQLite::Database &db) {
        // The record is read inside the same write that updates it, so the fields not changed
        // below are carried over from the current row and no other write can slip in between.
        std::optional<VisitAttachmentRecord> record =
            DatabaseRecord::fetchOne<VisitAttachmentRecord>(db, DatabaseUUIDKey(id));
        if (!record)
            return;
        record->storagePath = storagePath;
        record->filename = filename;
        record->contentType = contentType;
        record->fileSize = fileSize;
        // The bytes belong to the file before it was re-encoded; kept, they would no longer match
        // the new path, type and size.
        record->icloudFilePayload.reset();
        DatabaseRecord::update(db, *record);
    });
}

RepositoryObservation AttachmentRepositorySQLite::observeWhere(const char *column, const QUuid &id,
                                                               OnValue<QList<VisitAttachment>> onValue,
                                                               QObject *context, OnEnd onEnd) const
{
    // The extra isInternal condition is what sets observed lists apart from fetchWhere: with three
    // attachments on a visit, one of them internal, fetchByVisitId returns three and
    // observeByVisitId delivers two.
    const std::string clause = std::string("WHERE ") + column + " = ? AND isInternal = 0 ORDER BY createdAt ASC";
    // The clause and the key are built up front and captured by value, because the fetch may run
    // long after column and id have gone out of scope.
    const DatabaseValue idText = key(id);
    return observe(
        *m_db,
        [clause, idText](SQLite::Database &db) { return attachmentList(fetchDomain<VisitAttachmentRecord>(db, clause, {idText})); },
        std::move(onValue), context, std::move(onEnd));
}

RepositoryObservation AttachmentRepositorySQLite::observeByVisitId(const QUuid &visitId,
                                                                   OnValue<QList<VisitAttachment>> onValue,
                                                                   QObject *context, OnEnd onEnd) const
{
    return observeWhere("visitId", visitId, std::move(onValue), context, std::move(onEnd));
}

RepositoryObservation AttachmentRepositorySQLite::observeByPatientId(const QUuid &patientId,
                                                                     OnValue<QList<VisitAttachment>> onValue,
                                                                     QObject *context, OnEnd onEnd) const
{
    return observeWhere("patientId", patientId, std::move(onValue), context, std::move(onEnd));
}

void AttachmentRepositorySQLite::storeFilePayload(const QUuid &id, const QString &filesRoot)
{
    // Passes the pool itself rather than an open connection, so this method must not be wrapped in
    // a write of its own here; the table name tells the shared helper which row to fill.
    StoredFilePayload::store(*m_db, VisitAttachmentRecord::databaseTableName, id, filesRoot);
}

} // namespace mivra
