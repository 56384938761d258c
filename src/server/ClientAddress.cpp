/*
 * Turns address text into the key that per-client limits count by. CanonicalAddress gives an
 * address one spelling, ClientAddress walks the proxy chain with it and widens an IPv6 result to
 * its network, and IsLoopbackHost judges a listen host without resolving names.
 */
#include "server/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace wr::server {

std::optional<std::string> CanonicalAddress(const std::string& text) {
    char shown[INET6_ADDRSTRLEN];
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, shown, sizeof shown);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return std::nullopt;
    // A mapped address holds the IPv4 address in its last 4 of 16 bytes; unwrapping it makes both
    // forms count as one client.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], 4);
        return inet_ntop(AF_INET, &v4, shown, sizeof shown);
    }
    return inet_ntop(AF_INET6, &v6, shown, sizeof shown);
}

std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    const auto trusted = [&](const std::string& address) {
        // Compared as text, so an entry matches only when the list holds it in canonical spelling.
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    std::string client = CanonicalAddress(peer).value_or(peer);
    if (trusted(client)) {
        // The list read from its end: each trusted proxy appends the address it was reached from.
        std::vector<std::string> hops;
        for (const std::string& header : forwardedFor)
            for (size_t at = 0; at <= header.size();) {
                // The last item runs to the header's end. An empty item is kept, and stops the
                // walk below.
                const size_t end = std::min(header.find(',', at), header.size());
                hops.push_back(header.substr(at, end - at));
                at = end + 1;
            }
        for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
            std::string trimmed = *hop;
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
            const std::optional<std::string> address = CanonicalAddress(trimmed);
            if (!address)
                break; // not an address: the proxy's peer is the last one known
            client = *address;
            if (!trusted(client))
                break;
        }
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, client.c_str(), &v6) == 1) {
        // Clearing the last 8 of 16 bytes leaves the /64 prefix, so a new lower half is not a new
        // client.
        std::memset(&v6.s6_addr[8], 0, 8);
        char shown[INET6_ADDRSTRLEN];
        return std::string(inet_ntop(AF_INET6, &v6, shown, sizeof shown)) + "/64";
    }
    return client;
}

// Any other name answers false, even one that would resolve to loopback.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace wr::server
