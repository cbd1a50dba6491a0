/*
 * Runs a backup once after a delay and again when the calendar day differs from that of the last
 * attempt. The running flag and the attempt's day, shared by the timer's check and the attempt,
 * keep two runs from overlapping.
 */
#include "Shell/DailyBackupSchedule.h"

#include "Domain/Calendar.h"

namespace mivra {

DailyBackupSchedule::DailyBackupSchedule(std::function<void()> backup, Clock clock, QObject *parent)
    : QObject(parent)
    , m_backup(std::move(backup))
    , m_clock(std::move(clock))
{
    connect(&m_check, &QTimer::timeout, this, &DailyBackupSchedule::checkDay);
}

void DailyBackupSchedule::start()
{
    if (m_started || !m_backup)
        return;
    m_started = true;
    QTimer::singleShot(m_timing.firstDelayMs, this, [this] {
        attempt();
        m_check.start(m_timing.checkIntervalMs);
    });
}

void DailyBackupSchedule::checkDay()
{
    // The user's calendar as it is now: a change of time zone moves the day too.
    if (!m_running && m_lastAttemptDay.isValid() && Calendar::current().dayOf(nowFrom(m_clock)) != m_lastAttemptDay)
        attempt();
}

void DailyBackupSchedule::attempt()
{
    m_running = true;
    // Noted at the start, so a failed attempt also uses up its day, while one begun at 23:59
    // allows another after midnight.
    m_lastAttemptDay = Calendar::current().dayOf(nowFrom(m_clock));
    const auto finished = [this] {
        m_running = false;
        Q_EMIT attemptFinished();
    };
    m_run.run(m_backup, finished, [finished](const std::exception_ptr &) { finished(); });
}

} // namespace mivra
