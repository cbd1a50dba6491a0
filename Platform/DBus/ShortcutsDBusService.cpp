#include "DBus/ShortcutsDBusService.h"

#include "Domain/Uuid.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Shortcuts/PatientEntityQuery.h"
#include "Shortcuts/VisitEntityQuery.h"
#include "Shortcuts/VisitsInPeriodIntent.h"

#include <QDBusError>
#include <QDBusMetaType>
#include <QDateTime>
#include <QLoggingCategory>

#include <exception>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcShortcuts, "com.mivra.app.Shortcuts")

QVariantMap patientMap(const PatientEntity &entity)
{
    return {{QStringLiteral("id"), Uuid::toDatabaseText(entity.id())},
            {QStringLiteral("name"), entity.patientName()}};
}

QVariantMap visitMap(const VisitEntity &entity)
{
    QVariantMap map{{QStringLiteral("id"), Uuid::toDatabaseText(entity.id())},
                    {QStringLiteral("patientId"), Uuid::toDatabaseText(entity.item.patientId)},
                    {QStringLiteral("patientName"), entity.patientName()},
                    {QStringLiteral("date"), entity.date().toUTC().toString(Qt::ISODateWithMs)},
                    {QStringLiteral("dateText"), entity.displaySubtitle()},
                    {QStringLiteral("visitType"), entity.visitTypeName()},
                    {QStringLiteral("visitTypeTitle"), localizedName(entity.item.visitType)}};
    if (entity.item.insurer)
        map.insert(QStringLiteral("insurer"), toText(*entity.item.insurer));
    return map;
}

template <typename Entity>
QList<QVariantMap> maps(const QList<Entity> &entities, QVariantMap (*convert)(const Entity &))
{
    QList<QVariantMap> result;
    result.reserve(entities.size());
    for (const Entity &entity : entities)
        result.append(convert(entity));
    return result;
}

} // namespace

ShortcutsDBusService::ShortcutsDBusService(AppDependencyStore dependencyStore, QObject *parent)
    : QObject(parent)
    , m_dependencyStore(std::move(dependencyStore))
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool ShortcutsDBusService::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected())
        return false;
    if (!connection.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!connection.registerService(serviceName())) {
        connection.unregisterObject(objectPath());
        return false;
    }
    return true;
}

// Runs a request; a failure of the database becomes a D-Bus error without its details, and the
// log gets only the error's safe description (never a stored value).
template <typename F>
auto ShortcutsDBusService::answer(F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception &error) {
        qCWarning(lcShortcuts).noquote() << "Shortcut request failed:" << SafeErrorDescription::describe(error);
    } catch (...) {
        qCWarning(lcShortcuts) << "Shortcut request failed";
    }
    if (calledFromDBus())
        sendErrorReply(QDBusError::Failed, QStringLiteral("The practice's records could not be read."));
    return {};
}

std::optional<QList<QUuid>> ShortcutsDBusService::identifiers(const QStringList &ids)
{
    QList<QUuid> result;
    for (const QString &text : ids) {
        const std::optional<QUuid> id = Uuid::fromText(text);
        if (!id) {
            if (calledFromDBus())
                sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not an identifier: %1").arg(text));
            return std::nullopt;
        }
        result.append(*id);
    }
    return result;
}

QString ShortcutsDBusService::VisitsInPeriod(const QString &period, int weeksBeforeCount, const QString &referenceDate,
                                             QString &supportingText, QString &card, QList<QVariantMap> &visits)
{
    const std::optional<VisitPeriod> parsed = fromText<VisitPeriod>(period);
    if (!parsed) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Unknown period \"%1\": use today, yesterday, thisWeek, lastWeek, "
                                          "weeksBefore or specificDay.").arg(period));
        return {};
    }
    std::optional<QDateTime> reference;
    if (!referenceDate.isEmpty()) {
        QDateTime moment = QDateTime::fromString(referenceDate, Qt::ISODateWithMs);
        if (!moment.isValid()) {
            if (calledFromDBus())
                sendErrorReply(QDBusError::InvalidArgs,
                               QStringLiteral("Not an ISO 8601 date: \"%1\"").arg(referenceDate));
            return {};
        }
        reference = moment;
    }
    return answer([&] {
        const VisitsInPeriodIntent::Result result =
            VisitsInPeriodIntent(m_dependencyStore).perform(*parsed, weeksBeforeCount, reference);
        supportingText = result.supportingText.value_or(QString());
        card = result.card;
        visits = maps(result.visits, &visitMap);
        return result.dialog;
    });
}

QList<QVariantMap> ShortcutsDBusService::PatientsByID(const QStringList &ids)
{
    const std::optional<QList<QUuid>> parsed = identifiers(ids);
    if (!parsed)
        return {};
    return answer([&] { return maps(PatientEntityQuery(m_dependencyStore).entities(*parsed), &patientMap); });
}

QList<QVariantMap> ShortcutsDBusService::SuggestedPatients()
{
    return answer([&] { return maps(PatientEntityQuery(m_dependencyStore).suggestedEntities(), &patientMap); });
}

QList<QVariantMap> ShortcutsDBusService::SearchPatients(const QString &text)
{
    return answer([&] { return maps(PatientEntityQuery(m_dependencyStore).entities(text), &patientMap); });
}

QList<QVariantMap> ShortcutsDBusService::VisitsByID(const QStringList &ids)
{
    const std::optional<QList<QUuid>> parsed = identifiers(ids);
    if (!parsed)
        return {};
    return answer([&] { return maps(VisitEntityQuery(m_dependencyStore).entities(*parsed), &visitMap); });
}

} // namespace mivra
