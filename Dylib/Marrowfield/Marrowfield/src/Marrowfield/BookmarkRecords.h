/*
 * Models bookmarks and folders in a form common to three browsers. BookmarkEntity holds the data,
 * the tree links and the totals; BrowserBookmarkEntity adds the browser's type text and derives
 * the folder flag from it. The browser classes supply just the two type names and the map from
 * property names to the browser's own keys. The totals walk the inherited children, not subFolders
 * or allBookmarks, so an entry has to be among the children to be counted.
 */
#pragma once
#include "Marrowfield/BaseData.h"

namespace Platform::AppKit {
class Button;
}

// A browser bookmark or bookmark folder as a selectable tree, filled from a
// browser's bookmark dictionaries. A tree counts its bookmarks, not its
// folders, and every size is 0.
class BookmarkEntity : public BaseData {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(qint32 bookId READ bookId WRITE setBookId)
    Q_PROPERTY(qint32 parentNum READ parentNum WRITE setParentNum)
    Q_PROPERTY(QString bookmarksId READ bookmarksId WRITE setBookmarksId)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QVariant position READ position WRITE setPosition)
    Q_PROPERTY(QStringList parentIds READ parentIds WRITE setParentIds)
    Q_PROPERTY(bool isFolder READ isFolder WRITE setIsFolder)
    Q_PROPERTY(bool isEditable READ isEditable WRITE setIsEditable)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setIsHidden)
    Q_PROPERTY(bool isDeletable READ isDeletable WRITE setIsDeletable)
    Q_PROPERTY(qint32 orderIndex READ orderIndex WRITE setOrderIndex)
    Q_PROPERTY(bool isTopFolder READ isTopFolder WRITE setIsTopFolder)
    Q_PROPERTY(bool hasSubFolder READ hasSubFolder WRITE setHasSubFolder)

