/*
 * Parses HTTP/1.0 and HTTP/1.1 requests from bytes that arrive in pieces, as a state machine over
 * one buffer. Advance goes from the request line through the headers to a body of known length or
 * in chunks, erasing the bytes it has used, and returns when it needs more, has a whole request or
 * refuses it. headersDone chooses the body's framing in between. Take hands the finished request
 * over and readies the reader for the next, keeping bytes already received. After a refusal, each
 * further Advance refuses again.
 */
#include "server/HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace wr::server {

namespace {

bool sameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

// A header name or a method: RFC 9110's token characters.
bool isToken(std::string_view text) {
    // An empty text is no token; all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(uint8_t(c)) ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// Strips only spaces and tabs, the whitespace HTTP allows around a header value.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Returns -1 for a character that is not a hex digit, which DecodeUrl takes as a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> DecodeUrl(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must be inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1 =
            // 65, "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded += char(high * 16 + low);
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Returns the first header of that name in any letter case. The pointer is into Headers, so it
// lasts only as long as they are unchanged.
const std::string* HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : Headers)
        if (sameText(key, name))
            return &value;
    return nullptr;
}

// Returns every value of a repeated header, so that headersDone can tell one Content-Length from
// two.
std::vector<std::string> HttpRequest::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : Headers)
        if (sameText(key, name))
            values.push_back(value);
    return values;
}

// A missing parameter and one with an empty value both give an empty text.
std::string HttpRequest::Param(const std::string& name) const {
    const auto found = Params.find(name);
    return found == Params.end() ? std::string() : found->second;
}

// takesBody must point to a function: headersDone calls it for a chunked request without testing
// it.
HttpRequestReader::HttpRequestReader(HttpRequestLimits limits,
                                     bool (*takesBody)(const std::string&, const std::string&))
    : limits(limits), takesBody(takesBody) {}

// Drops the unread bytes as well, because after a malformed request there is no telling where the
// next one starts.
HttpRequestReader::Progress HttpRequestReader::refuse(Status code, std::string message) {
    stage = Stage::Failed;
    fault = Fault{code, std::move(message)};
    buffer.clear();
    return Progress::Refused;
}

// Takes one line ending in CRLF off the buffer and returns it without the ending. No text with
// fault unset means the line is still incomplete; no text with fault set means it is malformed or
// too long, so callers test fault first.
std::optional<std::string> HttpRequestReader::line(size_t limit, bool& fault) {
    fault = false;
    const size_t end = buffer.find('\n');
    if (end == std::string::npos) {
        // The one byte of slack is for a CR whose LF has not arrived: with a limit of 10, 11 bytes
        // may still be a good line and 12 cannot.
        fault = buffer.size() > limit + 1;
        return std::nullopt;
    }
    // A bare LF is refused, and the limit counts the text without its CRLF.
    if (end == 0 || buffer[end - 1] != '\r' || end - 1 > limit) {
        fault = true;
        return std::nullopt;
    }
    std::string text = buffer.substr(0, end - 1);
    buffer.erase(0, end + 1);
    // A CR or NUL inside the line is refused. The length is given because the NUL would otherwise
    // end the literal.
    if (text.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) {
        fault = true;
        return std::nullopt;
    }
    return text;
}

