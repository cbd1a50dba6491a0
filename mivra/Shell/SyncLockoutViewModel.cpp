#include "Shell/SyncLockoutViewModel.h"

#include <QCoreApplication>

namespace mivra {

SyncLockoutViewModel::SyncLockoutViewModel(std::function<void()> enableSync, std::function<bool()> relaunch,
                                           QObject *parent)
    : QObject(parent)
    , m_enableSync(std::move(enableSync))
    , m_relaunch(std::move(relaunch))
{
}

void SyncLockoutViewModel::turnOnSync()
{
    if (m_enabling)
        return;
    m_enabling = true;
    Q_EMIT enablingChanged();
    if (!m_errorMessage.isEmpty()) {
        m_errorMessage.clear();
        Q_EMIT errorMessageChanged();
    }
    if (m_enableSync)
        m_enableSync();
    if (m_relaunch && m_relaunch())
        return; // this instance is quitting
    m_enabling = false;
    Q_EMIT enablingChanged();
    //: Lockout screen: the relaunch after turning sync on did not start a new instance
    m_errorMessage = QCoreApplication::translate(
        "SyncLockoutView", "Sync is turned on, but Mivra could not restart itself. Quit Mivra and open it again.");
    Q_EMIT errorMessageChanged();
}

} // namespace mivra
