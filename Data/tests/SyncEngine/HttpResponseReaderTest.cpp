/*
 * Feeds raw answer bytes to HttpResponseReader without a socket and checks the state it ends in,
 * whether the connection may be kept, and the response it gives up. A table covers framing, cut
 * answers and limits, with each row read whole and then byte by byte, since the network may split
 * an answer anywhere. The later tests cover header lookup, framing that does not end, and a sink
 * that takes the body instead of the response. In each, feeding comes first, then close() where
 * the connection ends, and takeResponse() last.
 */
#include "Sync/Engine/HttpResponseReader.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

using ReaderState = HttpResponseReader::State;

// The defaults describe a complete 200 on a kept connection, so a row spells out trailing fields
// only where it differs.
struct ReaderCase {
    const char *name;
    QByteArray bytes;
    // The reader has to be told, because an answer to HEAD may announce a length for a body that
    // does not follow.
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
        // Splits status line, CRLF pairs and chunk sizes across calls, so the reader has to carry
        // its place from one feed to the next.
        for (qsizetype i = 0; i < c.bytes.size(); ++i)
            reader.feed(QByteArrayView(c.bytes).sliced(i, 1));
    } else {
        reader.feed(c.bytes);
    }
    // With neither a length nor chunks the close completes the body; in the other framings, and in
    // the head, it leaves the answer truncated.
    if (c.closeAfter)
        reader.close();
    return reader;
}

} // namespace

TEST(HttpResponseReaderTest, ReadsAnswersWhetherTheyComeWholeOrByteByByte)
{
    // Chunk sizes are hex: 5 and A give 5 + 10 = 15 bytes, "hello, world!!!", with extension and
    // trailer dropped. 32 and 33 are 50 and 51, together 101, one over the limit of 100 that the
    // loop sets. A declared length of 101 is refused from the head, before body bytes come. The
    // head has a bound of its own, which the 70 KiB header exceeds. An answer that ends with the
    // connection, or comes from HTTP/1.0, leaves no connection to keep.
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
            // For the other states the status and body in a row are not compared. A truncated
            // answer still hands over what came, such as 5 of 10 bytes.
            if (c.state == ReaderState::complete || c.state == ReaderState::truncated) {
                EXPECT_EQ(response.status, c.status);
                EXPECT_EQ(response.body, c.body);
            }
        }
    }
    HttpResponseReader extra(false, 100);
    // The answer is complete after "ok", but the extra bytes would be taken for the start of the
    // next answer, so the connection must not be reused.
    extra.feed(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") + "HTTP/1.1");
    EXPECT_EQ(extra.state(), ReaderState::complete);
    EXPECT_FALSE(extra.keepsConnection()) << "bytes after the answer";
}

// Header names are case-insensitive in HTTP, and servers differ in how they write them.
TEST(HttpResponseReaderTest, HeadersCompareWithoutCase)
{
    HttpResponseReader reader(false, 100);
    reader.feed("HTTP/1.1 503 Unavailable\r\nretry-after: 7\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.takeResponse().header("Retry-After"), "7");
}

// Framing that never ends (trailers, or chunks of one byte under extensions) counts against the
// answer's bounds: the answer ends within them instead of being read for ever.
TEST(HttpResponseReaderTest, EndlessChunkFramingEndsWithinTheAnswersBounds)
{
    // `start` is fed once after the head, `repeated` over and over until the reader gives up.
    struct FramingCase {
        const char *name;
        QByteArray start;
        QByteArray repeated;
    };
    // After "0" and its line end, the repeated lines are trailers, with no blank line to finish
    // them. The chunk rows carry one body byte in 1007 and in 6 bytes of input, so nearly
    // everything fed is framing.
    const QList<FramingCase> cases{
        {"trailers", "0\r\n", "X-Trailer: y\r\n"},
        {"one-byte chunks under long extensions", {}, "1;" + QByteArray(1000, 'e') + "\r\na\r\n"},
        {"one-byte chunks", {}, "1\r\na\r\n"},
    };
    for (const FramingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A body limit of 1 GiB is far out of reach here, so it has to be the bound on framing
        // that ends the answer.
        HttpResponseReader reader(false, qint64(1) << 30);
        reader.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + c.start);
        qint64 fed = 0;
        // The 16 MiB cap ends the loop even if the reader would go on reading.
        while (reader.state() == ReaderState::reading && fed < 16 * 1024 * 1024) {
            reader.feed(c.repeated);
            fed += c.repeated.size();
        }
        EXPECT_EQ(reader.state(), ReaderState::tooLarge);
        EXPECT_LT(fed, 512 * 1024);
    }
}

TEST(HttpResponseReaderTest, ASinkTakesTheBodyOfASuccessfulAnswerAsItArrives)
{
    QByteArray sunk;
    int pieces = 0;
    // Takes what it is given and returns false once more than 20 bytes have come, which tells the
    // reader to stop.
    const HttpBodySink sink = [&](QByteArrayView piece) {
        sunk += piece;
        ++pieces;
        return sunk.size() <= 20;
    };
    HttpResponseReader chunked(false, 100, sink);
    // Two chunks arrive in this call and the third in the next. The sink sees 5 + 6 + 2 = 13 bytes
    // in three pieces, without the chunk framing.
    chunked.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n, worl\r\n");
    chunked.feed("2\r\nd!\r\n0\r\n\r\n");
    EXPECT_EQ(chunked.state(), ReaderState::complete);
    EXPECT_EQ(sunk, "hello, world!");
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(chunked.takeResponse().body.isEmpty()) << "the answer never holds a sunk body";

    // Another status keeps its body, for the error it tells.
    sunk.clear();
    HttpResponseReader missing(false, 100, sink);
    missing.feed("HTTP/1.1 404 Object Not Found\r\nContent-Length: 13\r\n\r\n{\"error\":\"x\"}");
    EXPECT_EQ(missing.state(), ReaderState::complete);
    EXPECT_EQ(missing.takeResponse().body, "{\"error\":\"x\"}");
    EXPECT_TRUE(sunk.isEmpty());

    // A sink that refuses ends the answer; the limit still holds for what is sunk.
    sunk.clear();
    HttpResponseReader refused(false, 100, sink);
    // 30 bytes are within the limit of 100 but over the 20 the sink accepts, so the state is
    // refused and not tooLarge.
    refused.feed("HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n" + QByteArray(30, 'a'));
    EXPECT_EQ(refused.state(), ReaderState::refused);
    HttpResponseReader large(false, 10, sink);
    // 11 bytes against a limit of 10. `sunk` is still past 20 from the refused answer, so the sink
    // would say no if asked; tooLarge shows that the limit is checked first.
    large.feed("HTTP/1.1 200 OK\r\n\r\n" + QByteArray(11, 'a'));
    EXPECT_EQ(large.state(), ReaderState::tooLarge);
}