HttpRequestReader::Progress HttpRequestReader::Advance() {
    bool bad = false;
    for (;;) {
        switch (stage) {
        case Stage::Line: {
            // Empty lines before a request are skipped, as RFC 9112 allows.
            while (buffer.size() >= 2 && buffer.compare(0, 2, "\r\n") == 0)
                buffer.erase(0, 2);
            auto text = line(limits.MaxRequestLineBytes, bad);
            if (bad)
                return refuse(Status::BadRequest, "the request line is malformed or over " +
                                                      std::to_string(limits.MaxRequestLineBytes / 1024) +
                                                      " KiB");
            if (!text)
                return Progress::NeedMore;
            const size_t first = text->find(' ');
            const size_t second = first == std::string::npos ? first : text->find(' ', first + 1);
            // Exactly two spaces must split the line into method, target and version; a doubled
            // space is refused.
            if (second == std::string::npos || text->find(' ', second + 1) != std::string::npos)
                return refuse(Status::BadRequest, "the request line is malformed");
            request.Method = text->substr(0, first);
            const std::string target = text->substr(first + 1, second - first - 1);
            const std::string version = text->substr(second + 1);
            if (!isToken(request.Method) || target.empty() || target[0] != '/' ||
                (version != "HTTP/1.1" && version != "HTTP/1.0"))
                return refuse(Status::BadRequest, "the request line is malformed");
            // HTTP/1.0 closes after the answer by default; a Connection header can change that in
            // headersDone.
            request.CloseAfter = version == "HTTP/1.0";
            const size_t question = target.find('?');
            // The target is split at the question mark before decoding, so an encoded "%3F" stays
            // part of the path.
            auto path = DecodeUrl(std::string_view(target).substr(0, question), false);
            if (!path)
                return refuse(Status::BadRequest, "the path is not a valid URL");
            request.Path = std::move(*path);
            if (question != std::string::npos) {
                const std::string_view query = std::string_view(target).substr(question + 1);
                // Pairs are also split before decoding, so "%26" in a value does not start a new
                // one. "a=1&&b" gives a with "1", skips the empty pair and gives b an empty value.
                for (size_t at = 0; at <= query.size();) {
                    const size_t end = std::min(query.find('&', at), query.size());
                    const std::string_view pair = query.substr(at, end - at);
                    if (!pair.empty()) {
                        const size_t equals = pair.find('=');
                        auto name = DecodeUrl(pair.substr(0, equals), true);
                        auto value = DecodeUrl(equals == std::string_view::npos ? std::string_view()
                                                                                : pair.substr(equals + 1),
                                               true);
                        if (!name || !value)
                            return refuse(Status::BadRequest, "the query is not a valid URL");
                        request.Params.emplace(std::move(*name), std::move(*value));
                    }
                    at = end + 1;
                }
            }
            stage = Stage::Headers;
            break;
        }
        case Stage::Headers: {
            auto text = line(limits.MaxHeaderBytes, bad);
            // A line over the limit is still in the buffer, which tells too many bytes (431) from
            // a badly formed line (400).
            if (bad && buffer.size() > limits.MaxHeaderBytes)
                return refuse(Status::HeadersTooLarge,
                              "the request's headers are over " + std::to_string(limits.MaxHeaderCount) +
                                  " headers or " + std::to_string(limits.MaxHeaderBytes / 1024) + " KiB");
            if (bad)
                return refuse(Status::BadRequest, "a header line is malformed");
            if (!text)
                return Progress::NeedMore;
            // The empty line ends the headers.
            if (text->empty())
                return headersDone();
            const size_t colon = text->find(':');
            // A folded line starts with a space or tab, so its name is no token and it is refused,
            // as is a space before the colon.
            if (colon == std::string::npos || !isToken(std::string_view(*text).substr(0, colon)))
                return refuse(Status::BadRequest, "a header line is malformed (or folded)");
            std::string name = text->substr(0, colon);
            std::string value(trimmed(std::string_view(*text).substr(colon + 1)));
            headerBytes += name.size() + value.size();
            request.Headers.emplace_back(std::move(name), std::move(value));
            // Checked after each header, so at most one header over the count is ever held.
            if (request.Headers.size() > limits.MaxHeaderCount || headerBytes > limits.MaxHeaderBytes)
                return refuse(Status::HeadersTooLarge,
                              "the request's headers are over " + std::to_string(limits.MaxHeaderCount) +
                                  " headers or " + std::to_string(limits.MaxHeaderBytes / 1024) + " KiB");
            break;
        }
        case Stage::Body:
        case Stage::ChunkData: {
            // Both kinds of body data are read here, with bodyLeft counting what is still due.
            // Bytes past it stay in the buffer, as they belong to the framing or to the next
            // request.
            if (bodyLeft > 0 && !buffer.empty()) {
                // The client has begun to send its body, so it no longer waits for an interim
                // answer.
                expectContinue = false;
                const size_t taken = std::min(bodyLeft, buffer.size());
                request.Body.append(buffer, 0, taken);
                buffer.erase(0, taken);
                bodyLeft -= taken;
            }
            if (bodyLeft > 0)
                return Progress::Head;
            stage = stage == Stage::Body ? Stage::Done : Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkSize: {
            auto text = line(1024, bad);
            if (bad)
                return refuse(Status::BadRequest, "the request body is not framed soundly");
            if (!text)
                return Progress::Head;
            expectContinue = false;
            // A chunk extension after the semicolon is ignored: "1a;x=1" is a chunk of 26 bytes.
            const std::string_view digits = std::string_view(*text).substr(0, text->find(';'));
            size_t size = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            // The whole text must be hex digits, so "0x10" or a trailing space is refused. Eight
            // digits keep the size within 32 bits, far from overflowing the sum below.
            if (digits.empty() || digits.size() > 8 || error != std::errc() ||
                end != digits.data() + digits.size())
                return refuse(Status::BadRequest, "the request body is not framed soundly");
            // The declared size is checked before its data is read. With a limit of 65536 and
            // 65000 bytes held, a chunk of "218" (536) fits and "219" does not.
            if (request.Body.size() + size > limits.MaxBodyBytes)
                return refuse(Status::PayloadTooLarge, "the request body is over " +
                                                           std::to_string(limits.MaxBodyBytes / 1024) +
                                                           " KiB");
            bodyLeft = size;
            // A chunk of size zero is the last one.
            stage = size == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        case Stage::ChunkEnd:
            // Waits for both bytes of the CRLF that must close the chunk's data.
            if (buffer.size() < 2)
                return Progress::Head;
            if (buffer.compare(0, 2, "\r\n") != 0)
                return refuse(Status::BadRequest, "the request body is not framed soundly");
            buffer.erase(0, 2);
            stage = Stage::ChunkSize;
            break;
        case Stage::Trailers: {
            auto text = line(limits.MaxHeaderBytes, bad);
            if (bad)
                return refuse(Status::BadRequest, "the request body is not framed soundly");
            if (!text)
                return Progress::Head;
            // Trailers are counted and dropped, not added to the headers. The count goes on from
            // the headers, so both share one limit: after 16000 bytes of headers, a limit of 16384
            // leaves 384.
            headerBytes += text->size();
            if (headerBytes > limits.MaxHeaderBytes)
                return refuse(Status::HeadersTooLarge, "the request's trailers are over " +
                                                           std::to_string(limits.MaxHeaderBytes / 1024) +
                                                           " KiB");
            if (text->empty())
                stage = Stage::Done;
            break;
        }
        // Stays here until Take, so a repeated Advance reports the same request and reads nothing
        // of the next.
        case Stage::Done:
            return Progress::Whole;
        case Stage::Failed:
            return Progress::Refused;
        }
    }
}

HttpRequestReader::Progress HttpRequestReader::headersDone() {
    const std::vector<std::string> lengths = request.HeaderValues("Content-Length");
    const std::vector<std::string> encodings = request.HeaderValues("Transfer-Encoding");
    // Two framings could be read as two different body ends, and the rest of the body would then
    // pass for the next request.
    if (lengths.size() > 1 || encodings.size() > 1 || (!lengths.empty() && !encodings.empty()))
        return refuse(Status::BadRequest,
                      "the body is framed more than one way (Content-Length, Transfer-Encoding)");
    size_t length = 0;
    if (!lengths.empty()) {
        const std::string& text = lengths[0];
        // Eighteen digits fit in 64 bits, so stoull cannot overflow; the digit check keeps out
        // signs and spaces, which stoull would accept.
        if (text.empty() || text.size() > 18 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse(Status::BadRequest, "Content-Length must be one plain number");
        length = std::stoull(text);
        if (length > limits.MaxBodyBytes)
            return refuse(Status::PayloadTooLarge,
                          "the request body is over " + std::to_string(limits.MaxBodyBytes / 1024) + " KiB");
    }
    const bool chunked = !encodings.empty();
    if (chunked && !sameText(encodings[0], "chunked"))
        return refuse(Status::BadRequest, "the only Transfer-Encoding taken is chunked");
    // Only the calls that take a body read one in chunks; to any other it is refused unread.
    if (chunked && !takesBody(request.Method, request.Path))
        return refuse(Status::BadRequest, "this call takes no body");
    // Each Connection header is read as a comma-separated list, and options other than these two
    // are ignored.
    for (const std::string& connection : request.HeaderValues("Connection")) {
        for (size_t at = 0; at <= connection.size();) {
            const size_t end = std::min(connection.find(',', at), connection.size());
            const std::string_view option = trimmed(std::string_view(connection).substr(at, end - at));
            if (sameText(option, "close"))
                request.CloseAfter = true;
            else if (sameText(option, "keep-alive"))
                request.CloseAfter = false;
            at = end + 1;
        }
    }
    const std::string* expect = request.Header("Expect");
    // Set only when a body is to come, since otherwise the client has nothing to hold back.
    expectContinue = expect && sameText(*expect, "100-continue") && (chunked || length > 0);
    if (chunked) {
        stage = Stage::ChunkSize;
    } else {
        bodyLeft = length;
        stage = length > 0 ? Stage::Body : Stage::Done;
    }
    // Goes on with the bytes that arrived along with the headers. The nesting is one level deep,
    // as the Headers stage does not come again before Take.
    return Advance();
}

HttpRequest HttpRequestReader::Take() {
    HttpRequest taken = std::move(request);
    // A moved-from request has unspecified content, so it is replaced by a new one. The buffer is
    // left alone: it may hold the start of the next request, which the next Advance reads.
    request = HttpRequest{};
    stage = Stage::Line;
    headerBytes = 0;
    bodyLeft = 0;
    expectContinue = false;
    return taken;
}

} // namespace wr::server
