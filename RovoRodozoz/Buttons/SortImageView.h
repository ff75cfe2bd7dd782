#pragma once
#include "RovoRodozoz/Buttons/ClickImageView.h"

namespace RovoRodozoz {

// The sort toggle of a list: a click image view (single choice among the views of its
// identifier) with one set of four images per direction. A click on the selected one
// reverses its direction; every change of direction sends the action.
class SortImageView : public ClickImageView {
    Q_OBJECT
public:
    struct ImageSet {
        QImage normal, hovered, pressed, disable;
    };

    explicit SortImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);

    void setImages(const ImageSet& ascending, const ImageSet& descending);
    ImageSet ascendingImages() const { return m_asc; }
    ImageSet descendingImages() const { return m_desc; }

protected:
    void mouseUp(QMouseEvent* event) override;

private:
    const ImageSet& current() const { return m_ascending ? m_asc : m_desc; }
    // The base view's four images become those of the current direction.
    void useCurrentSet();

    int m_tag = 0;
    bool m_ascending = false;
    ImageSet m_asc, m_desc;
};

} // namespace RovoRodozoz
