#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace SQLite {
class Database;
}

namespace mivra {

// What the doctor knows one synchronised record by, read from its row and the rows it belongs to:
// the patient, the moment (a visit's date, a recording's start, a claim report's month) and a title
// (a file's name, an insurer, a template's name). Shown to the doctor only: never logged.
struct SyncRecordLabel {
    int table = -1; // its index among the synchronised tables
    QString patientName;
    std::optional<QDateTime> moment;
    QString title;
    bool operator==(const SyncRecordLabel &) const = default;
};

// The label of the record behind a sync document id ("<table>:<uuid>"); nothing when the id names
// no synchronised table or the row is gone. Throws the database's errors.
std::optional<SyncRecordLabel> readSyncRecordLabel(SQLite::Database &db, const QString &documentId);

} // namespace mivra
