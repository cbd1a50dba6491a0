#pragma once

#include "Archive/ArchiveContentSummary.h"
#include "Domain/Recording.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace mivra {

// "manifest.json" at the top of an archive: the only versioned file. A reader looks at
// formatVersion alone before decoding the rest.
struct ExportManifest {
    static constexpr qint64 currentFormatVersion = 5;

    qint64 formatVersion = currentFormatVersion;
    QString appVersion;
    QDateTime exportDate;
    qint64 patientCount = 0;
    QString platform;
    QString contentChecksum;
    RetentionPolicy recordingRetentionPolicy = RetentionPolicy::deleteAfterTranscription;
    ArchiveContentSummary contentGroups;

    QJsonObject toJson() const;
    // Throws DecodingError when a member is missing or malformed.
    static ExportManifest fromJson(const QJsonValue &value);
    // The version member alone; nothing when it is missing or not an integer.
    static std::optional<qint64> formatVersionOf(const QJsonValue &value);

    // "<version> (<build>)" of this application, "?" for a part it does not know.
    static QString archiveAppVersion();

    // Its name, at the top of the archive.
    static QString fileName() { return QStringLiteral("manifest.json"); }
};

} // namespace mivra
