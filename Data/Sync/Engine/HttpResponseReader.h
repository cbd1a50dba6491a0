#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <functional>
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

// Takes the body of a successful answer piece by piece as it arrives, instead of the answer
// holding it; false refuses the rest (the answer then ends `refused`).
using HttpBodySink = std::function<bool(QByteArrayView piece)>;

// Reads one answer from the bytes of a connection as they arrive: the status line, the headers,
// then a body framed by Content-Length, by chunks, or by the connection's end. Interim (1xx)
// answers are skipped. Every byte counts against a bound, so any answer ends: the head, with the
// interim answers, against the head's; the body against `maxBodyBytes`; the chunks' framing (size
// lines, extensions, trailers) against the head's bound plus the body read so far.
class HttpResponseReader
{
public:
    enum class State { reading, complete, malformed, tooLarge, truncated, refused };

    // With a `bodySink`, the body of a 2xx answer goes there rather than into the response.
    HttpResponseReader(bool headRequest, qint64 maxBodyBytes, HttpBodySink bodySink = {});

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
    HttpBodySink m_bodySink;
    bool m_sinking = false;  // the body goes to the sink
    State m_state = State::reading;
    Phase m_phase = Phase::statusLine;
    QByteArray m_line;       // a line of the head or of the chunk framing, until its end comes
    qint64 m_headBytes = 0;  // of the answer's head, against its bound
    qint64 m_bodyBytes = 0;  // of the body, kept or sunk
    qint64 m_framingBytes = 0; // of the chunks' size lines, their ends and the trailers
    qint64 m_remaining = 0;  // bytes of the body or of the chunk still to come
    bool m_started = false;
    bool m_http11 = false;
    bool m_connectionClose = false;
    bool m_leftover = false; // bytes came after the answer
    HttpResponse m_response;
};

} // namespace mivra
