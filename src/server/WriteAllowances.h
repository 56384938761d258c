#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace wr::server {

// Per-player write allowances kept in memory (token buckets): each refills at a rate up to a burst.
//
// Only players who wrote in the last few seconds are held: a bucket that has refilled to its burst is the
// same as none and is dropped when the table is swept, which happens whenever it has doubled since the
// last sweep. The table never holds more than Capacity players: past it, the sweep also drops the buckets
// that were touched longest ago (those players start again from a full burst).
class WriteAllowances {
public:
    static constexpr size_t Capacity = 100000;

    // Takes `cost` from the player's allowance; false, taking nothing, when less than that is left.
    bool Take(const std::string& playerId, double now, double perSecond, double burst, double cost = 1) {
        std::lock_guard lock(mutex);
        auto [entry, created] = allowances.try_emplace(playerId, Allowance{burst, now});
        Allowance& allowance = entry->second;
        if (!created) {
            allowance.Tokens =
                std::min(burst, allowance.Tokens + std::max(0.0, now - allowance.At) * perSecond);
            allowance.At = now;
        }
        const bool taken = allowance.Tokens >= cost;
        if (taken)
            allowance.Tokens -= cost;
        if (allowances.size() > std::min(Capacity, 2 * std::max<size_t>(swept, 1024)))
            sweep(now, perSecond, burst);
        return taken;
    }

    // Players whose allowance is held now.
    size_t Size() {
        std::lock_guard lock(mutex);
        return allowances.size();
    }

private:
    struct Allowance {
        double Tokens = 0;
        double At = 0; // seconds
    };

    void sweep(double now, double perSecond, double burst) {
        std::erase_if(allowances, [&](const auto& entry) {
            const Allowance& a = entry.second;
            return a.Tokens + std::max(0.0, now - a.At) * perSecond >= burst;
        });
        if (allowances.size() > Capacity / 2) {
            // Still crowded: keep the half most recently touched.
            std::vector<double> times;
            times.reserve(allowances.size());
            for (const auto& entry : allowances)
                times.push_back(entry.second.At);
            auto middle = times.begin() + ptrdiff_t(times.size() - Capacity / 2);
            std::nth_element(times.begin(), middle, times.end());
            const double oldestKept = *middle;
            std::erase_if(allowances, [&](const auto& entry) { return entry.second.At < oldestKept; });
            // Buckets touched in the same second as the oldest kept one go too, as many as it takes.
            for (auto it = allowances.begin(); allowances.size() > Capacity / 2 && it != allowances.end();)
                it = it->second.At == oldestKept ? allowances.erase(it) : std::next(it);
        }
        swept = allowances.size();
    }

    std::mutex mutex;
    std::unordered_map<std::string, Allowance> allowances;
    size_t swept = 0; // the table's size after the last sweep
};

} // namespace wr::server
