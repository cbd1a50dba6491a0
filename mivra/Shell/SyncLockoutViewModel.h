#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

// The screen of a device on which sync was turned off elsewhere: its one way out turns sync back
// on and relaunches, so the new instance takes a fresh launch decision. A relaunch that could not
// start the new instance leaves this one open and says so. Main thread.
class SyncLockoutViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    Q_PROPERTY(bool enabling READ enabling NOTIFY enablingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // `enableSync` records the choice; `relaunch` returns false when no new instance started.
    SyncLockoutViewModel(std::function<void()> enableSync, std::function<bool()> relaunch, QObject *parent = nullptr);

    bool enabling() const { return m_enabling; }
    QString errorMessage() const { return m_errorMessage; }

    Q_INVOKABLE void turnOnSync();

Q_SIGNALS:
    void enablingChanged();
    void errorMessageChanged();

private:
    std::function<void()> m_enableSync;
    std::function<bool()> m_relaunch;
    bool m_enabling = false;
    QString m_errorMessage;
};

} // namespace mivra
