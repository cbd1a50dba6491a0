#include "Sync/Engine/HttpConnection.h"
#include "Sync/Engine/SyncError.h"
#include "SyncEngine/ScriptedHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

using namespace mivra;
using mivra::test::ScriptedHttpServer;

namespace {

using ReaderState = HttpResponseReader::State;

struct ReaderCase {
    const char *name;
    QByteArray bytes;
    bool headRequest = false;
    bool closeAfter = false; // the connection ends after the bytes
    ReaderState state = ReaderState::complete;
    int status = 200;
    QByteArray body;
    bool keepsConnection = true;
};

HttpResponseReader readCase(const ReaderCase &c, bool byteByByte, qint64 maxBody)
{
    HttpResponseReader reader(c.headRequest, maxBody);
    if (byteByByte) {
        for (qsizetype i = 0; i < c.bytes.size(); ++i)
            reader.feed(QByteArrayView(c.bytes).sliced(i, 1));
    } else {
        reader.feed(c.bytes);
    }
    if (c.closeAfter)
        reader.close();
    return reader;
}

SyncError::Code exchangeFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SyncError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no SyncError";
    return SyncError::Code::rejected;
}

constexpr auto silentServerWait = std::chrono::milliseconds(300);
constexpr auto answerWait = std::chrono::seconds(30);

QByteArray okAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST(HttpResponseReaderTest, ReadsAnswersWhetherTheyComeWholeOrByteByByte)
{
    const QList<ReaderCase> cases{
        {"length", "HTTP/1.1 201 Created\r\ncontent-LENGTH: 5\r\nX: y\r\n\r\nhello", false, false, ReaderState::complete, 201, "hello"},
        {"chunked, extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n, world!!!\r\n0\r\nT: 1\r\n\r\n",
         false, false, ReaderState::complete, 200, "hello, world!!!"},
        {"ends with the connection", "HTTP/1.1 200 OK\r\n\r\n{\"a\":1}", false, true, ReaderState::complete, 200, "{\"a\":1}", false},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, false,
         ReaderState::complete, 200, "ok"},
        {"no body for HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", true, false, ReaderState::complete, 200, ""},
        {"no body for 204 and 304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n", false, false, ReaderState::complete, 304, ""},
        {"Connection: close", "HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n", false, false, ReaderState::complete, 200,
         "", false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false, false, ReaderState::complete, 200, "ok", false},
        {"a redirect is an answer", "HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n", false, false,
         ReaderState::complete, 301, ""},
        {"cut in the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, true, ReaderState::truncated, 200, "hello", false},
        {"cut between chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", false, true, ReaderState::truncated,
         200, "hello", false},
        {"cut in the head", "HTTP/1.1 200 OK\r\nContent-Len", false, true, ReaderState::truncated, 200, "", false},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", false, false, ReaderState::malformed, 0, "", false},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n", false, false,
         ReaderState::malformed, 200, "", false},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!", false, false, ReaderState::malformed, 200,
         "", false},
        {"length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", false, false, ReaderState::tooLarge, 200, "", false},
        {"chunks over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n32\r\n" + QByteArray(50, 'a') + "\r\n33\r\n" + QByteArray(51, 'b'),
         false, false, ReaderState::tooLarge, 200, QByteArray(50, 'a'), false},
        {"body to the end over the limit", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(101, 'a'), false, false, ReaderState::tooLarge, 200, "",
         false},
        {"head over the limit", "HTTP/1.1 200 OK\r\nX: " + QByteArray(70 * 1024, 'x'), false, false, ReaderState::tooLarge, 200, "", false},
    };
    for (const ReaderCase &c : cases) {
        for (const bool byteByByte : {false, true}) {
            HttpResponseReader reader = readCase(c, byteByByte, 100);
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", byte by byte" : ", whole"));
            EXPECT_EQ(reader.state(), c.state);
            EXPECT_EQ(reader.keepsConnection(), c.keepsConnection);
            const HttpResponse response = reader.takeResponse();
            if (c.state == ReaderState::complete || c.state == ReaderState::truncated) {
                EXPECT_EQ(response.status, c.status);
                EXPECT_EQ(response.body, c.body);
            }
        }
    }
    HttpResponseReader extra(false, 100);
    extra.feed(okAnswer("ok") + "HTTP/1.1");
    EXPECT_EQ(extra.state(), ReaderState::complete);
    EXPECT_FALSE(extra.keepsConnection()) << "bytes after the answer";
}

