/*
 * Declares tree nodes whose ticks and totals travel between single photos and the albums above
 * them. A PhotoFile answers for one item, a PhotoAlbum sums its visible children and turns the
 * result into On, Mixed or Off, and BurstsPhoto inherits that behaviour and changes only what
 * identifies it. Second parents are weak references beside the ordinary tree, so they have to be
 * kept alive by someone else. Most setters just store a value: the properties have no change
 * signals, so views have to be refreshed by other means.
 */
#pragma once
#include "Marrowfield/BaseNode.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <functional>

// The photo library of a phone or backup as a selectable tree: albums,
// bursts (an album of photos taken in one go) and single photos or videos. A
// photo or album may also sit under a second parent (aParent), which hears of
// its tick changes too. No locks: callbacks run on the thread that changed
// the album.

// An album counts what exists: it is ticked when its selection covers every
// existing photo of its children.
class PhotoAlbum : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint64 albumZpk READ albumZpk WRITE setAlbumZpk)
    Q_PROPERTY(qint64 albumKind READ albumKind WRITE setAlbumKind)
    Q_PROPERTY(QByteArray albumUUID READ albumUUID WRITE setAlbumUUID)
    Q_PROPERTY(QString albumUUIDString READ albumUUIDString WRITE setAlbumUUIDString)
    Q_PROPERTY(qint64 album READ album WRITE setAlbum)
    Q_PROPERTY(qint64 subAlbum READ subAlbum WRITE setSubAlbum)
    Q_PROPERTY(QString cacheName READ cacheName WRITE setCacheName)
    Q_PROPERTY(bool thumbLoaded READ thumbLoaded WRITE setThumbLoaded)

public:
    using PhotoCallback = std::function<void(const std::shared_ptr<Base>& photo)>;

    PhotoAlbum();
    ~PhotoAlbum() override;

    int kind() const override { return RecordKind::PhotoAlbum; }
    // Also true for BurstsPhoto, which passes on to this method. Use kind() where a burst must be
    // told from a plain album.
    bool isKindOf(int kind) const override { return kind == RecordKind::PhotoAlbum || BaseNode::isKindOf(kind); }

    // Called with each added photo, and with null when the album becomes loaded.
    void setCbPhotoFound(PhotoCallback cb) { m_cbPhotoFound = std::move(cb); }
    // Called after the photo has left the child list, and only for a photo that was a child. An
    // empty function switches the calls off.
    void setCbPhotoRemoved(PhotoCallback cb) { m_cbPhotoRemoved = std::move(cb); }
    // Turns the weak reference into an owning one for the time of use, or null if the parent was
    // never set or is gone; test the result before using it.
    std::shared_ptr<BaseNode> aParent() const { return m_aParent.lock(); }
    void setAParent(const std::shared_ptr<BaseNode>& parent) { m_aParent = parent; }
    std::shared_ptr<PhotoAlbum> bindAlbum() const { return m_bindAlbum.lock(); }
    // Held weakly like the second parent, so two albums bound to each other do not keep one
    // another alive. The link goes one way: the other album has to be bound separately.
    void setBindAlbum(const std::shared_ptr<PhotoAlbum>& album) { m_bindAlbum = album; }

    // Nothing when the photo is already a child (or, for removal, is not one).
    void addPhoto(const std::shared_ptr<Base>& photo);
    void removePhoto(const std::shared_ptr<Base>& photo);
    // Acts on a change only. Going from false to true reports null to the photo-found callback;
    // going back to false is stored silently, and a repeated true is ignored.
    void setLoaded(bool v) override;

    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    // Stores the selected count of this album from its visible children, and 0 when there are
    // none. The selected size is written by selfCheckState().
    void addUpSelectedCountAndSize() override;
    // Not a pure query: it also stores the selected count and size it has summed, so calling it
    // changes the album.
    CheckState selfCheckState() override;

    // Accepts null, which is equal to nothing. Virtual together with hash(), so that a burst
    // reached through a PhotoAlbum pointer is compared by its own fields.
    virtual bool isEqual(const Base* other) const;
    virtual quint64 hash() const;

    qint64 albumZpk() const { return m_albumZpk; }
    // One of the fields behind isEqual() and hash(), with the kind, album, sub-album, UUID text
    // and name. Changing one while the album is a key in a hashed container makes it impossible to
    // find there.
    void setAlbumZpk(qint64 v) { m_albumZpk = v; }
    qint64 albumKind() const { return m_albumKind; }
    void setAlbumKind(qint64 v) { m_albumKind = v; }
    QByteArray albumUUID() const { return m_albumUUID; }
    // The raw bytes play no part in equality; the UUID text does. Neither setter updates the
    // other.
    void setAlbumUUID(const QByteArray& v) { m_albumUUID = v; }
    QString albumUUIDString() const { return m_albumUUIDString; }
    void setAlbumUUIDString(const QString& v) { m_albumUUIDString = v; }
    qint64 album() const { return m_album; }
    void setAlbum(qint64 v) { m_album = v; }
    qint64 subAlbum() const { return m_subAlbum; }
    void setSubAlbum(qint64 v) { m_subAlbum = v; }
    QString cacheName() const { return m_cacheName; }
    void setCacheName(const QString& v) { m_cacheName = v; }
    bool thumbLoaded() const { return m_thumbLoaded; }
    // Independent of loaded(): setting it calls no callback.
    void setThumbLoaded(bool v) { m_thumbLoaded = v; }

