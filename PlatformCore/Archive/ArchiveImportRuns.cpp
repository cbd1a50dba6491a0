/*
 * Tracks running imports as stop sources keyed by id. begin() adds an entry, the Run's destructor
 * erases it, and stopAll() signals the entries and parks its callback until the last is gone. The
 * mutex guards this state because a Run may end on another thread.
 */
#include "Archive/ArchiveImportRuns.h"

#include <QMetaObject>

namespace mivra {

ArchiveImportRuns::Run::Run(ArchiveImportRuns &runs, quint64 id, std::stop_token token)
    : m_runs(runs)
    , m_id(id)
    , m_token(std::move(token))
{
}

ArchiveImportRuns::Run::~Run()
{
    m_runs.end(m_id);
}

ArchiveImportRuns::ArchiveImportRuns(QObject *parent)
    : QObject(parent)
{
}

ArchiveImportRuns &ArchiveImportRuns::shared()
{
    static ArchiveImportRuns runs;
    return runs;
}

std::shared_ptr<ArchiveImportRuns::Run> ArchiveImportRuns::begin()
{
    const std::lock_guard lock(m_mutex);
    const quint64 id = ++m_nextId;
    std::stop_source &source = m_runs[id];
    if (m_stopping)
        source.request_stop();
    return std::shared_ptr<Run>(new Run(*this, id, source.get_token()));
}

bool ArchiveImportRuns::isRunning() const
{
    const std::lock_guard lock(m_mutex);
    return !m_runs.empty();
}

void ArchiveImportRuns::stopAll(std::function<void()> ended)
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto &[id, source] : m_runs)
            source.request_stop();
        if (!m_runs.empty()) {
            m_whenEnded.push_back(std::move(ended));
            return;
        }
    }
    // Called after the lock is released: std::mutex is not recursive, so a callback asking
    // isRunning() would otherwise deadlock.
    if (ended)
        ended();
}

void ArchiveImportRuns::end(quint64 id)
{
    const std::lock_guard lock(m_mutex);
    m_runs.erase(id);
    // Queued, so the callbacks run on this object's thread, not on whichever thread dropped the
    // last Run.
    if (m_runs.empty() && !m_whenEnded.empty())
        QMetaObject::invokeMethod(this, &ArchiveImportRuns::notifyIfIdle, Qt::QueuedConnection);
}

void ArchiveImportRuns::notifyIfIdle()
{
    std::vector<std::function<void()>> ended;
    {
        const std::lock_guard lock(m_mutex);
        // A run begun since this call was queued keeps the callbacks parked; its own end queues
        // another call.
        if (!m_runs.empty())
            return;
        ended.swap(m_whenEnded);
    }
    for (const auto &callback : ended) {
        if (callback)
            callback();
    }
}

} // namespace mivra
