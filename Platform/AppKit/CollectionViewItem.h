#pragma once
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Platform::AppKit {

class CollectionView;

// One tile of a collection view: its view, the content object it shows and whether it
// is selected. The collection view makes items from its prototype maker and reuses
// them for other objects; the item deletes its view when it goes.
class CollectionViewItem : public QObject {
    Q_OBJECT
public:
    explicit CollectionViewItem(QObject* parent = nullptr);
    ~CollectionViewItem() override;

    QWidget* view() const { return m_view.data(); }
    // Takes the view; the one held before is deleted.
    void setView(QWidget* view);
    std::shared_ptr<QObject> representedObject() const { return m_representedObject; }
    virtual void setRepresentedObject(const std::shared_ptr<QObject>& object) { m_representedObject = object; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    // The collection view showing the item; null for a prototype or a pooled item.
    CollectionView* collectionView() const;
    void setCollectionView(CollectionView* view);

    ImageView* imageView() const { return m_imageView.data(); }
    void setImageView(ImageView* view) { m_imageView = view; }
    TextField* textField() const { return m_textField.data(); }
    void setTextField(TextField* field) { m_textField = field; }

    // What the item's view passes on of the pointer; nothing by default.
    virtual void mouseEntered(QEvent* event) { Q_UNUSED(event) }
    virtual void mouseExited(QEvent* event) { Q_UNUSED(event) }
    // Before the item shows another object.
    virtual void prepareForReuse() { }

private:
    QPointer<QWidget> m_view;
    std::shared_ptr<QObject> m_representedObject;
    bool m_selected = false;
    QPointer<View> m_collectionView;
    QPointer<ImageView> m_imageView;
    QPointer<TextField> m_textField;
};

// A plain tile view: presses that no control takes go on to the collection view, so a
// press selects and a drag moves the tile.
class CollectionItemView : public View {
    Q_OBJECT
public:
    explicit CollectionItemView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    bool isFlipped() const override { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Platform::AppKit
