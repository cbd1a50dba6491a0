#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Clock.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <functional>

namespace mivra {

// When the daily automatic backup runs in an open application: the first attempt a quiet moment
// after start() (so the key store and the archive code stay out of start-up), then another each
// time the calendar day has changed since the last attempt, so a computer that keeps Mivra open
// for days still gets a backup every day. One attempt at a time; the backup decides itself
// whether the day already has one and reports its own failures. GUI thread; the backup runs on
// the thread pool.
class DailyBackupSchedule : public QObject
{
    Q_OBJECT

public:
    struct Timing {
        int firstDelayMs = 15'000;
        // How often the day is looked at: a minute late at midnight is no loss, and after the
        // computer wakes the next look comes within the interval.
        int checkIntervalMs = 60'000;
    };

    // `backup` blocks until the attempt is over; `clock` says what "today" is.
    explicit DailyBackupSchedule(std::function<void()> backup, Clock clock = {}, QObject *parent = nullptr);

    // Before start().
    void setTiming(Timing timing) { m_timing = timing; }
    // The first attempt after the delay, then the day's checks; later calls change nothing.
    void start();
    // Starts an attempt when the day has changed since the last one and none is running (the
    // check timer calls it).
    void checkDay();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void attemptFinished();

private:
    void attempt();

    std::function<void()> m_backup;
    Clock m_clock;
    Timing m_timing;
    QTimer m_check;
    QDate m_lastAttemptDay;
    bool m_started = false;
    bool m_running = false;
    AsyncCall m_run{this};
};

} // namespace mivra
