#pragma once

#include "SyncStatus/SyncPreferences.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

// The screen of a device on which sync was turned off elsewhere: its one way out turns sync back
// on and relaunches, so the new instance takes a fresh launch decision. A relaunch that could not
// start the new instance leaves this one open and says so. It tells what the lockout did with this
// device's records and whether the changes made here had reached the server. Main thread.
class SyncLockoutViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    Q_PROPERTY(bool enabling READ enabling NOTIFY enablingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // What happened to this device's records; empty when no lockout recorded it.
    Q_PROPERTY(QString recordsText READ recordsText CONSTANT)

public:
    // `enableSync` records the choice; `relaunch` returns false when no new instance started.
    SyncLockoutViewModel(std::function<void()> enableSync, std::function<bool()> relaunch,
                         SyncPreferences::LockoutRecords records = {}, QObject *parent = nullptr);

    bool enabling() const { return m_enabling; }
    QString errorMessage() const { return m_errorMessage; }
    QString recordsText() const;

    Q_INVOKABLE void turnOnSync();

Q_SIGNALS:
    void enablingChanged();
    void errorMessageChanged();

private:
    std::function<void()> m_enableSync;
    std::function<bool()> m_relaunch;
    SyncPreferences::LockoutRecords m_records;
    bool m_enabling = false;
    QString m_errorMessage;
};

} // namespace mivra
