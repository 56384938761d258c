/*
 * Loads a folder into memory once and then answers GET requests from that table. The constructor
 * walks the folder, and for each regular file stores the bytes, a media type and a quoted content
 * hash under a key such as "/js/app.js". Answer looks the request path up as it stands and uses
 * the stored hash to choose between a full reply and a 304. The table is filled only during
 * construction, so Answer merely reads it and takes no lock.
 */
#include "server/StaticFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/Crypto.h"

namespace wr::server {

namespace {

std::string readWhole(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exact on platforms that translate line ends, so the hash, the
    // body and the file on disk agree.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof())
        throw std::runtime_error("cannot read " + path.string());
    return text.str();
}

// Whether an If-None-Match header names the tag (a list of tags, or "*").
bool matches(const std::string& header, const std::string& tag) {
    if (header.find('*') != std::string::npos)
        return true;
    size_t at = 0;
    while ((at = header.find(tag, at)) != std::string::npos) {
        // The tag includes its quotes, so part of a hash cannot match. The '/' admits weak tags:
        // in W/"ab", "cd" the tag "ab" is found at 2, after the slash, and ends at 6, on the
        // comma.
        const bool startsClean =
            at == 0 || header[at - 1] == ' ' || header[at - 1] == ',' || header[at - 1] == '/';
        const size_t end = at + tag.size();
        if (startsClean && (end == header.size() || header[end] == ',' || header[end] == ' '))
            return true;
        at = end;
    }
    return false;
}

} // namespace

StaticFiles::StaticFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw std::runtime_error(folder.string() + " is not a folder");
    const auto options = std::filesystem::directory_options::none;
    // Links to folders are not followed. An error on a single entry only skips it, since increment
    // overwrites ec; a failed step of the walk itself, such as a subfolder that may not be opened,
    // ends the loop and makes the constructor throw below.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, options, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links could point out of the folder: neither they nor anything but regular files are served.
        if (it->is_symlink(ec) || !it->is_regular_file(ec))
            continue;
        const std::filesystem::path relative = std::filesystem::relative(it->path(), folder, ec);
        if (ec || relative.empty())
            continue;
        // generic_string uses forward slashes on every platform, so keys have the form of URL
        // paths.
        std::string name = "/" + relative.generic_string();
        File file;
        file.Body = readWhole(it->path());
        file.Type = MediaType(name);
        file.Tag = "\"" + Sha256Hex(file.Body) + "\"";
        files.emplace(std::move(name), std::move(file));
    }
    if (ec)
        throw std::runtime_error("cannot read the folder " + folder.string() + ": " + ec.message());
    if (!files.contains("/index.html"))
        throw std::runtime_error(folder.string() + " holds no index.html");
}

bool StaticFiles::Answer(const HttpRequest& request, HttpResponse& response) const {
    if (request.Method != "GET")
        return false;
    const auto found =
        files.find(request.Path == "/" ? std::string_view("/index.html") : std::string_view(request.Path));
    if (found == files.end())
        return false;
    const File& file = found->second;
    response.Status = 200;
    response.ContentType = file.Type;
    response.Headers.emplace_back("ETag", file.Tag);
    response.Headers.emplace_back("Cache-Control", "no-cache");
    response.Headers.emplace_back("X-Content-Type-Options", "nosniff");
    // The headers are already set here, so a 304 carries the ETag too.
    if (const std::string* tags = request.Header("If-None-Match"); tags && matches(*tags, file.Tag)) {
        response.Status = 304;
        response.Body.clear();
        return true;
    }
    response.Body = file.Body;
    return true;
}

std::string StaticFiles::MediaType(const std::string& name) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const size_t dot = name.rfind('.');
    // A dot followed by a slash belongs to a folder: "/v1.2/readme" has no extension. Matching is
    // case-sensitive, so ".PNG" gets the fallback type.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return "application/octet-stream";
    const auto type = types.find(std::string_view(name).substr(dot));
    return type == types.end() ? "application/octet-stream" : type->second;
}

} // namespace wr::server
