/*
 * Keeps the details of one book or one bookmark in plain fields that can be read and written
 * directly or by property name. The setters only assign: they emit no signal and update no other
 * field, so related values have to be set together by the caller. Bookmarks form a tree through
 * their own list of shared pointers, and nothing here checks that list against the numeric
 * parentID.
 */
#pragma once
#include "Marrowfield/BaseEntity.h"

// A book of the phone's library and a browser bookmark or bookmark folder;
// both keep their stored totals.
class BooksDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString booksArtist READ booksArtist WRITE setBooksArtist)
    Q_PROPERTY(QString booksName READ booksName WRITE setBooksName)
    Q_PROPERTY(QString booksPath READ booksPath WRITE setBooksPath)
    Q_PROPERTY(QString booksSizeString READ booksSizeString WRITE setBooksSizeString)
    Q_PROPERTY(qint64 booksSize READ booksSize WRITE setBooksSize)
    Q_PROPERTY(QString booksCoverPath READ booksCoverPath WRITE setBooksCoverPath)

public:
    BooksDataEntity();
    ~BooksDataEntity() override;

    int kind() const override { return RecordKind::BooksDataEntity; }
    // Tests this class's own kind first and then asks the base, so a book also passes for whatever
    // kinds BaseEntity accepts. A subclass has to chain in the same way to keep that true.
    bool isKindOf(int kind) const override { return kind == RecordKind::BooksDataEntity || BaseEntity::isKindOf(kind); }

    QString booksArtist() const { return m_booksArtist; }
    void setBooksArtist(const QString& v) { m_booksArtist = v; }
    QString booksName() const { return m_booksName; }
    void setBooksName(const QString& v) { m_booksName = v; }
    QString booksPath() const { return m_booksPath; }
    void setBooksPath(const QString& v) { m_booksPath = v; }
    QString booksSizeString() const { return m_booksSizeString; }
    void setBooksSizeString(const QString& v) { m_booksSizeString = v; }
    qint64 booksSize() const { return m_booksSize; }
    // Changes this number alone. Neither booksSizeString nor the record's stored totals follow it,
    // so they are set separately.
    void setBooksSize(qint64 v) { m_booksSize = v; }
    // The cover picture's file in the backup; empty when the book has none.
    QString booksCoverPath() const { return m_booksCoverPath; }
    void setBooksCoverPath(const QString& v) { m_booksCoverPath = v; }

private:
    // The literal makes the text non-null from the start, where a default-constructed QString
    // would answer isNull with true.
    QString m_booksArtist = QStringLiteral("");
    QString m_booksName = QStringLiteral("");
    QString m_booksPath = QStringLiteral("");
    QString m_booksSizeString = QStringLiteral("");
    qint64 m_booksSize = 0;
    QString m_booksCoverPath = QStringLiteral("");
};

class BookmarksEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 bookMarkID READ bookMarkID WRITE setBookMarkID)
    Q_PROPERTY(qint32 parentID READ parentID WRITE setParentID)
    Q_PROPERTY(qint32 type READ type WRITE setType)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(qint32 orderIndex READ orderIndex WRITE setOrderIndex)

public:
    BookmarksEntity();
    ~BookmarksEntity() override;

    int kind() const override { return RecordKind::BookmarksEntity; }
    bool isKindOf(int kind) const override { return kind == RecordKind::BookmarksEntity || BaseEntity::isKindOf(kind); }

    // The bookmarks inside a folder, owned by it.
    QList<std::shared_ptr<BookmarksEntity>>& childBookmarks() { return m_childBookmarks; }

    qint32 bookMarkID() const { return m_bookMarkID; }
    void setBookMarkID(qint32 v) { m_bookMarkID = v; }
    qint32 parentID() const { return m_parentID; }
    // Records the number alone; putting the entry into its parent's childBookmarks is a separate
    // step.
    void setParentID(qint32 v) { m_parentID = v; }
    qint32 type() const { return m_type; }
    void setType(qint32 v) { m_type = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    qint32 orderIndex() const { return m_orderIndex; }
    // A new index does not move the entry within the list that holds it.
    void setOrderIndex(qint32 v) { m_orderIndex = v; }

private:
    qint32 m_bookMarkID = 0;
    qint32 m_parentID = 0;
    qint32 m_type = 0;
    QString m_title = QStringLiteral("");
    QString m_url = QStringLiteral("");
    qint32 m_orderIndex = 0;
    // The shared pointers keep the whole subtree alive with the folder. A folder must not be
    // placed below itself, since such a ring of owners would never be freed.
    QList<std::shared_ptr<BookmarksEntity>> m_childBookmarks;
};
