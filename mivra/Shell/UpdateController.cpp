/*
 * Checks a feed for a newer version, downloads it into a staging folder and puts it in place of
 * the AppImage on quit. Control runs from checkForUpdates through handleFeed and download to
 * handleDownload, carried by network signals, and results are reported by finish, which sets the
 * message and allows the next check. Address, size and digest come from a manifest that is read
 * only after its signature verifies. File, hash and byte count of the running download are
 * members, which works because only one check runs at a time. A failed install leaves a note that
 * the next run's constructor turns into a message.
 */
#include "Shell/UpdateController.h"

#include "Shell/ShellLog.h"
#include "Shell/UpdateVerification.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

const QString updateCategory = QStringLiteral("update");
// Left in the staging folder by an install that failed on quit, holding the version, so the next
// run tells the doctor.
const QString failedInstallNote = QStringLiteral("install-failed");

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https");
}

} // namespace

UpdateController::Configuration UpdateController::buildConfiguration()
{
    Configuration configuration;
    configuration.feedUrl = QUrl(QStringLiteral(MIVRA_UPDATE_FEED_URL));
    // The key is built in as Base64 and decoded here to the raw bytes that the signature check
    // takes.
    configuration.publicKey = QByteArray::fromBase64(QByteArrayLiteral(MIVRA_UPDATE_PUBLIC_KEY));
    configuration.currentVersion = QCoreApplication::applicationVersion();
    configuration.stagingFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("updates"));
    // Set by the AppImage runtime to the path of the image file; empty when the program was
    // started another way.
    configuration.appImagePath = qEnvironmentVariable("APPIMAGE");
    return configuration;
}

UpdateController *UpdateController::shared()
{
    // Made at the first call and kept, so that call needs an existing application object, which
    // becomes the parent. Callers must allow for null when no feed address was built in.
    static UpdateController *const controller = []() -> UpdateController * {
        if (QStringLiteral(MIVRA_UPDATE_FEED_URL).isEmpty())
            return nullptr;
        auto *made = new UpdateController(buildConfiguration(), QCoreApplication::instance());
        // aboutToQuit comes after the event loop has ended, so the install has to do all its work
        // before it returns.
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
    // The note is removed as soon as it is read, so the failure is told in one run only. At most
    // 64 bytes are taken from it.
    QFile note(QDir(m_configuration.stagingFolder).filePath(failedInstallNote));
    if (note.open(QIODevice::ReadOnly)) {
        const QString version = QString::fromUtf8(note.read(64)).trimmed();
        note.close();
        note.remove();
        //: Update alert: installing the downloaded update on quit failed; %1 is its version
        m_statusMessage = tr("Mivra %1 could not be installed, so this version is still in use. "
                             "Choose Check for Updates… to try again.")
                              .arg(version);
        // Set without a signal, since nothing can be connected while the object is being
        // constructed.
        m_statusShown = true;
    }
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
    // Added to the system's certificates, not put in their place.
    if (!m_configuration.extraCaCertificates.isEmpty())
        ssl.addCaCertificates(m_configuration.extraCaCertificates);
    request.setSslConfiguration(ssl);
    // A redirect may never leave HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A stalled server ends the check instead of holding it (and the menu command) for the run.
    request.setTransferTimeout(static_cast<int>(m_configuration.transferTimeout.count()));
    return m_network->get(request);
}

void UpdateController::checkForUpdates()
{
    // Keeps to one check at a time: the flag stays false from here until finish, through the
    // download as well.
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
    // Deleted later because this runs inside the reply's own signal; the reply is still read
    // below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        finish(Outcome::failed, QStringLiteral("Update check failed: ") + reply->errorString());
        return;
    }
    // A feed is small; anything bigger is not one.
    const QByteArray body = reply->read(1 << 20);
    // Anything that does not parse as an object gives an empty one, a body cut off at the limit of
    // 1,048,576 bytes included, and is refused below for its missing manifest.
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    // The manifest travels as Base64 so that the signature covers its exact bytes; as nested JSON,
    // a change of spacing or key order would break it.
    const QByteArray manifestBytes = QByteArray::fromBase64(feed.value(QStringLiteral("manifest")).toString().toLatin1());
    const QByteArray signature = QByteArray::fromBase64(feed.value(QStringLiteral("signature")).toString().toLatin1());
    if (manifestBytes.isEmpty() || signature.isEmpty()) {
        finish(Outcome::badFeed, QStringLiteral("Update feed refused: no signed manifest"));
        return;
    }
    // Nothing of the manifest is read before its signature verifies.
    if (!UpdateVerification::verifyEd25519(manifestBytes, signature, m_configuration.publicKey)) {
        finish(Outcome::badSignature, QStringLiteral("Update refused: the manifest's signature does not verify"));
        return;
    }
    const QJsonObject fields = QJsonDocument::fromJson(manifestBytes).object();
    Manifest manifest;
    manifest.version = fields.value(QStringLiteral("version")).toString();
    manifest.url = QUrl(fields.value(QStringLiteral("url")).toString());
    manifest.sha256 = QByteArray::fromHex(fields.value(QStringLiteral("sha256")).toString().toLatin1());
    // A missing size reads as -1 and is refused below.
    manifest.size = static_cast<qint64>(fields.value(QStringLiteral("size")).toDouble(-1));
    const QVersionNumber offered = QVersionNumber::fromString(manifest.version);
    // A SHA-256 digest has 32 bytes, so anything but 64 hex digits is refused here rather than
    // after the whole download.
    if (offered.isNull() || manifest.sha256.size() != 32 || manifest.size <= 0 || !manifest.url.isValid()) {
        finish(Outcome::badFeed, QStringLiteral("Update feed refused: incomplete manifest"));
        return;
    }
    // Compared number by number, so 1.10 is later than 1.9. An older version is turned down even
    // though its manifest is properly signed.
    if (offered <= QVersionNumber::fromString(m_configuration.currentVersion)) {
        finish(Outcome::upToDate);
        return;
    }
    if (!isHttps(manifest.url)) {
        finish(Outcome::insecure, QStringLiteral("Update refused: the download is not an HTTPS address"));
        return;
    }
    // Tested on the signed size, before the first byte is fetched.
    if (manifest.size > m_configuration.maxDownloadBytes) {
        finish(Outcome::tooLarge, QStringLiteral("Update refused: %1 bytes is more than allowed").arg(manifest.size));
        return;
    }
    download(manifest);
}

