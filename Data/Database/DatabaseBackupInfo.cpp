#include "Database/DatabaseBackupInfo.h"

#include "Domain/Uuid.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace mivra {

namespace {

QDateTime parseIsoDate(const QString &text)
{
    // A zone is required: a bare local time would move with the machine's time zone.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?(Z|[+-]\d{2}:\d{2})$)"));
    if (shape.match(text).hasMatch()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed.toUTC();
    }
    throw std::runtime_error("Invalid ISO8601 date: " + text.toStdString());
}

[[noreturn]] void missing(const char *key)
{
    throw std::runtime_error(std::string("Backup sidecar member missing or of the wrong type: ") + key);
}

} // namespace

QByteArray DatabaseBackupInfo::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), Uuid::toUpperText(id));
    object.insert(QStringLiteral("date"), date.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("appVersion"), appVersion);
    object.insert(QStringLiteral("buildNumber"), double(buildNumber));
    object.insert(QStringLiteral("filename"), filename);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

DatabaseBackupInfo DatabaseBackupInfo::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error("Backup sidecar is not a JSON object");
    const QJsonObject object = document.object();

    DatabaseBackupInfo info;
    const QJsonValue id = object.value(QStringLiteral("id"));
    const std::optional<QUuid> parsedId = id.isString() ? Uuid::fromText(id.toString()) : std::nullopt;
    if (!parsedId)
        missing("id");
    info.id = *parsedId;

    const QJsonValue date = object.value(QStringLiteral("date"));
    if (!date.isString())
        missing("date");
    info.date = parseIsoDate(date.toString());

    const QJsonValue version = object.value(QStringLiteral("appVersion"));
    if (!version.isString())
        missing("appVersion");
    info.appVersion = version.toString();

    const QJsonValue build = object.value(QStringLiteral("buildNumber"));
    if (!build.isDouble() || build.toDouble() != std::trunc(build.toDouble()))
        missing("buildNumber");
    info.buildNumber = qint64(build.toDouble());

    const QJsonValue filename = object.value(QStringLiteral("filename"));
    if (!filename.isString())
        missing("filename");
    info.filename = filename.toString();
    return info;
}

QString DatabaseBackupInfo::sidecarName(const QString &filename)
{
    const QString suffix = QFileInfo(filename).suffix();
    const QString base = suffix.isEmpty() ? filename : filename.left(filename.size() - suffix.size() - 1);
    return base + QStringLiteral(".json");
}

} // namespace mivra
