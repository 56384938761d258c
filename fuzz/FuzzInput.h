#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace wr::fuzz {

// The fuzzer's input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private copy of the shipped resources that a target may overwrite one file of at a time, made once
// per process and set as the resource root; the log stays quiet (entries are still kept, bounded).
class ResourceCopy {
public:
    static ResourceCopy& Get() {
        static ResourceCopy copy;
        return copy;
    }
    // Writes `text` as the asset at resource path `path` ("Data/GameData" is Data/GameData.json).
    void Write(const std::string& path, std::string_view text) const {
        std::ofstream(root / (path + ".json"), std::ios::binary | std::ios::trunc)
            .write(text.data(), std::streamsize(text.size()));
    }
    // Puts the shipped file back (its text is read once; writing it again survives the fuzzer's timer
    // signals, which interrupt a file copy).
    void Restore(const std::string& path) {
        auto it = shippedTexts.find(path);
        if (it == shippedTexts.end()) {
            std::ifstream in(shipped / (path + ".json"), std::ios::binary);
            it = shippedTexts.emplace(path, std::string(std::istreambuf_iterator<char>(in), {})).first;
        }
        Write(path, it->second);
    }

private:
    ResourceCopy() : shipped(Resources::Root()) {
        Log::SetEcho(false);
        root = std::filesystem::temp_directory_path() / ("wallride-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::copy(shipped, root, std::filesystem::copy_options::recursive);
        Resources::SetRoot(root);
    }
    std::filesystem::path shipped;
    std::filesystem::path root;
    std::map<std::string, std::string> shippedTexts;
};

} // namespace wr::fuzz
