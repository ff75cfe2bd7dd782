#pragma once
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"

#include <QPointer>

#include <memory>

namespace Platform::AppKit {

// The view of one cell of a view-based table: the row's object, and the image view and
// text field the cell shows it with. Presses that no control takes go on to the table.
class TableCellView : public View {
    Q_OBJECT
public:
    explicit TableCellView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    std::shared_ptr<QObject> objectValue() const { return m_objectValue; }
    virtual void setObjectValue(const std::shared_ptr<QObject>& value) { m_objectValue = value; }
    ImageView* imageView() const { return m_imageView; }
    void setImageView(ImageView* view) { m_imageView = view; }
    TextField* textField() const { return m_textField; }
    void setTextField(TextField* field) { m_textField = field; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<QObject> m_objectValue;
    QPointer<ImageView> m_imageView;
    QPointer<TextField> m_textField;
};

} // namespace Platform::AppKit
