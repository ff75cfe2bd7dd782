/*
 * Holds the values of one photo record and tells listeners when one of them changes, with no lock
 * needed on the caller's side. Numbers and flags sit in atomics and are written through store();
 * texts, bytes, dates, images, the rectangle and the path list sit behind the inherited m_lock and
 * go through get() and set(). Both write paths compare old with new and emit the field's signal
 * only on a difference, once the value is in place. Each field is protected on its own, so two
 * getters called in a row can return values from before and after an update. No setter derives one
 * field from another.
 */
#pragma once
#include "Marrowfield/BaseEntity.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <mutex>

// One photo of a phone or backup as the photo grid and the photo-category rows
// show it. It keeps its plain totals (the stored values). Every field is a
// property reachable by name whose changes are told by its signal, on the
// thread that made them, so that a cell or tooltip showing it can follow it.
class PhotoEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(bool isSelect READ isSelect WRITE setIsSelect NOTIFY isSelectChanged)
    Q_PROPERTY(qint32 albumZpk READ albumZpk WRITE setAlbumZpk NOTIFY albumZpkChanged)
    Q_PROPERTY(qint32 photoCounts READ photoCounts WRITE setPhotoCounts NOTIFY photoCountsChanged)
    Q_PROPERTY(qint32 albumKind READ albumKind WRITE setAlbumKind NOTIFY albumKindChanged)
    Q_PROPERTY(qint64 album READ album WRITE setAlbum NOTIFY albumChanged)
    Q_PROPERTY(qint64 subAlbum READ subAlbum WRITE setSubAlbum NOTIFY subAlbumChanged)
    Q_PROPERTY(qint32 photoAsset READ photoAsset WRITE setPhotoAsset NOTIFY photoAssetChanged)
    Q_PROPERTY(qint32 photoZpk READ photoZpk WRITE setPhotoZpk NOTIFY photoZpkChanged)
    Q_PROPERTY(qint32 photoHeight READ photoHeight WRITE setPhotoHeight NOTIFY photoHeightChanged)
    Q_PROPERTY(qint32 photoWidth READ photoWidth WRITE setPhotoWidth NOTIFY photoWidthChanged)
    Q_PROPERTY(qint32 photoKind READ photoKind WRITE setPhotoKind NOTIFY photoKindChanged)
    Q_PROPERTY(qint32 photoKindSubtype READ photoKindSubtype WRITE setPhotoKindSubtype NOTIFY photoKindSubtypeChanged)
    Q_PROPERTY(qint32 photoRiginal READ photoRiginal WRITE setPhotoRiginal NOTIFY photoRiginalChanged)
    Q_PROPERTY(qint64 photoDateData READ photoDateData WRITE setPhotoDateData NOTIFY photoDateDataChanged)
    Q_PROPERTY(qint64 photoCount READ photoCount WRITE setPhotoCount NOTIFY photoCountChanged)
    Q_PROPERTY(qint64 photoSize READ photoSize WRITE setPhotoSize NOTIFY photoSizeChanged)
    Q_PROPERTY(qint64 photoType READ photoType WRITE setPhotoType NOTIFY photoTypeChanged)
    Q_PROPERTY(bool loadingImage READ loadingImage WRITE setLoadingImage NOTIFY loadingImageChanged)
    Q_PROPERTY(bool isEditorPhoto READ isEditorPhoto WRITE setIsEditorPhoto NOTIFY isEditorPhotoChanged)
    Q_PROPERTY(qint32 cloudLocalState READ cloudLocalState WRITE setCloudLocalState NOTIFY cloudLocalStateChanged)
    Q_PROPERTY(bool isLoad READ isLoad WRITE setIsLoad NOTIFY isLoadChanged)
    Q_PROPERTY(bool isExisted READ isExisted WRITE setIsExisted NOTIFY isExistedChanged)
    Q_PROPERTY(QString albumTitle READ albumTitle WRITE setAlbumTitle NOTIFY albumTitleChanged)
    Q_PROPERTY(QByteArray albumUUID READ albumUUID WRITE setAlbumUUID NOTIFY albumUUIDChanged)
    Q_PROPERTY(QString albumUUIDString READ albumUUIDString WRITE setAlbumUUIDString NOTIFY albumUUIDStringChanged)
    Q_PROPERTY(QString photoBurstsID READ photoBurstsID WRITE setPhotoBurstsID NOTIFY photoBurstsIDChanged)
    Q_PROPERTY(QDateTime createdDate READ createdDate WRITE setCreatedDate NOTIFY createdDateChanged)
    Q_PROPERTY(QDateTime photoDate READ photoDate WRITE setPhotoDate NOTIFY photoDateChanged)
    Q_PROPERTY(QString photoName READ photoName WRITE setPhotoName NOTIFY photoNameChanged)
    Q_PROPERTY(QString photoTitle READ photoTitle WRITE setPhotoTitle NOTIFY photoTitleChanged)
    Q_PROPERTY(QString photoPath READ photoPath WRITE setPhotoPath NOTIFY photoPathChanged)
    Q_PROPERTY(QByteArray photoUUID READ photoUUID WRITE setPhotoUUID NOTIFY photoUUIDChanged)
    Q_PROPERTY(QString photoUUIDString READ photoUUIDString WRITE setPhotoUUIDString NOTIFY photoUUIDStringChanged)
    Q_PROPERTY(QString thumbPath READ thumbPath WRITE setThumbPath NOTIFY thumbPathChanged)
    Q_PROPERTY(QImage photoImage READ photoImage WRITE setPhotoImage NOTIFY photoImageChanged)
    Q_PROPERTY(QString allPath READ allPath WRITE setAllPath NOTIFY allPathChanged)
    Q_PROPERTY(QString videoPath READ videoPath WRITE setVideoPath NOTIFY videoPathChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QByteArray photoImageData READ photoImageData WRITE setPhotoImageData NOTIFY photoImageDataChanged)
    Q_PROPERTY(QRectF imageRect READ imageRect WRITE setImageRect NOTIFY imageRectChanged)
    Q_PROPERTY(QByteArray photoData READ photoData WRITE setPhotoData NOTIFY photoDataChanged)
    Q_PROPERTY(QString catchName READ catchName WRITE setCatchName NOTIFY catchNameChanged)
    Q_PROPERTY(QString thumbImagePath READ thumbImagePath WRITE setThumbImagePath NOTIFY thumbImagePathChanged)
    Q_PROPERTY(QString oriPath READ oriPath WRITE setOriPath NOTIFY oriPathChanged)
    Q_PROPERTY(QImage icloudImage READ icloudImage WRITE setIcloudImage NOTIFY icloudImageChanged)
    Q_PROPERTY(QStringList cloudPathArray READ cloudPathArray WRITE setCloudPathArray NOTIFY cloudPathArrayChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)

