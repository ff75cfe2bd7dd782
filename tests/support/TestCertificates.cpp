/*
 * Builds two self-signed roots and two server certificates signed by the first, all in memory,
 * then writes them as PEM files into the object's temporary folder. The constructor runs this as
 * one chain that stops at the first failure, so check isValid() before using a path. Neither
 * root's private key is written out.
 */
#include "support/TestCertificates.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace Support {

namespace {

// Made in the process with OpenSSL's library rather than its command-line
// tool: a child started from the test's thread hides that thread's locks from
// ThreadSanitizer for the rest of the run.
struct Issued {
    // Both pointers are owned here, so pass an Issued by reference: a copy would free them twice.
    // Either may be null after a failed issue(), which the free calls accept.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Issued()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // Appends a copy, so ext is still ours to free.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for name signed by issuer (itself when issuer is null).
bool issue(Issued& out, const char* name, long serial, const Issued* issuer, const char* altNames)
{
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert)
        return false;
    X509* x = out.cert;
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400);
    X509_set_pubkey(x, out.key);
    X509_NAME_add_entry_by_txt(
        X509_get_subject_name(x), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509* signer = issuer ? issuer->cert : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    // Hashes the public key set above. A root needs this identifier before it signs others, since
    // keyid:always fails without it.
    bool ok = addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        ok = ok && addExtension(x, signer, NID_authority_key_identifier, "keyid:always")
            && addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(x, signer, NID_key_usage, "critical,digitalSignature")
            && addExtension(x, signer, NID_ext_key_usage, "serverAuth")
            && addExtension(x, signer, NID_subject_alt_name, altNames);
    } else {
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signed last, as the signature covers every field and extension above; X509_sign returns its
    // length, or 0 on failure.
    return ok && X509_sign(x, issuer ? issuer->key : out.key, EVP_sha256()) > 0;
}

bool writePem(const QString& path, const Issued& item, bool key)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f)
        return false;
    const bool ok = key ? PEM_write_PrivateKey(f, item.key, nullptr, nullptr, 0, nullptr, nullptr) == 1
                        : PEM_write_X509(f, item.cert) == 1;
    // Closes the file even after a failed write; a failed close counts too, since buffered bytes
    // may be lost there.
    return std::fclose(f) == 0 && ok;
}

} // namespace

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    Issued ca, stranger, server, wrong;
    // ca must be issued before server and wrong, which take their issuer name and signature from
    // it.
    m_valid = issue(ca, "Test Authority", 1, nullptr, nullptr)
        && issue(stranger, "Stranger Authority", 2, nullptr, nullptr)
        && issue(server, "server", 3, &ca, "IP:127.0.0.1,DNS:localhost")
        && issue(wrong, "wrong", 4, &ca, "DNS:wrong.example") && writePem(caFile(), ca, false)
        && writePem(strangerCaFile(), stranger, false) && writePem(serverCert(), server, false)
        && writePem(serverKey(), server, true) && writePem(wrongHostCert(), wrong, false)
        && writePem(wrongHostKey(), wrong, true);
    if (!m_valid)
        m_error = QStringLiteral("certificates could not be made");
}

} // namespace Support
