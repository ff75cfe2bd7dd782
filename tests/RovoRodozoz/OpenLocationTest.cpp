/*
 * Checks how the description and title of a row become a URL to open, or none. A replacement
 * opener records each URL instead of handing it to the system, and the outcome is compared along
 * with the record. Only file, http and https addresses get through.
 */
#include "RovoRodozoz/Cells/OpenLocation.h"
#include "Platform/URLOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

// The open icon of an item row never scripts text: every text becomes a URL or nothing.
TEST(OpenLocation, PathsAndAddressesBecomeURLsOnlyOfThreeSchemes)
{
    QList<QUrl> opened;
    // The opener refers to a local list, so it must be taken out again before this test returns.
    Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("leftover.plist"));
    // The temporary QFile creates the empty file and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);

    // For a file that exists, its folder is opened, and the title plays no part.
    EXPECT_EQ(openRowLocation(file, QStringLiteral("Preferences")), OpenOutcome::Revealed);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(dir.path()));
    // A path that is not there is opened as a location, still a file URL.
    const QString gone = dir.path() + QStringLiteral("/gone \"; osascript -e 'quit'");
    EXPECT_EQ(openRowLocation(gone, QString()), OpenOutcome::Opened);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(gone));
    // The quotes and the semicolon come back unchanged: they are characters of a path, not a
    // command.
    EXPECT_EQ(opened.last().toLocalFile(), gone);

    const struct {
        const char* description;
        const char* title;
        OpenOutcome outcome;
        const char* url;
    } cases[] = {
        { "https://example.com/a?b=1", "", OpenOutcome::Opened, "https://example.com/a?b=1" },
        { "", "www.example.com", OpenOutcome::Opened, "http://www.example.com" },
        { "", "http://example.com/x", OpenOutcome::Opened, "http://example.com/x" },
        { "javascript:alert(1)", "", OpenOutcome::Refused, nullptr },
        { "tell application \"Finder\" to quit", "", OpenOutcome::Refused, nullptr },
        { "ftp://example.com/file", "", OpenOutcome::Refused, nullptr },
        { "smb://server/share", "", OpenOutcome::Refused, nullptr },
        { "", "not an address", OpenOutcome::Nothing, nullptr },
        { "", "", OpenOutcome::Nothing, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // When nothing may be opened the count is compared, since last() would still return the
        // URL of an earlier case.
        const qsizetype before = opened.size();
        EXPECT_EQ(openRowLocation(QString::fromUtf8(c.description), QString::fromUtf8(c.title)), c.outcome);
        if (c.url)
            EXPECT_EQ(opened.last(), QUrl(QString::fromUtf8(c.url)));
        else
            EXPECT_EQ(opened.size(), before);
    }
    Platform::URLOpener::setOpenerForTesting({});
}
