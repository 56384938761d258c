#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/BackendApi.h"

namespace wr::server {

// One HTTP/1.1 request as the server read it.
struct HttpRequest {
    std::string Method;
    // The path, percent-decoded; the query is in Params.
    std::string Path;
    // The header lines in their order, names as sent.
    std::vector<std::pair<std::string, std::string>> Headers;
    // The query's parameters, decoded ('+' a space).
    std::multimap<std::string, std::string> Params;
    std::string Body;
    // HTTP/1.0 without "Connection: keep-alive", or "Connection: close": the connection ends after it.
    bool CloseAfter = false;
    std::string RemoteAddress;
    int RemotePort = 0;

    // The first value of a header (names compared without case), or none.
    const std::string* Header(std::string_view name) const;
    std::vector<std::string> HeaderValues(std::string_view name) const;
    bool HasParam(const std::string& name) const { return Params.count(name) > 0; }
    // The first value of a parameter, or "".
    std::string Param(const std::string& name) const;
};

// What a request may be at most.
struct HttpRequestLimits {
    size_t MaxBodyBytes = 64 * 1024;
    size_t MaxHeaderCount = 64;
    // Bytes of the header names and values.
    size_t MaxHeaderBytes = 16 * 1024;
    // Bytes of the request line.
    size_t MaxRequestLineBytes = 8 * 1024;
};

// Reads requests off a connection's bytes as they come, strictly: a request line, header lines ending in
// CRLF, and a body framed one way only (one Content-Length of plain digits, or "Transfer-Encoding:
// chunked" alone). Anything else is a fault: the request is refused and the connection must close, since
// what follows it cannot be told apart from the request. Pipelined requests are read one after another:
// the bytes after a whole request stay for the next.
class HttpRequestReader {
public:
    // A request refused before it was whole: the status and the reason.
    struct Fault {
        Status Code = Status::BadRequest;
        std::string Message;
    };
    enum class Progress {
        NeedMore, // the request is not whole yet
        Head,     // its headers are whole, its body is still coming (Current() holds the headers)
        Whole,    // Take() gives it
        Refused,  // Failure() says why; nothing more is read
    };

    // `takesBody(method, path)`: whether a call is one that takes a body; a chunked body to any other is
    // refused unread.
    HttpRequestReader(HttpRequestLimits limits, bool (*takesBody)(const std::string&, const std::string&));

    // Adds bytes read off the connection.
    void Append(std::string_view bytes) { buffer.append(bytes); }
    // Reads on in what was appended.
    Progress Advance();
    // The request read whole; the reader goes on to the next one.
    HttpRequest Take();
    // The request being read (its line and headers, once Head).
    const HttpRequest& Current() const { return request; }
    const Fault& Failure() const { return fault; }
    // Whether a request has begun: bytes of one are there.
    bool Started() const { return !buffer.empty() || stage != Stage::Line; }
    // Whether the request being read asked for "Expect: 100-continue" and its body has not begun.
    bool WantsContinue() const { return expectContinue; }
    void ContinueSent() { expectContinue = false; }
    // Bytes held, not yet read into a request.
    size_t Buffered() const { return buffer.size(); }

private:
    enum class Stage { Line, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done, Failed };

    Progress refuse(Status code, std::string message);
    // The next CRLF-ended line from the buffer, or none when it is not all there. A bare LF is a fault.
    std::optional<std::string> line(size_t limit, bool& fault);
    Progress headersDone();

    HttpRequestLimits limits;
    bool (*takesBody)(const std::string&, const std::string&);
    std::string buffer;
    Stage stage = Stage::Line;
    HttpRequest request;
    Fault fault;
    size_t headerBytes = 0;
    size_t bodyLeft = 0;
    bool expectContinue = false;
};

// Percent-decodes a URL part ('+' as a space when `plusIsSpace`); none when an escape is malformed.
std::optional<std::string> DecodeUrl(std::string_view text, bool plusIsSpace);

} // namespace wr::server