TEST(HttpResponseReaderTest, HeadersCompareWithoutCase)
{
    HttpResponseReader reader(false, 100);
    reader.feed("HTTP/1.1 503 Unavailable\r\nretry-after: 7\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.takeResponse().header("Retry-After"), "7");
}

TEST(HttpRequestTest, HeadHeadersAndBodyGoTogether)
{
    EXPECT_EQ(serializeHttpRequest("POST", "/db/_bulk_docs?a=b", "[::1]:5984", {{"Accept", "application/json"}}, "{}"),
              "POST /db/_bulk_docs?a=b HTTP/1.1\r\nHost: [::1]:5984\r\nAccept: application/json\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_EQ(serializeHttpRequest("PUT", "/db", "h", {}, {}), "PUT /db HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(serializeHttpRequest("GET", "/db", "h", {}, {}), "GET /db HTTP/1.1\r\nHost: h\r\n\r\n");
}

TEST(HttpConnectionTest, KeepsItsConnectionAndReadsChunkedAnswers)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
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
    EXPECT_EQ(server.connections(), 1);
    ASSERT_EQ(server.requests().size(), 2);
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
    EXPECT_EQ(connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait).body, "answer 2");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connections(), 2);

    EXPECT_EQ(exchangeFailure([&] { connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait); }),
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
        ScriptedHttpServer::answer(connection, "HTTP/1.1 201 Created\r\nContent-Length: 100\r\n\r\n{\"ok\":");
        connection.disconnectFromHost();
    });
    HttpConnection connection(server.url());
    connection.exchange("GET", "/db", {}, {}, answerWait);
    EXPECT_EQ(exchangeFailure([&] { connection.exchange("POST", "/db/_bulk_docs", {}, "{}", answerWait); }),
              SyncError::Code::unreachable);
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.connections(), 1);
}

TEST(HttpConnectionTest, BytesAfterAnAnswerAreNeverTakenForTheNextOne)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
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
    for (const QByteArray &answer : {okAnswer(QByteArray(2000, 'a')),
                                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + QByteArray(2048, 'a') + "\r\n0\r\n\r\n",
                                     QByteArray("SSH-2.0-OpenSSH_9.2\r\n")}) {
        ScriptedHttpServer server([&](QTcpSocket &connection, int) { ScriptedHttpServer::answer(connection, answer); });
        HttpConnection connection(server.url(), 1000);
        EXPECT_EQ(exchangeFailure([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::serverError)
            << answer.left(40).constData();
    }
}

TEST(HttpConnectionTest, NoServerIsUnreachable)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpConnection connection(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_EQ(exchangeFailure([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::unreachable);
}

TEST(HttpConnectionTest, AKeptConnectionThatFallsSilentTimesOutWithoutTryingAgain)
{
    ScriptedHttpServer server([](QTcpSocket &connection, int request) {
        if (request == 0)
            ScriptedHttpServer::answer(connection, okAnswer("{}"));
    });
    HttpConnection connection(server.url());
    connection.exchange("GET", "/db", {}, {}, answerWait);
    EXPECT_EQ(exchangeFailure([&] { connection.exchange("GET", "/db/_changes", {}, {}, silentServerWait); }), SyncError::Code::timedOut);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(HttpConnectionTest, CancelFromAnotherThreadEndsTheRequestAndEveryLaterOne)
{
    ScriptedHttpServer server([](QTcpSocket &, int) {}); // never answers
    HttpConnection connection(server.url());
    std::thread canceller([&] {
        while (server.requestCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        connection.cancel();
    });
    EXPECT_EQ(exchangeFailure([&] { connection.exchange("GET", "/db/_changes", {}, {}, answerWait); }), SyncError::Code::cancelled);
    canceller.join();
    EXPECT_TRUE(connection.isCancelled());
    EXPECT_EQ(exchangeFailure([&] { connection.exchange("GET", "/db", {}, {}, answerWait); }), SyncError::Code::cancelled);
    EXPECT_EQ(server.requestCount(), 1);
}
