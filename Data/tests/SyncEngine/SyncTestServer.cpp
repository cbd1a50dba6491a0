#include "BuildPaths.h"
#include "SyncEngine/SyncTestServer.h"
#include "Waiting.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <csignal>

namespace mivra::test {

namespace {

QByteArray get(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

} // namespace

SyncTestServer::SyncTestServer()
{
    launch(QStringLiteral("0"));
}

void SyncTestServer::launch(const QString &port)
{
    const QString folder = test::inSource(QStringLiteral(MIVRA_SYNC_TEST_SERVER_DIR));
    if (!QDir(folder + QStringLiteral("/node_modules/express-pouchdb")).exists()) {
        m_error = QStringLiteral("the test server is not installed: run scripts/install-deps");
        return;
    }
    m_process.setWorkingDirectory(folder);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("node"), {QStringLiteral("server.js"), port});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("node did not start");
        return;
    }
    // However long node takes to start on a loaded machine: the test program's time-out ends a
    // server that never says where it listens.
    QByteArray out;
    while (!out.contains('\n') && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("listening ")) {
        m_error = QStringLiteral("the test server did not report its port: ") + QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    m_address = QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(out.mid(10).trimmed()));
}

bool SyncTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    if (m_paused)
        resume();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit(m_process);
}

bool SyncTestServer::restartEmpty()
{
    if (!stop())
        return false;
    const QUrl address = m_address;
    m_address.clear();
    launch(QString::number(address.port()));
    return m_address == address;
}

SyncTestServer::~SyncTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_paused)
        resume();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

void SyncTestServer::pause()
{
    ::kill(pid_t(m_process.processId()), SIGSTOP);
    m_paused = true;
}

void SyncTestServer::resume()
{
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_paused = false;
}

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
    QNetworkAccessManager network;
    QNetworkReply *reply = network.put(QNetworkRequest(url), QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    delete reply;
}

namespace {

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
    return replicator.exitStatus() == QProcess::NormalExit && replicator.exitCode() == 0;
}

} // namespace mivra::test
