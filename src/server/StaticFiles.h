#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "server/HttpServer.h"

namespace wr::server {

// A folder of files served read-only at "/" beside the API (wallride-backend --web DIR: the web build of
// the game). The folder is read whole when the server starts, so a request reaches only what was a
// regular file inside it then: names are looked up in that table, never joined to a path, and links and
// special files are left out. Each answer carries its file's type (application/wasm for the module, which
// the browser then compiles as it streams in), an ETag of its content's SHA-256 and "Cache-Control:
// no-cache": a browser revalidates, and a file that did not change costs a 304 with no body.
class StaticFiles {
public:
    // Throws std::runtime_error, saying why, when the folder cannot be read or holds no index.html.
    explicit StaticFiles(const std::filesystem::path& folder);

    // Answers a GET of the request's path ("/" is "/index.html"); false (the answer untouched) for
    // another method or a path that names no file of the folder.
    bool Answer(const HttpRequest& request, HttpResponse& response) const;

    // How many files are served.
    size_t Count() const { return files.size(); }

    // The media type of a file name, by its extension.
    static std::string MediaType(const std::string& name);

private:
    struct File {
        std::string Body;
        std::string Type;
        std::string Tag;
    };
    std::map<std::string, File, std::less<>> files;
};

} // namespace wr::server
