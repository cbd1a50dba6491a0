/*
 * Gives the tests a server that speaks CouchDB's protocol: a node process started here, or an
 * outside server when the environment variable names one. m_external records which, and the
 * process controls have no effect on an outside server. On such a server the databases whose names
 * do not start with an underscore are deleted at the start, on restartEmpty and at the end, so it
 * must hold nothing worth keeping. Requests block in a local event loop until answered. A failed
 * start throws nothing: it sets m_error and leaves m_address empty.
 */
#include "BuildPaths.h"
#include "SyncEngine/SyncTestServer.h"
#include "Waiting.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <csignal>

namespace mivra::test {

namespace {

// Sends one request and blocks until it finishes, returning the body whatever the status.
// `status`, when given, receives the HTTP status, or 0 when no HTTP answer came. A user and
// password in the URL are taken out of it and sent as a Basic header with the first request,
// without waiting for the server to ask for them.
QByteArray call(const QUrl &url, const QByteArray &method, const QByteArray &body = {}, int *status = nullptr)
{
    QNetworkAccessManager network;
    QUrl bare = url;
    bare.setUserInfo({});
    QNetworkRequest request(bare);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // CouchDB gives some answers (open_revs) as multipart unless JSON is asked for.
    request.setRawHeader("Accept", "application/json");
    if (!url.userName().isEmpty())
        request.setRawHeader("Authorization", "Basic " + (url.userName() + QLatin1Char(':') + url.password()).toUtf8().toBase64());
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return answer;
}

QByteArray get(const QUrl &url)
{
    return call(url, "GET");
}

// Replaces only the path, so the user and password in the address stay and call() can sign in with
// them.
QUrl at(QUrl server, const QString &path)
{
    server.setPath(path);
    return server;
}

const QString memberName = QStringLiteral("mivra-test-member");

// Makes the database `url` names, as its admin, and sets who may use it (`security`, none: left
// as the server's default). CouchDB still removing a database deleted a moment ago answers its PUT
// with 412 and makes none, and its `_security` then with 404 or 500: both are asked again until
// they stand.
void makeDatabase(const QUrl &url, const QByteArray &security = {})
{
    QUrl securityUrl = url;
    securityUrl.setPath(url.path() + QStringLiteral("/_security"));
    // One attempt, true once nothing is left to wait for. A PUT that made nothing still counts if
    // a GET then finds the database, as when it already existed. For `_security`, a refusal such
    // as 403 or 405 ends the attempts, while 404 and the 500s ask for another. The loop below
    // sleeps 100 ms after each failed attempt, so at most 30 seconds in 300 attempts, besides the
    // requests themselves.
    const auto stands = [&] {
        int status = 0;
        call(url, "PUT", {}, &status);
        if (status != 201 && status != 202) {
            call(url, "GET", {}, &status);
            if (status != 200)
                return false;
        }
        if (security.isEmpty())
            return true;
        // A server without per-database security (the local test server) refuses it outright.
        call(securityUrl, "PUT", security, &status);
        return status != 404 && status < 500;
    };
    // Far beyond the moment CouchDB takes; a server that never makes it fails the test that uses it.
    for (int attempt = 0; attempt < 300 && !stands(); ++attempt)
        QThread::msleep(100);
}

} // namespace

SyncTestServer::SyncTestServer()
{
    const QByteArray outside = qgetenv(externalServerVariable);
    if (outside.isEmpty()) {
        launch(QStringLiteral("0"));
        return;
    }
    m_external = true;
    const QUrl address(QString::fromUtf8(outside));
    // Returning here leaves m_address empty and therefore invalid, which also keeps the destructor
    // from deleting anything.
    if (!address.isValid() || address.userName().isEmpty()) {
        m_error = QStringLiteral("%1 must be the server's address with an admin's user and password").arg(QLatin1String(externalServerVariable));
        return;
    }
    m_address = address;
    m_address.setPath({});
    resetExternal();
}

QString SyncTestServer::memberUser() const
{
    return m_external ? memberName : QStringLiteral("doctor");
}

QString SyncTestServer::memberPassword() const
{
    // Derived from the admin's password in m_address, so the address must be set before this is
    // called; the constructor sets it before resetExternal.
    return m_external ? m_address.password() + QStringLiteral("-member") : QStringLiteral("secret");
}

void SyncTestServer::resetExternal()
{
    // Names that start with an underscore are CouchDB's own databases. `_users` must survive,
    // because the member is written there next.
    for (const QJsonValue &database : QJsonDocument::fromJson(get(at(m_address, QStringLiteral("/_all_dbs")))).array()) {
        if (!database.toString().startsWith(QLatin1Char('_')))
            call(at(m_address, QLatin1Char('/') + database.toString()), "DELETE");
    }
    call(at(m_address, QStringLiteral("/_users/org.couchdb.user:") + memberName), "PUT",
         QJsonDocument(QJsonObject{{QStringLiteral("name"), memberName},
                                   {QStringLiteral("password"), memberPassword()},
                                   {QStringLiteral("roles"), QJsonArray{}},
                                   {QStringLiteral("type"), QStringLiteral("user")}})
             .toJson());
    // Databases the tests make as copies, or the devices' practice made again by the admin.
    call(at(m_address, QStringLiteral("/_node/_local/_config/couchdb/default_security")), "PUT", "\"everyone\"");
    // The practice database gets its own list of members. The one after it gets none and depends
    // on the default security set just above, so that setting has to come first.
    createPracticeDatabase();
    // The other database the tests' devices sync with, where records come from another replicator:
    // made by the admin too, since a member may not.
    makeDatabase(at(m_address, QStringLiteral("/elsewhere")));
}

// Without `members` the only name admitted is memberUser(). The list of admins is empty, which
// leaves administration to the server's own admins.
void SyncTestServer::createPracticeDatabase(const QStringList &members) const
{
    makeDatabase(at(m_address, QStringLiteral("/practice")),
                 QJsonDocument(QJsonObject{{QStringLiteral("admins"), QJsonObject{{QStringLiteral("names"), QJsonArray{}}}},
                                           {QStringLiteral("members"),
                                            QJsonObject{{QStringLiteral("names"),
                                                         QJsonArray::fromStringList(members.isEmpty() ? QStringList{memberUser()} : members)}}}})
                     .toJson());
}

// The `/_test/` paths are commands of the local test server, not part of CouchDB, so an outside
// server is not asked.
void SyncTestServer::servePlainSequences() const
{
    if (!m_external)
        call(at(m_address, QStringLiteral("/_test/plain-sequences")), "PUT");
}

void SyncTestServer::refuseDatabaseCreationToMembers() const
{
    if (!m_external)
        call(at(m_address, QStringLiteral("/_test/admins")), "PUT", "[\"admin\"]");
}

// Starts node and waits for the line that tells its port. m_address is set only at the very end,
// so after any failure it is still empty and m_error says why.
void SyncTestServer::launch(const QString &port)
{
    const QString folder = test::inSource(QStringLiteral(MIVRA_SYNC_TEST_SERVER_DIR));
    if (!QDir(folder + QStringLiteral("/node_modules/express-pouchdb")).exists()) {
        m_error = QStringLiteral("the test server is not installed: run scripts/install-deps");
        return;
    }
    m_process.setWorkingDirectory(folder);
    // The server's own errors (a crash's trace) show in the test's output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("node"), {QStringLiteral("server.js"), port});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("node did not start");
        return;
    }
    // However long node takes to start on a loaded machine: the test program's time-out ends a
    // server that never says where it listens.
    QByteArray out;
    // Output can arrive in pieces, so it is gathered up to the first newline. A process that exits
    // early ends the loop as well, and the check below then reports it.
    while (!out.contains('\n') && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("listening ")) {
        m_error = QStringLiteral("the test server did not report its port (its own errors are printed above)");
        return;
    }
    // "listening " is 10 characters long, so from "listening 41000" and its newline mid(10) and
    // trimmed() leave "41000".
    m_address = QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(out.mid(10).trimmed()));
}

