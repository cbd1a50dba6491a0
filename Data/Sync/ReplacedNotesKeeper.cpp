/*
 * Decides whether text would vanish when two states of a visit's notes meet, and stores the losing
 * text as a revision row. keepLocalNotes and keepIncomingNotes are mirror images: each reads the
 * stored visit, passes the losing text first and the winning text second to worthKeeping, and
 * calls keep only when that returns true. lastKnownServerNotes reads the common state from the
 * sync metadata, in the form both take as `base`. They compare against the visit's row as it
 * stands, so they have to run before that row is overwritten.
 */
#include "Sync/ReplacedNotesKeeper.h"

#include "Database/DatabaseDate.h"
#include "Domain/RichText.h"
#include "Domain/Uuid.h"
#include "Domain/VisitRevision.h"
#include "Sync/SyncChangeCapture.h"
#include "Sync/SyncLog.h"

#include <QJsonDocument>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra::ReplacedNotesKeeper {

namespace {

// Names both the key in the record JSON, stored or incoming, and the visit's notes column; the SQL
// texts here spell it out themselves.
const QString notesColumn = QStringLiteral("notes");

struct StoredVisit {
    QString notes;
    QString date;
};

std::optional<StoredVisit> readVisit(SQLite::Database &db, const QString &visitId)
{
    SQLite::Statement query(db, "SELECT notes, date FROM visitRecord WHERE id = ?");
    query.bind(1, visitId.toStdString());
    if (!query.executeStep())
        return std::nullopt;
    return StoredVisit{QString::fromStdString(query.getColumn(0).getString()), QString::fromStdString(query.getColumn(1).getString())};
}

// Whether `kept` replaced by `replacing` loses text that was not already in `base`.
bool worthKeeping(const QString &kept, const QString &replacing, const std::optional<QString> &base)
{
    const RichText keptNotes = RichText::fromStoredText(kept);
    // Compares plain text, so a losing state that differs from the base only in formatting is not
    // kept.
    if (base && RichText::fromStoredText(*base).plainText() == keptNotes.plainText())
        return false; // nothing of it was changed since the common state
    return VisitRevision::losesText(keptNotes, RichText::fromStoredText(replacing));
}

void keep(SQLite::Database &db, SyncChangeCapture::ApplyingRemote &applying, const QString &visitId, const QString &notes,
          const QString &date)
{
    // A change of this computer's own, sent like any other: the revision reaches every computer.
    const SyncChangeCapture::ApplyingRemote::LocalWrite local(applying);
    // `local` stays in scope until the function returns, so the insert runs while it is held.
    SQLite::Statement insert(db, "INSERT INTO visit_revisions (id, visitId, date, richNotes, createdAt, changeType)"
                                 " VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, Uuid::toDatabaseText(QUuid::createUuid()).toStdString());
    insert.bind(2, visitId.toStdString());
    insert.bind(3, date.toStdString());
    insert.bind(4, notes.toStdString());
    insert.bind(5, DatabaseDate::toText(QDateTime::currentDateTimeUtc()).toStdString());
    insert.bind(6, toText(VisitRevision::ChangeType::notesReplaced).toStdString());
    insert.exec();
    qCInfo(lcSyncData).noquote() << "Kept the notes an edit made elsewhere replaced, of visit" << visitId;
}

} // namespace

std::optional<QString> lastKnownServerNotes(SQLite::Database &db, const QString &recordName)
{
    SQLite::Statement query(db, "SELECT _lastKnownServerRecordAllFields FROM sync_metadata.sync_metadata_metadata"
                                " WHERE recordName = ? AND hasLastKnownServerRecord");
    query.bind(1, recordName.toStdString());
    // No row, a row without a known server record and a NULL column all give nothing, which
    // worthKeeping takes as having no base to compare with.
    if (!query.executeStep() || query.getColumn(0).isNull())
        return std::nullopt;
    const QByteArray canonical(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
    const QJsonValue notes = QJsonDocument::fromJson(canonical).object().value(notesColumn);
    // Malformed JSON ends up here too: it parses to an empty object, the lookup gives an undefined
    // value, and the result is nothing rather than an empty text.
    return notes.isString() ? std::optional<QString>(notes.toString()) : std::nullopt;
}

void keepLocalNotes(SQLite::Database &db, SyncChangeCapture::ApplyingRemote &applying, const QString &visitId,
                    const QJsonObject &incoming, const std::optional<QString> &base)
{
    const std::optional<StoredVisit> stored = readVisit(db, visitId);
    // A record without a notes string reads as empty text here, so the row's notes are then
    // weighed against nothing at all. Without a stored row there is nothing to lose.
    if (stored && worthKeeping(stored->notes, incoming.value(notesColumn).toString(), base))
        keep(db, applying, visitId, stored->notes, stored->date);
}

void keepIncomingNotes(SQLite::Database &db, SyncChangeCapture::ApplyingRemote &applying, const QString &visitId,
                       const QJsonObject &incoming, const std::optional<QString> &base)
{
    const std::optional<StoredVisit> stored = readVisit(db, visitId);
    const QString notes = incoming.value(notesColumn).toString();
    const QString date = incoming.value(QStringLiteral("date")).toString();
    // The revision takes its date from the incoming record, whose notes it holds, so a record
    // without a date is skipped, as is a visit that has no row here.
    if (stored && !date.isEmpty() && worthKeeping(notes, stored->notes, base))
        keep(db, applying, visitId, notes, date);
}

} // namespace mivra::ReplacedNotesKeeper
