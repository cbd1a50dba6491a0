#pragma once

#include <QtGlobal>

#include <mutex>

namespace mivra {

// How far the one long migration has come (the practice's files moved within their rows, a file
// at a time), so that start-up can show it while the database opens. The migration reports from
// the thread that opens the database; any thread reads.
class MigrationProgress
{
public:
    struct Snapshot {
        bool running = false;
        qint64 filesDone = 0;  // files whose move is finished
        qint64 filesTotal = 0;
        qint64 workDone = 0;   // bytes moved so far; a file in its row moves out and back
        qint64 workTotal = 0;
        bool operator==(const Snapshot &) const = default;
    };

    static MigrationProgress &shared();

    void begin(qint64 filesTotal, qint64 workTotal);
    void advance(qint64 files, qint64 work);
    void end();
    Snapshot snapshot() const;

private:
    mutable std::mutex m_mutex;
    Snapshot m_snapshot;
};

} // namespace mivra
