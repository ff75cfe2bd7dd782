#pragma once
#include "Platform/AppKit/Control.h"

#include <QImage>
#include <QVariant>

namespace RovoRodozoz {

// The sort toggle of a list: single choice among the views of its identifier, like the
// click image view, with one set of four images per direction. A click on the selected
// one reverses its direction; every change of direction sends the action.
class SortImageView : public Platform::AppKit::Control {
    Q_OBJECT
public:
    struct ImageSet {
        QImage normal, hovered, pressed, disable;
    };

    explicit SortImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QImage image() const { return m_image; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    bool keepState() const { return m_keepState; }
    void setKeepState(bool keep) { m_keepState = keep; }
    bool isSelected() const { return m_selected; }
    void setIsSelected(bool selected);
    bool enable() const { return m_enable; }
    void setEnable(bool enable);
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);
    qint32 mouseStatus() const { return m_mouseStatus; }
    void setMouseStatus(qint32 status);

    void setImages(const ImageSet& ascending, const ImageSet& descending);
    ImageSet ascendingImages() const { return m_asc; }
    ImageSet descendingImages() const { return m_desc; }

    Q_INVOKABLE void changeSelected(const QVariant& selected);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    const ImageSet& current() const { return m_ascending ? m_asc : m_desc; }
    void show(const QImage& image);

    QImage m_image;
    int m_tag = 0;
    double m_radius = 0;
    bool m_keepState = false;
    bool m_selected = false;
    bool m_enable = false;
    bool m_ascending = false;
    qint32 m_mouseStatus = 0;
    ImageSet m_asc, m_desc;
};

} // namespace RovoRodozoz
