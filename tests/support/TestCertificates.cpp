/*
 * Builds X.509 certificates in memory with OpenSSL and writes them and their keys as PEM files.
 * The TestAuthority constructor makes a key and a self-signed certificate and keeps both in Keys;
 * Issue makes a fresh key for its certificate and signs with the stored one. On both paths the
 * extensions are added before sign runs, because the signature covers them.
 */
#include "support/TestCertificates.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace wr::test {

namespace {

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("cannot make a test certificate: ") + what);
}

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    // There is no configuration database behind the context, so each value must be complete in
    // itself.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    // X509_add_ext stores a copy, at the end for -1, so the original is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `subject` over `key`, to be signed by `issuer` (itself, a CA, when null).
X509* newCertificate(const std::string& subject, EVP_PKEY* key, X509* issuer, long serial) {
    X509* cert = X509_new();
    check(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting a minute in the past lets a slightly slow clock accept the certificate at once.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    // A self-signed certificate names itself as issuer, so the subject must be filled in first.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    if (!issuer) {
        addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    return cert;
}

void sign(X509* cert, EVP_PKEY* key) {
    // X509_sign returns the signature's length, or zero on failure.
    check(X509_sign(cert, key, EVP_sha256()) > 0, "X509_sign");
}

// Writes the certificate when there is one, otherwise the key. The key is not encrypted, so it
// loads without a password.
void writePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    FILE* out = std::fopen(file.c_str(), "w");
    check(out != nullptr, "fopen");
    const bool ok = cert ? PEM_write_X509(out, cert) == 1
                         : PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(out);
    // Checked after fclose, so a failed write does not leave the file open when this throws.
    check(ok, "PEM_write");
}

} // namespace

// Defined here to keep OpenSSL out of the header. Both free functions accept null, so a
// constructor that throws halfway still releases what it had made.
struct TestAuthority::Keys {
    EVP_PKEY* Key = nullptr;
    X509* Certificate = nullptr;
    ~Keys() {
        X509_free(Certificate);
        EVP_PKEY_free(Key);
    }
};

// certificateFile is computed from the members folder and name, not the moved-from parameters, so
// those two must stay declared before it.
TestAuthority::TestAuthority(std::filesystem::path folderPath, std::string authorityName)
    : folder(std::move(folderPath)), name(std::move(authorityName)),
      certificateFile(folder / (name + "-ca.pem")), keys(std::make_unique<Keys>()) {
    keys->Key = newKey();
    keys->Certificate = newCertificate(name + " test CA", keys->Key, nullptr, 1);
    sign(keys->Certificate, keys->Key);
    writePem(certificateFile, keys->Certificate, nullptr);
}

// Defaulted here because unique_ptr can delete Keys only where the type is complete.
TestAuthority::~TestAuthority() = default;

TestCertificate TestAuthority::Issue(const std::string& file, const std::vector<std::string>& names) const {
    // Shared by all authorities in the process: issued certificates count from 101, apart from the
    // 1 of an authority's own certificate.
    static long serial = 100;
    EVP_PKEY* key = newKey();
    X509* cert = newCertificate(file, key, keys->Certificate, ++serial);
    addExtension(cert, keys->Certificate, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, keys->Certificate, NID_ext_key_usage, "serverAuth");
    // OpenSSL reads the names as one comma-separated list: DNS:a and DNS:b become "DNS:a,DNS:b".
    // With no names the extension is left out.
    std::string alternatives;
    for (const std::string& each : names)
        alternatives += (alternatives.empty() ? "" : ",") + each;
    if (!alternatives.empty())
        addExtension(cert, keys->Certificate, NID_subject_alt_name, alternatives);
    sign(cert, keys->Key);
    TestCertificate issued{folder / (file + ".pem"), folder / (file + "-key.pem")};
    writePem(issued.CertificateFile, cert, nullptr);
    writePem(issued.KeyFile, nullptr, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return issued;
}

} // namespace wr::test
