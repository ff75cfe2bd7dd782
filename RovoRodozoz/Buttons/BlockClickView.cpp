#include "RovoRodozoz/Buttons/BlockClickView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace RovoRodozoz {

using Platform::AppKit::ImageView;
using Platform::AppKit::TextField;

BlockClickView::BlockClickView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    setMouseTracking(true);
    m_isEnable = true;
    // The tile's icon, title and tip, styled as a tile placed by a layout gets them.
    m_icon = new ImageView();
    m_textField = new TextField();
    m_tipField = new TextField();
    const QColor white = CommonColors::shared().backgroundColor();
    m_textField->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 20, false));
    m_textField->setTextColor(white);
    m_textField->setAlignment(Qt::AlignHCenter);
    m_textField->cell()->setUsesSingleLineMode(true);
    m_tipField->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 10, false));
    m_tipField->setTextColor(white);
    m_tipField->setAlignment(Qt::AlignHCenter);
    for (QWidget* sub : { static_cast<QWidget*>(m_icon.data()), static_cast<QWidget*>(m_textField.data()),
             static_cast<QWidget*>(m_tipField.data()) }) {
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        addSubview(sub);
    }
    setRadius(2);
    performLayout();
}

void BlockClickView::performLayout()
{
    if (!m_icon)
        return;
    const double w = frame().width(), h = frame().height();
    const double side = std::min(48.0, h * 0.4);
    m_icon->setFrame(QRectF((w - side) / 2, h * 0.14, side, side));
    m_textField->setFrame(QRectF(8, h * 0.14 + side + 8, w - 16, 26));
    m_tipField->setFrame(QRectF(8, h * 0.14 + side + 36, w - 16, 16));
    fitTitle();
}

// The title keeps its 20 points while it fits the tile, as measured in the face it is drawn
// in; a longer one steps down to 14 points, and only then ends in an ellipsis.
void BlockClickView::fitTitle()
{
    const double room = m_textField->frame().width();
    double size = 20;
    for (;; size -= 1) {
        m_textField->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false));
        if (size <= 14 || m_textField->fittingSize().width() <= room)
            break;
    }
    // The labels let the pointer through to the tile: the tile shows a shortened title whole.
    setToolTip(m_textField->fittingSize().width() > room ? m_textField->stringValue() : QString());
}

void BlockClickView::setNormalImage(const QImage& image)
{
    if (image.cacheKey() == m_normalImage.cacheKey())
        return;
    m_normalImage = image;
    setNeedsDisplay();
}

void BlockClickView::setHoverImage(const QImage& image)
{
    if (image.cacheKey() == m_hoverImage.cacheKey())
        return;
    m_hoverImage = image;
    setNeedsDisplay();
}

void BlockClickView::setPressImage(const QImage& image)
{
    if (image.cacheKey() == m_pressImage.cacheKey())
        return;
    m_pressImage = image;
    setNeedsDisplay();
}

void BlockClickView::setIcon(const QImage& icon, const QString& title, const QString& tip)
{
    m_icon->setImage(icon);
    m_textField->setStringValue(title.isNull() ? QStringLiteral("") : title);
    m_tipField->setStringValue(tip.isNull() ? QStringLiteral("") : tip);
    fitTitle();
    setNeedsDisplay();
}

void BlockClickView::setMouseStatus(qint32 status)
{
    if (status == m_mouseStatus)
        return;
    if (status == MouseStatus::Out)
        setCursor(Qt::ArrowCursor);
    else if (status == MouseStatus::Entered)
        setCursor(Qt::PointingHandCursor);
    m_mouseStatus = status;
}

bool BlockClickView::hitTest(const QPointF& point) const
{
    QPainterPath outline;
    outline.addRoundedRect(bounds(), radius(), radius());
    return outline.contains(point);
}

void BlockClickView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    BackgroundView::drawRect(painter, dirtyRect);
    QPainterPath outline;
    outline.addRoundedRect(bounds(), radius(), radius());
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    QImage image;
    if (m_mouseStatus == MouseStatus::Up || m_mouseStatus == MouseStatus::Entered)
        image = m_hoverImage;
    else if (m_mouseStatus == MouseStatus::Down)
        image = m_pressImage;
    else
        image = m_normalImage;
    if (!image.isNull())
        painter.drawImage(bounds(), image);
    else if (m_mouseStatus != MouseStatus::Up && m_mouseStatus != MouseStatus::Entered
        && m_mouseStatus != MouseStatus::Down)
        painter.fillPath(outline, ExtendTool::colorWithRGBA(QStringLiteral("#D2F0FBFF")));
    painter.restore();
}

void BlockClickView::mouseDown(QMouseEvent* event)
{
    if (!hitTest(event->position()))
        return;
    setMouseStatus(MouseStatus::Down);
    update();
}

void BlockClickView::mouseUp(QMouseEvent* event)
{
    setMouseStatus(MouseStatus::Out);
    update();
    if (!hitTest(event->position()) || !m_isEnable)
        return;
    if (m_handler) {
        m_handler(m_obj);
        return;
    }
    if (!m_target || m_action.isEmpty())
        return;
    const QMetaObject* meta = m_target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == m_action && method.parameterCount() == 1
            && method.parameterMetaType(0) == QMetaType::fromType<QVariant>()) {
            method.invoke(m_target.data(), Qt::DirectConnection, Q_ARG(QVariant, m_obj));
            return;
        }
    }
}

void BlockClickView::mouseEntered(QEvent* event)
{
    if (hitTest(static_cast<QEnterEvent*>(event)->position())) {
        setMouseStatus(MouseStatus::Entered);
        update();
    }
}

void BlockClickView::mouseExited(QEvent*)
{
    setMouseStatus(MouseStatus::Out);
    update();
}

void BlockClickView::mouseMoved(QMouseEvent* event)
{
    setMouseStatus(hitTest(event->position()) ? MouseStatus::Entered : MouseStatus::Out);
    update();
}

} // namespace RovoRodozoz
