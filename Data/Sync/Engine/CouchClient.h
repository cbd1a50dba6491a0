#pragma once

#include "Sync/Engine/SyncServerSettings.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>

namespace mivra {

class HttpConnection;
struct HttpBodySource;

// Blocking requests to one database of the practice's server, for a worker thread of the engine
// (each request spins a local event loop on the calling thread; use the client on one thread),
// over one connection kept open between them. Every request has a read time-out: it fails when no
// byte moves for that long, even when the server ignores a longpoll's own time-out. Plain http is
// refused unless it goes to this computer; a certificate that does not verify fails the request,
// it is never ignored. Nothing of a request's or answer's content is logged.
class CouchClient
{
public:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray retryAfter; // the Retry-After header, when given
        QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    };

    // Throws SyncError::insecureTransport or SyncError::notConfigured for an address it refuses.
    // `maxAnswerBytes` bounds each answer (0: HttpConnection's default).
    CouchClient(SyncServerSettings settings, QString password,
                std::chrono::milliseconds readTimeout = std::chrono::seconds(30), qint64 maxAnswerBytes = 0);
    ~CouchClient();
    CouchClient(const CouchClient &) = delete;
    CouchClient &operator=(const CouchClient &) = delete;

    // One request to `path` below the database ("" for the database itself, "_changes", a
    // document id, which is percent-encoded here). Answers every HTTP status (a redirect is not
    // followed); throws SyncError for a transport failure (unreachable, timedOut,
    // certificateRefused, cancelled) or an answer that is not HTTP or too large (serverError).
    Response request(const QByteArray &method, const QString &path, const QUrlQuery &query = {},
                     const QByteArray &body = {}, std::chrono::milliseconds readTimeout = {});

    // GET of one attachment of a document, its body handed to `sink` as it arrives when the answer
    // is 2xx (the response then holds none), so a file of any size is never held whole. Throws as
    // request() does; serverError too when the sink refuses the body.
    Response download(const QString &documentId, const QString &attachment, const QUrlQuery &query,
                      const std::function<bool(QByteArrayView piece)> &sink);

    // GET below the database whose JSON answer, when 2xx, goes to `sink` as it arrives and is
    // held by nobody here: the sink bounds what it keeps, this answer has no limit of its own.
    // Throws as request() does; serverError too when the sink refuses the rest.
    Response readStreamed(const QString &path, const QUrlQuery &query, const std::function<bool(QByteArrayView piece)> &sink,
                          std::chrono::milliseconds readTimeout = {});

    // PUT of one document with a body of `contentType` streamed from `source` (a document with its
    // files as multipart/related), so a file of any size is never held whole. Throws as request()
    // does; serverError too when the source refuses its rest.
    Response putStreamed(const QString &documentId, const QUrlQuery &query, const QByteArray &contentType,
                         const HttpBodySource &source);

    // request() with a JSON body and answer; throws SyncError for any status outside 2xx.
    QJsonDocument getJson(const QString &path, const QUrlQuery &query = {},
                          std::chrono::milliseconds readTimeout = {});
    QJsonDocument postJson(const QString &path, const QJsonDocument &body, const QUrlQuery &query = {});
    QJsonDocument putJson(const QString &path, const QJsonDocument &body);

    // Throws the SyncError that a non-2xx answer stands for.
    static void throwForStatus(const Response &response);

    // Aborts the request that runs and every later one (they throw SyncError::cancelled).
    // Any thread may call it.
    void cancel();
    bool isCancelled() const;

    const SyncServerSettings &settings() const { return m_settings; }

private:
    QByteArray target(const QString &path, const QString &attachment, const QUrlQuery &query) const;
    Response exchange(const QByteArray &method, const QString &path, const QString &attachment, const QUrlQuery &query,
                      const QByteArray &body, std::chrono::milliseconds readTimeout,
                      const std::function<bool(QByteArrayView)> &sink, qint64 maxBodyBytes = 0);

    SyncServerSettings m_settings;
    QByteArray m_authorization;
    std::chrono::milliseconds m_readTimeout;
    std::unique_ptr<HttpConnection> m_connection;
};

} // namespace mivra
