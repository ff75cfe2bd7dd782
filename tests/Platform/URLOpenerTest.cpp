/*
 * Checks that only http, https and file addresses are handed on to open, using a recording
 * function in place of the real opener.
 */
#include "Platform/URLOpener.h"

#include <gtest/gtest.h>

TEST(URLOpener, OnlyWebAndFileAddressesReachTheOpener)
{
    QList<QUrl> opened;
    Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& u) {
        opened.append(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = { { "https://a.example/guide", true }, { "http://a.example", true }, { "file:///tmp/x", true },
        { "javascript:alert(1)", false }, { "smb://host/share", false }, { "", false } };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::URLOpener::openURL(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
    // The function holds a reference to the local list, so it must be unset before the test
    // returns.
    Platform::URLOpener::setOpenerForTesting({});
    EXPECT_EQ(opened.size(), 3);
}
