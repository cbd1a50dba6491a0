/*
 * Tests the HTTP client against real local sockets: a listener that stays silent, an openssl TLS
 * server and a scripted server that records what it receives. Refused addresses and broken
 * exchanges surface as a SyncError code, which failureOf extracts, while any complete answer, even
 * a 503 or a 301, is returned as a response. The settings carry address, user and database; the
 * password goes to the client separately.
 */
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/SyncError.h"
#include "SyncEngine/ScriptedHttpServer.h"
#include "SyncEngine/SyncFailure.h"
#include "Waiting.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;
using mivra::test::failureOf;

namespace {

// Leaves the database name at its default; a test that needs one sets it afterwards.
SyncServerSettings settingsFor(const QString &address)
{
    SyncServerSettings settings;
    settings.address = QUrl(address);
    settings.user = QStringLiteral("doctor");
    return settings;
}

} // namespace

TEST(CouchClientTest, PlainHttpGoesOnlyToThisComputer)
{
    struct Case {
        const char *address;
        bool allowed;
    };
    for (const Case &c : {Case{"https://couch.example.org", true}, Case{"http://127.0.0.1:5984", true},
                          Case{"http://localhost:5984", true}, Case{"http://[::1]:5984", true},
                          Case{"http://couch.example.org", false}, Case{"http://192.168.1.20:5984", false},
                          Case{"ftp://127.0.0.1", false}}) {
        EXPECT_EQ(SyncServerSettings::isTransportAllowed(QUrl(QString::fromLatin1(c.address))), c.allowed) << c.address;
        if (!c.allowed) {
            // The refusal comes from the constructor, before there is a client that could send
            // anything.
            EXPECT_EQ(failureOf([&] { CouchClient(settingsFor(QString::fromLatin1(c.address)), {}); }),
                      SyncError::Code::insecureTransport)
                << c.address;
        }
    }
}

TEST(CouchClientTest, ASilentServerTimesOutAndAnUnverifiedCertificateIsRefused)
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one, which serverPort() then reports. The
    // system also completes the TCP handshake, so the client does connect and only the answer is
    // missing.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    CouchClient client(settingsFor(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), {},
                       std::chrono::milliseconds(300));
    EXPECT_EQ(failureOf([&] { client.request("GET", QStringLiteral("_changes")); }), SyncError::Code::timedOut);

    // A TLS server whose certificate nobody signed.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem")), certificate = dir.filePath(QStringLiteral("cert.pem"));
    QProcess makeCertificate;
    makeCertificate.setStandardErrorFile(QProcess::nullDevice());
    // Needs openssl on the path. The key is written without a passphrase, so the server started
    // below can load it without prompting.
    makeCertificate.start(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                 QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-keyout"), key,
                                 QStringLiteral("-out"), certificate});
    ASSERT_TRUE(makeCertificate.waitForFinished(60000));
    ASSERT_EQ(makeCertificate.exitCode(), 0);
    // Borrows a free port number from the system, because s_server has to be told its port. The
    // listener is closed again first, or openssl could not bind to it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess tls;
    tls.start(QStringLiteral("openssl"), {QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-accept"),
                                          QString::number(port), QStringLiteral("-cert"), certificate,
                                          QStringLiteral("-key"), key, QStringLiteral("-www")});
    ASSERT_TRUE(tls.waitForStarted());
    // Serving once it takes a connection (or gone, for the check below).
    test::waitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // Also ends the wait when openssl has exited, so a failed start is reported by the next
        // assertion along with its error output.
        return probe.waitForConnected(1000) || tls.state() == QProcess::NotRunning;
    });
    ASSERT_EQ(tls.state(), QProcess::Running) << tls.readAllStandardError().toStdString();
    // Allows far more time than the silent case, so a slow handshake is not mistaken for a refused
    // certificate.
    CouchClient secure(settingsFor(QStringLiteral("https://localhost:%1").arg(port)), {}, std::chrono::milliseconds(5000));
    EXPECT_EQ(failureOf([&] { secure.request("GET", {}); }), SyncError::Code::certificateRefused);
    // The server runs until it is killed, and waiting afterwards lets the process end before its
    // QProcess is destroyed.
    tls.kill();
    tls.waitForFinished();
}

TEST(CouchClientTest, ARequestCarriesItsCredentialsAndEncodedPathAndNoRedirectIsFollowed)
{
    // The first request gets a 503 with a retry delay, later ones a redirect.
    test::ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        test::ScriptedHttpServer::answer(connection, request == 0 ? QByteArray("HTTP/1.1 503 Busy\r\nretry-after: 7\r\nContent-Length: 0\r\n\r\n")
                                                                  : QByteArray("HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\n"
                                                                               "Content-Length: 0\r\n\r\n"));
    });
    QUrl address = server.url();
    address.setPath(QStringLiteral("/couch"));
    SyncServerSettings settings = settingsFor(address.toString());
    settings.database = QStringLiteral("practice db");
    CouchClient client(settings, QStringLiteral("secret"));

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("rev"), QStringLiteral("1-a b"));
    // The characters are chosen for the encoding. The slash after _local separates path segments
    // and stays, while the colon and slash inside the id become %3A and %2F. Spaces become %20 in
    // the database name and in the query alike, never a plus sign.
    const CouchClient::Response busy = client.request("PUT", QStringLiteral("_local/device:1/x"), query, "{}");
    EXPECT_EQ(busy.status, 503);
    // The header was sent in lower case, so its name must be matched without regard to case.
    EXPECT_EQ(busy.retryAfter, "7");
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray sent = server.requests()[0];
    EXPECT_TRUE(sent.startsWith("PUT /couch/practice%20db/_local/device%3A1%2Fx?rev=1-a%20b HTTP/1.1\r\n")) << sent.constData();
    EXPECT_TRUE(sent.contains("\r\nAuthorization: Basic " + QByteArray("doctor:secret").toBase64() + "\r\n"));
    EXPECT_TRUE(sent.contains("\r\nContent-Type: application/json\r\n"));
    EXPECT_TRUE(sent.contains("\r\nContent-Length: 2\r\n"));
    EXPECT_TRUE(sent.endsWith("\r\n\r\n{}"));

    // The 301 itself comes back to the caller. Following its Location would have sent the request
    // on to port 1 instead.
    EXPECT_EQ(client.request("GET", QStringLiteral("_changes")).status, 301);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(CouchClientTest, AnAnswerCutShortIsAFailureNeverATruncatedBody)
{
    test::ScriptedHttpServer server([](QTcpSocket &connection, int) {
        // Promises 100 bytes, sends 6 and closes. The 200 status has already arrived by then, so
        // the client must hold the body against its announced length.
        test::ScriptedHttpServer::answer(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"ok\":");
        connection.disconnectFromHost();
    });
    CouchClient client(settingsFor(server.url().toString()), {});
    EXPECT_EQ(failureOf([&] { client.request("GET", QStringLiteral("_changes")); }), SyncError::Code::unreachable);
}
