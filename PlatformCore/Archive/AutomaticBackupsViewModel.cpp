/*
 * Holds the last loaded backup list with two counters and derives the settings page's texts from
 * them. reload fetches all three values through AsyncCall, stores them and emits changed, which
 * makes bound properties read the getters again. The getters cache nothing: titles, subtitles and
 * the warning are rebuilt on each call. Titles and subtitles follow the order of the list, so
 * equal indexes describe the same backup.
 */
#include "Archive/AutomaticBackupsViewModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

#include <tuple>

namespace mivra {

AutomaticBackupsViewModel::AutomaticBackupsViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void AutomaticBackupsViewModel::reload()
{
    // The task works on its own copy of the services and never touches this object's members.
    // listBackups and failureStreak must be set, while a missing damagedBackups counts as 0.
    m_load.run([services = m_services] {
                   return std::make_tuple(services.listBackups(), services.failureStreak(),
                                          services.damagedBackups ? services.damagedBackups() : qint64(0));
               },
               [this](const std::tuple<QList<DatabaseBackupInfo>, qint64, qint64> &loaded) {
                   std::tie(m_backups, m_failureStreak, m_damagedBackups) = loaded;
                   Q_EMIT changed();
               },
               [this](const std::exception_ptr &) {
                   // Only the list is emptied. Both counters keep their last loaded values, so a
                   // warning can remain while no backup is listed.
                   m_backups.clear();
                   Q_EMIT changed();
               });
}

QStringList AutomaticBackupsViewModel::backupTitles() const
{
    // Taken once so that all rows compare with the same day, and in local time because a backup
    // made near midnight may have another date in UTC.
    const QDate today = nowFrom(m_services.clock).toTimeZone(QTimeZone::systemTimeZone()).date();
    QStringList titles;
    // On 10 May, backups of 10, 9 and 7 May read today's, yesterday's and previous. With only 7
    // and 5 May they read most recent and previous, since the most recent title needs an empty
    // list of titles. Two backups of one day can share a title; the subtitle's time tells them
    // apart.
    for (const DatabaseBackupInfo &backup : m_backups) {
        const QDate day = backup.date.toTimeZone(QTimeZone::systemTimeZone()).date();
        if (day == today)
            //: Settings: backup created today
            titles.append(QCoreApplication::translate("Mivra", "Today's backup"));
        else if (day == today.addDays(-1))
            //: Settings: backup created yesterday
            titles.append(QCoreApplication::translate("Mivra", "Yesterday's backup"));
        else if (titles.isEmpty())
            //: Settings: newest backup fallback title
            titles.append(QCoreApplication::translate("Mivra", "Most recent backup"));
        else
            //: Settings: older backup fallback title
            titles.append(QCoreApplication::translate("Mivra", "Previous backup"));
    }
    return titles;
}

QStringList AutomaticBackupsViewModel::backupSubtitles() const
{
    QStringList subtitles;
    for (const DatabaseBackupInfo &backup : m_backups)
        subtitles.append(QLocale().toString(backup.date.toTimeZone(QTimeZone::systemTimeZone()), QLocale::ShortFormat));
    return subtitles;
}

QString AutomaticBackupsViewModel::warning() const
{
    // The two conditions are independent: one damaged backup and a streak of 3 give two lines, the
    // damage first. With both counters at 0 the result is an empty string.
    QStringList warnings;
    if (m_damagedBackups > 0)
        //: Automatic backups: shown while a stored backup that no longer opens is set aside
        warnings.append(QCoreApplication::translate("Mivra", "A stored automatic backup no longer opens: the disk may be damaging files. "
                                                             "The backups listed here open. Export your data by hand and have the disk checked."));
    if (m_failureStreak == 1)
        //: Automatic backups: shown when the last day's backup failed
        warnings.append(QCoreApplication::translate("Mivra", "The last automatic backup failed. Export your data by hand and check the free disk space."));
    else if (m_failureStreak > 1)
        //: Automatic backups: shown once the daily backup failed %n days in a row
        warnings.append(QCoreApplication::translate("Mivra", "The automatic backup has failed %n day(s) in a row. Export your data by hand and check the free disk space.",
                                                    nullptr, int(m_failureStreak)));
    return warnings.join(u'\n');
}

QString AutomaticBackupsViewModel::downloadFileName() const
{
    // The list is newest first, so this names the newest backup. The empty check must come first
    // because first() needs at least one element.
    return m_backups.isEmpty() ? QString() : m_services.downloadFileName(m_backups.first());
}

} // namespace mivra
