#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace SQLite {
class Database;
}

namespace mivra {

// Counts the records whose local state the server is not known to hold: a record is confirmed when
// the last server copy the metadata keeps holds, column by column, the values of the local row.
// Confirmed records are remembered with a marker of the state they were confirmed in, so a
// repeated count examines only records whose modification time or server copy changed since.
// Not thread-safe: its owner serialises the calls.
class SyncChangeConfirmation
{
public:
    struct Marker {
        qint64 localTime = 0;  // the metadata row's modification time at confirmation
        QByteArray copyDigest; // SHA-256 of the last known server copy
        qint64 copyLength = -1; // byte length of the copy's columns, -1 when there are none
        bool operator==(const Marker &) const = default;
    };

    // Runs on the caller's open connection, inside its read. Nothing when the sync metadata is not
    // attached; otherwise the number of unconfirmed records. `confirmedAt` is replaced only on
    // success. Throws SQLite::Exception.
    std::optional<qint64> countUnconfirmedChanges(SQLite::Database &db);

    // Record name -> the marker it was confirmed with. In memory only.
    const QHash<QString, Marker> &confirmedAt() const { return m_confirmedAt; }

private:
    QHash<QString, Marker> m_confirmedAt;
};

} // namespace mivra
