#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace wr::content {

// The cache of assets made in code (meshes, synthesized clips): each is made on first use, once per
// program run, and shared read-only afterwards. `key` names the asset with every parameter that shapes
// it ("ring:180.000000:90.000000:..."); one key always gives the same asset.
template <class T>
std::shared_ptr<const T> Generated(const std::string& key,
                                   const std::function<std::shared_ptr<const T>()>& make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const T>, std::less<>> made;
    std::lock_guard lock(mutex);
    std::shared_ptr<const T>& slot = made[key];
    if (!slot)
        slot = make();
    return slot;
}

} // namespace wr::content
