/*
 * Tests that feed raw bytes to an HttpRequestReader and check what it makes of them. Append hands
 * over bytes, Advance reports how far the reader has got, and the result decides what is asked
 * next: Failure after Refused, Take after Whole, WantsContinue after Head. One table of broken
 * requests covers refusals, and two further tests follow sound requests through pipelining and
 * through a body that arrives late.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/HttpRequestReader.h"

namespace wr::server {
namespace {

// Decides by the method alone and ignores the second argument. Returning false for GET is what
// makes the chunked GET in the table a refusal, while the POST cases get as far as their length
// and chunk checks.
bool postTakesBody(const std::string& method, const std::string&) {
    return method == "POST";
}

// Bytes that are not one sound request are refused with their status, whether they come at once or a
// byte at a time.
TEST(HttpRequestReaderTest, MalformedRequestsAreRefused) {
    struct Case {
        const char* Name;
        std::string Bytes;
        Status Code;
    };
    // Sizes sit just past the limit they test: 9000 is over 8192, 17000 is over 16384, and the
    // chunk size 10001 is hex for 65537, the same size as the refused Content-Length. Neither
    // oversized body is ever sent, so the refusal has to come from the declared size.
    const Case cases[] = {
        {"a bare LF", "GET / HTTP/1.1\nHost: x\r\n\r\n", Status::BadRequest},
        {"a bare LF in the headers", "GET / HTTP/1.1\r\nHost: x\n\r\n", Status::BadRequest},
        {"a folded header", "GET / HTTP/1.1\r\nHost: x\r\n  more\r\n\r\n", Status::BadRequest},
        {"a space before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", Status::BadRequest},
        {"no version", "GET /\r\n\r\n", Status::BadRequest},
        {"another version", "GET / HTTP/2.0\r\n\r\n", Status::BadRequest},
        {"an absolute target", "GET http://x/ HTTP/1.1\r\n\r\n", Status::BadRequest},
        {"a broken escape", "GET /a%zz HTTP/1.1\r\n\r\n", Status::BadRequest},
        {"a request line over 8 KiB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
         Status::BadRequest},
        {"one header line over 16 KiB", "GET / HTTP/1.1\r\nX: " + std::string(17000, 'a') + "\r\n\r\n",
         Status::HeadersTooLarge},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\ncontent-length: 1\r\n\r\na",
         Status::BadRequest},
        {"a length and chunks", "POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
         Status::BadRequest},
        {"a signed length", "POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\na", Status::BadRequest},
        {"a listed length", "POST / HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\na", Status::BadRequest},
        {"a length over the body limit", "POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n",
         Status::PayloadTooLarge},
        {"a chunk size that is not hex", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         Status::BadRequest},
        {"a chunk without its CRLF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
         Status::BadRequest},
        {"chunks past the body limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n",
         Status::PayloadTooLarge},
        {"chunks to a call that takes none", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         Status::BadRequest},
    };
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (byteByByte ? ", a byte at a time" : ""));
            HttpRequestReader reader({}, postTakesBody);
            HttpRequestReader::Progress progress = HttpRequestReader::Progress::NeedMore;
            if (byteByByte) {
                // Stops at the first refusal, which may come before the last byte, so that no
                // later Advance overwrites the result checked below.
                for (size_t i = 0; i < c.Bytes.size() && progress != HttpRequestReader::Progress::Refused;
                     ++i) {
                    reader.Append(c.Bytes.substr(i, 1));
                    progress = reader.Advance();
                }
            } else {
                reader.Append(c.Bytes);
                progress = reader.Advance();
            }
            // Fatal, because Failure is only meaningful after a refusal. It ends the whole test,
            // so later cases do not run.
            ASSERT_EQ(progress, HttpRequestReader::Progress::Refused);
            EXPECT_EQ(reader.Failure().Code, c.Code) << reader.Failure().Message;
        }
    }
}

// Sound requests are read whole, one after another off the same bytes: the path and the query
// decoded, a chunked body joined, and whether the connection closes after each.
TEST(HttpRequestReaderTest, PipelinedRequestsAreReadOneAfterAnother) {
    HttpRequestReader reader({}, postTakesBody);
    // The empty line before POST has to be skipped, "Chunked" matched whatever its case, and the
    // chunk extension and trailer left out of the body. The last request stops inside its request
    // line.
    reader.Append("GET /v1/a%20b?keys=A%2CB&x=1+2&flag HTTP/1.1\r\nHost: x\r\n\r\n"
                  "\r\nPOST /v1/c HTTP/1.1\r\nTransfer-Encoding: Chunked\r\nExpect: 100-continue\r\n\r\n"
                  "3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\nTrailer: t\r\n\r\n"
                  "GET /v1/d HTTP/1.0\r\n\r\n"
                  "GET /v1/e HTTP/1.1\r\nConnection: close\r\n\r\nGET /v1/f");
    ASSERT_EQ(reader.Advance(), HttpRequestReader::Progress::Whole);
    HttpRequest first = reader.Take();
    EXPECT_EQ(first.Method, "GET");
    EXPECT_EQ(first.Path, "/v1/a b");
    EXPECT_EQ(first.Param("keys"), "A,B");
    EXPECT_EQ(first.Param("x"), "1 2");
    EXPECT_TRUE(first.HasParam("flag"));
    EXPECT_EQ(*first.Header("host"), "x");
    EXPECT_FALSE(first.CloseAfter);

    // Nothing was appended since the first Take, so this request comes from bytes already held.
    // Its body is there too, so Advance goes straight to Whole despite the Expect header.
    ASSERT_EQ(reader.Advance(), HttpRequestReader::Progress::Whole);
    HttpRequest second = reader.Take();
    EXPECT_EQ(second.Path, "/v1/c");
    EXPECT_EQ(second.Body, "abcde");

    ASSERT_EQ(reader.Advance(), HttpRequestReader::Progress::Whole);
    EXPECT_TRUE(reader.Take().CloseAfter) << "HTTP/1.0 without keep-alive";
    ASSERT_EQ(reader.Advance(), HttpRequestReader::Progress::Whole);
    EXPECT_TRUE(reader.Take().CloseAfter) << "Connection: close";
    EXPECT_EQ(reader.Advance(), HttpRequestReader::Progress::NeedMore) << "the last one is not whole yet";
    // The partial "GET /v1/f" counts as a request begun, even though Advance needs more.
    EXPECT_TRUE(reader.Started());
}

// A body that has not come yet asks for "100 Continue" when the client waits for it.
TEST(HttpRequestReaderTest, ExpectContinueIsSeenBeforeTheBody) {
    HttpRequestReader reader({}, postTakesBody);
    reader.Append("POST /v1/c HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n");
    // The headers end here with none of the three body bytes received, so Advance stops at Head
    // instead of Whole.
    EXPECT_EQ(reader.Advance(), HttpRequestReader::Progress::Head);
    EXPECT_TRUE(reader.WantsContinue());
    reader.ContinueSent();
    reader.Append("abc");
    ASSERT_EQ(reader.Advance(), HttpRequestReader::Progress::Whole);
    EXPECT_EQ(reader.Take().Body, "abc");
}

} // namespace
} // namespace wr::server
