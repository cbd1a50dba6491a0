#include "Shell/SyncLockoutViewModel.h"

#include <QCoreApplication>

namespace mivra {

SyncLockoutViewModel::SyncLockoutViewModel(std::function<void()> enableSync, std::function<bool()> relaunch,
                                           SyncPreferences::LockoutRecords records, QObject *parent)
    : QObject(parent)
    , m_enableSync(std::move(enableSync))
    , m_relaunch(std::move(relaunch))
    , m_records(records)
{
}

QString SyncLockoutViewModel::recordsText() const
{
    using Kind = SyncPreferences::LockoutRecords::Kind;
    switch (m_records.kind) {
    case Kind::unknown:
        return {};
    case Kind::removed:
        //: Lockout screen: the records were removed from this device after a backup
        return QCoreApplication::translate("SyncLockoutView", "This computer's records were removed from it after a sealed backup of them was stored. Every change made here had reached the server, so turning sync on brings them all back.");
    case Kind::keptUnsent:
        //: Lockout screen: the records are kept because changes made here never reached the server; %n how many
        return QCoreApplication::translate("SyncLockoutView", "This computer's records are kept: %n change(s) made here had not reached the server. Turning sync on sends them.", nullptr, int(m_records.unsent));
    case Kind::keptUnconfirmed:
        //: Lockout screen: the records are kept because it is unknown whether the server holds every change
        return QCoreApplication::translate("SyncLockoutView", "This computer's records are kept: whether every change made here had reached the server could not be told. Turning sync on sends any that had not.");
    case Kind::keptNoBackup:
        //: Lockout screen: the records are kept because no backup could be stored first
        return QCoreApplication::translate("SyncLockoutView", "This computer's records are kept: no backup of them could be stored. Turning sync on sends any change made here that had not reached the server.");
    }
    return {};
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
