/*
 * Runs HttpConnection against ScriptedHttpServer, whose handler gets the socket and a request
 * index that runs on across connections, so a script can answer, drop or starve one particular
 * request. A test makes blocking exchanges, checks the answer or the SyncError code that failureOf
 * hands back, then reads the server's counts of requests and connections. Those counts are the
 * real evidence on reuse and resending: they tell a kept socket from a new one and a single send
 * from a repeated one. Cases that concern a kept connection first make one successful exchange to
 * have such a connection.
 */
#include "Sync/Engine/HttpConnection.h"
#include "Sync/Engine/SyncError.h"
#include "SyncEngine/ScriptedHttpServer.h"
#include "SyncEngine/SyncFailure.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

using namespace mivra;
using mivra::test::failureOf;
using mivra::test::ScriptedHttpServer;

namespace {

// Waited out in full by the test of a silent server, so it is kept short.
constexpr auto silentServerWait = std::chrono::milliseconds(300);
// Long enough that a slow machine does not turn another expected result into a time-out.
constexpr auto answerWait = std::chrono::seconds(30);

QByteArray okAnswer(const QByteArray &body)
{
    // The length is taken from the body, so the client knows where the answer ends and can keep
    // the connection.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST(HttpRequestTest, HeadHeadersAndBodyGoTogether)
{
    // The body {} is two bytes, hence Content-Length: 2. The IPv6 host goes out with its brackets
    // and port as given.
    EXPECT_EQ(serializeHttpRequest("POST", "/db/_bulk_docs?a=b", "[::1]:5984", {{"Accept", "application/json"}}, "{}"),
              "POST /db/_bulk_docs?a=b HTTP/1.1\r\nHost: [::1]:5984\r\nAccept: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // A PUT without a body still announces a length of 0, while the GET below carries no
    // Content-Length line.
    EXPECT_EQ(serializeHttpRequest("PUT", "/db", "h", {}, {}), "PUT /db HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(serializeHttpRequest("GET", "/db", "h", {}, {}), "GET /db HTTP/1.1\r\nHost: h\r\n\r\n");
}

TEST(HttpConnectionTest, KeepsItsConnectionAndReadsChunkedAnswers)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        // The chunks hold 3 and 4 bytes and split the JSON in the middle of a key; joined they
        // give the 7 bytes of {"a":1}.
        if (request == 0)
            ScriptedHttpServer::answer(connection, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4\r\n\":1}\r\n0\r\n\r\n");
        else
            ScriptedHttpServer::answer(connection, okAnswer("second"));
    });
    HttpConnection connection(server.url());
    EXPECT_EQ(connection.exchange("GET", "/db/_changes", {}, {}, answerWait).body, "{\"a\":1}");
    const HttpResponse second = connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "second");
    // One connection for two requests also shows that the end of the chunked answer was found
    // exactly; otherwise the socket could not have carried the second exchange.
    EXPECT_EQ(server.connections(), 1);
    ASSERT_EQ(server.requests().size(), 2);
    // The comparison stops at the colon because the server's port differs from run to run.
    EXPECT_TRUE(server.requests()[1].startsWith("POST /db/_bulk_docs HTTP/1.1\r\nHost: 127.0.0.1:"));
    EXPECT_TRUE(server.requests()[1].endsWith("Content-Length: 2\r\n\r\n{}"));
}

TEST(HttpConnectionTest, AKeptConnectionTheServerClosedIsOpenedOnceMore)
{
    // Answers the first request; the second and the third it drops unanswered on their first
    // connection, and the third once more on the next.
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        if (request == 0 || request == 2)
            ScriptedHttpServer::answer(connection, okAnswer("answer " + QByteArray::number(request)));
        else
            connection.abort();
    });
    HttpConnection connection(server.url());
    EXPECT_EQ(connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait).body, "answer 0");
    // This is request 1 on the kept connection, which the server aborts. The client sends it again
    // as request 2 on a new connection, so the caller sees "answer 2" and no error.
    EXPECT_EQ(connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait).body, "answer 2");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connections(), 2);

    // Request 3 is dropped on the kept connection and request 4 on the fresh one. A failure on a
    // fresh connection is final, which takes the count from 3 to 5.
    EXPECT_EQ(failureOf([&] { connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait); }),
              SyncError::Code::unreachable);
    EXPECT_EQ(server.requestCount(), 5) << "sent once more, and no more";
}

