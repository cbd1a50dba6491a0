#pragma once

#include "Sync/Engine/HttpResponseReader.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;
class QTcpSocket;

namespace mivra {

// The bytes of one HTTP/1.1 request: the request line, Host, `headers`, Content-Length when there
// is a body or the method carries one (POST, PUT), then the body.
QByteArray serializeHttpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                                const HttpHeaders &headers, const QByteArray &body);

// A request body handed over a piece at a time, of a length known beforehand, for bodies too large
// to hold whole. `read(offset)` gives the next bytes from `offset` on (any amount up to the end);
// empty refuses the rest, and the request then fails without its body ever being whole.
struct HttpBodySource {
    qint64 size = 0;
    std::function<QByteArray(qint64 offset)> read;
};

// One HTTP/1.1 connection to the server at a URL's scheme, host and port (http, or https with the
// system's certificate verification and host name check), kept open between requests, with
// Nagle's algorithm off so that a request leaves at once. Requests block their thread in a local
// event loop: make requests on one thread only. The application's proxy applies, as for any
// socket. Nothing of a request's or answer's content is logged.
class HttpConnection
{
public:
    // Far above the largest answer the sync asks for: a page of changes comes without its files,
    // which come one to an answer, and one recording is at most two hours of 64 kbit/s audio
    // (about 58 MB).
    static constexpr qint64 defaultMaxAnswerBytes = qint64(1) << 30;

    explicit HttpConnection(const QUrl &server, qint64 maxAnswerBytes = defaultMaxAnswerBytes);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Sends one request to `target` (the path and query, encoded) and waits for its whole answer,
    // whatever its status; a redirect is an answer like any other. The read time-out ends the
    // request when no byte moved either way for that long. When a kept connection turns out closed
    // by the server before any byte of the answer came, the request goes once more on a new one.
    // With a `bodySink`, the body of a 2xx answer goes there as it arrives (see HttpResponseReader).
    // Throws SyncError: unreachable (no connection, or it ended before the answer was whole),
    // timedOut, certificateRefused, cancelled, serverError (not an HTTP answer, over the limit, or
    // refused by the sink).
    // `maxBodyBytes` bounds this answer's body instead of the connection's limit (0: that limit),
    // for a sink that bounds what it keeps itself.
    HttpResponse exchange(const QByteArray &method, const QByteArray &target, const HttpHeaders &headers,
                          const QByteArray &body, std::chrono::milliseconds readTimeout,
                          const HttpBodySink &bodySink = {}, qint64 maxBodyBytes = 0);
    // The same with a body streamed from `source`: only a few pieces of it are in memory at a time.
    // A source that refuses its rest fails the request (serverError), and the connection is not
    // used again.
    HttpResponse exchangeStreaming(const QByteArray &method, const QByteArray &target, const HttpHeaders &headers,
                                   const HttpBodySource &source, std::chrono::milliseconds readTimeout);

    // Aborts the request that runs and every later one (they throw SyncError::cancelled). Any
    // thread may call it.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

private:
    enum class Failure { none, closedUnanswered, unreachable, timedOut, certificateRefused, cancelled, unreadable };

    HttpResponse exchangeMessage(const QByteArray &method, const QByteArray &head, const HttpBodySource *source,
                                 std::chrono::milliseconds readTimeout, const HttpBodySink &bodySink, qint64 maxBodyBytes = 0);
    // Writes `head`, then the body of `source` (when given) as the socket takes it.
    Failure send(const QByteArray &head, const HttpBodySource *source, HttpResponseReader &reader,
                 std::chrono::milliseconds readTimeout);
    void open();

    QString m_host;
    quint16 m_port;
    bool m_secure;
    QByteArray m_hostHeader;
    qint64 m_maxAnswerBytes;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_socketReady = false; // connected, and encrypted where it must be
    QByteArray m_readBuffer;
    qint64 m_bodyLeft = 0; // of the streamed body of the request that runs, still to write
    std::atomic_bool m_cancelled{false};
    std::mutex m_loopMutex;
    QEventLoop *m_loop = nullptr; // of the request that runs
};

} // namespace mivra