public:
    PhotoEntity() = default;

    int kind() const override { return RecordKind::PhotoEntity; }
    // Accepts its own kind first and then whatever BaseEntity accepts, so a test for a base kind
    // still succeeds on a photo and the caller may downcast to that base.
    bool isKindOf(int kind) const override { return kind == RecordKind::PhotoEntity || BaseEntity::isKindOf(kind); }

    bool isSelect() const { return m_isSelect; }
    // Changes this flag and emits its signal, nothing more: no count or other field of the record
    // follows from it.
    void setIsSelect(bool v) { store(m_isSelect, v, &PhotoEntity::isSelectChanged); }
    qint32 albumZpk() const { return m_albumZpk; }
    // Takes 32 bits, while PhotoAlbum::albumZpk is a qint64; a number carried over from there has
    // to fit in a qint32.
    void setAlbumZpk(qint32 v) { store(m_albumZpk, v, &PhotoEntity::albumZpkChanged); }
    qint32 photoCounts() const { return m_photoCounts; }
    // A separate number from photoCount below, with its own width (qint32 against qint64), storage
    // and signal. Setting one leaves the other as it was.
    void setPhotoCounts(qint32 v) { store(m_photoCounts, v, &PhotoEntity::photoCountsChanged); }
    qint32 albumKind() const { return m_albumKind; }
    void setAlbumKind(qint32 v) { store(m_albumKind, v, &PhotoEntity::albumKindChanged); }
    qint64 album() const { return m_album; }
    void setAlbum(qint64 v) { store(m_album, v, &PhotoEntity::albumChanged); }
    qint64 subAlbum() const { return m_subAlbum; }
    void setSubAlbum(qint64 v) { store(m_subAlbum, v, &PhotoEntity::subAlbumChanged); }
    qint32 photoAsset() const { return m_photoAsset; }
    void setPhotoAsset(qint32 v) { store(m_photoAsset, v, &PhotoEntity::photoAssetChanged); }
    qint32 photoZpk() const { return m_photoZpk; }
    void setPhotoZpk(qint32 v) { store(m_photoZpk, v, &PhotoEntity::photoZpkChanged); }
    qint32 photoHeight() const { return m_photoHeight; }
    // Height and width are two independent atomics. If a writer sets the width to 4032 and then
    // the height to 3024 on a new record, a reader in between sees 4032 by 0, and each setter
    // sends its own signal.
    void setPhotoHeight(qint32 v) { store(m_photoHeight, v, &PhotoEntity::photoHeightChanged); }
    qint32 photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(qint32 v) { store(m_photoWidth, v, &PhotoEntity::photoWidthChanged); }
    qint32 photoKind() const { return m_photoKind; }
    void setPhotoKind(qint32 v) { store(m_photoKind, v, &PhotoEntity::photoKindChanged); }
    qint32 photoKindSubtype() const { return m_photoKindSubtype; }
    void setPhotoKindSubtype(qint32 v) { store(m_photoKindSubtype, v, &PhotoEntity::photoKindSubtypeChanged); }
    qint32 photoRiginal() const { return m_photoRiginal; }
    void setPhotoRiginal(qint32 v) { store(m_photoRiginal, v, &PhotoEntity::photoRiginalChanged); }
    qint64 photoDateData() const { return m_photoDateData; }
    void setPhotoDateData(qint64 v) { store(m_photoDateData, v, &PhotoEntity::photoDateDataChanged); }
    // A plain atomic read that takes no lock, so it never waits behind a thread that is comparing
    // a large image in set(). The setter has its own body because store() takes only signals
    // without arguments, and photoCountChanged carries two.
    qint64 photoCount() const { return m_photoCount; }
    // Tells photoCountChanged only when the number changes.
    void setPhotoCount(qint64 count);
    qint64 photoSize() const { return m_photoSize; }
    void setPhotoSize(qint64 v) { store(m_photoSize, v, &PhotoEntity::photoSizeChanged); }
    qint64 photoType() const { return m_photoType; }
    // The field starts at 1, not 0, so setPhotoType(1) on a new record emits nothing, while
    // setPhotoType(0) does.
    void setPhotoType(qint64 v) { store(m_photoType, v, &PhotoEntity::photoTypeChanged); }
    bool loadingImage() const { return m_loadingImage; }
    void setLoadingImage(bool v) { store(m_loadingImage, v, &PhotoEntity::loadingImageChanged); }
    bool isEditorPhoto() const { return m_isEditorPhoto; }
    void setIsEditorPhoto(bool v) { store(m_isEditorPhoto, v, &PhotoEntity::isEditorPhotoChanged); }
    qint32 cloudLocalState() const { return m_cloudLocalState; }
    void setCloudLocalState(qint32 v) { store(m_cloudLocalState, v, &PhotoEntity::cloudLocalStateChanged); }
    bool isLoad() const { return m_isLoad; }
    // The exchange uses the default, strongest memory order: a thread that reads true from this
    // store also sees what the setting thread wrote before the call.
    void setIsLoad(bool v) { store(m_isLoad, v, &PhotoEntity::isLoadChanged); }
    bool isExisted() const { return m_isExisted; }
    void setIsExisted(bool v) { store(m_isExisted, v, &PhotoEntity::isExistedChanged); }

    // Texts, data, dates and images (null until set), read under the record's lock.
    QString albumTitle() const { return get(m_albumTitle); }
    void setAlbumTitle(const QString& v) { set(m_albumTitle, v, &PhotoEntity::albumTitleChanged); }
    QByteArray albumUUID() const { return get(m_albumUUID); }
    // Stores the bytes only; albumUUIDString is a field of its own and has to be set as well if
    // the two are to agree.
    void setAlbumUUID(const QByteArray& v) { set(m_albumUUID, v, &PhotoEntity::albumUUIDChanged); }
    QString albumUUIDString() const { return get(m_albumUUIDString); }
    void setAlbumUUIDString(const QString& v) { set(m_albumUUIDString, v, &PhotoEntity::albumUUIDStringChanged); }
    QString photoBurstsID() const { return get(m_photoBurstsID); }
    void setPhotoBurstsID(const QString& v) { set(m_photoBurstsID, v, &PhotoEntity::photoBurstsIDChanged); }
    QDateTime createdDate() const { return get(m_createdDate); }
    // QDateTime compares moments, not their notation. The same instant given in another time zone
    // replaces the stored value, but no signal is sent.
    void setCreatedDate(const QDateTime& v) { set(m_createdDate, v, &PhotoEntity::createdDateChanged); }
    QDateTime photoDate() const { return get(m_photoDate); }
    void setPhotoDate(const QDateTime& v) { set(m_photoDate, v, &PhotoEntity::photoDateChanged); }
    QString photoName() const { return get(m_photoName); }
    // Qt treats a null and an empty QString as equal, so setting an empty text on a field that was
    // never set emits nothing, although the empty text is stored.
    void setPhotoName(const QString& v) { set(m_photoName, v, &PhotoEntity::photoNameChanged); }
    QString photoTitle() const { return get(m_photoTitle); }
    void setPhotoTitle(const QString& v) { set(m_photoTitle, v, &PhotoEntity::photoTitleChanged); }
    QString photoPath() const { return get(m_photoPath); }
    void setPhotoPath(const QString& v) { set(m_photoPath, v, &PhotoEntity::photoPathChanged); }
    QByteArray photoUUID() const { return get(m_photoUUID); }
    // Like the album's pair, this and photoUUIDString are stored side by side without conversion
    // in either direction.
    void setPhotoUUID(const QByteArray& v) { set(m_photoUUID, v, &PhotoEntity::photoUUIDChanged); }
    QString photoUUIDString() const { return get(m_photoUUIDString); }
    void setPhotoUUIDString(const QString& v) { set(m_photoUUIDString, v, &PhotoEntity::photoUUIDStringChanged); }
    QString thumbPath() const { return get(m_thumbPath); }
    void setThumbPath(const QString& v) { set(m_thumbPath, v, &PhotoEntity::thumbPathChanged); }
    // Returns a QImage that shares its pixels with the stored one until either is modified, so the
    // copy made under the lock is cheap and the caller may paint from it after the lock is gone.
    QImage photoImage() const { return get(m_photoImage); }
    void setPhotoImage(const QImage& v) { set(m_photoImage, v, &PhotoEntity::photoImageChanged); }
    QString allPath() const { return get(m_allPath); }
    void setAllPath(const QString& v) { set(m_allPath, v, &PhotoEntity::allPathChanged); }
    QString videoPath() const { return get(m_videoPath); }
    void setVideoPath(const QString& v) { set(m_videoPath, v, &PhotoEntity::videoPathChanged); }
    QImage image() const { return get(m_image); }
    // QImage equality compares contents, so setting an equal but separately loaded picture goes
    // through the pixels under m_lock, holds up other users of that lock meanwhile, and ends
    // without a signal.
    void setImage(const QImage& v) { set(m_image, v, &PhotoEntity::imageChanged); }
    QByteArray photoImageData() const { return get(m_photoImageData); }
    void setPhotoImageData(const QByteArray& v) { set(m_photoImageData, v, &PhotoEntity::photoImageDataChanged); }
    QRectF imageRect() const { return get(m_imageRect); }
    // QRectF compares approximately. A rectangle that differs from the old one only by rounding
    // noise is stored, but listeners are not told.
    void setImageRect(const QRectF& v) { set(m_imageRect, v, &PhotoEntity::imageRectChanged); }
    QByteArray photoData() const { return get(m_photoData); }
    // Arrays of different length are told apart at once; arrays of equal length are compared byte
    // by byte while the lock is held.
    void setPhotoData(const QByteArray& v) { set(m_photoData, v, &PhotoEntity::photoDataChanged); }
    QString catchName() const { return get(m_catchName); }
    void setCatchName(const QString& v) { set(m_catchName, v, &PhotoEntity::catchNameChanged); }
    QString thumbImagePath() const { return get(m_thumbImagePath); }
    void setThumbImagePath(const QString& v) { set(m_thumbImagePath, v, &PhotoEntity::thumbImagePathChanged); }
    QString oriPath() const { return get(m_oriPath); }
    void setOriPath(const QString& v) { set(m_oriPath, v, &PhotoEntity::oriPathChanged); }
    QImage icloudImage() const { return get(m_icloudImage); }
    void setIcloudImage(const QImage& v) { set(m_icloudImage, v, &PhotoEntity::icloudImageChanged); }
    QStringList cloudPathArray() const { return get(m_cloudPathArray); }
    // The list is replaced as a whole. Adding one path means reading the list, appending and
    // setting it back; the lock does not span those steps, so two threads doing this at once can
    // lose one of the additions.
    void setCloudPathArray(const QStringList& v) { set(m_cloudPathArray, v, &PhotoEntity::cloudPathArrayChanged); }
    QString toolTip() const { return get(m_toolTip); }
    // The text is kept as given. It is not rebuilt when the name, size or date changes, so whoever
    // changes those also has to renew the tip.
    void setToolTip(const QString& v) { set(m_toolTip, v, &PhotoEntity::toolTipChanged); }

