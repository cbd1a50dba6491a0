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
//
// With MIVRA_TEST_COUCHDB set to a CouchDB's address with an admin's user and password
// (http://admin:secret@127.0.0.1:5984), the tests use that server instead: a server of their own,
// since every database on it is deleted at the start and end of each test. The practice's
// database is made by the admin, and the devices sign in as a member of it (memberUser()), as a
// practice sets its server up; databases made later admit any signed-in user.
class SyncTestServer
{
public:
    SyncTestServer();
    ~SyncTestServer();

    static inline const char *externalServerVariable = "MIVRA_TEST_COUCHDB";

    // Empty when the server did not start (the reason is in error()). For an outside server it
    // carries the admin's user and password, which every request of the tests' own sends.
    QUrl address() const { return m_address; }
    const QString &error() const { return m_error; }
    qint64 pid() const { return m_process.processId(); }
    // Whether the tests run against an outside CouchDB: what only the local server does (pausing,
    // counting uploads and downloads) is not at hand.
    bool isExternal() const { return m_external; }
    // The practice's user that the devices sign in as, and its password.
    QString memberUser() const;
    QString memberPassword() const;

    // Makes the practice's database (as the server's admin) with the member among its members, or
    // with `members` alone, once a database of that name deleted a moment ago is gone.
    void createPracticeDatabase(const QStringList &members = {}) const;
    // From now on only the admin creates databases, as on CouchDB (always so on an outside server).
    void refuseDatabaseCreationToMembers() const;
    // From now on sequences are plain numbers, as servers other than CouchDB 2 and 3 give them (not
    // on an outside server).
    void servePlainSequences() const;

    void pause();
    void resume();
    // Ends the server: its port refuses connections until restartEmpty(). False when it did not end.
    bool stop();
    // Ends the server (when it runs) and starts it again, empty, at the same address: a server that lost its data.
    // An outside server has every database deleted instead, and the practice's made again.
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

    // The moments a database replaced meets a client's changes feed (the local server only):
    // holdLongpolls() keeps every longpoll that comes from now on before the server waits on its
    // database, heldLongpolls() tells how many are kept so and openLongpolls() how many wait on a
    // database, and releaseLongpolls() lets the kept ones go on, to
    // wherever the database then stands. After lagDeletion(n) the next deletion of a database
    // ends its open longpolls at once but is carried out only once `n` reads of its identity
    // document have been answered from it, as a deletion still under way answers them.
    void holdLongpolls() const;
    int heldLongpolls() const;
    int openLongpolls() const;
    void releaseLongpolls() const;
    void lagDeletion(int reads) const;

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

    // An outside server: its databases deleted, the member made, the practice's database made.
    void resetExternal();

    QProcess m_process;
    bool m_external = false;
    QUrl m_address;
    QString m_error;
    bool m_paused = false;
};

} // namespace mivra::test
