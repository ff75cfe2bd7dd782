#include "Platform/AppKit/Popover.h"

#include "Platform/NotificationCenter.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace Platform::AppKit {

const QString Popover::WillShowNotification = QStringLiteral("NSPopoverWillShowNotification");
const QString Popover::DidCloseNotification = QStringLiteral("NSPopoverDidCloseNotification");

namespace {
// The popover's window: tells the popover when it goes, whoever closed it.
class FrameView : public View {
public:
    FrameView(std::function<void()> hidden)
        : m_hidden(std::move(hidden))
    {
    }
    bool isFlipped() const override { return true; }

protected:
    // While a pop-up window is open Qt hands it every press, also those outside it; a view takes
    // presses itself and never reaches QWidget's own pop-up rule, so the outside press closes it here.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (windowType() == Qt::Popup && !rect().contains(event->position().toPoint())) {
            event->accept();
            close();
            return;
        }
        View::mousePressEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        View::hideEvent(event);
        if (m_hidden)
            m_hidden();
    }

private:
    std::function<void()> m_hidden;
};
} // namespace

Popover::Popover(QObject* parent)
    : QObject(parent)
{
}

Popover::~Popover() { delete m_frame.data(); }

void Popover::setContentViewController(ViewController* controller)
{
    if (controller == m_controller.data())
        return;
    if (m_controller && m_controller->parent() == this)
        delete m_controller.data();
    m_controller = controller;
    if (controller)
        controller->setParent(this);
}

void Popover::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    if (m_frame)
        m_frame->setFrame(QRectF(m_frame->frame().topLeft(), size));
}

void Popover::showRelativeToRect(const QRectF& rect, QWidget* view, RectEdge edge)
{
    if (!m_controller || !view)
        return;
    if (!m_frame) {
        m_frame = new FrameView([this] { frameHidden(); });
        m_frame->setWantsLayer(true);
    }
    // A transient popover is a pop-up window: the system closes it on a press outside.
    m_frame->setWindowFlags(m_behavior == Behavior::ApplicationDefined ? Qt::Tool | Qt::FramelessWindowHint
                                                                       : Qt::Popup | Qt::FramelessWindowHint);
    QWidget* content = m_controller->view();
    if (content->parentWidget() != m_frame)
        m_frame->addSubview(content);
    const QSizeF size = m_contentSize.isEmpty() ? QSizeF(content->size()) : m_contentSize;
    if (auto* v = qobject_cast<View*>(content))
        v->setFrame(QRectF(QPointF(0, 0), size));
    else
        content->setGeometry(QRect(QPoint(0, 0), size.toSize()));
    const QPointF topLeft = view->mapToGlobal(rect.topLeft());
    const QRectF r(topLeft, rect.size());
    const QWidget* window = view->window();
    const QRectF inside(window->mapToGlobal(QPoint(0, 0)), QSizeF(window->size()));
    // Across its edge the popover keeps its side where the window has room for it there, takes
    // the other side where only that one has, and else stays inside the window as far as it fits.
    const bool acrossX = edge == RectEdge::MinY || edge == RectEdge::MaxY;
    if (acrossX) {
        const double below = r.bottom(), above = r.top() - size.height();
        const bool fitsBelow = below + size.height() <= inside.bottom(), fitsAbove = above >= inside.top();
        if (edge == RectEdge::MaxY && !fitsBelow && fitsAbove)
            edge = RectEdge::MinY;
        else if (edge == RectEdge::MinY && !fitsAbove && fitsBelow)
            edge = RectEdge::MaxY;
    } else {
        const double right = r.right(), left = r.left() - size.width();
        const bool fitsRight = right + size.width() <= inside.right(), fitsLeft = left >= inside.left();
        if (edge == RectEdge::MaxX && !fitsRight && fitsLeft)
            edge = RectEdge::MinX;
        else if (edge == RectEdge::MinX && !fitsLeft && fitsRight)
            edge = RectEdge::MaxX;
    }
    QPointF at;
    switch (edge) {
    case RectEdge::MinX:
        at = QPointF(r.left() - size.width(), r.center().y() - size.height() / 2);
        break;
    case RectEdge::MaxX:
        at = QPointF(r.right(), r.center().y() - size.height() / 2);
        break;
    case RectEdge::MinY:
        at = QPointF(r.center().x() - size.width() / 2, r.top() - size.height());
        break;
    case RectEdge::MaxY:
        at = QPointF(r.center().x() - size.width() / 2, r.bottom());
        break;
    }
    // Each way it stays inside the anchoring view's window, when it fits there.
    if (size.width() <= inside.width())
        at.setX(std::clamp(at.x(), inside.left(), inside.right() - size.width()));
    if (size.height() <= inside.height())
        at.setY(std::clamp(at.y(), inside.top(), inside.bottom() - size.height()));
    m_frame->setFrame(QRectF(at, size));
    NotificationCenter::defaultCenter().postNotificationName(WillShowNotification, this);
    m_frame->show();
    // A pop-up takes the keys while it is open (Qt hands them to its focus): its content has
    // them first when it takes the focus, and Escape closes it.
    if (m_frame->windowType() == Qt::Popup && content->focusPolicy() != Qt::NoFocus)
        content->setFocus(Qt::PopupFocusReason);
}

void Popover::close()
{
    if (m_frame && m_frame->isVisible())
        m_frame->hide();
}

bool Popover::isShown() const { return m_frame && m_frame->isVisible(); }

void Popover::frameHidden()
{
    NotificationCenter::defaultCenter().postNotificationName(DidCloseNotification, this);
    emit closed();
}

} // namespace Platform::AppKit
