#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QCryptographicHash;
class QSaveFile;

namespace mivra {

// Self-update: checks the update feed, downloads a newer version and stages it only after it has
// passed every check. The feed is HTTPS JSON {"manifest", "signature"}: "manifest" is Base64 of a
// JSON object {"version", "url", "sha256", "size"} and "signature" Base64 of the Ed25519 signature
// of those manifest bytes, made with the key built into the application. So the version is signed
// together with the digest, and an older signed build can never be offered as newer. Only a
// version newer than the running one is fetched; the download must come over HTTPS, is written to
// disk as it arrives, may not exceed its signed size (nor the configured cap), is abandoned when
// no data arrives for the transfer time-out, and must match the signed digest. A staged AppImage
// replaces the running one when the application quits; any other installation is only told where
// the new version is. Exists only in builds that declare a feed address. Main thread.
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
    // Whether the windows show statusMessage in an alert: after every check, and when the pill is
    // clicked, until dismissed.
    Q_PROPERTY(bool isStatusShown READ isStatusShown NOTIFY statusMessageChanged)

public:
    enum class Outcome { upToDate, staged, insecure, badFeed, badDigest, badSignature, tooLarge, failed };
    Q_ENUM(Outcome)

    struct Configuration {
        QUrl feedUrl;
        QByteArray publicKey; // raw Ed25519 public key, 32 bytes
        QString currentVersion;
        QString stagingFolder;
        QString appImagePath; // the running AppImage; empty for any other installation
        QList<QSslCertificate> extraCaCertificates;
        qint64 maxDownloadBytes = qint64(1) << 30;
        // Longest wait for the next bytes of the feed or the download.
        std::chrono::milliseconds transferTimeout{60000};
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
    bool isStatusShown() const { return m_statusShown; }

    // A user-initiated check; does nothing while one runs. Ends with checkFinished.
    Q_INVOKABLE void checkForUpdates();
    // Shows what became of the last check again (the pill: what to do with the staged update),
    // without checking or downloading anew.
    Q_INVOKABLE void showStatus();
    Q_INVOKABLE void dismissStatus();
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
    struct Manifest {
        QString version;
        QUrl url;
        QByteArray sha256; // raw, 32 bytes
        qint64 size = 0;
    };
    void download(const Manifest &manifest);
    void handleDownload(QNetworkReply *reply, const Manifest &manifest);
    void finish(Outcome outcome, const QString &logMessage = {});
    void setCanCheck(bool can);

    Configuration m_configuration;
    QNetworkAccessManager *m_network;
    // The download under way: written and hashed as its bytes arrive.
    std::unique_ptr<QSaveFile> m_downloadFile;
    std::unique_ptr<QCryptographicHash> m_downloadHash;
    qint64 m_downloaded = 0;
    QString m_pendingUpdateVersion;
    QString m_stagedPath;
    QString m_statusMessage;
    bool m_canCheckForUpdates = true;
    bool m_statusShown = false;
};

} // namespace mivra
