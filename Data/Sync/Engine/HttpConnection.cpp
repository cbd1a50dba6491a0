#include "Sync/Engine/HttpConnection.h"

#include "Sync/Engine/SyncError.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>
#include <optional>

namespace mivra {

namespace {

// An answer's head, and each line framing its chunks, is far smaller than this.
constexpr qint64 maxHttpHeadBytes = 64 * 1024;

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

QByteArray serializeHttpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                                const HttpHeaders &headers, const QByteArray &body)
{
    qsizetype headerBytes = 0;
    for (const auto &[name, value] : headers)
        headerBytes += name.size() + value.size() + 4;
    QByteArray message;
    message.reserve(method.size() + target.size() + host.size() + headerBytes + 64 + body.size());
    message += method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers)
        message += name + ": " + value + "\r\n";
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    message += "\r\n";
    message += body;
    return message;
}

HttpResponseReader::HttpResponseReader(bool headRequest, qint64 maxBodyBytes)
    : m_headRequest(headRequest)
    , m_maxBodyBytes(maxBodyBytes)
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
            // The head is kept, so it is bounded as a whole; the chunks' framing line by line.
            if (m_phase == Phase::statusLine || m_phase == Phase::headers)
                m_headBytes += taken;
            if (m_line.size() + taken > maxHttpHeadBytes || m_headBytes > maxHttpHeadBytes) {
                fail(State::tooLarge);
                break;
            }
            m_line.append(bytes.first(taken));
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
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
            appendBody(bytes.first(taken));
            bytes = bytes.sliced(taken);
            m_remaining -= taken;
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
            complete();
        } else {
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
    if (m_response.body.size() + size > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_remaining = size;
    m_phase = Phase::chunkData;
}

void HttpResponseReader::appendBody(QByteArrayView bytes)
{
    if (m_response.body.size() + bytes.size() > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_response.body.append(bytes);
}

void HttpResponseReader::complete()
{
    m_phase = Phase::done;
    m_state = State::complete;
}

HttpConnection::HttpConnection(const QUrl &server, qint64 maxAnswerBytes)
    : m_host(server.host(QUrl::FullyEncoded))
    , m_secure(server.scheme() == QLatin1String("https"))
    , m_maxAnswerBytes(maxAnswerBytes)
{
    m_port = quint16(server.port(m_secure ? 443 : 80));
    QUrl origin = server;
    origin.setUserInfo({});
    m_hostHeader = origin.authority(QUrl::FullyEncoded).toLatin1();
}

HttpConnection::~HttpConnection() = default;

HttpResponse HttpConnection::exchange(const QByteArray &method, const QByteArray &target, const HttpHeaders &headers,
                                      const QByteArray &body, std::chrono::milliseconds readTimeout)
{
    if (m_cancelled.load())
        throw SyncError(SyncError::Code::cancelled);
    const QByteArray message = serializeHttpRequest(method, target, m_hostHeader, headers, body);
    // A connection that was left closed, or with bytes nobody asked for, is not used again.
    if (m_socket && (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0))
        m_socket.reset();
    bool kept = m_socket != nullptr;
    for (;;) {
        if (!m_socket)
            open();
        HttpResponseReader reader(method == "HEAD", m_maxAnswerBytes);
        const Failure failure = send(message, reader, readTimeout);
        if (failure == Failure::none) {
            if (!reader.keepsConnection())
                m_socket.reset();
            return reader.takeResponse();
        }
        m_socket.reset();
        if (failure == Failure::closedUnanswered && kept) {
            // The server closed the kept connection, maybe as the request went: it had not
            // answered, so it goes once more on a new one.
            kept = false;
            continue;
        }
        switch (failure) {
        case Failure::timedOut:
            throw SyncError(SyncError::Code::timedOut);
        case Failure::certificateRefused:
            throw SyncError(SyncError::Code::certificateRefused);
        case Failure::cancelled:
            throw SyncError(SyncError::Code::cancelled);
        case Failure::unreadable:
            throw SyncError(SyncError::Code::serverError);
        default:
            throw SyncError(SyncError::Code::unreachable);
        }
    }
}

void HttpConnection::open()
{
    m_socketReady = false;
    // The default TLS configuration verifies the peer against the system's certificates and the
    // host name; its errors are never ignored.
    if (m_secure)
        m_socket = std::make_unique<QSslSocket>();
    else
        m_socket = std::make_unique<QTcpSocket>();
}

HttpConnection::Failure HttpConnection::send(const QByteArray &message, HttpResponseReader &reader,
                                             std::chrono::milliseconds readTimeout)
{
    QTcpSocket &socket = *m_socket;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    std::optional<Failure> end;
    const auto finish = [&](Failure failure) {
        if (!end) {
            end = failure;
            loop.quit();
        }
    };
    const auto afterRead = [&](HttpResponseReader::State state) {
        switch (state) {
        case HttpResponseReader::State::reading:
            break;
        case HttpResponseReader::State::complete:
            finish(Failure::none);
            break;
        case HttpResponseReader::State::truncated:
            finish(reader.hasStarted() ? Failure::unreachable : Failure::closedUnanswered);
            break;
        case HttpResponseReader::State::malformed:
        case HttpResponseReader::State::tooLarge:
            finish(Failure::unreadable);
            break;
        }
    };
    const auto write = [&] {
        if (!m_socketReady) {
            // No waiting for acknowledgements between a request's segments (Nagle's algorithm).
            socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_socketReady = true;
        }
        socket.write(message); // head and body in one go
    };
    // Through one buffer kept with the connection rather than a new array for every read.
    if (m_readBuffer.isEmpty())
        m_readBuffer.resize(256 * 1024);
    const auto drain = [&] {
        qint64 count = 0;
        while (reader.state() == HttpResponseReader::State::reading
               && (count = socket.read(m_readBuffer.data(), m_readBuffer.size())) > 0)
            reader.feed(QByteArrayView(m_readBuffer.constData(), count));
        return reader.state();
    };
    const auto closed = [&] {
        if (end)
            return;
        if (drain() == HttpResponseReader::State::reading)
            reader.close();
        afterRead(reader.state());
    };

    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { finish(Failure::timedOut); });
    // Any byte that moves restarts the clock: a large file may take long, a silent server not.
    QObject::connect(&socket, &QIODevice::bytesWritten, &loop, [&] { idle.start(readTimeout); });
    QObject::connect(&socket, &QIODevice::readyRead, &loop, [&] {
        if (end)
            return;
        idle.start(readTimeout);
        afterRead(drain());
    });
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, closed);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else if (error == QAbstractSocket::SslHandshakeFailedError)
            finish(Failure::certificateRefused);
        else
            finish(reader.hasStarted() || !m_socketReady ? Failure::unreachable : Failure::closedUnanswered);
    });
    if (m_socketReady) {
        write();
    } else if (auto *secure = qobject_cast<QSslSocket *>(&socket)) {
        QObject::connect(secure, &QSslSocket::encrypted, &loop, write);
        secure->connectToHostEncrypted(m_host, m_port);
    } else {
        QObject::connect(&socket, &QAbstractSocket::connected, &loop, write);
        socket.connectToHost(m_host, m_port);
    }

    {
        const std::lock_guard lock(m_loopMutex);
        m_loop = &loop;
    }
    if (m_cancelled.load())
        finish(Failure::cancelled);
    idle.start(readTimeout);
    if (!end)
        loop.exec();
    {
        const std::lock_guard lock(m_loopMutex);
        m_loop = nullptr;
    }
    QObject::disconnect(&socket, nullptr, &loop, nullptr);
    // Only cancel() ends the loop without an outcome.
    return end.value_or(Failure::cancelled);
}

void HttpConnection::cancel()
{
    m_cancelled.store(true);
    const std::lock_guard lock(m_loopMutex);
    if (m_loop)
        QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

} // namespace mivra
