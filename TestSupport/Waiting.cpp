#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

namespace mivra::test {
namespace {

void processEventsBriefly()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
}

} // namespace

bool waitUntil(const std::function<bool()> &condition, CallSite where)
{
    constexpr std::chrono::minutes notePeriod{1};
    QDeadlineTimer nextNote(notePeriod);
    int minutes = 0;
    while (!condition()) {
        if (nextNote.hasExpired()) {
            std::fprintf(stderr, "Still waiting after %d min at %s:%u\n", ++minutes, where.file, where.line);
            nextNote.setRemainingTime(notePeriod);
        }
        processEventsBriefly();
    }
    return true;
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        processEventsBriefly();
    }
    return true;
}

} // namespace mivra::test
