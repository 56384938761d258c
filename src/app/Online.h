#pragma once

#include <string>

namespace wr {

// Which backend the game talks to, and as which title.
struct OnlineOptions {
    // Empty: the embedded backend, on "backend.db" in the settings store's folder. "offline": no backend
    // (never signed in). Otherwise the http:// or https:// URL of a wallride-backend server: over https://
    // a certificate that does not verify fails the sign-in (logged), never falling back to plain HTTP.
    std::string Backend;
    // The game's title id at the backend; WALLRIDE_TITLE_ID overrides the default.
    std::string TitleId;
    // PEM file of the certificate authorities an https:// server's certificate must chain to; empty
    // trusts the system's store.
    std::string BackendCa;
};

// The embedded backend's database file, in the data folder.
constexpr const char* EmbeddedBackendFile = "backend.db";

// Connects the running world's game backend and games service as the options say, and logs which. A
// database that cannot be opened leaves the game offline (logged); a malformed URL is an error (false,
// with the reason).
bool ConnectOnline(const OnlineOptions& options, std::string& error);

} // namespace wr
