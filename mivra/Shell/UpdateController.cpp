#include "Shell/UpdateController.h"

#include "Shell/ShellLog.h"
#include "Shell/UpdateVerification.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QVersionNumber>

#include <cstdio>

#ifndef MIVRA_UPDATE_FEED_URL
#define MIVRA_UPDATE_FEED_URL ""
#endif
#ifndef MIVRA_UPDATE_PUBLIC_KEY
#define MIVRA_UPDATE_PUBLIC_KEY ""
#endif

namespace mivra {

namespace {

const QString category = QStringLiteral("update");

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https");
}

} // namespace

UpdateController::Configuration UpdateController::buildConfiguration()
{
    Configuration configuration;
    configuration.feedUrl = QUrl(QStringLiteral(MIVRA_UPDATE_FEED_URL));
    configuration.publicKey = QByteArray::fromBase64(QByteArrayLiteral(MIVRA_UPDATE_PUBLIC_KEY));
    configuration.currentVersion = QCoreApplication::applicationVersion();
    configuration.stagingFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("updates"));
    configuration.appImagePath = qEnvironmentVariable("APPIMAGE");
    return configuration;
}

UpdateController *UpdateController::shared()
{
    static UpdateController *const controller = []() -> UpdateController * {
        if (QStringLiteral(MIVRA_UPDATE_FEED_URL).isEmpty())
            return nullptr;
        auto *made = new UpdateController(buildConfiguration(), QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made,
                         [made] { made->installStagedUpdate(); });
        return made;
    }();
    return controller;
}

UpdateController::UpdateController(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_network(new QNetworkAccessManager(this))
{
}

UpdateController::~UpdateController() = default;

void UpdateController::setCanCheck(bool can)
{
    if (can == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = can;
    Q_EMIT canCheckForUpdatesChanged();
}

QNetworkReply *UpdateController::get(const QUrl &url)
{
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_configuration.extraCaCertificates.isEmpty())
        ssl.addCaCertificates(m_configuration.extraCaCertificates);
    request.setSslConfiguration(ssl);
    // A redirect may never leave HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return m_network->get(request);
}

void UpdateController::checkForUpdates()
{
    if (!m_canCheckForUpdates)
        return;
    if (!isHttps(m_configuration.feedUrl)) {
        finish(Outcome::insecure, QStringLiteral("Update feed refused: not an HTTPS address"));
        return;
    }
    setCanCheck(false);
    QNetworkReply *reply = get(m_configuration.feedUrl);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleFeed(reply); });
}

void UpdateController::handleFeed(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        finish(Outcome::failed, QStringLiteral("Update check failed: ") + reply->errorString());
        return;
    }
    const QJsonObject feed = QJsonDocument::fromJson(reply->readAll()).object();
    const QString version = feed.value(QStringLiteral("version")).toString();
    const QUrl url(feed.value(QStringLiteral("url")).toString());
    const QString sha256 = feed.value(QStringLiteral("sha256")).toString();
    const QByteArray signature = QByteArray::fromBase64(feed.value(QStringLiteral("signature")).toString().toLatin1());
    const QVersionNumber offered = QVersionNumber::fromString(version);
    if (offered.isNull() || sha256.isEmpty() || signature.isEmpty() || !url.isValid()) {
        finish(Outcome::badFeed, QStringLiteral("Update feed refused: incomplete"));
        return;
    }
    if (offered <= QVersionNumber::fromString(m_configuration.currentVersion)) {
        finish(Outcome::upToDate);
        return;
    }
    if (!isHttps(url)) {
        finish(Outcome::insecure, QStringLiteral("Update refused: the download is not an HTTPS address"));
        return;
    }
    QNetworkReply *download = get(url);
    connect(download, &QNetworkReply::finished, this,
            [this, download, version, sha256, signature] { handleDownload(download, version, sha256, signature); });
}

void UpdateController::handleDownload(QNetworkReply *reply, const QString &version, const QString &sha256,
                                      const QByteArray &signature)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        finish(Outcome::failed, QStringLiteral("Update download failed: ") + reply->errorString());
        return;
    }
    const QByteArray data = reply->readAll();
    if (!UpdateVerification::matchesSha256(data, sha256)) {
        finish(Outcome::badDigest, QStringLiteral("Update refused: the download does not match its digest"));
        return;
    }
    if (!UpdateVerification::verifyEd25519(data, signature, m_configuration.publicKey)) {
        finish(Outcome::badSignature, QStringLiteral("Update refused: the signature does not verify"));
        return;
    }

    QString name = QFileInfo(reply->url().path()).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("mivra-") + version;
    QDir().mkpath(m_configuration.stagingFolder);
    const QString path = QDir(m_configuration.stagingFolder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        finish(Outcome::failed, QStringLiteral("Update could not be staged: ") + file.errorString());
        return;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_stagedPath = path;
    m_pendingUpdateVersion = version;
    Q_EMIT pendingUpdateVersionChanged();
    finish(Outcome::staged, QStringLiteral("Update staged: version ") + version);
}

void UpdateController::finish(Outcome outcome, const QString &logMessage)
{
    if (!logMessage.isEmpty()) {
        if (outcome == Outcome::staged)
            ShellLog::info(category, logMessage);
        else
            ShellLog::warning(category, logMessage);
    }
    switch (outcome) {
    case Outcome::upToDate:
        //: Update check: no newer version
        m_statusMessage = tr("Mivra is up to date.");
        break;
    case Outcome::staged:
        m_statusMessage = installsOnQuit()
            //: Update check: %1 is the new version
            ? tr("Mivra %1 is ready and will be installed when you quit.").arg(m_pendingUpdateVersion)
            //: Update check: %1 is the new version, %2 the folder it was saved in
            : tr("Mivra %1 was downloaded and checked. Install it from %2.")
                  .arg(m_pendingUpdateVersion, QDir::toNativeSeparators(m_stagedPath));
        break;
    case Outcome::failed:
        //: Update check failed (network or disk)
        m_statusMessage = tr("Mivra could not check for updates. Try again later.");
        break;
    case Outcome::insecure:
    case Outcome::badFeed:
    case Outcome::badDigest:
    case Outcome::badSignature:
        //: Update check: the offered update failed its security checks
        m_statusMessage = tr("An update was offered but failed its security checks, so it was not installed.");
        break;
    }
    Q_EMIT statusMessageChanged();
    setCanCheck(true);
    Q_EMIT checkFinished(outcome);
}

bool UpdateController::installStagedUpdate()
{
    if (!installsOnQuit() || m_stagedPath.isEmpty() || !QFileInfo::exists(m_stagedPath))
        return false;
    // Copy beside the AppImage first, so the final rename stays on one file system and is atomic.
    const QString target = m_configuration.appImagePath;
    const QString beside = target + QStringLiteral(".new");
    QFile::remove(beside);
    if (!QFile::copy(m_stagedPath, beside)) {
        ShellLog::warning(category, QStringLiteral("Update could not be installed: copy failed"));
        return false;
    }
    QFile::setPermissions(beside, QFileInfo(target).permissions() | QFile::ExeOwner);
    if (::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(beside);
        ShellLog::warning(category, QStringLiteral("Update could not be installed: rename failed"));
        return false;
    }
    QFile::remove(m_stagedPath);
    ShellLog::info(category, QStringLiteral("Update installed: version ") + m_pendingUpdateVersion);
    return true;
}

} // namespace mivra
