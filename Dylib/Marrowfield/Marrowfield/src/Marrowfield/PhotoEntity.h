#pragma once
#include "Marrowfield/BaseEntity.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <mutex>

// One photo of a phone or backup as the photo grid and the photo-category rows
// show it. It keeps its plain totals (the stored values). Changes of the number
// of photos it stands for are told by signal, on the thread that made them, so
// that a row showing the record can follow it.
class PhotoEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint64 photoCount READ photoCount NOTIFY photoCountChanged)
    Q_PROPERTY(QString photoName READ photoName)
    Q_PROPERTY(qint64 photoSize READ photoSize)
    Q_PROPERTY(bool isExisted READ isExisted)

public:
    PhotoEntity() = default;

    int kind() const override { return RecordKind::PhotoEntity; }
    bool isKindOf(int kind) const override { return kind == RecordKind::PhotoEntity || BaseEntity::isKindOf(kind); }

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool v) { m_isSelect = v; }
    qint32 albumZpk() const { return m_albumZpk; }
    void setAlbumZpk(qint32 v) { m_albumZpk = v; }
    qint32 photoCounts() const { return m_photoCounts; }
    void setPhotoCounts(qint32 v) { m_photoCounts = v; }
    qint32 albumKind() const { return m_albumKind; }
    void setAlbumKind(qint32 v) { m_albumKind = v; }
    qint64 album() const { return m_album; }
    void setAlbum(qint64 v) { m_album = v; }
    qint64 subAlbum() const { return m_subAlbum; }
    void setSubAlbum(qint64 v) { m_subAlbum = v; }
    qint32 photoAsset() const { return m_photoAsset; }
    void setPhotoAsset(qint32 v) { m_photoAsset = v; }
    qint32 photoZpk() const { return m_photoZpk; }
    void setPhotoZpk(qint32 v) { m_photoZpk = v; }
    qint32 photoHeight() const { return m_photoHeight; }
    void setPhotoHeight(qint32 v) { m_photoHeight = v; }
    qint32 photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(qint32 v) { m_photoWidth = v; }
    qint32 photoKind() const { return m_photoKind; }
    void setPhotoKind(qint32 v) { m_photoKind = v; }
    qint32 photoKindSubtype() const { return m_photoKindSubtype; }
    void setPhotoKindSubtype(qint32 v) { m_photoKindSubtype = v; }
    qint32 photoRiginal() const { return m_photoRiginal; }
    void setPhotoRiginal(qint32 v) { m_photoRiginal = v; }
    qint64 photoDateData() const { return m_photoDateData; }
    void setPhotoDateData(qint64 v) { m_photoDateData = v; }
    qint64 photoCount() const { return m_photoCount; }
    // Tells photoCountChanged only when the number changes.
    void setPhotoCount(qint64 count);
    qint64 photoSize() const { return m_photoSize; }
    void setPhotoSize(qint64 v) { m_photoSize = v; }
    qint64 photoType() const { return m_photoType; }
    void setPhotoType(qint64 v) { m_photoType = v; }
    bool loadingImage() const { return m_loadingImage; }
    void setLoadingImage(bool v) { m_loadingImage = v; }
    bool isEditorPhoto() const { return m_isEditorPhoto; }
    void setIsEditorPhoto(bool v) { m_isEditorPhoto = v; }
    qint32 cloudLocalState() const { return m_cloudLocalState; }
    void setCloudLocalState(qint32 v) { m_cloudLocalState = v; }
    bool isLoad() const { return m_isLoad; }
    void setIsLoad(bool v) { m_isLoad = v; }
    bool isExisted() const { return m_isExisted; }
    void setIsExisted(bool v) { m_isExisted = v; }

    // Texts, data, dates and images (null until set), read under the record's lock.
    QString albumTitle() const { return get(m_albumTitle); }
    void setAlbumTitle(const QString& v) { set(m_albumTitle, v); }
    QByteArray albumUUID() const { return get(m_albumUUID); }
    void setAlbumUUID(const QByteArray& v) { set(m_albumUUID, v); }
    QString albumUUIDString() const { return get(m_albumUUIDString); }
    void setAlbumUUIDString(const QString& v) { set(m_albumUUIDString, v); }
    QString photoBurstsID() const { return get(m_photoBurstsID); }
    void setPhotoBurstsID(const QString& v) { set(m_photoBurstsID, v); }
    QDateTime createdDate() const { return get(m_createdDate); }
    void setCreatedDate(const QDateTime& v) { set(m_createdDate, v); }
    QDateTime photoDate() const { return get(m_photoDate); }
    void setPhotoDate(const QDateTime& v) { set(m_photoDate, v); }
    QString photoName() const { return get(m_photoName); }
    void setPhotoName(const QString& v) { set(m_photoName, v); }
    QString photoTitle() const { return get(m_photoTitle); }
    void setPhotoTitle(const QString& v) { set(m_photoTitle, v); }
    QString photoPath() const { return get(m_photoPath); }
    void setPhotoPath(const QString& v) { set(m_photoPath, v); }
    QByteArray photoUUID() const { return get(m_photoUUID); }
    void setPhotoUUID(const QByteArray& v) { set(m_photoUUID, v); }
    QString photoUUIDString() const { return get(m_photoUUIDString); }
    void setPhotoUUIDString(const QString& v) { set(m_photoUUIDString, v); }
    QString thumbPath() const { return get(m_thumbPath); }
    void setThumbPath(const QString& v) { set(m_thumbPath, v); }
    QImage photoImage() const { return get(m_photoImage); }
    void setPhotoImage(const QImage& v) { set(m_photoImage, v); }
    QString allPath() const { return get(m_allPath); }
    void setAllPath(const QString& v) { set(m_allPath, v); }
    QString videoPath() const { return get(m_videoPath); }
    void setVideoPath(const QString& v) { set(m_videoPath, v); }
    QImage image() const { return get(m_image); }
    void setImage(const QImage& v) { set(m_image, v); }
    QByteArray photoImageData() const { return get(m_photoImageData); }
    void setPhotoImageData(const QByteArray& v) { set(m_photoImageData, v); }
    QRectF imageRect() const { return get(m_imageRect); }
    void setImageRect(const QRectF& v) { set(m_imageRect, v); }
    QByteArray photoData() const { return get(m_photoData); }
    void setPhotoData(const QByteArray& v) { set(m_photoData, v); }
    QString catchName() const { return get(m_catchName); }
    void setCatchName(const QString& v) { set(m_catchName, v); }
    QString thumbImagePath() const { return get(m_thumbImagePath); }
    void setThumbImagePath(const QString& v) { set(m_thumbImagePath, v); }
    QString oriPath() const { return get(m_oriPath); }
    void setOriPath(const QString& v) { set(m_oriPath, v); }
    QImage icloudImage() const { return get(m_icloudImage); }
    void setIcloudImage(const QImage& v) { set(m_icloudImage, v); }
    QStringList cloudPathArray() const { return get(m_cloudPathArray); }
    void setCloudPathArray(const QStringList& v) { set(m_cloudPathArray, v); }
    QString toolTip() const { return get(m_toolTip); }
    void setToolTip(const QString& v) { set(m_toolTip, v); }

