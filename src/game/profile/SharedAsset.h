#pragma once

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Resources.h"

namespace wr {

// The one shared instance of a data asset, loaded by resource path on first access. While the held
// asset is empty (never loaded, or the load found nothing) every access tries the load again; a failed
// load logs why and hands out an empty asset of the type, so that lookups answer "nothing" instead of
// crashing.
template <class T>
class SharedAsset {
public:
    // `onLoad` (optional) runs once on every freshly loaded asset, before it is handed out.
    explicit SharedAsset(const char* path, void (*onLoad)(T&) = nullptr) : path(path), onLoad(onLoad) {}

    T& Get() {
        std::shared_ptr<T>& asset = held.Get();
        if (!asset) {
            std::shared_ptr<const T> loaded = Resources::Load<T>(path);
            if (!loaded) {
                Log::Error(std::string("Data asset ") + path + " is unavailable; an empty one stands in");
                return empty.Get();
            }
            // The instance is this holder's own copy: `onLoad` completes it here, while the resource
            // cache keeps the record as it was read.
            asset = std::make_shared<T>(*loaded);
            if (onLoad)
                onLoad(*asset);
        }
        return *asset;
    }

    const char* Path() const { return path; }

private:
    const char* path;
    void (*onLoad)(T&);
    PerWorld<std::shared_ptr<T>> held;
    PerWorld<T> empty;
};

} // namespace wr