void UpdateController::download(const Manifest &manifest)
{
    // Only the last part of the path is used, so /a/b/x.AppImage is saved as x.AppImage inside the
    // staging folder. Empty names and names with a leading dot, `..` among them, are replaced.
    QString name = QFileInfo(manifest.url.path()).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("mivra-") + manifest.version;
    QDir().mkpath(m_configuration.stagingFolder);
    // QSaveFile writes to a temporary file and gives it its name on commit, so a broken download
    // never appears under the final name.
    m_downloadFile = std::make_unique<QSaveFile>(QDir(m_configuration.stagingFolder).filePath(name));
    m_downloadHash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    m_downloaded = 0;
    if (!m_downloadFile->open(QIODevice::WriteOnly)) {
        const QString error = m_downloadFile->errorString();
        m_downloadFile.reset();
        finish(Outcome::failed, QStringLiteral("Update could not be staged: ") + error);
        return;
    }
    QNetworkReply *reply = get(manifest.url);
    // The size is captured by value because `manifest` refers to a local variable of handleFeed,
    // gone by the time data arrives.
    connect(reply, &QIODevice::readyRead, this, [this, reply, size = manifest.size] {
        // handleDownload takes the file away, so a signal that comes after it has nothing to write
        // to.
        if (!m_downloadFile)
            return;
        const QByteArray chunk = reply->readAll();
        m_downloaded += chunk.size();
        if (m_downloaded > size) {
            // More than was signed for: stop reading at once.
            m_downloadFile->cancelWriting();
            reply->abort();
            return;
        }
        // Hashed as it arrives, so the download is never held in memory whole or read back from
        // disk.
        m_downloadHash->addData(chunk);
        // A short write, as on a full disk, aborts the reply, and handleDownload then reports
        // `failed`.
        if (m_downloadFile->write(chunk) != chunk.size())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manifest] { handleDownload(reply, manifest); });
}