signals:
    // Carries both numbers from one atomic swap, so each pair is a change that really took place.
    // With two threads writing 5 and then 8 over 3, the pairs are (3, 5) and (5, 8), but they may
    // be emitted in either order.
    void photoCountChanged(qint64 oldCount, qint64 newCount);
    // This signal and the ones after it carry no value. A slot reads the getter, and may then find
    // a newer value than the one that caused the signal if another thread has written since.
    void isSelectChanged();
    void albumZpkChanged();
    void photoCountsChanged();
    void albumKindChanged();
    void albumChanged();
    void subAlbumChanged();
    void photoAssetChanged();
    void photoZpkChanged();
    void photoHeightChanged();
    void photoWidthChanged();
    void photoKindChanged();
    void photoKindSubtypeChanged();
    void photoRiginalChanged();
    void photoDateDataChanged();
    void photoSizeChanged();
    void photoTypeChanged();
    void loadingImageChanged();
    void isEditorPhotoChanged();
    void cloudLocalStateChanged();
    void isLoadChanged();
    void isExistedChanged();
    void albumTitleChanged();
    void albumUUIDChanged();
    void albumUUIDStringChanged();
    void photoBurstsIDChanged();
    void createdDateChanged();
    void photoDateChanged();
    void photoNameChanged();
    void photoTitleChanged();
    void photoPathChanged();
    void photoUUIDChanged();
    void photoUUIDStringChanged();
    void thumbPathChanged();
    void photoImageChanged();
    void allPathChanged();
    void videoPathChanged();
    void imageChanged();
    void photoImageDataChanged();
    void imageRectChanged();
    void photoDataChanged();
    void catchNameChanged();
    void thumbImagePathChanged();
    void oriPathChanged();
    void icloudImageChanged();
    void cloudPathArrayChanged();
    void toolTipChanged();

