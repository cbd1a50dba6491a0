#pragma once

#include "Domain/Clock.h"

#include <QDateTime>

#include <chrono>
#include <memory>
#include <mutex>

namespace mivra::test {

// A clock that moves only when the test says so. Copies of `clock()` share the time, so a test
// can hand it to a view model and advance it afterwards; it may be read from any thread (a
// logger's writer, a pool's query threads) while the test moves it.
class ManualClock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC))
        : m_time(std::make_shared<Time>())
    {
        m_time->now = std::move(start);
    }

    QDateTime now() const { return m_time->read(); }
    void set(QDateTime moment)
    {
        const std::lock_guard lock(m_time->mutex);
        m_time->now = std::move(moment);
    }
    void advance(std::chrono::milliseconds step)
    {
        const std::lock_guard lock(m_time->mutex);
        m_time->now = m_time->now.addMSecs(step.count());
    }

    Clock clock() const
    {
        return [time = m_time] { return time->read(); };
    }

private:
    struct Time {
        std::mutex mutex;
        QDateTime now;
        QDateTime read()
        {
            const std::lock_guard lock(mutex);
            return now;
        }
    };
    std::shared_ptr<Time> m_time;
};

} // namespace mivra::test
