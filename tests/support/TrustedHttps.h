#pragma once
#include "support/HttpsServer.h"
#include "support/TestCertificates.h"

#include "Corvath/network/TransferSecurity.h"

#include <gtest/gtest.h>

#include <memory>

namespace Support {

// A suite whose feeds are served over HTTPS on this machine and trusted
// through a test authority: one authority for the suite, a server per test.
class TrustedHttpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certs = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { certs.reset(); }

    // Starts the server and trusts the authority; call it under ASSERT_NO_FATAL_FAILURE.
    void startServer()
    {
        ASSERT_TRUE(certs->isValid()) << certs->error().toStdString();
        server = std::make_unique<HttpsServer>(certs->serverCert(), certs->serverKey());
        ASSERT_TRUE(server->isListening());
        TransferSecurity::setCAFile(certs->caFile());
    }
    // Stops the server and trusts the authority no more.
    void stopServer()
    {
        server.reset();
        TransferSecurity::setCAFile(QString());
    }

    static inline std::unique_ptr<TestCertificates> certs;
    std::unique_ptr<HttpsServer> server;
};

} // namespace Support
