// Browser bookmarks: folder or bookmark by each browser's kind, the counts of
// a tree, the cancel button and the export texts.
#include "Marrowfield/BookmarkRecords.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Platform/AppKit/Button.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A delegate that can be asked to cancel. It keeps the bookmarks it is handed, in order, so a
// missing or repeated call shows in the list.
class CancelListener : public QObject, public DataChangeDelegate {
    Q_OBJECT

public:
    QList<QObject*> cancelled;
    // Q_INVOKABLE puts the method in the meta-object, where it can be found by name at run time;
    // the test itself never calls it.
    Q_INVOKABLE void cancelBookMark(QObject* bookmark) { cancelled.append(bookmark); }
};

// The same kind of delegate without cancelBookMark, for the case where nobody answers.
class MuteDelegate : public QObject, public DataChangeDelegate {
    Q_OBJECT
};

TEST(BookmarkRecordsTest, BrowsersTellFoldersByTheirOwnKinds)
{
    auto chrome = BaseData::initWithDict<ChromeBookmarkEntity>(QVariantMap {
        { QStringLiteral("type"), QStringLiteral("folder") }, { QStringLiteral("name"), QStringLiteral("Bar") } });
    EXPECT_TRUE(chrome->isFolder());
    EXPECT_EQ(chrome->name(), QStringLiteral("Bar"));
    // A kind that is neither folder nor url leaves the flag as it was, here true from the
    // dictionary.
    chrome->setType(QStringLiteral("separator"));
    EXPECT_TRUE(chrome->isFolder()) << "another kind keeps it";
    chrome->setType(QStringLiteral("url"));
    EXPECT_FALSE(chrome->isFolder());
    // The flag is already false after url, so this shows that a null kind does not turn a bookmark
    // into a folder.
    chrome->setType(QString());
    EXPECT_FALSE(chrome->isFolder());

    // Firefox names its fields differently: title fills name, uri fills url, and a folder is a
    // place container.
    auto firefox = BaseData::initWithDict<FirefoxBookmarkEntity>(
        QVariantMap { { QStringLiteral("title"), QStringLiteral("News") },
            { QStringLiteral("uri"), QStringLiteral("https://news.example/") },
            { QStringLiteral("type"), QStringLiteral("text/x-moz-place-container") } });
    EXPECT_EQ(firefox->name(), QStringLiteral("News"));
    EXPECT_EQ(firefox->url(), QStringLiteral("https://news.example/"));
    EXPECT_TRUE(firefox->isFolder());

    auto safari = BaseData::initWithDict<SafariBookmarkEntity>(
        QVariantMap { { QStringLiteral("URLString"), QStringLiteral("https://a.example/") },
            { QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeLeaf") } });
    EXPECT_EQ(safari->url(), QStringLiteral("https://a.example/"));
    EXPECT_FALSE(safari->isFolder());
}

TEST(BookmarkRecordsTest, TreeCountsBookmarksNotFolders)
{
    // An empty folder counts nothing, not even itself.
    auto folder = BookmarkEntity::initWithFolderName(QStringLiteral("Bar"));
    EXPECT_EQ(folder->totalCount(), 0u);
    EXPECT_EQ(folder->selectedCount(), 0u);
    // Two ticked and one unticked bookmark give a total of 3 and a selection of 2.
    const CheckState states[] = { CheckState::On, CheckState::On, CheckState::Off };
    for (const CheckState state : states) {
        auto b = BookmarkEntity::initWithName(QStringLiteral("b"), QStringLiteral("https://b.example/"));
        b->setCheckState(state);
        folder->addChild(b);
    }
    EXPECT_EQ(folder->totalCount(), 3u);
    EXPECT_EQ(folder->selectedCount(), 2u);
    EXPECT_EQ(folder->totalSize(), 0u);
    // A half-ticked bookmark counts as not selected.
    auto mixed = BookmarkEntity::initWithName(QStringLiteral("m"), QString());
    mixed->setCheckState(CheckState::Mixed);
    EXPECT_EQ(mixed->selectedCount(), 0u);

    // A folder never holds itself or a folder it lies in: the totals would never end.
    auto inner = BookmarkEntity::initWithFolderName(QStringLiteral("Inner"));
    // The order matters: inner has to lie in folder first, so that adding folder to inner would
    // close a ring.
    EXPECT_TRUE(folder->addChild(inner));
    EXPECT_FALSE(folder->addChild(folder));
    EXPECT_FALSE(inner->addChild(folder));
    // The list setter filters entry by entry: folder, which holds inner, is dropped, while mixed
    // is kept.
    inner->setChilds({ folder, mixed });
    EXPECT_EQ(inner->childs(), RefreshList { mixed });
    // Three bookmarks directly in folder and mixed inside inner make 4. The child list also has 4
    // entries, but there the fourth is inner itself.
    EXPECT_EQ(folder->totalCount(), 4u);
    EXPECT_EQ(folder->childs().size(), 4);
}

TEST(BookmarkRecordsTest, CancelButtonAsksOnlyADelegateThatAnswers)
{
    auto bookmark = BookmarkEntity::initWithName(QStringLiteral("News"), QStringLiteral("https://news.example/"));
    Platform::AppKit::Button button;
    bookmark->setButton(&button);
    EXPECT_EQ(bookmark->button(), &button);

    MuteDelegate mute;
    bookmark->setDelegate(&mute);
    // The call must simply return; there is nothing to compare, so only a crash would fail here.
    bookmark->onCancel(&button);

    CancelListener listener;
    bookmark->setDelegate(&listener);
    bookmark->onCancel(&button);
    // Exactly one entry: the earlier round left no trace, and the argument is the bookmark rather
    // than the button.
    EXPECT_EQ(listener.cancelled, (QList<QObject*> { bookmark.get() }));
}

TEST(BookmarkRecordsTest, ExportTexts)
{
    auto bookmark = BookmarkEntity::initWithName(QStringLiteral("News"), QStringLiteral("https://news.example/"));
    // The first text is the row alone, the second puts the header line before the same row.
    EXPECT_EQ(bookmark->descriptionCSV(), QStringLiteral("News,https://news.example/\n"));
    EXPECT_EQ(bookmark->descriptionCSV1(), QStringLiteral("Name,URL\nNews,https://news.example/\n"));
    const QString rule(26, QLatin1Char('*'));
    EXPECT_EQ(
        bookmark->description(), rule + QStringLiteral("\nName:News\nURL:https://news.example/\n") + rule + u'\n');
}

} // namespace

#include "BookmarkRecordsTest.moc"
