#include "Sync/Engine/HttpConnection.h"

#include "Sync/Engine/SyncError.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace mivra {

namespace {

// The request line and headers, with Content-Length when given.
QByteArray requestHead(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                       const HttpHeaders &headers, std::optional<qint64> contentLength, qsizetype room)
{
    qsizetype headerBytes = 0;
    for (const auto &[name, value] : headers)
        headerBytes += name.size() + value.size() + 4;
    QByteArray message;
    message.reserve(method.size() + target.size() + host.size() + headerBytes + 64 + room);
    message += method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers)
        message += name + ": " + value + "\r\n";
    if (contentLength)
        message += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    message += "\r\n";
    return message;
}

// How much of a streamed body waits in the socket's buffer at most: enough to keep the line busy.
constexpr qint64 bodyBufferBytes = 1024 * 1024;

} // namespace

QByteArray serializeHttpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                                const HttpHeaders &headers, const QByteArray &body)
{
    const bool sized = !body.isEmpty() || method == "POST" || method == "PUT";
    QByteArray message = requestHead(method, target, host, headers, sized ? std::optional<qint64>(body.size()) : std::nullopt,
                                     body.size());
    message += body;
    return message;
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
                                      const QByteArray &body, std::chrono::milliseconds readTimeout,
                                      const HttpBodySink &bodySink, qint64 maxBodyBytes)
{
    return exchangeMessage(method, serializeHttpRequest(method, target, m_hostHeader, headers, body), nullptr, readTimeout, bodySink,
                           maxBodyBytes);
}

HttpResponse HttpConnection::exchangeStreaming(const QByteArray &method, const QByteArray &target, const HttpHeaders &headers,
                                               const HttpBodySource &source, std::chrono::milliseconds readTimeout)
{
    return exchangeMessage(method, requestHead(method, target, m_hostHeader, headers, source.size, 0), &source, readTimeout, {});
}

HttpResponse HttpConnection::exchangeMessage(const QByteArray &method, const QByteArray &head, const HttpBodySource *source,
                                             std::chrono::milliseconds readTimeout, const HttpBodySink &bodySink, qint64 maxBodyBytes)
{
    if (m_cancelled.load())
        throw SyncError(SyncError::Code::cancelled);
    // A connection that was left closed, or with bytes nobody asked for, is not used again.
    if (m_socket && (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0))
        m_socket.reset();
    bool kept = m_socket != nullptr;
    for (;;) {
        if (!m_socket)
            open();
        HttpResponseReader reader(method == "HEAD", maxBodyBytes > 0 ? maxBodyBytes : m_maxAnswerBytes, bodySink);
        const Failure failure = send(head, source, reader, readTimeout);
        if (failure == Failure::none) {
            // An answer before the whole body went (a refusal, say) leaves the rest of it unsent:
            // the connection cannot carry another request.
            if (!reader.keepsConnection() || m_bodyLeft > 0)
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

HttpConnection::Failure HttpConnection::send(const QByteArray &head, const HttpBodySource *source, HttpResponseReader &reader,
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
        case HttpResponseReader::State::refused:
            finish(Failure::unreadable);
            break;
        }
    };
    // A streamed body goes as the socket takes it, a few pieces ahead of the line.
    qint64 bodyOffset = 0;
    m_bodyLeft = source ? source->size : 0;
    const auto pump = [&] {
        while (!end && m_bodyLeft > 0 && socket.bytesToWrite() < bodyBufferBytes) {
            const QByteArray piece = source->read(bodyOffset);
            if (piece.isEmpty() || piece.size() > m_bodyLeft) {
                finish(Failure::unreadable);
                return;
            }
            socket.write(piece);
            bodyOffset += piece.size();
            m_bodyLeft -= piece.size();
        }
    };
    const auto write = [&] {
        if (!m_socketReady) {
            // No waiting for acknowledgements between a request's segments (Nagle's algorithm).
            socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_socketReady = true;
        }
        socket.write(head); // head and a whole body in one go
        pump();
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
    QObject::connect(&socket, &QIODevice::bytesWritten, &loop, [&] {
        idle.start(readTimeout);
        pump();
    });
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
