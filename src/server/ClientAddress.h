#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wr::server {

// An IP address written the one way (IPv4 dotted, IPv6 as inet_ntop writes it, an IPv4-mapped IPv6
// address as IPv4); none when the text is not an address.
std::optional<std::string> CanonicalAddress(const std::string& text);

// The client a request comes from, as the limits count clients: the peer's address or, when the peer is
// a trusted proxy, the nearest address in X-Forwarded-For (the header's values, oldest first) that is
// not a trusted proxy. An IPv6 client counts by its /64 network (one machine's usual share).
std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// Whether a listen host is this machine's loopback ("localhost", 127.0.0.0/8 or ::1).
bool IsLoopbackHost(const std::string& host);

} // namespace wr::server
