#pragma once
#include "Platform/AppKit/ImageView.h"

namespace RovoRodozoz {

// An image view of the photo and book tiles that carries the load and selection flags of
// the picture it stands for. The flags are only stored.
class PhotoImageView : public Platform::AppKit::ImageView {
    Q_OBJECT
public:
    explicit PhotoImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    QImage loadImage() const { return m_loadImage; }
    void setLoadImage(const QImage& image) { m_loadImage = image; }
    bool isLoad() const { return m_isLoad; }
    void setIsLoad(bool on) { m_isLoad = on; }
    bool isFree() const { return m_isFree; }
    void setIsFree(bool on) { m_isFree = on; }
    bool exist() const { return m_exist; }
    void setExist(bool on) { m_exist = on; }

    // Shows the picture of a record's file through the bounded reader; the placeholder
    // when the file cannot be shown.
    void showRecordPicture(const QString& path);

private:
    bool m_isSelected = false;
    QImage m_loadImage;
    bool m_isLoad = false;
    bool m_isFree = false;
    bool m_exist = false;
};

// A photo image view with a background image, scaling its picture up or down to fit.
class CollectionImageView : public PhotoImageView {
    Q_OBJECT
public:
    explicit CollectionImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image) { m_backgroundImage = image; }

private:
    void awakeFromNib();

    QImage m_backgroundImage;
};

} // namespace RovoRodozoz