bool SyncTestServer::stop()
{
    if (m_external)
        return false;
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // A process halted by SIGSTOP does not act on SIGTERM until it is continued, so a paused
    // server has to be resumed before it can end.
    if (m_paused)
        resume();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit(m_process);
}

bool SyncTestServer::restartEmpty()
{
    if (m_external) {
        resetExternal();
        return true;
    }
    if (!stop())
        return false;
    // The new process gets the old port, so devices configured with the address can go on using
    // it. m_address is cleared first because launch sets it only on success: were the old value
    // left there, a failed start would pass the comparison below.
    const QUrl address = m_address;
    m_address.clear();
    launch(QString::number(address.port()));
    return m_address == address;
}

SyncTestServer::~SyncTestServer()
{
    if (m_external && m_address.isValid()) {
        for (const QJsonValue &database : QJsonDocument::fromJson(get(at(m_address, QStringLiteral("/_all_dbs")))).array()) {
            if (!database.toString().startsWith(QLatin1Char('_')))
                call(at(m_address, QLatin1Char('/') + database.toString()), "DELETE");
        }
    }
    // No process was ever started for an outside server, or the local one failed to start or has
    // been stopped already.
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_paused)
        resume();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // The server has five seconds to end by itself after SIGTERM; then it is killed, so that no
    // node process outlives the test.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

// Freezes the process without closing its connections: the system keeps them open while requests
// go unanswered. A client therefore sees silence, and runs into its own time-out, where after
// stop() its connection would be refused.
void SyncTestServer::pause()
{
    if (m_external)
        return;
    ::kill(pid_t(m_process.processId()), SIGSTOP);
    m_paused = true;
}

