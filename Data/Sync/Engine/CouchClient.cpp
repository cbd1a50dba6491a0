#include "Sync/Engine/CouchClient.h"

#include "Sync/Engine/SyncError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace mivra {

namespace {

std::optional<std::chrono::seconds> parseRetryAfter(const QByteArray &value)
{
    bool ok = false;
    const qint64 seconds = value.trimmed().toLongLong(&ok);
    if (ok && seconds >= 0)
        return std::chrono::seconds(std::min<qint64>(seconds, 3600));
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (date.isValid())
        return std::chrono::seconds(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(date), 0, 3600));
    return std::nullopt;
}

SyncError::Code transportCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return SyncError::Code::certificateRefused;
    case QNetworkReply::TimeoutError:
        return SyncError::Code::timedOut;
    default:
        return SyncError::Code::unreachable;
    }
}

} // namespace

CouchClient::CouchClient(SyncServerSettings settings, QString password, std::chrono::milliseconds readTimeout)
    : m_settings(std::move(settings))
    , m_readTimeout(readTimeout)
{
    if (!m_settings.isComplete())
        throw SyncError(SyncError::Code::notConfigured);
    if (!SyncServerSettings::isTransportAllowed(m_settings.address))
        throw SyncError(SyncError::Code::insecureTransport);
    m_authorization = "Basic " + (m_settings.user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

CouchClient::~CouchClient() = default;

CouchClient::Response CouchClient::request(const QByteArray &method, const QString &path, const QUrlQuery &query,
                                           const QByteArray &body, std::chrono::milliseconds readTimeout)
{
    if (m_cancelled.load())
        throw SyncError(SyncError::Code::cancelled);
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();

    QUrl url = m_settings.address;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Document ids may hold ':' and '/': each segment is encoded on its own.
    QString encodedPath = base + QString::fromLatin1(QUrl::toPercentEncoding(m_settings.database));
    if (!path.isEmpty()) {
        const qsizetype slash = path.startsWith(QLatin1String("_local/")) ? 6 : -1;
        encodedPath += QLatin1Char('/');
        if (slash > 0)
            encodedPath += QStringLiteral("_local/") + QString::fromLatin1(QUrl::toPercentEncoding(path.mid(slash + 1)));
        else
            encodedPath += QString::fromLatin1(QUrl::toPercentEncoding(path, "_"));
    }
    url.setPath(encodedPath, QUrl::StrictMode);
    url.setQuery(query);
    url.setUserInfo({});

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    request.setRawHeader("Accept", "application/json");
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect is never followed: it could lead the credentials to another host or to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    {
        const std::lock_guard lock(m_replyMutex);
        m_reply = reply;
    }
    if (m_cancelled.load())
        reply->abort();

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    const std::chrono::milliseconds timeout = readTimeout.count() > 0 ? readTimeout : m_readTimeout;
    bool timedOut = false;
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Any byte that moves restarts the clock: a large attachment may take long, a silent server not.
    const auto progress = [&] { idle.start(timeout); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, progress);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start(timeout);
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    {
        const std::lock_guard lock(m_replyMutex);
        m_reply = nullptr;
    }
    const std::unique_ptr<QNetworkReply> owned(reply);

    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        if (timedOut)
            throw SyncError(SyncError::Code::timedOut);
        throw SyncError(SyncError::Code::cancelled);
    }
    if (response.status == 0) {
        throw SyncError(transportCode(reply->error()));
    }
    response.body = reply->readAll();
    response.retryAfter = reply->rawHeader("Retry-After");
    return response;
}

void CouchClient::throwForStatus(const Response &response)
{
    const int status = response.status;
    if (status >= 200 && status < 300)
        return;
    if (status == 401 || status == 403)
        throw SyncError(SyncError::Code::unauthorized, status);
    if (status == 429 || status >= 500)
        throw SyncError(SyncError::Code::serverError, status, parseRetryAfter(response.retryAfter));
    throw SyncError(SyncError::Code::rejected, status);
}

QJsonDocument CouchClient::getJson(const QString &path, const QUrlQuery &query, std::chrono::milliseconds readTimeout)
{
    const Response response = request("GET", path, query, {}, readTimeout);
    throwForStatus(response);
    return response.json();
}

QJsonDocument CouchClient::postJson(const QString &path, const QJsonDocument &body, const QUrlQuery &query)
{
    const Response response = request("POST", path, query, body.toJson(QJsonDocument::Compact));
    throwForStatus(response);
    return response.json();
}

QJsonDocument CouchClient::putJson(const QString &path, const QJsonDocument &body)
{
    const Response response = request("PUT", path, {}, body.toJson(QJsonDocument::Compact));
    throwForStatus(response);
    return response.json();
}

void CouchClient::cancel()
{
    m_cancelled.store(true);
    const std::lock_guard lock(m_replyMutex);
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace mivra
