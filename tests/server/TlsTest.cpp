/*
 * Runs real HTTPS exchanges between the backend client and an in-process server, to pin down when
 * TLS is accepted and with which message it is refused. The fixture issues a certificate from its
 * own CA and starts a server on it; the tests then vary the CA the client trusts, the certificate
 * the server presents or the URL scheme. Certificate failures are expected from the first sign-in,
 * after a successful Connect, while unusable settings are refused by Connect or by the HttpApi
 * constructor. The last test covers which hosts may be bound without a certificate.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include "engine/TempDir.h"
#include "server/HttpBackendApi.h"
#include "support/LoopbackServer.h"
#include "support/TestCertificates.h"

namespace wr::server {
namespace {

// A private CA, the server's certificate from it for the loopback address, and an HTTPS server on it.
class TlsTest : public ::testing::Test {
protected:
    static HttpServerSettings tls(const test::TestCertificate& certificate) {
        HttpServerSettings settings;
        settings.TlsCertificateFile = certificate.CertificateFile;
        settings.TlsKeyFile = certificate.KeyFile;
        return settings;
    }
    static HttpClientSettings trusting(const std::filesystem::path& caFile) {
        HttpClientSettings settings;
        settings.CaFile = caFile;
        return settings;
    }
    // A fatal ASSERT needs a function returning void, so this one records the failure and can
    // still return null. Callers assert on the result before they use it.
    std::shared_ptr<HttpBackendApi> connect(const std::string& url, HttpClientSettings settings) {
        std::string error;
        auto api = HttpBackendApi::Connect(url, error, settings);
        EXPECT_TRUE(api) << error;
        return api;
    }

    // The order of these members matters: each is built from the ones above it, and the server is
    // destroyed first, before the directory that holds its certificate files.
    test::TempDir dir;
    test::TestAuthority authority{dir.Path(), "wallride"};
    test::TestCertificate certificate = authority.Issue("backend", {"DNS:localhost", "IP:127.0.0.1"});
    test::LoopbackServer server{{}, tls(certificate)};
};

TEST_F(TlsTest, TheClientSpeaksTheContractOverHttps) {
    ASSERT_EQ(server.Url().rfind("https://", 0), 0u);
    // The certificate names both hosts, so one round matches its DNS entry and the other its IP
    // entry.
    for (const std::string& url : {server.Url(), "https://localhost:" + std::to_string(server.Port())}) {
        auto api = connect(url, trusting(authority.CertificateFile()));
        ASSERT_TRUE(api);
        auto login = api->LoginWithCustomId("wallride", std::string(64, 't'), true);
        ASSERT_TRUE(login.Ok()) << url << ": " << login.Error;
        // Each round stores its own URL, so the read below cannot pass on a value left by the
        // round before.
        ASSERT_TRUE(api->SetUserData(login.Value.SessionTicket, {{"PlayerData", url}}).Ok());
        EXPECT_EQ(api->GetUserData(login.Value.SessionTicket, {"PlayerData"}).Value.at("PlayerData"), url);
    }

    // The HTTPS port answers no plain HTTP.
    httplib::Client plain("http://127.0.0.1:" + std::to_string(server.Port()));
    // Caps the wait at two seconds, should the server hold the connection open without answering.
    plain.set_read_timeout(2, 0);
    EXPECT_FALSE(plain.Get("/v1/title-data"));
}

TEST_F(TlsTest, ACertificateThatDoesNotVerifyFailsTheSignIn) {
    test::TestAuthority other(dir.Path(), "other");
    // Issued by the CA the client trusts but for another host, so the chain verifies and the host
    // check alone can fail.
    const test::TestCertificate elsewhere = authority.Issue("elsewhere", {"DNS:elsewhere.example"});
    test::LoopbackServer misnamed{{}, tls(elsewhere)};
    struct Case {
        const char* What;
        std::string Url;
        HttpClientSettings Client;
        const char* Reason;
    };
    const Case cases[] = {
        {"an unknown CA", server.Url(), trusting(other.CertificateFile()), "unable to get local issuer"},
        {"the system's store", server.Url(), {}, "unable to get local issuer"},
        {"another host's name", misnamed.Url(), trusting(authority.CertificateFile()), "not for the host"},
    };
    for (const Case& c : cases) {
        // Connect succeeds even for these cases; the certificate is judged when the sign-in opens
        // a connection.
        auto api = connect(c.Url, c.Client);
        ASSERT_TRUE(api) << c.What;
        auto login = api->LoginWithCustomId("wallride", std::string(64, 'u'), true);
        EXPECT_EQ(login.Code, Status::Unavailable) << c.What;
        EXPECT_NE(
            login.Error.find("the backend at " + c.Url + " presented a certificate that does not verify"),
            std::string::npos)
            << c.What << ": " << login.Error;
        EXPECT_NE(login.Error.find(c.Reason), std::string::npos) << c.What << ": " << login.Error;
    }
    // The refused attempts on this server used the same id with account creation on. Had one of
    // them got through, the account would exist and NewlyCreated would be false here.
    auto trusted = connect(server.Url(), trusting(authority.CertificateFile()));
    ASSERT_TRUE(trusted);
    EXPECT_TRUE(trusted->LoginWithCustomId("wallride", std::string(64, 'u'), true).Value.NewlyCreated)
        << "no refused sign-in reached the server";

    // An https:// URL to a plain HTTP server fails: the client never falls back to plain HTTP.
    test::LoopbackServer plain;
    const std::string url = "https" + plain.Url().substr(4);
    auto api = connect(url, trusting(authority.CertificateFile()));
    ASSERT_TRUE(api);
    auto login = api->LoginWithCustomId("wallride", std::string(64, 'v'), true);
    EXPECT_EQ(login.Code, Status::Unavailable);
    EXPECT_NE(login.Error.find("cannot reach the backend at " + url), std::string::npos) << login.Error;
}

TEST_F(TlsTest, BadTlsSettingsAreRefusedWithTheReason) {
    std::string error;
    // Nothing has to listen on port 1: both refusals come from Connect itself, before any request
    // is sent.
    EXPECT_FALSE(HttpBackendApi::Connect("http://127.0.0.1:1", error, trusting(authority.CertificateFile())));
    EXPECT_EQ(error, "a CA file is for an https:// backend, not http://127.0.0.1:1");
    EXPECT_FALSE(HttpBackendApi::Connect("https://127.0.0.1:1", error, trusting(dir.Path() / "none.pem")));
    EXPECT_EQ(error, "cannot read the backend's CA file " + (dir.Path() / "none.pem").string());

    const test::TestCertificate another = authority.Issue("another", {"IP:127.0.0.1"});
    struct Case {
        std::string Certificate, Key, Reason;
    };
    // In order: a key that loads but belongs to another certificate, a certificate file that does
    // not exist, a readable file that holds no private key, and a certificate with no key at all.
    const Case cases[] = {
        {certificate.CertificateFile, another.KeyFile, "key values mismatch"},
        {(dir.Path() / "missing.pem").string(), certificate.KeyFile, "cannot use the TLS certificate"},
        {certificate.CertificateFile, authority.CertificateFile(), "cannot use the TLS private key"},
        {certificate.CertificateFile, "", "both a certificate and a private key"},
    };
    for (const Case& c : cases) {
        HttpServerSettings settings;
        settings.TlsCertificateFile = c.Certificate;
        settings.TlsKeyFile = c.Key;
        try {
            // The constructor does the refusing, so no Bind is needed; reaching the line after it
            // means the settings were accepted.
            HttpApi api(std::make_shared<BackendService>(std::make_shared<SqliteStore>(dir.Path() / "x.db"),
                                                         ServiceSettings{}),
                        settings);
            ADD_FAILURE() << "accepted " << c.Certificate << " with " << c.Key;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(TlsTest, PlainHttpIsServedOnLoopbackOnly) {
    for (const char* host : {"127.0.0.1", "127.3.2.1", "::1", "localhost"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    for (const char* host : {"0.0.0.0", "::", "10.1.2.3", "192.168.0.7", "fe80::1", "backend.example", ""})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;

    auto service = std::make_shared<BackendService>(std::make_shared<SqliteStore>(dir.Path() / "y.db"),
                                                    ServiceSettings{});
    std::string error;
    HttpApi plain(service);
    EXPECT_EQ(plain.Bind("0.0.0.0", 0, error), -1);
    EXPECT_NE(error.find("plain HTTP is served on loopback only"), std::string::npos) << error;
    EXPECT_FALSE(plain.IsRunning());

    HttpApi secure(service, tls(certificate));
    // With a certificate the same wildcard address is allowed. Port 0 lets the system choose, so
    // success is the positive port number it picked.
    EXPECT_GT(secure.Bind("0.0.0.0", 0, error), 0) << error;
}

} // namespace
} // namespace wr::server
