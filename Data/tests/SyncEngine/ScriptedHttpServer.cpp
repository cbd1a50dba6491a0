/*
 * Serves scripted answers over local TCP. Bytes are gathered per connection until a whole request
 * is there, which is then recorded, numbered and passed to the test's callback.
 */
#include "SyncEngine/ScriptedHttpServer.h"

#include <QTcpSocket>

namespace mivra::test {

ScriptedHttpServer::ScriptedHttpServer(Answer answer)
    : m_answer(std::move(answer))
{
    // No port is given, so the system picks a free one and url() has to ask for it.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *connection = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(connection, &QTcpSocket::readyRead, connection, [this, connection] { read(*connection); });
        }
    });
}

QUrl ScriptedHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedHttpServer::answer(QTcpSocket &connection, const QByteArray &bytes)
{
    connection.write(bytes);
    // Hands the bytes to the socket now, as a callback may drop the connection right after.
    connection.flush();
}

void ScriptedHttpServer::read(QTcpSocket &connection)
{
    QByteArray &pending = m_pending[&connection];
    pending += connection.readAll();
    for (;;) {
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : pending.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with Content-Length 20 makes
        // 124. Without that header the request ends at the blank line.
        const qsizetype size = headEnd + 4 + length;
        if (pending.size() < size)
            return;
        m_requests.append(pending.left(size));
        pending.remove(0, size);
        const int number = m_requestCount.fetch_add(1);
        m_answer(connection, number);
        // The callback may have closed the connection, and then requests still buffered get no
        // answer.
        if (connection.state() != QAbstractSocket::ConnectedState)
            return;
    }
}

} // namespace mivra::test