TEST(HttpConnectionTest, AnAnswerCutShortIsUnreachableAndTheRequestNotSentAgain)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        if (request == 0) {
            ScriptedHttpServer::answer(connection, okAnswer("{}"));
            return;
        }
        // Announces 100 bytes, sends 6 and closes. The status line shows that the server has
        // already acted on the POST, so sending it again could apply the write twice.
        ScriptedHttpServer::answer(connection, "HTTP/1.1 201 Created\r\nContent-Length: 100\r\n\r\n{\"ok\":");
        connection.disconnectFromHost();
    });
    HttpConnection connection(server.url());
    connection.exchange("GET", "/db", {}, {}, answerWait);
    EXPECT_EQ(failureOf([&] { connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait); }),
              SyncError::Code::unreachable);
    // One request for each exchange: once part of an answer has arrived, the retry for a dropped
    // kept connection no longer applies.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.connections(), 1);
}

TEST(HttpConnectionTest, BytesAfterAnAnswerAreNeverTakenForTheNextOne)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        // Both answers leave in one write, so "stale" may already wait on the socket when the
        // second request is made. Reusing that socket would return it as the second answer; the
        // new connection leaves it behind.
        if (request == 0)
            ScriptedHttpServer::answer(connection, okAnswer("first") + okAnswer("stale"));
        else
            ScriptedHttpServer::answer(connection, okAnswer("second"));
    });
    HttpConnection connection(server.url());
    EXPECT_EQ(connection.exchange("GET", "/db", {}, {}, answerWait).body, "first");
    EXPECT_EQ(connection.exchange("GET", "/db", {}, {}, answerWait).body, "second");
    EXPECT_EQ(server.connections(), 2);
}

TEST(HttpConnectionTest, AnAnswerOverTheLimitOrNotHttpIsRefused)
{
    // Against the limit of 1000 set below: a declared length of 2000, a chunk of hex 800, which is
    // 2048 bytes, and a greeting that is no HTTP status line.
    for (const QByteArray &answer : {okAnswer(QByteArray(2000, 'a')),
                                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + QByteArray(2048, 'a') + "\r\n0\r\n\r\n",
                                     QByteArray("SSH-2.0-OpenSSH_9.2\r\n")}) {
        ScriptedHttpServer server([&](QTcpSocket &connection, int) { ScriptedHttpServer::answer(connection, answer); });
        HttpConnection connection(server.url(), 1000);
        EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::serverError)
            << answer.left(40).constData();
    }
}