private:
    // May be empty, so it is tested before each call.
    PhotoCallback m_cbPhotoFound;
    PhotoCallback m_cbPhotoRemoved;
    // Weak because a parent owns its children; an owning pointer back up could form a cycle that
    // is never freed.
    std::weak_ptr<BaseNode> m_aParent;
    std::weak_ptr<PhotoAlbum> m_bindAlbum;
    qint64 m_albumZpk = 0;
    qint64 m_albumKind = 0;
    QByteArray m_albumUUID;
    QString m_albumUUIDString = QStringLiteral("");
    qint64 m_album = 0;
    qint64 m_subAlbum = 0;
    QString m_cacheName;
    bool m_thumbLoaded = false;
};

// An album identified by its burst ID and creation time alone. The name, numbers and UUID text
// that PhotoAlbum compares are ignored, so two bursts with the same ID and time are equal even if
// those differ.
class BurstsPhoto : public PhotoAlbum {
    Q_OBJECT
    Q_PROPERTY(QString burstsID READ burstsID WRITE setBurstsID)
    Q_PROPERTY(double createTimestamp READ createTimestamp WRITE setCreateTimestamp)
    Q_PROPERTY(QString thumbPath READ thumbPath WRITE setThumbPath)

public:
    BurstsPhoto();
    ~BurstsPhoto() override;

    int kind() const override { return RecordKind::BurstsPhoto; }
    bool isKindOf(int kind) const override { return kind == RecordKind::BurstsPhoto || PhotoAlbum::isKindOf(kind); }

    bool isEqual(const Base* other) const override;
    // Taken through a double as the library's own hash is; wrapped modulo 2^64
    // where that double leaves the unsigned 64-bit range.
    quint64 hash() const override;

    QString burstsID() const { return m_burstsID; }
    void setBurstsID(const QString& v) { m_burstsID = v; }
    double createTimestamp() const { return m_createTimestamp; }
    // Compared exactly in isEqual(), so two bursts match only if their times are the same double,
    // with no tolerance for rounding.
    void setCreateTimestamp(double v) { m_createTimestamp = v; }
    QString thumbPath() const { return m_thumbPath; }
    void setThumbPath(const QString& v) { m_thumbPath = v; }

private:
    // Starts empty, and the timestamp at 0, so two bursts that were never filled in compare equal.
    QString m_burstsID = QStringLiteral("");
    double m_createTimestamp = 0;
    QString m_thumbPath;
};