void SyncTestServer::resume()
{
    if (m_external)
        return;
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_paused = false;
}

// The result is two JSON answers one after the other: text to search for something that should or
// should not be on the server, not a document to parse.
QByteArray SyncTestServer::dumpDatabase(const QString &database) const
{
    QUrl url = m_address;
    url.setPath(QLatin1Char('/') + database + QStringLiteral("/_all_docs"));
    url.setQuery(QStringLiteral("include_docs=true&attachments=true"));
    QByteArray dump = get(url);
    // Deleted documents and conflicting branches too: they are on the server as well.
    url.setPath(QLatin1Char('/') + database + QStringLiteral("/_changes"));
    url.setQuery(QStringLiteral("style=all_docs&include_docs=true&conflicts=true&attachments=true"));
    dump += get(url);
    return dump;
}

QJsonArray SyncTestServer::multipartUploads() const
{
    QUrl url = m_address;
    url.setPath(QStringLiteral("/_mivra_test/uploads"));
    return QJsonDocument::fromJson(get(url)).array();
}

// -1 means that the answer held no count, which keeps a failed request apart from a true 0.
int SyncTestServer::fileDownloads() const
{
    QUrl url = m_address;
    url.setPath(QStringLiteral("/_test/file-downloads"));
    return QJsonDocument::fromJson(get(url)).object().value(QStringLiteral("count")).toInt(-1);
}

void SyncTestServer::failDownload(int n) const
{
    QUrl url = m_address;
    url.setPath(QStringLiteral("/_test/fail-download/%1").arg(n));
    call(url, "PUT");
}

namespace {

// Waits for the answer before returning, so a setting is in place before the test's next request.
// The answer itself is not looked at.
void putCommand(QUrl url, const QString &path)
{
    url.setPath(path);
    QNetworkAccessManager network;
    QNetworkReply *reply = network.put(QNetworkRequest(url), QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    delete reply;
}

} // namespace

void SyncTestServer::setMaxDocumentSize(qint64 bytes) const
{
    putCommand(m_address, QStringLiteral("/_test/max-document-size/%1").arg(bytes));
}

void SyncTestServer::setMaxAttachmentSize(qint64 bytes) const
{
    putCommand(m_address, QStringLiteral("/_test/max-attachment-size/%1").arg(bytes));
}

void SyncTestServer::damageOnce(const QString &database, const QString &id) const
{
    putCommand(m_address, QStringLiteral("/_test/damage-once/%1/%2").arg(database, id));
}

void SyncTestServer::ignoreChangesLimit() const
{
    putCommand(m_address, QStringLiteral("/_test/ignore-changes-limit"));
}

// Copies between two databases of this server with a separate node program. Without `ids` no
// further arguments are passed to it. Returns true only when the program ended normally with exit
// code 0.
bool SyncTestServer::replicate(const QString &source, const QString &target, const QStringList &ids) const
{
    const auto url = [this](const QString &database) {
        QUrl address = m_address;
        address.setPath(QLatin1Char('/') + database);
        return address.toString();
    };
    QProcess replicator;
    replicator.setWorkingDirectory(inSource(QStringLiteral(MIVRA_SYNC_TEST_SERVER_DIR)));
    replicator.start(QStringLiteral("node"), QStringList{QStringLiteral("replicate.js"), url(source), url(target)} + ids);
    // However long it takes on a loaded machine: the test program's time-out ends one that hangs.
    if (!replicator.waitForFinished(-1))
        return false;
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (replicator.exitStatus() == QProcess::NormalExit && replicator.exitCode() == 0)
        return true;
    qWarning().noquote() << "replicate.js failed:" << replicator.readAllStandardError();
    return false;
}

void SyncTestServer::holdLongpolls() const
{
    putCommand(m_address, QStringLiteral("/_test/hold-longpolls"));
}

// Reads the `count` member of the same answer from which openLongpolls reads `open`; in both, -1
// stands for an answer without that member.
int SyncTestServer::heldLongpolls() const
{
    return QJsonDocument::fromJson(get(at(m_address, QStringLiteral("/_test/held-longpolls")))).object().value(QStringLiteral("count")).toInt(-1);
}

int SyncTestServer::openLongpolls() const
{
    return QJsonDocument::fromJson(get(at(m_address, QStringLiteral("/_test/held-longpolls")))).object().value(QStringLiteral("open")).toInt(-1);
}

void SyncTestServer::releaseLongpolls() const
{
    putCommand(m_address, QStringLiteral("/_test/release-longpolls"));
}

void SyncTestServer::lagDeletion(int reads) const
{
    putCommand(m_address, QStringLiteral("/_test/deletion-lag/%1").arg(reads));
}

} // namespace mivra::test
