#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace mivra {

// The JSON sidecar that describes one entry of the backups folder (database copies and archive
// backups alike): {"id", "date", "appVersion", "buildNumber", "filename"}, all required.
struct DatabaseBackupInfo {
    QUuid id;
    QDateTime date;
    QString appVersion;
    qint64 buildNumber = 0;
    QString filename;

    // Pretty-printed; the id in upper case, the date as ISO 8601 in UTC with milliseconds and "Z".
    QByteArray toJson() const;
    // Throws std::runtime_error for malformed JSON, a missing or mistyped member, or a date that is
    // not ISO 8601 with a zone ("Invalid ISO8601 date: " + the text).
    static DatabaseBackupInfo fromJson(const QByteArray &json);

    // The sidecar's name: the entry's name with its extension replaced by ".json".
    static QString sidecarName(const QString &filename);

    friend bool operator==(const DatabaseBackupInfo &a, const DatabaseBackupInfo &b) { return a.id == b.id; }
};

} // namespace mivra
