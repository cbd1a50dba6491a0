#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <utility>

namespace mivra {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name (names compare without case); empty when there is none.
    QByteArray header(QByteArrayView name) const;
};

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

} // namespace mivra