// One photo or video: one item of its size, counted as existing only when
// its file is present.
class PhotoFile : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(bool isSelect READ isSelect WRITE setIsSelect)
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden)
    Q_PROPERTY(qint64 photoZpk READ photoZpk WRITE setPhotoZpk)
    Q_PROPERTY(qint64 photoKind READ photoKind WRITE setPhotoKind)
    Q_PROPERTY(qint64 photoType READ photoType WRITE setPhotoType)
    Q_PROPERTY(QString thumbPath READ thumbPath WRITE setThumbPath)
    Q_PROPERTY(QString photoFolder READ photoFolder WRITE setPhotoFolder)
    Q_PROPERTY(QString photoPath READ photoPath WRITE setPhotoPath)
    Q_PROPERTY(QString videoPath READ videoPath WRITE setVideoPath)
    Q_PROPERTY(QString photoName READ photoName WRITE setPhotoName)
    Q_PROPERTY(QByteArray photoUUID READ photoUUID WRITE setPhotoUUID)
    Q_PROPERTY(QString photoUUIDString READ photoUUIDString WRITE setPhotoUUIDString)
    Q_PROPERTY(qint64 photoWidth READ photoWidth WRITE setPhotoWidth)
    Q_PROPERTY(qint64 photoHeight READ photoHeight WRITE setPhotoHeight)
    Q_PROPERTY(qint64 photoSize READ photoSize WRITE setPhotoSize)
    Q_PROPERTY(double photoCreateTimestamp READ photoCreateTimestamp WRITE setPhotoCreateTimestamp)
    Q_PROPERTY(qint64 location READ location WRITE setLocation)
    Q_PROPERTY(QStringList cloudPaths READ cloudPaths WRITE setCloudPaths)
    Q_PROPERTY(bool fileIsExist READ fileIsExist WRITE setFileIsExist)
    Q_PROPERTY(QString cacheName READ cacheName WRITE setCacheName)
    Q_PROPERTY(bool thumbLoaded READ thumbLoaded WRITE setThumbLoaded)
    Q_PROPERTY(QFont textFont READ textFont WRITE setTextFont)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(qint64 textAlignment READ textAlignment WRITE setTextAlignment)
    Q_PROPERTY(QString resolution READ resolution WRITE setResolution)

