#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace SQLite {
class Database;
}

namespace mivra {

namespace SyncChangeCapture {
class ApplyingRemote;
}

// Two computers that edit one visit's notes while apart each store their own text; when their
// states meet, one replaces the other whole (the conflict rule). Text the losing state holds and
// the winning one lacks is kept here, before the winning row is written, as a revision of its own
// ("notesReplaced"): a local change of this computer's, sent to the others like any other, which
// the visit editor offers back until the doctor chooses. Ordinary revisions follow the revision
// rule and may not hold it: a note typed within a minute of the last revision lives only in the
// visit's row. Runs within the write that applies the record.
namespace ReplacedNotesKeeper {

// The notes of the server's copy this computer last knew of the visit (the state a change made
// here was made on); nothing when none is known.
std::optional<QString> lastKnownServerNotes(SQLite::Database &db, const QString &recordName);

// `incoming` (the record's columns) is about to replace the visit's row here. The row's notes are
// kept when they differ from `base` (the server's copy they were typed on; nothing: taken as
// typed here) and `incoming`'s notes lack their text.
void keepLocalNotes(SQLite::Database &db, SyncChangeCapture::ApplyingRemote &applying, const QString &visitId,
                    const QJsonObject &incoming, const std::optional<QString> &base);

// A change made here stays over `incoming` (it wins the conflict rule): `incoming`'s notes are
// kept when they differ from `base` and the row's notes lack their text.
void keepIncomingNotes(SQLite::Database &db, SyncChangeCapture::ApplyingRemote &applying, const QString &visitId,
                       const QJsonObject &incoming, const std::optional<QString> &base);

} // namespace ReplacedNotesKeeper
} // namespace mivra