public:
    BookmarkEntity();
    ~BookmarkEntity() override;
    // Returns a detached folder: the caller owns it and still has to add it to a parent and set
    // its parent node.
    static std::shared_ptr<BookmarkEntity> initWithFolderName(const QString& name);
    // The folder flag keeps its default of false, so the result counts as one bookmark.
    static std::shared_ptr<BookmarkEntity> initWithName(const QString& name, const QString& url);

    int kind() const override { return RecordKind::BookmarkEntity; }
    // No class derived from this one here overrides kind or isKindOf, so a browser's entry is
    // recognised by BookmarkEntity's kind and not by one of its own.
    bool isKindOf(int kind) const override { return kind == RecordKind::BookmarkEntity || BaseData::isKindOf(kind); }

    // Hands out the list itself, so changes made through the reference take effect at once. They
    // leave hasSubFolder, the inherited children and the totals as they were.
    QList<std::shared_ptr<BookmarkEntity>>& subFolders() { return m_subFolders; }
    QList<std::shared_ptr<BookmarkEntity>>& allBookmarks() { return m_allBookmarks; }
    // Null when no parent was set or when the parent has already been destroyed; test the result
    // before using it.
    std::shared_ptr<BookmarkEntity> parentNode() const { return m_parentNode.lock(); }
    // Stores the upward link alone and does not add this record to the parent's children or lists.
    void setParentNode(const std::shared_ptr<BookmarkEntity>& node) { m_parentNode = node; }
    // The entry's cancel button; it gets this record as its target. Main thread only.
    Platform::AppKit::Button* button() const;
    void setButton(Platform::AppKit::Button* button);
    // Asks the delegate cancelBookMark with this record, when it has that.
    Q_INVOKABLE void onCancel(QObject* sender);

    // Over all children; no filter applies here.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    QString descriptionCSV();
    // Puts the column heading before this record's row. Children are not written, so exporting a
    // tree needs a walk by the caller, with the heading asked for once.
    QString descriptionCSV1();
    QString description() const override;

    qint32 bookId() const { return m_bookId; }
    void setBookId(qint32 v) { m_bookId = v; }
    qint32 parentNum() const { return m_parentNum; }
    void setParentNum(qint32 v) { m_parentNum = v; }
    QString bookmarksId() const { return m_bookmarksId; }
    void setBookmarksId(const QString& v) { m_bookmarksId = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    QVariant position() const { return m_position; }
    void setPosition(const QVariant& v) { m_position = v; }
    QStringList parentIds() const { return m_parentIds; }
    void setParentIds(const QStringList& v) { m_parentIds = v; }
    bool isFolder() const { return m_isFolder; }
    // Decides how the totals are reached: true sums the children, while false ignores them and
    // makes the record count as one bookmark.
    void setIsFolder(bool v) { m_isFolder = v; }
    bool isEditable() const { return m_isEditable; }
    void setIsEditable(bool v) { m_isEditable = v; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool v) { m_isHidden = v; }
    bool isDeletable() const { return m_isDeletable; }
    void setIsDeletable(bool v) { m_isDeletable = v; }
    qint32 orderIndex() const { return m_orderIndex; }
    void setOrderIndex(qint32 v) { m_orderIndex = v; }
    bool isTopFolder() const { return m_isTopFolder; }
    void setIsTopFolder(bool v) { m_isTopFolder = v; }
    bool hasSubFolder() const { return m_hasSubFolder; }
    void setHasSubFolder(bool v) { m_hasSubFolder = v; }

private:
    // Takes the getter to call on the children and the value to return when this record is not a
    // folder.
    quint64 sumOrLeaf(quint64 (Base::*get)(), quint64 leaf);

    qint32 m_bookId = 0;
    qint32 m_parentNum = 0;
    QString m_bookmarksId;
    QString m_url;
    QVariant m_position;
    QStringList m_parentIds;
    bool m_isFolder = false;
    bool m_isEditable = false;
    bool m_isHidden = false;
    bool m_isDeletable = false;
    qint32 m_orderIndex = 0;
    bool m_isTopFolder = false;
    bool m_hasSubFolder = false;
    // These lists own their entries, independently of the inherited children, so removing an entry
    // from one list does not free it while another still holds it.
    QList<std::shared_ptr<BookmarkEntity>> m_subFolders, m_allBookmarks;
    // Weak, because parents can own their children through shared pointers; an owning link back up
    // would keep both alive for good.
    std::weak_ptr<BookmarkEntity> m_parentNode;
    // Does not own the button and turns null by itself when the button is destroyed.
    QPointer<Platform::AppKit::Button> m_button;
};

// The browser's kind of entry; a folder or bookmark kind sets isFolder, any
// other leaves it as it was.
class BrowserBookmarkEntity : public BookmarkEntity {
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType)

public:
    QString type() const { return m_type; }
    // Calls the virtual folderType and leafType, which are pure in this class, so it must not be
    // called from this class's constructor.
    void setType(const QString& type);

protected:
    // Compared with the whole type text, with case counting, so it has to match the browser's
    // spelling exactly.
    virtual QString folderType() const = 0;
    virtual QString leafType() const = 0;

private:
    QString m_type;
};

class SafariBookmarkEntity : public BrowserBookmarkEntity {
    Q_OBJECT

public:
    std::optional<AttributeMap> attributeMapDictionary() const override;

protected:
    QString folderType() const override { return QStringLiteral("WebBookmarkTypeList"); }
    QString leafType() const override { return QStringLiteral("WebBookmarkTypeLeaf"); }
};

class ChromeBookmarkEntity : public BrowserBookmarkEntity {
    Q_OBJECT

public:
    std::optional<AttributeMap> attributeMapDictionary() const override;

protected:
    QString folderType() const override { return QStringLiteral("folder"); }
    // This is a value of the type entry; the same word also serves as the key of the address in
    // attributeMapDictionary.
    QString leafType() const override { return QStringLiteral("url"); }
};

class FirefoxBookmarkEntity : public BrowserBookmarkEntity {
    Q_OBJECT

public:
    std::optional<AttributeMap> attributeMapDictionary() const override;

protected:
    // Firefox names its types in the style of media types; an entry of any third type keeps the
    // folder flag it had.
    QString folderType() const override { return QStringLiteral("text/x-moz-place-container"); }
    QString leafType() const override { return QStringLiteral("text/x-moz-place"); }
};
