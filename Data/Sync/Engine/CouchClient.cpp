/*
 * Sends authenticated HTTP requests to one CouchDB database and turns failing statuses into
 * SyncError. The constructor checks the settings and prepares the credentials and the connection
 * that every request shares. The public calls differ in how bodies travel: request holds them in
 * memory, download and readStreamed hand the answer to a sink, and putStreamed reads its body from
 * a source. All of them build their address in target and return any status to the caller; only
 * the JSON helpers check it themselves, through throwForStatus.
 */
#include "Sync/Engine/CouchClient.h"

#include "Sync/Engine/HttpConnection.h"
#include "Sync/Engine/SyncError.h"

#include <QDateTime>

#include <limits>

namespace mivra {

namespace {

// Accepts both forms of Retry-After, a number of seconds or a date, and limits the wait to an
// hour: "7200" gives 3600 seconds. Text that is neither, a negative number included, gives
// nothing.
std::optional<std::chrono::seconds> parseRetryAfter(const QByteArray &value)
{
    bool ok = false;
    const qint64 seconds = value.trimmed().toLongLong(&ok);
    if (ok && seconds >= 0)
        return std::chrono::seconds(std::min<qint64>(seconds, 3600));
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    // A date already past gives a negative difference, which becomes 0: retry at once.
    if (date.isValid())
        return std::chrono::seconds(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(date), 0, 3600));
    return std::nullopt;
}

} // namespace

CouchClient::CouchClient(SyncServerSettings settings, QString password, std::chrono::milliseconds readTimeout,
                         qint64 maxAnswerBytes)
    : m_settings(std::move(settings))
    , m_readTimeout(readTimeout)
{
    // Both checks come before the credentials are encoded and the connection object is made, so
    // refused settings never get that far.
    if (!m_settings.isComplete())
        throw SyncError(SyncError::Code::notConfigured);
    if (!SyncServerSettings::isTransportAllowed(m_settings.address))
        throw SyncError(SyncError::Code::insecureTransport);
    m_authorization = "Basic " + (m_settings.user.toUtf8() + ':' + password.toUtf8()).toBase64();
    m_connection = std::make_unique<HttpConnection>(
        m_settings.address, maxAnswerBytes > 0 ? maxAnswerBytes : HttpConnection::defaultMaxAnswerBytes);
}

// Defined here because the header only declares HttpConnection, and unique_ptr needs the complete
// type to delete it.
CouchClient::~CouchClient() = default;

CouchClient::Response CouchClient::request(const QByteArray &method, const QString &path, const QUrlQuery &query,
                                           const QByteArray &body, std::chrono::milliseconds readTimeout)
{
    return exchange(method, path, {}, query, body, readTimeout, {});
}

CouchClient::Response CouchClient::download(const QString &documentId, const QString &attachment, const QUrlQuery &query,
                                            const std::function<bool(QByteArrayView)> &sink)
{
    return exchange("GET", documentId, attachment, query, {}, {}, sink);
}

CouchClient::Response CouchClient::readStreamed(const QString &path, const QUrlQuery &query,
                                                const std::function<bool(QByteArrayView)> &sink,
                                                std::chrono::milliseconds readTimeout)
{
    // Lifts the size limit for this answer, so the sink must stop an endless one by returning
    // false.
    return exchange("GET", path, {}, query, {}, readTimeout, sink, std::numeric_limits<qint64>::max());
}

