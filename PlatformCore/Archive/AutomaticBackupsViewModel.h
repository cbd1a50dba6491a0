#pragma once

#include "Async/AsyncCall.h"
#include "Database/DatabaseBackupInfo.h"
#include "Domain/Clock.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace mivra {

// The automatic backups list of the settings page: the stored backups, newest first, each titled
// by its local day ("Today's backup", "Yesterday's backup", else "Most recent backup" for the
// first and "Previous backup") over its local date and time, a warning while the daily backup has
// been failing (from the first failed day), and the download of any one under the export code (through the export
// sheet in code-only mode). Titles and subtitles are empty while there is no backup.
class AutomaticBackupsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList backupTitles READ backupTitles NOTIFY changed)
    Q_PROPERTY(QStringList backupSubtitles READ backupSubtitles NOTIFY changed)
    Q_PROPERTY(bool hasBackups READ hasBackups NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(QString downloadFileName READ downloadFileName NOTIFY changed)

public:
    struct Services {
        std::function<QList<DatabaseBackupInfo>()> listBackups;
        std::function<qint64()> failureStreak;
        std::function<QString(const DatabaseBackupInfo &)> downloadFileName;
        // What "today" is.
        Clock clock;
        // How many stored backups were set aside because they no longer open.
        std::function<qint64()> damagedBackups;
    };

    explicit AutomaticBackupsViewModel(Services services, QObject *parent = nullptr);

    QStringList backupTitles() const;
    QStringList backupSubtitles() const;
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
    qint64 m_damagedBackups = 0;
    AsyncCall m_load{this};
};

} // namespace mivra
