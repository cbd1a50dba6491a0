#pragma once

#include "Domain/Clock.h"

#include <QDateTime>

#include <chrono>
#include <memory>

namespace mivra::test {

// A clock that moves only when the test says so. Copies of `clock()` share the time, so a test
// can hand it to a view model and advance it afterwards.
class ManualClock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC))
        : m_now(std::make_shared<QDateTime>(std::move(start)))
    {
    }

    QDateTime now() const { return *m_now; }
    void set(QDateTime moment) { *m_now = std::move(moment); }
    void advance(std::chrono::milliseconds step) { *m_now = m_now->addMSecs(step.count()); }

    Clock clock() const
    {
        return [now = m_now] { return *now; };
    }

private:
    std::shared_ptr<QDateTime> m_now;
};

} // namespace mivra::test