signals:
    void photoCountChanged(qint64 oldCount, qint64 newCount);

private:
    template <class T> T get(const T& field) const
    {
        std::lock_guard lock(m_lock);
        return field;
    }
    template <class T> void set(T& field, const T& value)
    {
        std::lock_guard lock(m_lock);
        field = value;
    }

    std::atomic<bool> m_isSelect { false };
    std::atomic<qint32> m_albumZpk { 0 }, m_photoCounts { 0 }, m_albumKind { 0 };
    std::atomic<qint64> m_album { 0 }, m_subAlbum { 0 };
    std::atomic<qint32> m_photoAsset { 0 }, m_photoZpk { 0 }, m_photoHeight { 0 }, m_photoWidth { 0 },
        m_photoKind { 0 }, m_photoKindSubtype { 0 }, m_photoRiginal { 0 };
    std::atomic<qint64> m_photoDateData { 0 }, m_photoCount { 0 }, m_photoSize { 0 };
    std::atomic<qint64> m_photoType { 1 };
    std::atomic<bool> m_loadingImage { false }, m_isEditorPhoto { false };
    std::atomic<qint32> m_cloudLocalState { 0 };
    std::atomic<bool> m_isLoad { false }, m_isExisted { false };
    // guarded by m_lock
    QString m_albumTitle, m_albumUUIDString, m_photoBurstsID, m_photoName, m_photoTitle, m_photoPath, m_photoUUIDString,
        m_thumbPath, m_allPath, m_videoPath, m_catchName, m_thumbImagePath, m_oriPath, m_toolTip;
    QByteArray m_albumUUID, m_photoUUID, m_photoImageData, m_photoData;
    QDateTime m_createdDate, m_photoDate;
    QImage m_photoImage, m_image, m_icloudImage;
    QRectF m_imageRect;
    QStringList m_cloudPathArray;
};
