#pragma once
#include "Corvath/network/TransferSecurity.h"
#include "support/HttpsServer.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <memory>

// A certificate authority made once per suite, a server for 127.0.0.1 signed
// by it, and the library trusting it through the CA file setting.
class NetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certs = std::make_unique<Support::TestCertificates>(); }
    static void TearDownTestSuite() { certs.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(certs->isValid()) << certs->error().toStdString();
        server = std::make_unique<Support::HttpsServer>(certs->serverCert(), certs->serverKey());
        ASSERT_TRUE(server->isListening());
        TransferSecurity::setCAFile(certs->caFile());
    }
    void TearDown() override
    {
        server.reset();
        TransferSecurity::setCAFile(QString());
    }

    static QByteArray bytes(int n)
    {
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = char('a' + i % 26);
        return b;
    }

    static inline std::unique_ptr<Support::TestCertificates> certs;
    std::unique_ptr<Support::HttpsServer> server;
};