void UpdateController::handleDownload(QNetworkReply *reply, const Manifest &manifest)
{
    reply->deleteLater();
    // Moved out of the members, so that every way out of this method discards the file unless it
    // was committed, and the next download starts without them.
    const std::unique_ptr<QSaveFile> file = std::move(m_downloadFile);
    const std::unique_ptr<QCryptographicHash> hash = std::move(m_downloadHash);
    if (!file)
        return;
    // Takes data that is still buffered when the reply finishes. It counts toward the size in any
    // case, but is hashed and written only while the total stays within the signed one.
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        m_downloaded += rest.size();
        if (m_downloaded <= manifest.size) {
            hash->addData(rest);
            file->write(rest);
        }
    }
    // Has to come before the test of the reply's error: a download stopped for its size was
    // aborted and so has an error too, and would be reported as a network failure.
    if (m_downloaded > manifest.size) {
        file->cancelWriting();
        finish(Outcome::tooLarge, QStringLiteral("Update refused: the download is larger than its signed size"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        file->cancelWriting();
        finish(Outcome::failed, QStringLiteral("Update download failed: ") + reply->errorString());
        return;
    }
    // Catches a download that ended early as well: 999 bytes of a signed 1000 give `badDigest`.
    if (m_downloaded != manifest.size || hash->result() != manifest.sha256) {
        file->cancelWriting();
        finish(Outcome::badDigest, QStringLiteral("Update refused: the download does not match its signed digest"));
        return;
    }
    const QString path = file->fileName();
    if (!file->commit()) {
        finish(Outcome::failed, QStringLiteral("Update could not be staged: ") + file->errorString());
        return;
    }
    // A downloaded file is not executable by itself, and in the case without an install on quit
    // the user starts it from this folder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set only after digest and commit have succeeded, so installStagedUpdate never gets the path
    // of a partial or refused file.
    m_stagedPath = path;
    // Must precede finish, which puts the version into its message.
    m_pendingUpdateVersion = manifest.version;
    Q_EMIT pendingUpdateVersionChanged();
    finish(Outcome::staged, QStringLiteral("Update staged: version ") + manifest.version);
}

void UpdateController::finish(Outcome outcome, const QString &logMessage)
{
    // An up-to-date result passes no log text and leaves no line.
    if (!logMessage.isEmpty()) {
        if (outcome == Outcome::staged)
            ShellLog::info(updateCategory, logMessage);
        else
            ShellLog::warning(updateCategory, logMessage);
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
    // The five refusals share one message; which of them it was is told by the log line and by
    // checkFinished.
    case Outcome::insecure:
    case Outcome::tooLarge:
    case Outcome::badFeed:
    case Outcome::badDigest:
    case Outcome::badSignature:
        //: Update check: the offered update failed its security checks
        m_statusMessage = tr("An update was offered but failed its security checks, so it was not installed.");
        break;
    }
    m_statusShown = true;
    Q_EMIT statusMessageChanged();
    // Allowed again before checkFinished is emitted, so a listener may start the next check right
    // from that signal.
    setCanCheck(true);
    Q_EMIT checkFinished(outcome);
}

void UpdateController::showStatus()
{
    // Brings a dismissed message back; with no message there is nothing to show.
    if (m_statusShown || m_statusMessage.isEmpty())
        return;
    m_statusShown = true;
    Q_EMIT statusMessageChanged();
}

void UpdateController::dismissStatus()
{
    if (!m_statusShown)
        return;
    m_statusShown = false;
    Q_EMIT statusMessageChanged();
}

// Copies the staged file next to the AppImage and renames it over the old one, which stays whole
// until that last step. True means the new version is in place. On failure the staged file is
// kept.
bool UpdateController::installStagedUpdate()
{
    // The file may have been removed from the folder since it was staged. This test also ends a
    // second call after a successful install, as the path stays set but the file is gone.
    if (!installsOnQuit() || m_stagedPath.isEmpty() || !QFileInfo::exists(m_stagedPath))
        return false;
    // Logs the reason and leaves the version in the note for the next run; it returns false so
    // that callers can return its result directly.
    const auto failed = [this](const QString &why) {
        ShellLog::warning(updateCategory, QStringLiteral("Update could not be installed: ") + why);
        QSaveFile note(QDir(m_configuration.stagingFolder).filePath(failedInstallNote));
        if (note.open(QIODevice::WriteOnly)) {
            note.write(m_pendingUpdateVersion.toUtf8());
            note.commit();
        }
        return false;
    };
    // Copy beside the AppImage first, so the final rename stays on one file system and is atomic.
    const QString target = m_configuration.appImagePath;
    const QString beside = target + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover of an earlier try would make every later copy
    // fail.
    QFile::remove(beside);
    if (!QFile::copy(m_stagedPath, beside))
        return failed(QStringLiteral("copy failed"));
    // Keeps the permissions the user has given the AppImage and makes sure the owner can run it.
    QFile::setPermissions(beside, QFileInfo(target).permissions() | QFile::ExeOwner);
    // The C function replaces an existing target in one step, which QFile::rename refuses to do.
    if (::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(beside);
        return failed(QStringLiteral("rename failed"));
    }
    // Removed only after the rename, so until then a complete copy of the update remains.
    QFile::remove(m_stagedPath);
    ShellLog::info(updateCategory, QStringLiteral("Update installed: version ") + m_pendingUpdateVersion);
    return true;
}

} // namespace mivra
