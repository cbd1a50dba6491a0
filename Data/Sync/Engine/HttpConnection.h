#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class QEventLoop;
class QTcpSocket;

namespace mivra {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name (names compare without case); empty when there is none.
    QByteArray header(QByteArrayView name) const;
};

// The bytes of one HTTP/1.1 request: the request line, Host, `headers`, Content-Length when there
// is a body or the method carries one (POST, PUT), then the body.
QByteArray serializeHttpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                                const HttpHeaders &headers, const QByteArray &body);

// Reads one answer from the bytes of a connection as they arrive: the status line, the headers,
// then a body framed by Content-Length, by chunks, or by the connection's end. Interim (1xx)
// answers are skipped. The head is bounded, and so is the body by `maxBodyBytes`.
class HttpResponseReader
{
public:
    enum class State { reading, complete, malformed, tooLarge, truncated };

    HttpResponseReader(bool headRequest, qint64 maxBodyBytes);

    State feed(QByteArrayView bytes);
    // The connection ended: completes a body that runs to the end; any other unfinished answer
    // is truncated.
    State close();

    State state() const { return m_state; }
    // Whether any byte of the answer came.
    bool hasStarted() const { return m_started; }
    // Whether the connection may carry the next request: a complete HTTP/1.1 answer framed by its
    // length or chunks, without "Connection: close" and with nothing after it.
    bool keepsConnection() const;
    HttpResponse takeResponse() { return std::move(m_response); }

private:
    enum class Phase { statusLine, headers, body, chunkSize, chunkData, chunkEnd, trailers, untilClose, done };

    void takeLine(const QByteArray &line);
    void readStatusLine(const QByteArray &line);
    void readHeader(const QByteArray &line);
    void startBody();
    void readUntilClose();
    void readChunkSize(const QByteArray &line);
    void appendBody(QByteArrayView bytes);
    void fail(State state) { m_state = state; }
    void complete();

    bool m_headRequest;
    qint64 m_maxBodyBytes;
    State m_state = State::reading;
    Phase m_phase = Phase::statusLine;
    QByteArray m_line;       // a line of the head or of the chunk framing, until its end comes
    qint64 m_headBytes = 0;  // of the answer's head, against its bound
    qint64 m_remaining = 0;  // bytes of the body or of the chunk still to come
    bool m_started = false;
    bool m_http11 = false;
    bool m_connectionClose = false;
    bool m_leftover = false; // bytes came after the answer
    HttpResponse m_response;
};

// One HTTP/1.1 connection to the server at a URL's scheme, host and port (http, or https with the
// system's certificate verification and host name check), kept open between requests, with
// Nagle's algorithm off so that a request leaves at once. Requests block their thread in a local
// event loop: make requests on one thread only. The application's proxy applies, as for any
// socket. Nothing of a request's or answer's content is logged.
class HttpConnection
{
public:
    // Far above the largest answer the sync asks for: a page of changes carries its files inline
    // in base64, and one recording is at most two hours of 64 kbit/s audio (about 77 MB in base64).
    static constexpr qint64 defaultMaxAnswerBytes = qint64(1) << 30;

    explicit HttpConnection(const QUrl &server, qint64 maxAnswerBytes = defaultMaxAnswerBytes);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Sends one request to `target` (the path and query, encoded) and waits for its whole answer,
    // whatever its status; a redirect is an answer like any other. The read time-out ends the
    // request when no byte moved either way for that long. When a kept connection turns out closed
    // by the server before any byte of the answer came, the request goes once more on a new one.
    // Throws SyncError: unreachable (no connection, or it ended before the answer was whole),
    // timedOut, certificateRefused, cancelled, serverError (not an HTTP answer, or over the limit).
    HttpResponse exchange(const QByteArray &method, const QByteArray &target, const HttpHeaders &headers,
                          const QByteArray &body, std::chrono::milliseconds readTimeout);

    // Aborts the request that runs and every later one (they throw SyncError::cancelled). Any
    // thread may call it.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

private:
    enum class Failure { none, closedUnanswered, unreachable, timedOut, certificateRefused, cancelled, unreadable };

    Failure send(const QByteArray &message, HttpResponseReader &reader, std::chrono::milliseconds readTimeout);
    void open();

    QString m_host;
    quint16 m_port;
    bool m_secure;
    QByteArray m_hostHeader;
    qint64 m_maxAnswerBytes;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_socketReady = false; // connected, and encrypted where it must be
    QByteArray m_readBuffer;
    std::atomic_bool m_cancelled{false};
    std::mutex m_loopMutex;
    QEventLoop *m_loop = nullptr; // of the request that runs
};

} // namespace mivra
