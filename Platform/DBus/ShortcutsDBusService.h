#pragma once

#include "Shortcuts/AppDependencyStore.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariantMap>

#include <type_traits>

namespace mivra {

// The application's shortcuts on the session bus: service "com.mivra.app", object
// "/com/mivra/app/Shortcuts", interface "com.mivra.app.Shortcuts". "Which patients visited?"
// ("¿Qué pacientes visitaron?") is VisitsInPeriod; the patient and visit lookups serve scripts
// that follow up on its answer. Everything is read-only. Patients and visits travel as a{sv}:
// patients {"id", "name"}, visits {"id", "patientId", "patientName", "date" (ISO 8601, UTC),
// "dateText", "visitType", "visitTypeTitle", "insurer" (when there is one)}; ids are UUID texts.
// Calls from the bus are answered later from worker threads, so the database is never read on
// the thread that serves the bus (the window's).
class ShortcutsDBusService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.mivra.app.Shortcuts")

public:
    static QString serviceName() { return QStringLiteral("com.mivra.app"); }
    static QString objectPath() { return QStringLiteral("/com/mivra/app/Shortcuts"); }

    explicit ShortcutsDBusService(AppDependencyStore dependencyStore, QObject *parent = nullptr);

    // Exports the object and claims the service name; false when either fails (another running
    // instance holds the name, or no session bus answers).
    bool registerOn(QDBusConnection connection);

public Q_SLOTS:
    // period: "today", "yesterday", "thisWeek", "lastWeek", "weeksBefore" or "specificDay";
    // weeksBeforeCount: weeks back for weeksBefore (1 when asked from a phrase); referenceDate: an
    // ISO 8601 date or date and time, or "" for none. Returns the spoken sentence; the supporting
    // text, the card as text and the visits (oldest first) come as further values.
    Q_SCRIPTABLE QString VisitsInPeriod(const QString &period, int weeksBeforeCount, const QString &referenceDate,
                                        QString &supportingText, QString &card, QList<QVariantMap> &visits);
    Q_SCRIPTABLE QList<QVariantMap> PatientsByID(const QStringList &ids);
    Q_SCRIPTABLE QList<QVariantMap> SuggestedPatients();
    // At most 20.
    Q_SCRIPTABLE QList<QVariantMap> SearchPatients(const QString &text);
    Q_SCRIPTABLE QList<QVariantMap> VisitsByID(const QStringList &ids);

private:
    // Outside a bus call, runs `body` here and returns its value (empty on failure). In a bus
    // call, replies later with what `body` returns on a worker, and returns an unused value.
    template <typename F>
    std::invoke_result_t<F> answer(F body);
    std::optional<QList<QUuid>> identifiers(const QStringList &ids);

    AppDependencyStore m_dependencyStore;
    // Last, so it is destroyed first: it waits for the answers still being read.
    QThreadPool m_workers;
};

} // namespace mivra
