/*
 * Converts an archive's manifest to and from JSON, and supplies two helpers: one reads the format
 * version alone, the other builds the application's version text. toJson and fromJson share their
 * key names, so a key changed in one must change in the other.
 */
#include "Archive/ExportManifest.h"

#include "Archive/ArchiveJson.h"

#include <QCoreApplication>
#include <QVariant>

namespace mivra {

QJsonObject ExportManifest::toJson() const
{
    QJsonObject o;
    ArchiveJson::put(o, QStringLiteral("formatVersion"), formatVersion);
    ArchiveJson::put(o, QStringLiteral("appVersion"), appVersion);
    ArchiveJson::put(o, QStringLiteral("exportDate"), exportDate);
    ArchiveJson::put(o, QStringLiteral("patientCount"), patientCount);
    ArchiveJson::put(o, QStringLiteral("platform"), platform);
    ArchiveJson::put(o, QStringLiteral("contentChecksum"), contentChecksum);
    ArchiveJson::put(o, QStringLiteral("recordingRetentionPolicy"), recordingRetentionPolicy);
    o.insert(QStringLiteral("contentGroups"), contentGroups.toJson());
    return o;
}

ExportManifest ExportManifest::fromJson(const QJsonValue &value)
{
    const ArchiveJson::Reader r(value, QStringLiteral("manifest"));
    ExportManifest m;
    m.formatVersion = r.integer(QStringLiteral("formatVersion"));
    m.appVersion = r.text(QStringLiteral("appVersion"));
    m.exportDate = r.date(QStringLiteral("exportDate"));
    m.patientCount = r.integer(QStringLiteral("patientCount"));
    m.platform = r.text(QStringLiteral("platform"));
    m.contentChecksum = r.text(QStringLiteral("contentChecksum"));
    m.recordingRetentionPolicy = r.enumeration<RetentionPolicy>(QStringLiteral("recordingRetentionPolicy"));
    // The content groups are a nested object with its own decoder, matching the nested insert in
    // toJson.
    m.contentGroups = ArchiveContentSummary::fromJson(r.object(QStringLiteral("contentGroups")));
    return m;
}

std::optional<qint64> ExportManifest::formatVersionOf(const QJsonValue &value)
{
    // Looks at this one key only, so the version can be read whatever the other fields hold. A
    // value that is no object becomes an empty one, and the missing key then yields nullopt.
    const QJsonValue version = value.toObject().value(QStringLiteral("formatVersion"));
    // Accepts whole numbers only: 2 passes, while 2.5 differs from its integer reading and gives
    // nullopt, as does the text "2".
    if (!version.isDouble() || version.toDouble() != double(version.toInteger()))
        return std::nullopt;
    return version.toInteger();
}

QString ExportManifest::archiveAppVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // Without an application object there is no property to read. The build number must be stored
    // as a QString; a number counts as absent.
    const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber") : QVariant();
    const QString buildText = build.typeId() == QMetaType::QString ? build.toString() : QString();
    // Version 1.4 with build 27 gives "1.4 (27)"; with neither known the text is "? (?)".
    return (version.isEmpty() ? QStringLiteral("?") : version) + QStringLiteral(" (")
        + (buildText.isEmpty() ? QStringLiteral("?") : buildText) + QLatin1Char(')');
}

} // namespace mivra
