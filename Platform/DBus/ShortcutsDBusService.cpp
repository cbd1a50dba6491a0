/*
 * Answers patient and visit lookups over D-Bus. A slot that takes identifiers or a period parses
 * them first, on the calling thread, and refuses bad ones there. It then hands answer() a lambda
 * with its own copies of the store and the arguments. Within a bus call that lambda runs on
 * m_workers and the reply is sent from there; outside one it runs in place. Entities become
 * variant maps on the way, and replyArguments lays a result out as the reply's arguments.
 */
#include "DBus/ShortcutsDBusService.h"

#include "Domain/Uuid.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Shortcuts/PatientEntityQuery.h"
#include "Shortcuts/VisitEntityQuery.h"
#include "Shortcuts/VisitsInPeriodIntent.h"

#include <QDBusError>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDBusMessage>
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
    // The date goes out in UTC whatever zone it was held in: 10:30 on 12 March 2026 at UTC-4
    // becomes "2026-03-12T14:30:00.000Z".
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

// Entity is deduced from the list and from the function, so pairing a list of visits with
// patientMap does not compile.
template <typename Entity>
QList<QVariantMap> maps(const QList<Entity> &entities, QVariantMap (*convert)(const Entity &))
{
    QList<QVariantMap> result;
    result.reserve(entities.size());
    for (const Entity &entity : entities)
        result.append(convert(entity));
    return result;
}

QVariantList replyArguments(const QList<QVariantMap> &rows)
{
    // The whole list is one argument of the reply, an array of maps, not one argument for each
    // row.
    return {QVariant::fromValue(rows)};
}

// VisitsInPeriod's answer: its return value and its three further values.
struct PeriodAnswer {
    QString dialog;
    QString supportingText;
    QString card;
    QList<QVariantMap> visits;
};

// The order must match VisitsInPeriod's signature, the return value first and then the reference
// parameters as declared: a delayed reply is built by hand here, not by Qt from the slot.
QVariantList replyArguments(const PeriodAnswer &answer)
{
    return {answer.dialog, answer.supportingText, answer.card, QVariant::fromValue(answer.visits)};
}

// A failure of the database is logged by its safe description only (never a stored value); the
// caller learns only that the records could not be read.
template <typename F>
std::optional<std::invoke_result_t<F>> attempt(F &body)
{
    // Nothing may escape from here: an exception leaving a function run on the thread pool would
    // end the process.
    try {
        return body();
    } catch (const std::exception &error) {
        qCWarning(lcShortcuts).noquote() << "Shortcut request failed:" << SafeErrorDescription::describe(error);
    } catch (...) {
        qCWarning(lcShortcuts) << "Shortcut request failed";
    }
    return std::nullopt;
}

} // namespace

ShortcutsDBusService::ShortcutsDBusService(AppDependencyStore dependencyStore, QObject *parent)
    : QObject(parent)
    , m_dependencyStore(std::move(dependencyStore))
{
    // Qt can marshal this list type only once it is registered, so this is done before
    // registerOn() can export the slots.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool ShortcutsDBusService::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected())
        return false;
    // The object goes first, so whoever sees the service name appear finds the object already
    // there.
    if (!connection.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!connection.registerService(serviceName())) {
        // Undone so that a failed call leaves no object exported on the connection.
        connection.unregisterObject(objectPath());
        return false;
    }
    return true;
}

template <typename F>
std::invoke_result_t<F> ShortcutsDBusService::answer(F body)
{
    if (!calledFromDBus())
        return attempt(body).value_or(std::invoke_result_t<F>{});
    // Must be set before the slot returns, or Qt would send the slot's unused return value as the
    // reply. The message and the connection are likewise copied now, since QDBusContext offers
    // them only during the call.
    setDelayedReply(true);
    // Copies only: the worker may outlive this call's stack, never this object (see m_workers).
    m_workers.start([request = message(), bus = connection(), body = std::move(body)]() mutable {
        // Empty only after an exception. A lookup that finds nothing still has a value, an empty
        // list, and goes out as a normal reply.
        const auto value = attempt(body);
        bus.send(value ? request.createReply(replyArguments(*value))
                       : request.createErrorReply(QDBusError::Failed,
                                                  QStringLiteral("The practice's records could not be read.")));
    });
    return {};
}

// All or nothing: the first text that is not an identifier ends the parsing, so a good id followed
// by "x" is refused as a whole. An empty list is accepted and gives an empty list, not nullopt.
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
        // sendErrorReply needs a bus message, hence the check. It also marks the reply as delayed,
        // so the empty value returned below is not sent as a second answer.
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Unknown period \"%1\": use today, yesterday, thisWeek, lastWeek, "
                                          "weeksBefore or specificDay.").arg(period));
        return {};
    }
    std::optional<QDateTime> reference;
    if (!referenceDate.isEmpty()) {
        // "2026-03-12" alone is read as the start of that day in local time,
        // "2026-03-12T14:30:00Z" as a moment in UTC.
        QDateTime moment = QDateTime::fromString(referenceDate, Qt::ISODateWithMs);
        if (!moment.isValid()) {
            if (calledFromDBus())
                sendErrorReply(QDBusError::InvalidArgs,
                               QStringLiteral("Not an ISO 8601 date: \"%1\"").arg(referenceDate));
            return {};
        }
        reference = moment;
    }
    PeriodAnswer answered = answer([store = m_dependencyStore, period = *parsed, weeksBeforeCount, reference] {
        // D-Bus has no null, so a missing supporting text is sent as an empty one.
        const VisitsInPeriodIntent::Result result = VisitsInPeriodIntent(store).perform(period, weeksBeforeCount, reference);
        return PeriodAnswer{result.dialog, result.supportingText.value_or(QString()), result.card,
                            maps(result.visits, &visitMap)};
    });
    // Of use to a direct caller only. In a bus call `answered` is an empty PeriodAnswer, and the
    // real values travel in the worker's reply.
    supportingText = answered.supportingText;
    card = answered.card;
    visits = answered.visits;
    return answered.dialog;
}

QList<QVariantMap> ShortcutsDBusService::PatientsByID(const QStringList &ids)
{
    const std::optional<QList<QUuid>> parsed = identifiers(ids);
    if (!parsed)
        return {};
    return answer([store = m_dependencyStore, ids = *parsed] {
        return maps(PatientEntityQuery(store).entities(ids), &patientMap);
    });
}

QList<QVariantMap> ShortcutsDBusService::SuggestedPatients()
{
    return answer([store = m_dependencyStore] { return maps(PatientEntityQuery(store).suggestedEntities(), &patientMap); });
}

QList<QVariantMap> ShortcutsDBusService::SearchPatients(const QString &text)
{
    return answer([store = m_dependencyStore, text] { return maps(PatientEntityQuery(store).entities(text), &patientMap); });
}

QList<QVariantMap> ShortcutsDBusService::VisitsByID(const QStringList &ids)
{
    const std::optional<QList<QUuid>> parsed = identifiers(ids);
    if (!parsed)
        return {};
    return answer([store = m_dependencyStore, ids = *parsed] {
        return maps(VisitEntityQuery(store).entities(ids), &visitMap);
    });
}

} // namespace mivra
