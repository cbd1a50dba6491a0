#pragma once

#include "Domain/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace mivra {

// A single-shot delay measured on an injected clock. `start` (again) moves the due moment to
// now + delay; when it passes, `onDue` runs once. Running by itself, a QTimer checks the clock at
// the due moment; driven by a test, nothing happens until the test calls fireIfDue() after moving
// its manual clock. GUI thread.
class DueTimer
{
public:
    enum class Drive { automatic, manual };

    DueTimer(Clock clock, Drive drive, std::function<void()> onDue)
        : m_clock(std::move(clock))
        , m_drive(drive)
        , m_onDue(std::move(onDue))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fireIfDue(); });
    }

    void start(std::chrono::milliseconds delay)
    {
        m_due = nowFrom(m_clock).addMSecs(delay.count());
        if (m_drive == Drive::automatic)
            m_timer.start(delay);
    }

    void stop()
    {
        m_due.reset();
        m_timer.stop();
    }

    bool isActive() const { return m_due.has_value(); }

    // Runs `onDue` when the due moment has come; otherwise waits on (automatic drive).
    void fireIfDue()
    {
        if (!m_due)
            return;
        const qint64 left = nowFrom(m_clock).msecsTo(*m_due);
        if (left > 0) {
            if (m_drive == Drive::automatic)
                m_timer.start(std::chrono::milliseconds(left));
            return;
        }
        stop();
        m_onDue();
    }

private:
    Clock m_clock;
    Drive m_drive;
    std::function<void()> m_onDue;
    QTimer m_timer;
    std::optional<QDateTime> m_due;
};

} // namespace mivra