public:
    PhotoFile();
    ~PhotoFile() override;

    int kind() const override { return RecordKind::PhotoFile; }
    // Passes other kinds to BaseNode, so code that asks for a base kind before a downcast, as
    // PhotoAlbum::selfCheckState() does, gets its answer from there.
    bool isKindOf(int kind) const override { return kind == RecordKind::PhotoFile || BaseNode::isKindOf(kind); }

    std::shared_ptr<BaseNode> aParent() const { return m_aParent.lock(); }
    // Needed for a photo shown in two albums: without it only the ordinary parent chain hears of a
    // tick change.
    void setAParent(const std::shared_ptr<BaseNode>& parent) { m_aParent = parent; }
    // "4032*3024", made on first read and kept.
    QString resolution();
    // Overrides the built text; an empty text makes the next read build it again from the current
    // width and height.
    void setResolution(const QString& v) { m_resolution = v; }

    // Returns the stored total if there is one, else takes it from photoSize and stores it, so set
    // the photo's size before the first read that matters.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    // A missing photo still has its total but adds nothing to what exists: with a size of 2000 and
    // no file, totalSize() gives 2000 and existSize() gives 0. An album compares its selection
    // with these existing counts.
    quint64 existCount() override { return m_fileIsExist ? totalCount() : 0; }
    quint64 existSize() override { return m_fileIsExist ? totalSize() : 0; }
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

    // Compares number, kind, type, UUID text and location. Paths, names, size and dimensions are
    // left out, so a photo stays equal to itself after its file has been moved. Not virtual,
    // unlike the album's.
    bool isEqual(const Base* other) const;
    quint64 hash() const;

    bool isSelect() const { return m_isSelect; }
    // Stores the flag only; no parent is notified, as happens for a tick change through
    // notifyCheckStateChanged().
    void setIsSelect(bool v) { m_isSelect = v; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool v) { m_hidden = v; }
    qint64 photoZpk() const { return m_photoZpk; }
    // Enters isEqual() and hash(), so set it before the photo goes into any container that relies
    // on them.
    void setPhotoZpk(qint64 v) { m_photoZpk = v; }
    qint64 photoKind() const { return m_photoKind; }
    void setPhotoKind(qint64 v) { m_photoKind = v; }
    qint64 photoType() const { return m_photoType; }
    void setPhotoType(qint64 v) { m_photoType = v; }
    QString thumbPath() const { return m_thumbPath; }
    void setThumbPath(const QString& v) { m_thumbPath = v; }
    QString photoFolder() const { return m_photoFolder; }
    void setPhotoFolder(const QString& v) { m_photoFolder = v; }
    QString photoPath() const { return m_photoPath; }
    void setPhotoPath(const QString& v) { m_photoPath = v; }
    QString videoPath() const { return m_videoPath; }
    void setVideoPath(const QString& v) { m_videoPath = v; }
    QString photoName() const { return m_photoName; }
    void setPhotoName(const QString& v) { m_photoName = v; }
    QByteArray photoUUID() const { return m_photoUUID; }
    void setPhotoUUID(const QByteArray& v) { m_photoUUID = v; }
    QString photoUUIDString() const { return m_photoUUIDString; }
    void setPhotoUUIDString(const QString& v) { m_photoUUIDString = v; }
    qint64 photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(qint64 v) { m_photoWidth = v; }
    qint64 photoHeight() const { return m_photoHeight; }
    void setPhotoHeight(qint64 v) { m_photoHeight = v; }
    qint64 photoSize() const { return m_photoSize; }
    // Signed, unlike the totals; totalSize() treats anything below 1 as 0.
    void setPhotoSize(qint64 v) { m_photoSize = v; }
    double photoCreateTimestamp() const { return m_photoCreateTimestamp; }
    void setPhotoCreateTimestamp(double v) { m_photoCreateTimestamp = v; }
    qint64 location() const { return m_location; }
    void setLocation(qint64 v) { m_location = v; }
    QStringList cloudPaths() const { return m_cloudPaths; }
    void setCloudPaths(const QStringList& v) { m_cloudPaths = v; }
    bool fileIsExist() const { return m_fileIsExist; }
    // The class does not look at the disk itself. Whoever finds or loses the file has to set this,
    // and the existing counts follow on the next read.
    void setFileIsExist(bool v) { m_fileIsExist = v; }
    QString cacheName() const { return m_cacheName; }
    void setCacheName(const QString& v) { m_cacheName = v; }
    bool thumbLoaded() const { return m_thumbLoaded; }
    void setThumbLoaded(bool v) { m_thumbLoaded = v; }
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& v) { m_textFont = v; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& v) { m_textColor = v; }
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 v) { m_textAlignment = v; }

private:
    std::weak_ptr<BaseNode> m_aParent;
    // Empty means not built yet. Reading it before the dimensions are set fixes the text as 0*0.
    QString m_resolution;
    bool m_isSelect = false;
    bool m_hidden = false;
    qint64 m_photoZpk = 0;
    qint64 m_photoKind = 0;
    // Starts at 0, while the same field of PhotoEntity starts at 1, so untouched records of the
    // two classes differ here.
    qint64 m_photoType = 0;
    QString m_thumbPath;
    QString m_photoFolder;
    QString m_photoPath;
    QString m_videoPath;
    QString m_photoName;
    QByteArray m_photoUUID;
    QString m_photoUUIDString = QStringLiteral("");
    qint64 m_photoWidth = 0;
    qint64 m_photoHeight = 0;
    qint64 m_photoSize = 0;
    double m_photoCreateTimestamp = 0;
    qint64 m_location = 0;
    QStringList m_cloudPaths;
    // False until told otherwise, so a new photo counts as missing and adds 0 to its album's
    // existing count.
    bool m_fileIsExist = false;
    QString m_cacheName;
    bool m_thumbLoaded = false;
    QFont m_textFont;
    QColor m_textColor;
    qint64 m_textAlignment = 0;
};
