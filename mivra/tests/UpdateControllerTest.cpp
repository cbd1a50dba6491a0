/*
 * Runs an update controller against a local HTTPS server and checks what it reports, keeps on disk
 * and installs. Each row of a case table shapes a signed feed and a download; one test body serves
 * them, starts a check, waits for its signal and then follows the result through the status
 * display, the staging folder, the install and the next run. The server counts requests, which
 * shows whether something was asked for that should not have been. A separate test covers a server
 * that accepts a connection and stays silent.
 */
#include "Shell/UpdateController.h"
#include "Waiting.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <map>
#include <memory>

using namespace mivra;

namespace {

// An Ed25519 key pair made for the test.
struct SigningKey {
    // The pointer frees the key with OpenSSL's own function. Each SigningKey object holds a
    // different key, so feed and controller must use the same object for a signature to verify.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        // In and out: it tells OpenSSL the room in the buffer and returns the bytes written. A raw
        // Ed25519 public key is exactly 32 bytes.
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw;
    }

    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(64, '\0');
        size_t length = 64;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // No digest is named, because Ed25519 does its own hashing, and OpenSSL then accepts only
        // the one-shot call below, not data passed in pieces. The signature is 64 bytes long.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()));
        return signature;
    }
};

// A local HTTPS server with a self-signed certificate for 127.0.0.1, answering GET requests from a
// table of paths and counting them.
class LocalHttpsServer
{
public:
    QTemporaryDir dir;
    QSslServer server;
    // Set by start(), and given to the controller as a certificate to trust, since no authority
    // vouches for a self-signed one.
    QSslCertificate certificate;
    std::map<QByteArray, QByteArray> bodies;
    int requests = 0;

    // Makes a key and certificate with the openssl program, loads both and listens on a free port.
    // It returns false when the program fails, a file cannot be read or listening fails. url()
    // needs the port, so it can be called only afterwards.
    bool start()
    {
        const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
        const QString certificateFile = dir.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        // The address must be in subjectAltName as an IP entry, which is what TLS clients match
        // when they connect to a numeric address.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certificateFile,
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!test::waitForExit(openssl) || openssl.exitCode() != 0)
            return false;
        QFile keyData(keyFile);
        QFile certificateData(certificateFile);
        if (!keyData.open(QIODevice::ReadOnly) || !certificateData.open(QIODevice::ReadOnly))
            return false;
        certificate = QSslCertificate(certificateData.readAll());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(QSslKey(keyData.readAll(), QSsl::Ec));
        // Set before listening, so the first connection already finds the certificate and key.
        server.setSslConfiguration(configuration);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server.nextPendingConnection())
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] { answer(socket); });
        });
        return server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString &scheme, const QByteArray &path) const
    {
        // The port is the same for either scheme: an "http" address points at this TLS server too,
        // so only the scheme tells the controller that it is plain.
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server.serverPort()).arg(QString::fromLatin1(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        ++requests;
        // The second word of the request line: "GET /feed.json HTTP/1.1" gives "/feed.json". A
        // line without spaces gives an empty path, which is not in the table and gets a 404.
        const QByteArray path = request.split(' ').value(1);
        const auto found = bodies.find(path);
        const QByteArray body = found == bodies.end() ? QByteArray() : found->second;
        const QByteArray status = found == bodies.end() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the waiting bytes are written, so the answer is not cut short.
        socket->disconnectFromHost();
    }
};

// One row of the table: how the feed is bent and which outcome must follow. The members with
// defaults come last, so an ordinary row can leave them out.
struct FeedCase {
    const char *name;
    const char *feedScheme;
    const char *downloadScheme;
    bool corruptDigest;
    bool corruptSignature;
    UpdateController::Outcome outcome;
    const char *version = "0.2.0";
    // Signed size minus the real one: below zero the server sends more than was signed for.
    qint64 sizeError = 0;
    // The earlier feed, whose signature covered only the download and left the version unsigned.
    bool unsignedVersion = false;
    // The AppImage cannot be replaced on quit (its folder is gone).
    bool installFails = false;
};

// gtest finds this by its name and prints the case's name instead of the raw bytes of the struct.
void PrintTo(const FeedCase &value, std::ostream *os)
{
    *os << value.name;
}

