#pragma once
#include "Marrowfield/DataChangeDelegate.h"
#include "Platform/AppKit/TableCellView.h"
#include "Platform/NotificationCenter.h"

#include <QImage>

class QLabel;

namespace RovoRodozoz {

class BackgroundView;

// One row of the page menu: icon, name and arrow over a divider line, with a
// hover look (one row at a time) and a selected look while its node is the
// chosen page. The row hears of its node's check state as the node's delegate.
// Presses go on to the menu, which opens the page.
class MainNodeItemCellView : public Platform::AppKit::TableCellView, public DataChangeDelegate {
    Q_OBJECT
public:
    explicit MainNodeItemCellView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~MainNodeItemCellView() override;

    QLabel* imageView() const { return m_imageView; }
    QLabel* textField() const { return m_textField; }
    QLabel* iconView() const { return m_iconView; }
    BackgroundView* splitLine() const { return m_splitLine; }

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void setArrowImage(const QImage& image);
    QImage arrowImage() const { return m_arrowImage; }
    QImage cacheIcon() const { return m_cacheIcon; }
    void setCacheIcon(const QImage& image) { m_cacheIcon = image; }
    QImage cacheIcon2() const { return m_cacheIcon2; }
    void setCacheIcon2(const QImage& image) { m_cacheIcon2 = image; }

    bool highlight() const { return m_highlight; }
    void setHighlight(bool on);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool on);

    using DataChangeDelegate::dataChanged;
    void dataChanged(const std::shared_ptr<BaseNode>& node) override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void performLayout() override;

private:
    void hoverChanged(const Platform::Notification& note);
    void applyTitleColour();

    QLabel* m_imageView = nullptr;
    QLabel* m_textField = nullptr;
    QLabel* m_iconView = nullptr;
    BackgroundView* m_splitLine = nullptr;
    QImage m_image, m_arrowImage, m_cacheIcon, m_cacheIcon2;
    bool m_highlight = false;
    bool m_isSelected = false;
    Platform::NotificationCenter::Token m_hoverToken = 0;
};

} // namespace RovoRodozoz
