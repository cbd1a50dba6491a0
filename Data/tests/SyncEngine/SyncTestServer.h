#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace mivra::test {

// The local server of the sync tests (express-pouchdb, in memory) on 127.0.0.1 and a free port,
// started with the fixture and stopped by its pid. Pausing it (SIGSTOP) makes it a server that
// accepts connections and never answers, which is how a server that is down looks to a client
// whose requests time out; its data survive the pause.
class SyncTestServer
{
public:
    SyncTestServer();
    ~SyncTestServer();

    // Empty when the server did not start (the reason is in error()).
    QUrl address() const { return m_address; }
    const QString &error() const { return m_error; }
    qint64 pid() const { return m_process.processId(); }

    void pause();
    void resume();

    // How many files (a document's attachment, alone) the server has given so far.
    int fileDownloads() const;
    // The `n`-th file asked for from now is refused, as by a server in trouble (503).
    void failDownload(int n) const;

    // Every document (with its attachments inline) of a database, as the server holds it.
    QByteArray dumpDatabase(const QString &database) const;

    // Copies `source` into `target` (databases of this server) with PouchDB's own replicator, all
    // documents or only `ids`; returns whether it succeeded.
    bool replicate(const QString &source, const QString &target, const QStringList &ids = {}) const;

private:
    QProcess m_process;
    QUrl m_address;
    QString m_error;
    bool m_paused = false;
};

} // namespace mivra::test
