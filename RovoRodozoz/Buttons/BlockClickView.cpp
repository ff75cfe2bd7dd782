#include "RovoRodozoz/Buttons/BlockClickView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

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
    m_textField->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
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
    placeTitleRoom();
    fitTitle();
}

// From the tile's frame as it stands: a hidden tile gets its resize only when it shows.
void BlockClickView::placeTitleRoom()
{
    // A frame set through the widget's geometry reaches frame() only with the resize event.
    QSizeF tile = frame().size();
    if (tile.toSize() != size())
        tile = QSizeF(size());
    const double w = tile.width(), h = tile.height();
    m_tileHeight = h;
    const double side = std::min(48.0, h * 0.4);
    m_icon->setFrame(QRectF((w - side) / 2, h * 0.14, side, side));
    m_titleRoom = QRectF(8, h * 0.14 + side + 8, w - 16, kTitleLine);
}

namespace {

QFont titleFont(double size) { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false); }

} // namespace

QList<Platform::AppKit::AttributedString::LineFragment> BlockClickView::titleLines(double size, double width) const
{
    QTextCharFormat look;
    look.setFont(titleFont(size), QTextCharFormat::FontPropertiesAll);
    Platform::AppKit::AttributedString text(m_textField->stringValue(), look);
    text.setParagraphStyle({ Qt::AlignHCenter, 0, Platform::AppKit::LineBreakMode::WordWrapping, false });
    return text.lineFragments(width);
}

double BlockClickView::roomWidth() const
{
    return m_textField->cell()->titleRectForBounds(QRectF(QPointF(), m_titleRoom.size())).width();
}

bool BlockClickView::titleFitsAt(double size) const
{
    const QString title = m_textField->stringValue();
    const double room = roomWidth();
    const auto lines = titleLines(size, room);
    if (lines.size() > 2)
        return false;
    double height = 0;
    for (const auto& line : lines) {
        // A line that starts inside a word cut that word in two.
        if ((line.start > 0 && !title.at(line.start - 1).isSpace()) || line.width > room)
            return false;
        height += line.height;
    }
    // A second line only where the tile has room for it below the title's top.
    return lines.size() < 2 || height <= m_tileHeight - m_titleRoom.y();
}

double BlockClickView::wholeTitleSize() const
{
    double size = kTitleSize;
    while (size > kLeastTitleSize && !titleFitsAt(size))
        size -= 1;
    return size;
}

// The narrowest width at which a title of two lines keeps two lines and leaves no word alone
// on its last line ("Repair / an App"); the room when it takes one line or cannot.
double BlockClickView::balancedWidth(double size) const
{
    const double room = roomWidth();
    const QString title = m_textField->stringValue();
    const auto full = titleLines(size, room);
    if (full.size() != 2 || title.mid(full.at(1).start).trimmed().contains(QLatin1Char(' ')))
        return room;
    double best = room;
    for (qsizetype at = title.indexOf(QLatin1Char(' ')); at > 0; at = title.indexOf(QLatin1Char(' '), at + 1)) {
        const QString last = title.mid(at + 1).trimmed();
        if (!last.contains(QLatin1Char(' ')))
            break;
        // Laid out just wide enough for the longer of the two lines this break makes.
        double need = 0;
        for (const QString& part : { title.left(at), last }) {
            QTextCharFormat look;
            look.setFont(titleFont(size), QTextCharFormat::FontPropertiesAll);
            need = std::max(need, Platform::AppKit::AttributedString(part, look).usedSize(0).width());
        }
        need = std::ceil(need) + 1;
        if (need >= best)
            continue;
        const auto lines = titleLines(size, need);
        if (lines.size() == 2 && lines.at(1).start == at + 1)
            best = need;
    }
    return best;
}

// The title keeps its 20 points and wraps between its words onto a second line; only a word
// too wide for the tile at that size steps it down, and a row of tiles shares the smallest
// step, so neighbours' titles are drawn alike. The tip follows the title's last line.
void BlockClickView::fitTitle()
{
    const double size = std::min(wholeTitleSize(), m_rowTitleSize > 0 ? m_rowTitleSize : kTitleSize);
    m_textField->setFont(titleFont(size));
    const double width = titleFitsAt(size) ? balancedWidth(size) : roomWidth();
    double used = 0;
    for (const auto& line : titleLines(size, width))
        used += line.height;
    const double height = std::max(kTitleLine, std::ceil(used));
    // A balanced title's field is narrower, centred where the room is.
    const double field = m_titleRoom.width() - roomWidth() + width;
    m_textField->setFrame(QRectF(m_titleRoom.x() + (m_titleRoom.width() - field) / 2, m_titleRoom.y(), field, height));
    m_tipField->setFrame(QRectF(m_titleRoom.x(), m_titleRoom.y() + height + 2, m_titleRoom.width(), 16));
    // The labels let the pointer through to the tile: the tile shows a title that is not whole.
    setToolTip(titleFitsAt(size) ? QString() : m_textField->stringValue());
}

void BlockClickView::matchTitles(const QList<BlockClickView*>& row)
{
    double size = kTitleSize;
    for (BlockClickView* tile : row) {
        if (!tile)
            continue;
        tile->placeTitleRoom();
        size = std::min(size, tile->wholeTitleSize());
    }
    for (BlockClickView* tile : row) {
        if (!tile)
            continue;
        tile->m_rowTitleSize = size;
        tile->fitTitle();
    }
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
