#pragma once
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Palette/DrawnProperty.h"

#include <QFont>

#include <memory>

namespace RovoRodozoz {

// How a grid-view item looks in one of its states.
struct GridViewItemLayout {
    enum ContentMask : quint64 { ContentImage = 1, ContentTitle = 2 };

    int contentInset = 0;
    int itemBorderRadius = 0;
    QColor backgroundColor = Qt::transparent;
    QColor selectionRingColor = Qt::transparent;
    double selectionRingLineWidth = 0;
    quint64 visibleContentMask = ContentImage | ContentTitle;
    // The title's text attributes.
    QFont itemTitleFont;
    QColor itemTitleColor = Qt::black;
};
using GridViewItemLayoutPtr = std::shared_ptr<GridViewItemLayout>;

// Posted by a grid view (as the object) when all its items are selected or deselected at once.
inline const QString GridViewSelectAllItemsNotification = QStringLiteral("GridViewSelectAllItems");
inline const QString GridViewDeSelectAllItemsNotification = QStringLiteral("GridViewDeSelectAllItems");

// The item of the grid-view component: image, title, hover and selection, a layout per
// state and a reuse identifier. The base stores and redraws; subclasses draw.
class GridViewItem : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit GridViewItem(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QImage itemImage() const { return m_itemImage; }
    void setItemImage(const QImage& image) { setAndUpdate(*this, m_itemImage, image); }
    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString& title) { setAndUpdate(*this, m_itemTitle, title); }
    QImage selectedImg() const { return m_selectedImg; }
    void setSelectedImg(const QImage& image) { m_selectedImg = image; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString& identifier) { m_reuseIdentifier = identifier; }

    bool hovered() const { return m_hovered; }
    virtual void setHovered(bool hovered) { setAndUpdate(*this, m_hovered, hovered); }
    bool selected() const { return m_selected; }
    virtual void setSelected(bool selected) { setAndUpdate(*this, m_selected, selected); }

    GridViewItemLayoutPtr defaultLayout() const { return m_defaultLayout; }
    virtual void setDefaultLayout(const GridViewItemLayoutPtr& layout) { setAndUpdate(*this, m_defaultLayout, layout); }
    GridViewItemLayoutPtr hoverLayout() const { return m_hoverLayout; }
    void setHoverLayout(const GridViewItemLayoutPtr& layout) { m_hoverLayout = layout; }
    GridViewItemLayoutPtr selectionLayout() const { return m_selectionLayout; }
    void setSelectionLayout(const GridViewItemLayoutPtr& layout) { m_selectionLayout = layout; }
    GridViewItemLayoutPtr currentLayout() const { return m_currentLayout; }
    void setCurrentLayout(const GridViewItemLayoutPtr& layout) { setAndUpdate(*this, m_currentLayout, layout); }

    // Before the item shows another entry.
    virtual void prepareForReuse();
    virtual bool isReuseable() const { return true; }
    virtual void clearHovering() { setHovered(false); }
    virtual void clearSelection() { setSelected(false); }

protected:
    // The current layout, or a plain one when none is set.
    const GridViewItemLayout& layoutInUse() const;

private:
    QImage m_itemImage;
    QString m_itemTitle;
    QImage m_selectedImg;
    QString m_reuseIdentifier;
    bool m_hovered = false;
    bool m_selected = false;
    GridViewItemLayoutPtr m_defaultLayout;
    GridViewItemLayoutPtr m_hoverLayout;
    GridViewItemLayoutPtr m_selectionLayout;
    GridViewItemLayoutPtr m_currentLayout;
};

} // namespace RovoRodozoz
