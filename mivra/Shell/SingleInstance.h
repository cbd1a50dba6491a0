#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace mivra {

// One running copy of the application per user: the running one answers
// org.freedesktop.Application.Activate at "/com/mivra/app" under the application's bus name, and a
// later launch hands its request over there (the running copy raises its window) and exits.
// Main thread.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static QString objectPath() { return QStringLiteral("/com/mivra/app"); }

    explicit SingleInstance(QObject *parent = nullptr);

    // Exports the activation object and claims the application's bus name; false when no session
    // bus answers or the name is taken.
    bool exportOn(QDBusConnection connection);
    // Gives the name and the object up again, so a successor can claim them the moment this
    // process lets its instance lock go.
    void withdraw();

    // Asks the running copy to come forward. Keeps asking for up to `patience` while nobody owns
    // the name yet (a copy that has its lock but has not claimed the name); false when none answered.
    static bool activateRunning(QDBusConnection connection, std::chrono::milliseconds patience);

public Q_SLOTS:
    // platformData: the launcher's hints (a startup notification id); not needed here.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

Q_SIGNALS:
    void activated();

private:
    QDBusConnection m_connection{QString()};
    bool m_exported = false;
};

} // namespace mivra
