#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <atomic>
#include <functional>

class QTcpSocket;

namespace mivra::test {

// A server on the test's own thread that answers each whole request as the test says (part of
// an answer, an answer and a close, nothing): it serves while the client under test waits in its
// event loop on the same thread.
class ScriptedHttpServer
{
public:
    // Called for each request that came whole, with its number from 0 over all connections.
    using Answer = std::function<void(QTcpSocket &connection, int request)>;

    explicit ScriptedHttpServer(Answer answer);

    QUrl url() const;
    // Every request that came whole, in order, as bytes.
    const QList<QByteArray> &requests() const { return m_requests; }
    int connections() const { return m_connections; }
    // How many requests came, readable from any thread.
    int requestCount() const { return m_requestCount.load(); }

    static void answer(QTcpSocket &connection, const QByteArray &bytes);

private:
    void read(QTcpSocket &connection);

    QTcpServer m_server;
    Answer m_answer;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QByteArray> m_requests;
    int m_connections = 0;
    std::atomic_int m_requestCount{0};
};

} // namespace mivra::test
