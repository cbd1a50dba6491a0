#pragma once

#include "Async/AsyncCall.h"
#include "Database/DatabaseBackupInfo.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace mivra {

// The automatic backups list of the settings page: the stored backups, newest first, with their
// local date, a warning once the daily backup has failed two days in a row, and the download of
// the newest one under the export code (through the export sheet in code-only mode).
class AutomaticBackupsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList backupTitles READ backupTitles NOTIFY changed)
    Q_PROPERTY(bool hasBackups READ hasBackups NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(QString downloadFileName READ downloadFileName NOTIFY changed)

public:
    struct Services {
        std::function<QList<DatabaseBackupInfo>()> listBackups;
        std::function<qint64()> failureStreak;
        std::function<QString(const DatabaseBackupInfo &)> downloadFileName;
    };

    explicit AutomaticBackupsViewModel(Services services, QObject *parent = nullptr);

    QStringList backupTitles() const;
    bool hasBackups() const { return !m_backups.isEmpty(); }
    QString warning() const;
    QString downloadFileName() const;
    const QList<DatabaseBackupInfo> &backups() const { return m_backups; }

    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
    QList<DatabaseBackupInfo> m_backups;
    qint64 m_failureStreak = 0;
    AsyncCall m_load{this};
};

} // namespace mivra