class UpdateControllerTest : public ::testing::TestWithParam<FeedCase>
{
};

} // namespace

TEST_P(UpdateControllerTest, StagesOnlyADownloadThatPassesEveryCheck)
{
    const FeedCase &feedCase = GetParam();
    LocalHttpsServer server;
    ASSERT_TRUE(server.start());
    SigningKey key;
    const QByteArray update = QByteArrayLiteral("#!/bin/sh\necho new mivra\n");
    QByteArray digest = QCryptographicHash::hash(update, QCryptographicHash::Sha256).toHex();
    // Replaces the first hex digit by a different one, so the digest stays well formed but wrong.
    // It happens before signing, so the signature remains valid and only the digest check can
    // refuse the download.
    if (feedCase.corruptDigest)
        digest[0] = digest[0] == '0' ? '1' : '0';
    server.bodies["/mivra-0.2.0.AppImage"] = update;
    const QString url = server.url(QString::fromLatin1(feedCase.downloadScheme), "/mivra-0.2.0.AppImage");
    // The update is 25 bytes long, so a sizeError of -5 signs for 20 while the server sends 25.
    const QByteArray manifest = QJsonDocument(QJsonObject{
        {QStringLiteral("version"), QString::fromLatin1(feedCase.version)},
        {QStringLiteral("url"), url},
        {QStringLiteral("sha256"), QString::fromLatin1(digest)},
        {QStringLiteral("size"), update.size() + feedCase.sizeError},
    }).toJson(QJsonDocument::Compact);
    // The signature covers these exact bytes, which is why the feed carries the manifest as base64
    // and not as nested JSON that could be written out differently.
    QByteArray signature = key.sign(feedCase.unsignedVersion ? update : manifest);
    // Flips a single bit: the length stays right and only the verification fails.
    if (feedCase.corruptSignature)
        signature[0] = static_cast<char>(signature[0] ^ 1);
    server.bodies["/feed.json"] = QJsonDocument(feedCase.unsignedVersion
        ? QJsonObject{{QStringLiteral("version"), QStringLiteral("0.2.0")}, {QStringLiteral("url"), url},
                      {QStringLiteral("sha256"), QString::fromLatin1(digest)},
                      {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}}
        : QJsonObject{{QStringLiteral("manifest"), QString::fromLatin1(manifest.toBase64())},
                      {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}}).toJson();

    QTemporaryDir staging;
    QTemporaryDir installed;
    const QString appImage = installed.filePath(QStringLiteral("Mivra.AppImage"));
    QFile running(appImage);
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    running.write("old");
    running.close();
    // The "gone" folder is never created, so the replacement has nowhere to go, while the old
    // AppImage stays in place to be compared later.
    const QString target = feedCase.installFails ? installed.filePath(QStringLiteral("gone/Mivra.AppImage")) : appImage;
    UpdateController controller({QUrl(server.url(QString::fromLatin1(feedCase.feedScheme), "/feed.json")),
                                 key.publicKey(), QStringLiteral("0.1.0"), staging.path(), target,
                                 {server.certificate}});
    // The spy is attached before the check starts, so that a result given at once, as a refused
    // address may be, is still counted.
    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    controller.checkForUpdates();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.first().first().value<UpdateController::Outcome>(), feedCase.outcome);
    EXPECT_TRUE(controller.canCheckForUpdates());
    EXPECT_FALSE(controller.statusMessage().isEmpty()) << "every result is told";
    EXPECT_TRUE(controller.isStatusShown());
    // The pill shows the result again; it never checks or downloads anew.
    const int requests = server.requests;
    controller.dismissStatus();
    EXPECT_FALSE(controller.isStatusShown());
    controller.showStatus();
    EXPECT_TRUE(controller.isStatusShown());
    // Lets the event loop run for a moment, so a request wrongly started by showStatus() would
    // reach the server and be counted.
    QTest::qWait(50);
    EXPECT_EQ(server.requests, requests);
    if (feedCase.outcome == UpdateController::Outcome::staged) {
        EXPECT_EQ(controller.pendingUpdateVersion(), QStringLiteral("0.2.0"));
        QFile staged(controller.stagedPath());
        ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
        EXPECT_EQ(staged.readAll(), update);
    } else {
        EXPECT_TRUE(controller.pendingUpdateVersion().isEmpty());
        EXPECT_TRUE(QDir(staging.path()).isEmpty()) << "nothing refused is kept";
    }
    // On quit the AppImage is replaced exactly when an update was staged.
    const bool installs = feedCase.outcome == UpdateController::Outcome::staged && !feedCase.installFails;
    EXPECT_EQ(controller.installStagedUpdate(), installs);
    // Reads the original AppImage and not the target, so the failed install must also show that
    // "old" was left untouched.
    QFile current(appImage);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), installs ? update : QByteArray("old"));
    // A failed install is told in the next run, once.
    UpdateController nextRun({QUrl(), key.publicKey(), QStringLiteral("0.1.0"), staging.path(), target, {}});
    EXPECT_EQ(nextRun.isStatusShown(), feedCase.installFails);
    if (feedCase.installFails) {
        EXPECT_TRUE(nextRun.statusMessage().contains(QStringLiteral("0.2.0"))) << nextRun.statusMessage().toStdString();
        // A third controller over the same folders shows nothing, as the second has already told
        // the failure.
        EXPECT_FALSE(UpdateController({QUrl(), key.publicKey(), QStringLiteral("0.1.0"), staging.path(), target, {}})
                         .isStatusShown());
    }
    if (QString::fromLatin1(feedCase.feedScheme) == QLatin1String("http")) {
        EXPECT_EQ(server.requests, 0); // a plain feed address is never asked
    }
    if (feedCase.outcome == UpdateController::Outcome::upToDate) {
        EXPECT_EQ(server.requests, 1); // nothing not newer is downloaded
    }
}

