#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

class FileStorageManager;

// Text the doctor typed and did not save, kept across the end of a screen or of the application:
// sealed with the store's key (never plain on disk), one file per draft in a folder of its kind in
// the data folder, named by the draft's id. Drafts are this computer's own: they are not
// synchronised, and a save or a discard of what they hold removes them.
namespace TypedDrafts {

enum class Kind {
    claimForm, // a visit's claim form, by visit id
    newVisit,  // a New Visit's notes before its patient is chosen, by an id of its own
    invoiceReview, // the review sheet's corrections of an invoice, by invoice id
};

QString folder(const FileStorageManager &storage, Kind kind);
QString path(const FileStorageManager &storage, Kind kind, const QUuid &id);
// Seals `text` as the draft, replacing it; whether it was written. A failure is only logged.
bool keep(const FileStorageManager &storage, Kind kind, const QUuid &id, const QByteArray &text);
// The draft's text; none when there is no such draft or it cannot be read (logged), and the file
// stays for a later attempt.
std::optional<QByteArray> read(const FileStorageManager &storage, Kind kind, const QUuid &id);
// The drafts of a kind, the most recently kept first.
QList<QUuid> kept(const FileStorageManager &storage, Kind kind);
// The draft goes; a failure is only logged.
void remove(const FileStorageManager &storage, Kind kind, const QUuid &id);
void removeAll(const FileStorageManager &storage, Kind kind);

} // namespace TypedDrafts
} // namespace mivra