private:
    // Copies a guarded field out under the lock and returns it by value, so no caller ever holds a
    // reference to a member that another thread may be assigning. Code that already holds m_lock
    // should read the member directly, since this takes the lock again.
    template <class T> T get(const T& field) const
    {
        std::lock_guard lock(m_lock);
        // The returned copy is made before the guard is destroyed, so it is complete when the lock
        // opens.
        return field;
    }
    using Changed = void (PhotoEntity::*)();
    // Writes an atomic field and emits its signal on a change. T is deduced from both the field
    // and the value, so the two types must match exactly: a qint32 passed for a qint64 field does
    // not compile.
    template <class T> void store(std::atomic<T>& field, T value, Changed changed)
    {
        // Swap and read of the old value are one step. If two threads store the same new value,
        // just one of them sees a difference and emits; a separate load and store could make both
        // emit.
        if (field.exchange(value) != value)
            emit(this->*changed)();
    }
    // The counterpart of store() for types that cannot be atomic: compare and assign under the
    // lock, then emit outside it.
    template <class T> void set(T& field, const T& value, Changed changed)
    {
        // Declared outside the inner block because the result is needed after the lock has been
        // released.
        bool differs = false;
        {
            std::lock_guard lock(m_lock);
            // The comparison has to come before the assignment, as afterwards both sides would be
            // equal and no change would ever be told. It is written with == so that the type needs
            // no other operator.
            differs = !(field == value);
            // Assigned even when the two compare equal, since equal is not identical for some of
            // these types, such as a null and an empty text.
            field = value;
        }
        // The block above has closed, so directly connected slots run without the lock and can
        // call the getters of this record, which take it. Moving the emit inside would run foreign
        // code under m_lock.
        if (differs)
            emit(this->*changed)();
    }

    // The atomics need no lock, and each has an explicit start value so that the first store()
    // compares against a known number.
    std::atomic<bool> m_isSelect { false };
    std::atomic<qint32> m_albumZpk { 0 }, m_photoCounts { 0 }, m_albumKind { 0 };
    std::atomic<qint64> m_album { 0 }, m_subAlbum { 0 };
    std::atomic<qint32> m_photoAsset { 0 }, m_photoZpk { 0 }, m_photoHeight { 0 }, m_photoWidth { 0 },
        m_photoKind { 0 }, m_photoKindSubtype { 0 }, m_photoRiginal { 0 };
    std::atomic<qint64> m_photoDateData { 0 }, m_photoCount { 0 }, m_photoSize { 0 };
    // The one numeric field here that does not start at 0.
    std::atomic<qint64> m_photoType { 1 };
    std::atomic<bool> m_loadingImage { false }, m_isEditorPhoto { false };
    std::atomic<qint32> m_cloudLocalState { 0 };
    std::atomic<bool> m_isLoad { false }, m_isExisted { false };
    // guarded by m_lock
    QString m_albumTitle, m_albumUUIDString, m_photoBurstsID, m_photoName, m_photoTitle, m_photoPath, m_photoUUIDString,
        m_thumbPath, m_allPath, m_videoPath, m_catchName, m_thumbImagePath, m_oriPath, m_toolTip;
    // Never touch these or the members around them outside get() and set() without taking m_lock:
    // assigning a Qt value while another thread copies it is a data race, even though their shared
    // data is reference counted.
    QByteArray m_albumUUID, m_photoUUID, m_photoImageData, m_photoData;
    QDateTime m_createdDate, m_photoDate;
    // Three separate pictures; setting one neither clears nor refreshes the others, and each keeps
    // its pixels in memory until it is replaced or the record goes.
    QImage m_photoImage, m_image, m_icloudImage;
    QRectF m_imageRect;
    QStringList m_cloudPathArray;
};
