#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/TempDir.h"
#include "server/StaticFiles.h"
#include "support/LoopbackServer.h"

namespace wr::server {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A built web folder, with a secret beside it that a link inside points at.
struct WebFolder {
    test::TempDir dir;
    std::filesystem::path web = dir.Path() / "web";
    WebFolder() {
        write(web / "index.html", "<!DOCTYPE html><title>Wallride</title>");
        write(web / "wallride.js", "var Module;");
        write(web / "wallride.wasm", std::string("\0asm\1\0\0\0", 8));
        write(web / "wallride.data", "packed");
        write(web / "sub" / "notes.txt", "inside");
        write(dir.Path() / "secret.txt", "outside");
        std::filesystem::create_symlink(dir.Path() / "secret.txt", web / "secret.txt");
    }
};

HttpRequest get(std::string path, std::string ifNoneMatch = {}) {
    HttpRequest request;
    request.Method = "GET";
    request.Path = std::move(path);
    if (!ifNoneMatch.empty())
        request.Headers.emplace_back("If-None-Match", std::move(ifNoneMatch));
    return request;
}

TEST(StaticFilesTest, ServesTheFolderWithItsTypesAndNothingOutsideIt) {
    WebFolder folder;
    const StaticFiles files(folder.web);
    struct Case {
        const char* Path;
        bool Served;
        const char* Type;
        const char* Body;
    };
    const Case cases[] = {
        {"/", true, "text/html; charset=utf-8", "<!DOCTYPE html><title>Wallride</title>"},
        {"/index.html", true, "text/html; charset=utf-8", nullptr},
        {"/wallride.js", true, "text/javascript; charset=utf-8", "var Module;"},
        {"/wallride.wasm", true, "application/wasm", nullptr},
        {"/wallride.data", true, "application/octet-stream", "packed"},
        {"/sub/notes.txt", true, "text/plain; charset=utf-8", "inside"},
        // A link that leads out of the folder, paths that climb out of it or name no file.
        {"/secret.txt", false, nullptr, nullptr},
        {"/../secret.txt", false, nullptr, nullptr},
        {"/sub/../../secret.txt", false, nullptr, nullptr},
        {"/sub/../index.html", false, nullptr, nullptr},
        {"//index.html", false, nullptr, nullptr},
        {"/sub", false, nullptr, nullptr},
        {"/missing.js", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        HttpResponse response;
        ASSERT_EQ(files.Answer(get(c.Path), response), c.Served) << c.Path;
        if (!c.Served)
            continue;
        EXPECT_EQ(response.Status, 200) << c.Path;
        EXPECT_EQ(response.ContentType, c.Type) << c.Path;
        if (c.Body) {
            EXPECT_EQ(response.Body, c.Body) << c.Path;
        }
    }
    HttpRequest post = get("/index.html");
    post.Method = "POST";
    HttpResponse response;
    EXPECT_FALSE(files.Answer(post, response));
    EXPECT_THROW(StaticFiles(folder.web / "sub"), std::runtime_error) << "a folder without index.html";
    EXPECT_THROW(StaticFiles(folder.dir.Path() / "absent"), std::runtime_error);
}

TEST(StaticFilesTest, AnUnchangedFileIsRevalidatedByItsContentTag) {
    WebFolder folder;
    const StaticFiles files(folder.web);
    HttpResponse first;
    ASSERT_TRUE(files.Answer(get("/wallride.js"), first));
    std::string tag;
    for (const auto& [name, value] : first.Headers) {
        if (name == "ETag")
            tag = value;
        if (name == "Cache-Control") {
            EXPECT_EQ(value, "no-cache");
        }
    }
    ASSERT_EQ(tag.size(), 66u) << "a quoted SHA-256";
    for (const std::string& header : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
        HttpResponse again;
        ASSERT_TRUE(files.Answer(get("/wallride.js", header), again));
        EXPECT_EQ(again.Status, 304) << header;
        EXPECT_TRUE(again.Body.empty());
    }
    HttpResponse changed;
    ASSERT_TRUE(files.Answer(get("/wallride.js", "\"" + std::string(64, '0') + "\""), changed));
    EXPECT_EQ(changed.Status, 200);
    EXPECT_EQ(changed.Body, "var Module;");
}

TEST(StaticFilesTest, TheApiAndTheFilesShareTheOrigin) {
    WebFolder folder;
    test::LoopbackServer server;
    server.Api().ServeFiles(std::make_shared<const StaticFiles>(folder.web));
    httplib::Client http(server.Url());
    auto page = http.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    auto wasm = http.Get("/wallride.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(wasm->body.size(), 8u);
    // The API answers as without the files; a percent-encoded climb out of the folder finds nothing.
    auto api = http.Get("/v1/title-data");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 401);
    for (const char* path : {"/%2e%2e/secret.txt", "/sub/%2E%2E/%2E%2E/secret.txt", "/secret.txt"}) {
        auto outside = http.Get(path);
        ASSERT_TRUE(outside);
        EXPECT_EQ(outside->status, 404) << path;
        EXPECT_EQ(outside->body.find("outside"), std::string::npos);
    }
}

} // namespace
} // namespace wr::server
