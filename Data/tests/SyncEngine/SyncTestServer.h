#pragma once

#include <QJsonArray>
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
    // Ends the server: its port refuses connections until restartEmpty(). False when it did not end.
    bool stop();
    // Ends the server (when it runs) and starts it again, empty, at the same address: a server that lost its data.
    // False when it did not come back (the reason is in error()).
    bool restartEmpty();

    // How many files (a document's attachment, alone) the server has given so far.
    int fileDownloads() const;
    // The `n`-th file asked for from now is refused, as by a server in trouble (503).
    void failDownload(int n) const;

    // CouchDB's limits on one document's body (`max_document_size`, 8,000,000 bytes unless set)
    // and on one file (none unless set), lowered for a test.
    void setMaxDocumentSize(qint64 bytes) const;
    void setMaxAttachmentSize(qint64 bytes) const;
    // The next time the server gives the document `id` of `database`, its sealed body comes
    // damaged (one character changed), as from a faulty disk or proxy; afterwards as it is.
    void damageOnce(const QString &database, const QString &id) const;
    // From now on the changes feed answers every change after `since`, whatever `limit` asks.
    void ignoreChangesLimit() const;

    // Every document (with its attachments inline) of a database, as the server holds it.
    QByteArray dumpDatabase(const QString &database) const;

    // Every document with files that came as multipart/related (PUT /db/docid), in order: its
    // database, id, query and each file as it arrived (name, size, sha256 in hex).
    QJsonArray multipartUploads() const;

    // Copies `source` into `target` (databases of this server) with PouchDB's own replicator, all
    // documents or only `ids`; returns whether it succeeded.
    bool replicate(const QString &source, const QString &target, const QStringList &ids = {}) const;

private:
    // Starts node on `port` (0: a free one) and reads where it listens.
    void launch(const QString &port);

    QProcess m_process;
    QUrl m_address;
    QString m_error;
    bool m_paused = false;
};

} // namespace mivra::test