// The first row is the good feed, and each later one changes a single thing about it, so its
// outcome can be put down to that change. In "notNewer" the offered 0.1.0 equals the running
// version. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Feeds, UpdateControllerTest,
    ::testing::Values(FeedCase{"signed", "https", "https", false, false, UpdateController::Outcome::staged},
                      FeedCase{"badDigest", "https", "https", true, false, UpdateController::Outcome::badDigest},
                      FeedCase{"badSignature", "https", "https", false, true, UpdateController::Outcome::badSignature},
                      FeedCase{"plainFeed", "http", "https", false, false, UpdateController::Outcome::insecure},
                      FeedCase{"plainDownload", "https", "http", false, false, UpdateController::Outcome::insecure},
                      FeedCase{"notNewer", "https", "https", false, false, UpdateController::Outcome::upToDate, "0.1.0"},
                      FeedCase{"largerThanSigned", "https", "https", false, false, UpdateController::Outcome::tooLarge,
                               "0.2.0", -5},
                      FeedCase{"versionNotSigned", "https", "https", false, false, UpdateController::Outcome::badFeed,
                               "0.2.0", 0, true},
                      FeedCase{"installFails", "https", "https", false, false, UpdateController::Outcome::staged,
                               "0.2.0", 0, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that accepts the connection and then sends nothing ends the check after the transfer
// time-out, and the menu command can be used again.
TEST(UpdateControllerStallTest, AStalledServerEndsTheCheckAfterTheTimeOut)
{
    // A plain TCP server is enough: the connection succeeds, but the TLS handshake never gets a
    // reply.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket *> held;
    // Takes each connection and leaves it open. The sockets belong to the server, which deletes
    // them with itself.
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] { held.push_back(silent.nextPendingConnection()); });
    QTemporaryDir staging;
    UpdateController::Configuration configuration{
        QUrl(QStringLiteral("https://127.0.0.1:%1/feed.json").arg(silent.serverPort())), SigningKey().publicKey(),
        QStringLiteral("0.1.0"), staging.path(), QString(), {}};
    // Short, so the test need not sit through the default time-out.
    configuration.transferTimeout = std::chrono::milliseconds(300);
    UpdateController controller(configuration);
    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    controller.checkForUpdates();
    // Checked before the event loop runs again, while the check is certainly still under way.
    EXPECT_FALSE(controller.canCheckForUpdates());
    ASSERT_TRUE(mivra::test::waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.first().first().value<UpdateController::Outcome>(), UpdateController::Outcome::failed);
    EXPECT_TRUE(controller.canCheckForUpdates());
}