// A server that feeds the framing of a chunked answer without end (trailers here, as fast as they
// leave, so the read time-out never ends the read) is cut off at the answer's bound rather than
// read until it stops.
TEST(HttpConnectionTest, AnAnswerWhoseFramingNeverEndsIsRefused)
{
    // Ends the feeding if the client does not, so a failing run stops too.
    constexpr qint64 feedLimit = 64 * 1024 * 1024;
    qint64 fed = 0;
    ScriptedHttpServer server([&](QTcpSocket &connection, int) {
        const QByteArray trailers = QByteArray("X-Trailer: y\r\n").repeated(4096);
        // Connected before the first answer is written, because that write's bytesWritten starts
        // the loop. Each batch is 14 * 4096 = 57344 bytes, and its departure triggers the next
        // one.
        QObject::connect(&connection, &QTcpSocket::bytesWritten, &connection, [&fed, &connection, trailers] {
            // Waits until the last batch has left, so unsent data does not pile up in the server's
            // socket.
            if (connection.bytesToWrite() > 0 || connection.state() != QAbstractSocket::ConnectedState)
                return;
            if (fed >= feedLimit) {
                connection.disconnectFromHost();
                return;
            }
            fed += trailers.size();
            connection.write(trailers);
        });
        // The zero chunk ends the body, but the blank line that would end the trailers is left
        // out.
        ScriptedHttpServer::answer(connection, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n");
    });
    HttpConnection connection(server.url());
    EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db/_changes", {}, {}, answerWait); }), SyncError::Code::serverError);
    // Shows that the client broke off, not the server at its own limit.
    EXPECT_LT(fed, feedLimit);
}

TEST(HttpConnectionTest, NoServerIsUnreachable)
{
    // Listening and closing again yields a port number on which nothing listens now.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpConnection connection(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::unreachable);
}

TEST(HttpConnectionTest, AKeptConnectionThatFallsSilentTimesOutWithoutTryingAgain)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        if (request == 0)
            ScriptedHttpServer::answer(connection, okAnswer("{}"));
    });
    HttpConnection connection(server.url());
    connection.exchange("GET", "/db", {}, {}, answerWait);
    EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db/_changes", {}, {}, silentServerWait); }), SyncError::Code::timedOut);
    // Silence is not treated like a dropped connection: the server may still be working on the
    // request, so it is not sent a second time.
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(HttpConnectionTest, CancelFromAnotherThreadEndsTheRequestAndEveryLaterOne)
{
    ScriptedHttpServer server([](QTcpSocket &, int) {}); // never answers
    HttpConnection connection(server.url());
    std::thread canceller([&] {
        // Cancels only after the request has reached the server, so the exchange is already
        // waiting for its answer.
        while (server.requestCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        connection.cancel();
    });
    EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db/_changes", {}, {}, answerWait); }), SyncError::Code::cancelled);
    canceller.join();
    EXPECT_TRUE(connection.isCancelled());
    EXPECT_EQ(failureOf([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::cancelled);
    // Cancelling is permanent: the second exchange failed without sending a request.
    EXPECT_EQ(server.requestCount(), 1);
}

// A body streamed from a source arrives whole, a piece at a time, with its length announced; a
// source that refuses its rest fails the request before the body is whole, and the connection is
// not used again.
TEST(HttpConnectionTest, AStreamedBodyArrivesWholeAndOneCutShortNeverDoes)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int) { ScriptedHttpServer::answer(connection, okAnswer("ok")); });
    HttpConnection connection(server.url());
    // The 5 extra bytes make the last piece a short one. The pattern repeats every 251 bytes,
    // which does not divide the piece size, so swapped or repeated pieces would show.
    QByteArray body(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 % 251);
    constexpr qint64 piece = 64 * 1024;
    int reads = 0;
    const HttpBodySource whole{body.size(), [&](qint64 offset) {
                                   ++reads;
                                   return body.mid(offset, piece);
                               }};
    EXPECT_EQ(connection.exchangeStreaming("PUT", "/db/doc", {{"Content-Type", "multipart/related"}}, whole, answerWait).status, 200);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"));
    EXPECT_TRUE(server.requests()[0].endsWith("\r\n\r\n" + body));
    // 3 MiB make 48 pieces of 64 KiB and the last 5 bytes one more, so 49 reads: no offset is
    // asked for twice.
    EXPECT_EQ(reads, (body.size() + piece - 1) / piece);

    // Refuses from the middle, at 1572866. The piece at offset 1572864 is still given and the one
    // at 1638400 comes back empty, well short of the announced length.
    const HttpBodySource cut{body.size(), [&](qint64 offset) { return offset < body.size() / 2 ? body.mid(offset, piece) : QByteArray(); }};
    EXPECT_EQ(failureOf([&] { connection.exchangeStreaming("PUT", "/db/doc", {}, cut, answerWait); }), SyncError::Code::serverError);
    EXPECT_EQ(connection.exchange("GET", "/db", {}, {}, answerWait).status, 200);
    EXPECT_EQ(server.requests().size(), 2); // the one cut short never came whole
    // The first connection still owes the server the rest of a body, and a GET sent on it would be
    // read as that rest.
    EXPECT_EQ(server.connections(), 2);
}
