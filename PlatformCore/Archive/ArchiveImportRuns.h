#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace mivra {

// The archive imports running in this process, so that quitting stops them at a safe point
// instead of leaving one to run on behind the closed windows. The work that imports holds its Run
// and lets go of it when the import has returned or thrown, on whichever thread that is.
// begin(), isRunning() and stopAll() on the main thread only.
class ArchiveImportRuns : public QObject
{
    Q_OBJECT

public:
    class Run
    {
    public:
        ~Run();
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

        // Asked to stop by stopAll(): the import gives up at its next safe point.
        std::stop_token stopToken() const { return m_token; }

    private:
        friend class ArchiveImportRuns;
        Run(ArchiveImportRuns &runs, quint64 id, std::stop_token token);

        ArchiveImportRuns &m_runs;
        const quint64 m_id;
        const std::stop_token m_token;
    };

    explicit ArchiveImportRuns(QObject *parent = nullptr);

    // The application's record.
    static ArchiveImportRuns &shared();

    // A run begun while stopping is asked to stop at once.
    std::shared_ptr<Run> begin();
    bool isRunning() const;
    // Asks every run to stop; `ended` is called once none runs any more, at once when none does,
    // later on the main thread otherwise. Later runs are asked to stop as they begin.
    void stopAll(std::function<void()> ended);

private:
    void end(quint64 id);
    void notifyIfIdle();

    mutable std::mutex m_mutex;
    std::map<quint64, std::stop_source> m_runs;
    quint64 m_nextId = 0;
    bool m_stopping = false;
    std::vector<std::function<void()>> m_whenEnded;
};

} // namespace mivra
