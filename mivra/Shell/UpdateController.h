#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class QNetworkReply;

namespace mivra {

// Self-update: checks the update feed, downloads a newer version and stages it only after it has
// passed every check. The feed is HTTPS JSON {"version", "url", "sha256", "signature"}: the
// download must come over HTTPS too, match the SHA-256 digest, and carry an Ed25519 signature of
// its bytes made with the key built into the application. A staged AppImage replaces the running
// one when the application quits; any other installation is only told where the new version is.
// Exists only in builds that declare a feed address. Main thread.
class UpdateController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per process, when the build declares an update feed")

    Q_PROPERTY(QString pendingUpdateVersion READ pendingUpdateVersion NOTIFY pendingUpdateVersionChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool installsOnQuit READ installsOnQuit CONSTANT)
    Q_PROPERTY(QString stagedPath READ stagedPath NOTIFY pendingUpdateVersionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    enum class Outcome { upToDate, staged, insecure, badFeed, badDigest, badSignature, failed };
    Q_ENUM(Outcome)

    struct Configuration {
        QUrl feedUrl;
        QByteArray publicKey; // raw Ed25519 public key, 32 bytes
        QString currentVersion;
        QString stagingFolder;
        QString appImagePath; // the running AppImage; empty for any other installation
        QList<QSslCertificate> extraCaCertificates;
    };

    // The build's controller, or null when the build declares no feed address.
    static UpdateController *shared();
    // The build's settings: its feed address, its built-in key and this version.
    static Configuration buildConfiguration();

    explicit UpdateController(Configuration configuration, QObject *parent = nullptr);
    ~UpdateController() override;

    QString pendingUpdateVersion() const { return m_pendingUpdateVersion; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool installsOnQuit() const { return !m_configuration.appImagePath.isEmpty(); }
    QString stagedPath() const { return m_stagedPath; }
    QString statusMessage() const { return m_statusMessage; }

    // A user-initiated check; does nothing while one runs. Ends with checkFinished.
    Q_INVOKABLE void checkForUpdates();
    // Puts a staged AppImage in place of the running one; false when there was nothing to do or
    // it failed (the running version then stays).
    bool installStagedUpdate();

Q_SIGNALS:
    void pendingUpdateVersionChanged();
    void canCheckForUpdatesChanged();
    void statusMessageChanged();
    void checkFinished(mivra::UpdateController::Outcome outcome);

private:
    QNetworkReply *get(const QUrl &url);
    void handleFeed(QNetworkReply *reply);
    void handleDownload(QNetworkReply *reply, const QString &version, const QString &sha256, const QByteArray &signature);
    void finish(Outcome outcome, const QString &logMessage = {});
    void setCanCheck(bool can);

    Configuration m_configuration;
    QNetworkAccessManager *m_network;
    QString m_pendingUpdateVersion;
    QString m_stagedPath;
    QString m_statusMessage;
    bool m_canCheckForUpdates = true;
};

} // namespace mivra
