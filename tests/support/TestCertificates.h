#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wr::test {

// A server certificate and its private key, as PEM files.
struct TestCertificate {
    std::filesystem::path CertificateFile;
    std::filesystem::path KeyFile;
};

// A throwaway certificate authority made with OpenSSL (P-256 keys, SHA-256, valid for a day), written as
// PEM files into a folder; it issues server certificates for the names the test asks for.
class TestAuthority {
public:
    // Makes the authority's key and self-signed certificate as "<name>-ca.pem" in `folder`.
    TestAuthority(std::filesystem::path folder, std::string name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The authority's certificate: the CA file a client trusts.
    const std::filesystem::path& CertificateFile() const { return certificateFile; }

    // A server certificate signed by this authority, with the subject alternative names given (each
    // "DNS:name" or "IP:address"), as "<file>.pem" and "<file>-key.pem" in the folder.
    TestCertificate Issue(const std::string& file, const std::vector<std::string>& names) const;

private:
    struct Keys;
    std::filesystem::path folder;
    std::string name;
    std::filesystem::path certificateFile;
    std::unique_ptr<Keys> keys;
};

} // namespace wr::test
