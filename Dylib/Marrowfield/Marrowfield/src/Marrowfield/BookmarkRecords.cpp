/*
 * Creates bookmarks and folders, totals them as a tree and turns a browser's type names into the
 * folder flag. The four totals share one path through sumOrLeaf: a bookmark gives its own value, a
 * folder adds up its children, and the result is stored before it is returned. The cancel button
 * calls back into the record, which passes the request to its delegate.
 */
#include "Marrowfield/BookmarkRecords.h"

#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Marrowfield/TextCall.h"
#include "Platform/AppKit/Button.h"

BookmarkEntity::BookmarkEntity() = default;

BookmarkEntity::~BookmarkEntity() = default;

std::shared_ptr<BookmarkEntity> BookmarkEntity::initWithFolderName(const QString& name)
{
    auto folder = std::make_shared<BookmarkEntity>();
    folder->setIsFolder(true);
    folder->setName(name);
    return folder;
}

std::shared_ptr<BookmarkEntity> BookmarkEntity::initWithName(const QString& name, const QString& url)
{
    auto bookmark = std::make_shared<BookmarkEntity>();
    bookmark->setName(name);
    bookmark->setUrl(url);
    return bookmark;
}

Platform::AppKit::Button* BookmarkEntity::button() const { return m_button.data(); }

void BookmarkEntity::setButton(Platform::AppKit::Button* button)
{
    // A repeated call with the same button ends here, so its target and action are not set again.
    if (m_button.data() == button)
        return;
    m_button = button;
    if (button) {
        // The action is the method's name as text, so renaming onCancel means changing it here
        // too.
        button->setTarget(this);
        button->setAction(QByteArrayLiteral("onCancel"));
    }
}

void BookmarkEntity::onCancel(QObject*)
{
    // The cast gives null both for a missing delegate and for one that is not a QObject; in either
    // case nothing is sent.
    auto* receiver = dynamic_cast<QObject*>(delegate());
    if (receiver && TextCall::answers(receiver, "cancelBookMark", 1))
        TextCall::send(receiver, "cancelBookMark", { QVariant::fromValue<QObject*>(this) });
}

quint64 BookmarkEntity::sumOrLeaf(quint64 (Base::*get)(), quint64 leaf)
{
    if (!m_isFolder)
        return leaf;
    // Nulls are dropped first because the getter is called on each remaining child. The call is
    // virtual, so subfolders recurse: two bookmarks beside a subfolder of three count 1 + 1 + 3 =
    // 5, and an empty folder gives 0.
    return ChildSums::sum(ChildSums::withoutNulls(childs()), get);
}

quint64 BookmarkEntity::totalSize()
{
    const quint64 v = sumOrLeaf(&Base::totalSize, 0);
    m_totalSize = v;
    return v;
}

quint64 BookmarkEntity::totalCount()
{
    const quint64 v = sumOrLeaf(&Base::totalCount, 1);
    m_totalCount = v;
    return v;
}

quint64 BookmarkEntity::selectedSize()
{
    const quint64 v = sumOrLeaf(&Base::selectedSize, checkState() == CheckState::On ? totalSize() : 0);
    m_selectedSize = v;
    return v;
}

quint64 BookmarkEntity::selectedCount()
{
    // A folder's own mark plays no part in the sum: with three bookmarks of which two are On, it
    // reports 2.
    const quint64 v = sumOrLeaf(&Base::selectedCount, checkState() == CheckState::On ? totalCount() : 0);
    m_selectedCount = v;
    return v;
}

// Both values go into one arg call, which fills the places in a single pass, so a "%2" inside a
// name stays as it is.
QString BookmarkEntity::descriptionCSV() { return QStringLiteral("%1,%2\n").arg(name(), m_url); }

QString BookmarkEntity::descriptionCSV1() { return QStringLiteral("Name,URL\n") + descriptionCSV(); }

QString BookmarkEntity::description() const
{
    const QString rule(26, QLatin1Char('*'));
    return QStringLiteral("%1\nName:%2\nURL:%3\n%1\n").arg(rule, m_name, m_url);
}

void BrowserBookmarkEntity::setType(const QString& type)
{
    // Stored before the tests, so a null or unknown type is still remembered although the folder
    // flag keeps its value.
    m_type = type;
    if (type.isNull())
        return;
    if (type == folderType())
        setIsFolder(true);
    else if (type == leafType())
        setIsFolder(false);
}

std::optional<BaseData::AttributeMap> SafariBookmarkEntity::attributeMapDictionary() const
{
    // The keys are this record's property names and the values are the names the browser uses. The
    // name is not in this map and has to be set another way.
    return AttributeMap { { QStringLiteral("url"), QStringLiteral("URLString") },
        { QStringLiteral("type"), QStringLiteral("WebBookmarkType") } };
}

std::optional<BaseData::AttributeMap> ChromeBookmarkEntity::attributeMapDictionary() const
{
    return AttributeMap { { QStringLiteral("name"), QStringLiteral("name") },
        { QStringLiteral("url"), QStringLiteral("url") }, { QStringLiteral("type"), QStringLiteral("type") } };
}

std::optional<BaseData::AttributeMap> FirefoxBookmarkEntity::attributeMapDictionary() const
{
    return AttributeMap { { QStringLiteral("name"), QStringLiteral("title") },
        { QStringLiteral("url"), QStringLiteral("uri") }, { QStringLiteral("type"), QStringLiteral("type") } };
}
