/*
 * Turns the bytes of one HTTP answer, in whatever pieces they arrive, into an HttpResponse or a
 * failure. The feed loop is a state machine: line phases gather bytes in m_line until a newline
 * and hand the line to the step for that phase, while body phases pass bytes on to the response or
 * the sink. The empty line after the headers is the turning point, where the framing of the body
 * is chosen. The loop runs only while the state is `reading`, so the first failure or the
 * completion ends it for good.
 */
#include "Sync/Engine/HttpResponseReader.h"

#include <cctype>
#include <optional>

namespace mivra {

namespace {

// An answer's head, and each line framing its chunks, is far smaller than this.
constexpr qint64 maxHttpHeadBytes = 64 * 1024;

// Whether a comma-separated header value holds the token as a whole item: "keep-alive, Close"
// holds "close", "closed" does not.
bool hasHttpToken(const QByteArray &list, QByteArrayView token)
{
    for (const QByteArray &item : list.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<qint64> parseContentLength(const HttpResponse &response)
{
    // Repeated (as headers or as a list) it must say one length.
    std::optional<qint64> length;
    for (const auto &[name, value] : response.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(',')) {
            const QByteArray digits = item.trimmed();
            // Eighteen digits stay below 10^18 and so fit a qint64. "5, 5" gives 5, while "5, 6",
            // "+5" and "5," give -1, which startBody refuses when the length would frame the body.
            bool ok = !digits.isEmpty() && digits.size() <= 18;
            for (const char c : digits)
                ok = ok && c >= '0' && c <= '9';
            if (!ok || (length && *length != digits.toLongLong()))
                return -1;
            length = digits.toLongLong();
        }
    }
    return length;
}

} // namespace

QByteArray HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpResponseReader::HttpResponseReader(bool headRequest, qint64 maxBodyBytes, HttpBodySink bodySink)
    : m_headRequest(headRequest)
    , m_maxBodyBytes(maxBodyBytes)
    , m_bodySink(std::move(bodySink))
{
}

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        m_started = true;
    while (!bytes.isEmpty() && m_state == State::reading) {
        switch (m_phase) {
        case Phase::statusLine:
        case Phase::headers:
        case Phase::chunkSize:
        case Phase::chunkEnd:
        case Phase::trailers: {
            const qsizetype newline = bytes.indexOf('\n');
            const qsizetype taken = newline < 0 ? bytes.size() : newline + 1;
            // The head is kept, so it is bounded as a whole. The chunks' framing is bounded too, or
            // a server could keep one request reading for ever with empty extensions or trailers.
            if (m_phase == Phase::statusLine || m_phase == Phase::headers)
                m_headBytes += taken;
            else
                m_framingBytes += taken;
            // Checked before the bytes are appended, so m_line never grows past the bound even
            // when no newline comes. The framing's allowance grows with the body: after 1000 body
            // bytes it is 65536 + 1000 = 66536 bytes.
            if (m_line.size() + taken > maxHttpHeadBytes || m_headBytes > maxHttpHeadBytes
                || m_framingBytes > maxHttpHeadBytes + m_bodyBytes) {
                fail(State::tooLarge);
                break;
            }
            m_line.append(bytes.first(taken));
            // Moved on before the line is taken: if that line completes the answer, what is left
            // in `bytes` is exactly what came after it, and m_leftover depends on that.
            bytes = bytes.sliced(taken);
            if (newline >= 0) {
                QByteArray line = std::exchange(m_line, {});
                line.chop(line.endsWith("\r\n") ? 2 : 1);
                takeLine(line);
            }
            break;
        }
        case Phase::body:
        case Phase::chunkData: {
            // With 10 bytes remaining and 4 at hand, 4 are taken and 6 remain; with 20 at hand, 10
            // are taken and the rest is left for the next phase.
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
            appendBody(bytes.first(taken));
            bytes = bytes.sliced(taken);
            m_remaining -= taken;
            // The state is tested too, since appendBody may just have failed and complete() would
            // overwrite that failure.
            if (m_remaining == 0 && m_state == State::reading) {
                if (m_phase == Phase::body)
                    complete();
                else
                    m_phase = Phase::chunkEnd;
            }
            break;
        }
        case Phase::untilClose:
            appendBody(bytes);
            bytes = {};
            break;
        case Phase::done:
            break;
        }
    }
    if (m_state == State::complete && !bytes.isEmpty())
        m_leftover = true;
    return m_state;
}

HttpResponseReader::State HttpResponseReader::close()
{
    if (m_state == State::reading)
        m_phase == Phase::untilClose ? complete() : fail(State::truncated);
    return m_state;
}

bool HttpResponseReader::keepsConnection() const
{
    return m_state == State::complete && m_http11 && !m_connectionClose && !m_leftover;
}

void HttpResponseReader::takeLine(const QByteArray &line)
{
    switch (m_phase) {
    case Phase::statusLine:
        readStatusLine(line);
        break;
    case Phase::headers:
        readHeader(line);
        break;
    case Phase::chunkSize:
        readChunkSize(line);
        break;
    // The line ending that closes a chunk's data must stand alone; anything before it means the
    // chunk did not match its size line.
    case Phase::chunkEnd:
        if (!line.isEmpty())
            fail(State::malformed);
        m_phase = Phase::chunkSize;
        break;
    case Phase::trailers:
        if (line.isEmpty())
            complete();
        break;
    default:
        break;
    }
}

void HttpResponseReader::readStatusLine(const QByteArray &line)
{
    if (line.isEmpty())
        return; // a stray line ending before the answer is allowed
    // "HTTP/1.1 200 OK": the version, three digits, an optional reason.
    const bool versionOk = line.size() >= 12 && line.startsWith("HTTP/1.") && line[7] >= '0' && line[7] <= '9' && line[8] == ' ';
    bool statusOk = false;
    const int status = versionOk ? line.mid(9, 3).toInt(&statusOk) : 0;
    // The range also rules out fewer than three digits, such as "+20". A line of exactly 12
    // characters, like "HTTP/1.1 200", has no reason and passes.
    if (!versionOk || !statusOk || status < 100 || status > 599 || (line.size() > 12 && line[12] != ' ')) {
        fail(State::malformed);
        return;
    }
    m_http11 = line[7] != '0';
    m_response.status = status;
    m_phase = Phase::headers;
}

void HttpResponseReader::readHeader(const QByteArray &line)
{
    if (line.isEmpty()) {
        startBody();
        return;
    }
    if (line.front() == ' ' || line.front() == '\t') { // a folded line continues the header before it
        if (m_response.headers.isEmpty())
            fail(State::malformed);
        else
            m_response.headers.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // Also catches a line without a colon, where `colon` is -1, an empty name, and a space before
    // the colon.
    if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
        fail(State::malformed);
        return;
    }
    m_response.headers.append({name, line.mid(colon + 1).trimmed()});
}

void HttpResponseReader::startBody()
{
    const int status = m_response.status;
    if (status >= 100 && status < 200) {
        if (status == 101) { // we never ask to switch protocols
            fail(State::malformed);
            return;
        }
        m_response = {}; // an interim answer: the real one follows
        m_phase = Phase::statusLine;
        return;
    }
    m_connectionClose = hasHttpToken(m_response.header("Connection"), "close");
    m_sinking = m_bodySink && status >= 200 && status < 300;
    // These answers have no body whatever their headers say, so this comes before any look at the
    // length: a HEAD answer may well carry a Content-Length.
    if (m_headRequest || status == 204 || status == 304) {
        complete();
        return;
    }
    const QByteArray transferEncoding = m_response.header("Transfer-Encoding");
    const std::optional<qint64> length = parseContentLength(m_response);
    if (!transferEncoding.isEmpty()) {
        // Chunked when it is the last coding; a length beside it is ignored, and the connection
        // is not used again.
        if (length)
            m_connectionClose = true;
        const QList<QByteArray> codings = transferEncoding.split(',');
        if (codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0)
            m_phase = Phase::chunkSize;
        else
            readUntilClose();
        return;
    }
    if (length) {
        if (*length < 0) {
            fail(State::malformed);
        } else if (*length > m_maxBodyBytes) {
            fail(State::tooLarge);
        } else if (*length == 0) {
            // Ended here, since feed() enters the body phase only with bytes at hand, and none
            // would come.
            complete();
        } else {
            // The declared length is only a claim until the bytes come, so at most 64 MiB is set
            // aside for it; a longer body grows as it is appended.
            if (!m_sinking)
                m_response.body.reserve(qsizetype(std::min<qint64>(*length, 64 * 1024 * 1024)));
            m_remaining = *length;
            m_phase = Phase::body;
        }
        return;
    }
    readUntilClose();
}

void HttpResponseReader::readUntilClose()
{
    m_phase = Phase::untilClose;
    m_connectionClose = true; // the body ends with the connection
}

void HttpResponseReader::readChunkSize(const QByteArray &line)
{
    // "1a2b;extension": the size in hexadecimal, extensions ignored.
    const qsizetype extensions = line.indexOf(';');
    const QByteArray digits = (extensions < 0 ? line : line.left(extensions)).trimmed();
    // Fifteen hexadecimal digits stay below 2^60 and fit a qint64. The digit test keeps out signs
    // and a "0x" prefix. "1a2b" gives 4096 + 2560 + 32 + 11 = 6699.
    bool ok = !digits.isEmpty() && digits.size() <= 15;
    for (const char c : digits)
        ok = ok && std::isxdigit(static_cast<unsigned char>(c));
    const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
    if (!ok) {
        fail(State::malformed);
        return;
    }
    if (size == 0) {
        m_phase = Phase::trailers;
        return;
    }
    // Refused on the announced size, before any of the chunk's bytes are read.
    if (m_bodyBytes + size > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_remaining = size;
    m_phase = Phase::chunkData;
}

void HttpResponseReader::appendBody(QByteArrayView bytes)
{
    // Needed for a body that runs until the connection closes, which announces no length to check
    // beforehand. A piece that would pass the limit is dropped whole.
    if (m_bodyBytes + bytes.size() > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_bodyBytes += bytes.size();
    if (!m_sinking)
        m_response.body.append(bytes);
    else if (!bytes.isEmpty() && !m_bodySink(bytes))
        fail(State::refused);
}

void HttpResponseReader::complete()
{
    m_phase = Phase::done;
    m_state = State::complete;
}

} // namespace mivra
