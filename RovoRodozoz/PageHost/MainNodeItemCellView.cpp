/*
 * Shows one menu row and keeps its hover and selected looks in step with the mouse and its node. A
 * change of the node's check state is passed to the main queue, where setIsSelected swaps the
 * images and the title colour. Entering a row posts a notification that makes the other rows drop
 * their highlight. The setters only record state and request a repaint; drawRect then paints the
 * tints from the two flags.
 */
#include "RovoRodozoz/PageHost/MainNodeItemCellView.h"

#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Marrowfield/BaseNode.h"
#include "Platform/Dispatch.h"

#include <QLabel>
#include <QPointer>

namespace RovoRodozoz {

namespace {
const QString kHoverItemChanged = QStringLiteral("HoverItemChanged");
}

MainNodeItemCellView::MainNodeItemCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    m_imageView = new QLabel(this);
    m_textField = new QLabel(this);
    m_iconView = new QLabel(this);
    m_splitLine = new BackgroundView(QRectF(), this);
    for (QLabel* l : { m_imageView, m_iconView })
        l->setAlignment(Qt::AlignCenter);
    m_textField->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false));
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The children let mouse events through, so the row itself receives them wherever the pointer
    // is.
    for (QWidget* w : { static_cast<QWidget*>(m_imageView), static_cast<QWidget*>(m_textField),
             static_cast<QWidget*>(m_iconView), static_cast<QWidget*>(m_splitLine) })
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyTitleColour();
    m_splitLine->setRadius(0);
    m_splitLine->setHasArcOptions(0);
    m_splitLine->setHasBorderOptions(0);
    m_splitLine->setBackgroundColor(CommonColors::shared().dividerLineColor());
    // The callback captures this, so the token is kept for the destructor to remove; otherwise a
    // later hover would call into a destroyed row.
    m_hoverToken = Platform::NotificationCenter::defaultCenter().addObserver(
        kHoverItemChanged, nullptr, [this](const Platform::Notification& note) { hoverChanged(note); });
    performLayout();
}

MainNodeItemCellView::~MainNodeItemCellView()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(m_hoverToken);
}

// In a row 250 wide and 40 high, the icon sits at y 8, the text runs from x 60 to 210, the arrow
// starts at x 214 and the divider lies at y 39.
void MainNodeItemCellView::performLayout()
{
    const QRectF b = bounds();
    m_imageView->setGeometry(QRect(24, int(b.height() / 2 - 12), 24, 24));
    m_textField->setGeometry(QRect(60, 0, int(b.width()) - 100, int(b.height()) - 1));
    m_iconView->setGeometry(QRect(int(b.width()) - 36, int(b.height() / 2 - 8), 16, 16));
    m_splitLine->setFrame(QRectF(0, b.height() - 1, b.width(), 1));
}

void MainNodeItemCellView::setImage(const QImage& image)
{
    m_image = image;
    m_imageView->setPixmap(QPixmap::fromImage(image));
}

void MainNodeItemCellView::setArrowImage(const QImage& image)
{
    m_arrowImage = image;
    m_iconView->setPixmap(QPixmap::fromImage(image));
}

void MainNodeItemCellView::applyTitleColour()
{
    QPalette p = m_textField->palette();
    p.setColor(QPalette::WindowText, m_isSelected ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC3, 0xC6, 0xD1));
    m_textField->setPalette(p);
}

void MainNodeItemCellView::setHighlight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    setNeedsDisplay();
}

// The shown images and the cached ones change places, so the same code serves both directions. The
// early return matters: swapping twice for one state would bring back the wrong look. The images
// for the other look must be put in the cache beforehand, or the row shows none.
void MainNodeItemCellView::setIsSelected(bool on)
{
    if (on == m_isSelected)
        return;
    m_isSelected = on;
    const QImage image = m_image;
    setImage(m_cacheIcon);
    m_cacheIcon = image;
    const QImage arrow = m_arrowImage;
    setArrowImage(m_cacheIcon2);
    m_cacheIcon2 = arrow;
    applyTitleColour();
    setNeedsDisplay();
}

void MainNodeItemCellView::dataChanged(const std::shared_ptr<BaseNode>& node)
{
    // Only a plain menu node says which page is chosen.
    if (!node || typeid(*node) != typeid(BaseNode))
        return;
    // The state is read now rather than in the queued work, which then needs only the flag and not
    // the node.
    const bool selected = node->checkState() == CheckState::On;
    QPointer<MainNodeItemCellView> self(this);
    Platform::Dispatch::main([self, selected] {
        if (self) {
            self->setIsSelected(selected);
            self->setNeedsDisplay();
        }
    });
}

void MainNodeItemCellView::mouseEntered(QEvent*)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(kHoverItemChanged, this);
    setHighlight(true);
}

void MainNodeItemCellView::mouseExited(QEvent*) { setHighlight(false); }

void MainNodeItemCellView::hoverChanged(const Platform::Notification& note)
{
    // The row that posted the notification is its object and skips this, so only the others are
    // cleared.
    if (note.object != this && m_highlight)
        setHighlight(false);
}

void MainNodeItemCellView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    TableCellView::drawRect(painter, dirtyRect);
    const QRectF line = m_splitLine->frame();
    // The band above the divider line (y-down: from the top to the line).
    const QRectF band(line.left(), 0, line.width(), line.top());
    // Selection is painted after hover, so its tint lies on top when both flags are set.
    if (m_highlight)
        painter.fillRect(band, CommonColors::shared().hoverColor());
    if (m_isSelected)
        painter.fillRect(band, CommonColors::shared().selectedColor());
}

} // namespace RovoRodozoz
