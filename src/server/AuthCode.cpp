/*
 * Builds and checks signed text codes without keeping any state. Issue signs the first four fields
 * and appends the signature; Verify takes the code apart, recomputes the signature over the same
 * bytes and then checks the age. It does not remember codes, so refusing a second use is up to the
 * caller.
 */
#include "server/AuthCode.h"

#include <charconv>
#include <vector>

#include "server/Crypto.h"

namespace wr::server::AuthCode {

namespace {

constexpr std::string_view Prefix = "gs1";
constexpr int64_t ClockSkewSeconds = 60;

bool isIdText(std::string_view text) {
    if (text.empty() || text.size() > 128)
        return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// Empty pieces are kept: "a..b" gives "a", "" and "b", so a missing field still counts. The views
// point into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::string Issue(std::string_view secret, std::string_view userId, int64_t now) {
    std::string body =
        std::string(Prefix) + "." + std::string(userId) + "." + std::to_string(now) + "." + RandomToken(16);
    return body + "." + HmacSha256Hex(secret, body);
}

std::optional<std::string> Verify(std::string_view secret, std::string_view code, int64_t now) {
    if (secret.empty() || code.size() > 512)
        return std::nullopt;
    const std::vector<std::string_view> parts = split(code, '.');
    if (parts.size() != 5 || parts[0] != Prefix || !isIdText(parts[1]) || !isIdText(parts[3]))
        return std::nullopt;
    int64_t issued = 0;
    const auto [end, error] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), issued);
    // The end check refuses a number with trailing characters, such as "12x", which from_chars
    // alone would accept.
    if (error != std::errc() || end != parts[2].data() + parts[2].size())
        return std::nullopt;
    const std::string_view body = code.substr(0, code.size() - parts[4].size() - 1);
    if (!EqualInConstantTime(HmacSha256Hex(secret, body), parts[4]))
        return std::nullopt;
    // A code issued at 1000 is accepted while now is between 940 and 1300, both included.
    if (issued > now + ClockSkewSeconds || now - issued > LifetimeSeconds)
        return std::nullopt;
    return std::string(parts[1]);
}

} // namespace wr::server::AuthCode
