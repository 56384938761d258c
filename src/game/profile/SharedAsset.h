#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Resources.h"

namespace wr {

// The one shared instance of a data asset, loaded by resource path on first access: the per-world
// handle a record type holds as its static `Instance` (`GameData::Instance->GetCarByID(id)`). While the
// held asset is empty (never loaded, or the load found nothing) every access tries the load again; a
// failed load logs why and hands out an empty asset of the type, so that lookups answer "nothing" instead
// of crashing. `T` is const for a read-only record. The type may still be incomplete where the handle is
// declared.
template <class T>
class SharedAsset {
    using Record = std::remove_const_t<T>;

public:
    // `onLoad` (optional) runs once on every freshly loaded asset, before it is handed out.
    explicit SharedAsset(const char* path, void (*onLoad)(Record&) = nullptr) : path(path), onLoad(onLoad) {}

    T& Get() {
        std::shared_ptr<Record>& asset = held.Get();
        if (!asset) {
            std::shared_ptr<const Record> loaded = Resources::Load<Record>(path);
            if (!loaded) {
                Log::Error(std::string("Data asset ") + path + " is unavailable; an empty one stands in");
                std::shared_ptr<Record>& stand = empty.Get();
                if (!stand)
                    stand = std::make_shared<Record>();
                return *stand;
            }
            // The instance is this holder's own copy: `onLoad` completes it here, while the resource
            // cache keeps the record as it was read.
            asset = std::make_shared<Record>(*loaded);
            if (onLoad)
                onLoad(*asset);
        }
        return *asset;
    }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

    const char* Path() const { return path; }

private:
    const char* path;
    void (*onLoad)(Record&);
    PerWorld<std::shared_ptr<Record>> held{nullptr};
    PerWorld<std::shared_ptr<Record>> empty{nullptr};
};

} // namespace wr
