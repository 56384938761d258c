#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wr::server {

// Per-player write allowances kept in memory (token buckets): each refills at a rate up to a burst.
class WriteAllowances {
public:
    // Takes one write from the player's allowance; false, taking nothing, when less than one is left.
    bool Take(const std::string& playerId, double now, double perSecond, double burst) {
        std::lock_guard lock(mutex);
        auto [entry, created] = allowances.try_emplace(playerId, Allowance{burst, now});
        Allowance& allowance = entry->second;
        if (!created) {
            allowance.Tokens =
                std::min(burst, allowance.Tokens + std::max(0.0, now - allowance.At) * perSecond);
            allowance.At = now;
        }
        if (allowance.Tokens < 1)
            return false;
        allowance.Tokens -= 1;
        return true;
    }

private:
    struct Allowance {
        double Tokens = 0;
        double At = 0; // seconds
    };
    std::mutex mutex;
    std::unordered_map<std::string, Allowance> allowances;
};

} // namespace wr::server
