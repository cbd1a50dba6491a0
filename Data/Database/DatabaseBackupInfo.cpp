/*
 * Turns a backup's description into JSON and back. fromJson takes the members in turn and throws
 * at the first bad one, so a value it returns has passed every check. Dates go through two stages:
 * hasIsoShape settles the form of the text, then Qt judges whether the numbers make a real date.
 */
#include "Database/DatabaseBackupInfo.h"

#include "Domain/Uuid.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace mivra {

namespace {

// YYYY-MM-DDThh:mm:ss, an optional fraction of 1 to 9 digits, then Z or ±hh:mm. Read by hand:
// the backups are listed at every start, and a regular expression would load PCRE and its compiler.
bool hasIsoShape(QStringView text)
{
    // Positions past the end answer false, so a short text fails the checks below without a length
    // test first.
    const auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    const auto digits = [&](qsizetype at, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            if (!isDigit(at + i))
                return false;
        }
        return true;
    };
    const auto is = [&](qsizetype at, char16_t c) { return at < text.size() && text[at] == c; };
    // Only the form is tested: month 99 passes here and is refused when Qt parses the text.
    if (!(digits(0, 4) && is(4, u'-') && digits(5, 2) && is(7, u'-') && digits(8, 2) && is(10, u'T') && digits(11, 2)
          && is(13, u':') && digits(14, 2) && is(16, u':') && digits(17, 2)))
        return false;
    // In "2024-05-01T10:20:30.123+02:00" the point is at 19 and three digits follow, so `at`
    // becomes 23, the place of the sign. The zone takes six characters and must end the text, here
    // at 29.
    qsizetype at = 19;
    if (is(at, u'.')) {
        qsizetype fraction = 0;
        while (isDigit(at + 1 + fraction))
            ++fraction;
        if (fraction < 1 || fraction > 9)
            return false;
        at += 1 + fraction;
    }
    if (is(at, u'Z'))
        return at + 1 == text.size();
    return (is(at, u'+') || is(at, u'-')) && digits(at + 1, 2) && is(at + 3, u':') && digits(at + 4, 2)
        && at + 6 == text.size();
}

QDateTime parseIsoDate(const QString &text)
{
    // A zone is required: a bare local time would move with the machine's time zone.
    if (hasIsoShape(text)) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed.toUTC();
    }
    throw std::runtime_error("Invalid ISO8601 date: " + text.toStdString());
}

// Never returns, so the code after each check can use the value without testing it again.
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
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
    object.insert(QStringLiteral("buildNumber"), double(buildNumber));
    object.insert(QStringLiteral("filename"), filename);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

DatabaseBackupInfo DatabaseBackupInfo::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An array at the top level parses without error, hence the second test.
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
    // 12 and 12.0 are both accepted, 12.5 is refused rather than cut.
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
    // Only the part after the last dot is replaced, so dots in a time or version survive:
    // "a_30.123_v1.2.sqlite" gives "a_30.123_v1.2.json". Entries that differ in extension alone
    // would share one sidecar, so their base names must differ.
    const QString suffix = QFileInfo(filename).suffix();
    const QString base = suffix.isEmpty() ? filename : filename.left(filename.size() - suffix.size() - 1);
    return base + QStringLiteral(".json");
}

} // namespace mivra