// Builds the path and query for the request line. With the address at the root, database "db" and
// document "visit:1/2", the result is "/db/visit%3A1%2F2".
QByteArray CouchClient::target(const QString &path, const QString &attachment, const QUrlQuery &query) const
{
    QUrl url = m_settings.address;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Document ids may hold ':' and '/': each segment is encoded on its own.
    QString encodedPath = base + QString::fromLatin1(QUrl::toPercentEncoding(m_settings.database));
    if (!path.isEmpty()) {
        // 6 is the index of the slash in "_local/". That slash must stay a separator, so only the
        // rest is encoded: "_local/a:1" becomes "_local/a%3A1".
        const qsizetype slash = path.startsWith(QLatin1String("_local/")) ? 6 : -1;
        encodedPath += QLatin1Char('/');
        if (slash > 0)
            encodedPath += QStringLiteral("_local/") + QString::fromLatin1(QUrl::toPercentEncoding(path.mid(slash + 1)));
        else
            encodedPath += QString::fromLatin1(QUrl::toPercentEncoding(path, "_"));
    }
    if (!attachment.isEmpty())
        encodedPath += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(attachment, "_"));
    // The path is encoded already. The default mode would treat each percent sign as plain text
    // and encode it again, turning %3A into %253A.
    url.setPath(encodedPath, QUrl::StrictMode);
    url.setQuery(query);
    url.setUserInfo({});
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

namespace {

CouchClient::Response responseOf(HttpResponse answer)
{
    CouchClient::Response response;
    response.status = answer.status;
    response.retryAfter = answer.header("Retry-After");
    response.body = std::move(answer.body);
    return response;
}

} // namespace

// The common route of request, download and readStreamed; putStreamed goes to the connection
// directly.
CouchClient::Response CouchClient::exchange(const QByteArray &method, const QString &path, const QString &attachment,
                                            const QUrlQuery &query, const QByteArray &body,
                                            std::chrono::milliseconds readTimeout,
                                            const std::function<bool(QByteArrayView)> &sink, qint64 maxBodyBytes)
{
    // An attachment comes as it was stored; an error about it, as JSON.
    HttpHeaders headers{{"Authorization", m_authorization},
                        {"Accept", attachment.isEmpty() ? QByteArray("application/json") : QByteArray("*/*")}};
    // A POST or PUT is labelled as JSON even without a body, as when the database itself is
    // created.
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        headers.emplaceBack("Content-Type", "application/json");
    // Zero, the default of the public calls, means the time-out given to the constructor.
    const std::chrono::milliseconds timeout = readTimeout.count() > 0 ? readTimeout : m_readTimeout;
    // A redirect is never followed: it could lead the credentials to another host or to plain http.
    return responseOf(m_connection->exchange(method, target(path, attachment, query), headers, body, timeout, sink, maxBodyBytes));
}

// The caller supplies the content type because a multipart body's boundary is part of it. The
// answer is JSON whatever was sent.
CouchClient::Response CouchClient::putStreamed(const QString &documentId, const QUrlQuery &query, const QByteArray &contentType,
                                               const HttpBodySource &source)
{
    const HttpHeaders headers{{"Authorization", m_authorization}, {"Accept", "application/json"}, {"Content-Type", contentType}};
    return responseOf(m_connection->exchangeStreaming("PUT", target(documentId, {}, query), headers, source, m_readTimeout));
}

void CouchClient::throwForStatus(const Response &response)
{
    const int status = response.status;
    if (status >= 200 && status < 300)
        return;
    if (status == 401 || status == 403)
        throw SyncError(SyncError::Code::unauthorized, status);
    // Only these statuses carry a retry delay: 503 with "120" asks for 120 seconds. What remains,
    // such as 404, 409 or an unfollowed redirect, is reported as rejected.
    if (status == 429 || status >= 500)
        throw SyncError(SyncError::Code::serverError, status, parseRetryAfter(response.retryAfter));
    throw SyncError(SyncError::Code::rejected, status);
}

QJsonDocument CouchClient::getJson(const QString &path, const QUrlQuery &query, std::chrono::milliseconds readTimeout)
{
    const Response response = request("GET", path, query, {}, readTimeout);
    throwForStatus(response);
    // A 2xx body that is not valid JSON does not throw; it gives a null document, whose object and
    // array are empty.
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
    m_connection->cancel();
}

bool CouchClient::isCancelled() const
{
    return m_connection->isCancelled();
}

} // namespace mivra
