/*
 * Runs a frameless window that supplies its own buttons, dragging, resizing and edge cursors. A
 * filter on the QWindow, installed when the window is shown, sends mouse events through
 * windowMouseEvent before the child views get them; another on the button container switches the
 * shared rollover look. A press chooses the Drag state, moves act on it and the left button's
 * release clears it. Closing takes two routes: closeWindow raises m_closingDirectly to skip the
 * delegate, while other closes ask it first.
 */
#include "RovoRodozoz/Window/NoTitleBarWindow.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"
#include "RovoRodozoz/Window/WindowButton.h"

#include "Platform/AppKit/View.h"
#include "Platform/Dispatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace RovoRodozoz {

NoTitleBarWindow::NoTitleBarWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Lets whatever is behind the window show at the rounded corners that the content view leaves
    // unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    m_contentView = new NoTitleBarContentView(this);
    m_contentView->installEventFilter(this);
    setButtonEnabled(0);
    // The mask is still 0 here, so the new buttons start out disabled.
    setNeedButtons(true);
}

NoTitleBarWindow::~NoTitleBarWindow()
{
    // Children going away must not reach the filter of a window that is half torn down.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_contentView->removeEventFilter(this);
    if (m_widgetView)
        m_widgetView->removeEventFilter(this);
}

void NoTitleBarWindow::setButtonEnabled(quint64 mask)
{
    // An unchanged mask is skipped only while a close button exists.
    if (mask == m_buttonEnabled && m_closeButton)
        return;
    m_buttonEnabled = mask;
    if (m_closeButton) {
        // The bits are independent: a mask of 5 enables close and zoom and leaves minimise
        // disabled.
        m_closeButton->setEnabled(mask & 1);
        if (mask & 1)
            m_closeButton->setAction([this](Platform::AppKit::Control*) { closeWindow(); });
    }
    if (m_minButton)
        m_minButton->setEnabled(mask & 2);
    if (m_maxButton)
        m_maxButton->setEnabled(mask & 4);
}

void NoTitleBarWindow::setNeedButtons(bool need)
{
    if (need == m_needButtons)
        return;
    m_needButtons = need;
    if (!need) {
        // The button members are QPointers and turn null on deletion, so a later call with true
        // creates them afresh. The container is kept and only shrunk to nothing.
        delete m_closeButton;
        delete m_minButton;
        delete m_maxButton;
        m_tRect = QRectF();
        if (m_widgetView)
            m_widgetView->setGeometry(0, 0, 0, 0);
        return;
    }
    if (!m_closeButton)
        m_closeButton = new WindowButton(WindowButton::Close, this);
    if (!m_minButton) {
        m_minButton = new WindowButton(WindowButton::Miniaturize, this);
        m_minButton->setAction([this](Platform::AppKit::Control*) { showMinimized(); });
    }
    if (!m_maxButton) {
        m_maxButton = new WindowButton(WindowButton::Zoom, this);
        m_maxButton->setAction([this](Platform::AppKit::Control*) { isMaximized() ? showNormal() : showMaximized(); });
    }
    if (!m_widgetView) {
        m_widgetView = new QWidget(m_contentView);
        m_widgetView->setObjectName(QStringLiteral("widgetView"));
        m_widgetView->setAttribute(Qt::WA_Hover);
        m_widgetView->installEventFilter(this);
    }
    const quint64 mask = m_buttonEnabled;
    // Storing the complement makes the stored mask differ from the real one, so setButtonEnabled
    // can't return early and the new buttons get their state.
    m_buttonEnabled = ~mask;
    setButtonEnabled(mask);
    layoutButtons();
}

void NoTitleBarWindow::layoutButtons()
{
    const double w = WindowButton::kSize;
    // Three buttons with two gaps of 6 make 3 * w + 12. With a size of 12 the group would be 48
    // wide and its buttons would start at 0, 18 and 36. All three buttons and the container must
    // exist by now.
    m_tRect = QRectF(6, 6, 3 * w + 12, w);
    m_widgetView->setGeometry(m_tRect.toRect());
    WindowButton* buttons[3] = { m_closeButton, m_minButton, m_maxButton };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setParent(m_widgetView);
        buttons[i]->setFrame(QRectF(i * (w + 6), 0, w, w));
        // setParent hides a widget, so each button has to be shown again.
        buttons[i]->show();
    }
    m_widgetView->raise();
    m_widgetView->show();
    ++m_buttonLayouts;
}

void NoTitleBarWindow::setRollover(bool on)
{
    if (on == m_rollover)
        return;
    m_rollover = on;
    for (WindowButton* b : { m_closeButton.data(), m_minButton.data(), m_maxButton.data() })
        if (b)
            b->update();
}

void NoTitleBarWindow::closeWindow()
{
    // The window may be destroyed before the queued call runs; the QPointer is then null and
    // nothing is closed.
    QPointer<NoTitleBarWindow> self(this);
    Platform::Dispatch::global([self] {
        Platform::Dispatch::main([self] {
            if (!self)
                return;
            // close() delivers closeEvent before it returns, so the flag covers just this one
            // close and later ones ask the delegate again.
            self->m_closingDirectly = true;
            self->close();
            self->m_closingDirectly = false;
        });
    });
}

void NoTitleBarWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closingDirectly && m_delegate && !m_delegate->windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void NoTitleBarWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentView->setFrame(QRectF(rect()));
    if (m_widgetView)
        m_widgetView->raise();
}

void NoTitleBarWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window sees every press before its views do, to move or resize itself.
    if (QWindow* handle = windowHandle(); handle && handle != m_watchedWindow) {
        // The native handle can change over the window's life. The filter then moves to the new
        // one, so that events from the old one no longer count.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        handle->installEventFilter(this);
        m_watchedWindow = handle;
    }
    // Without a window manager nobody else places it: not at the screen's corner.
    if (!testAttribute(Qt::WA_Moved))
        center();
}

void NoTitleBarWindow::center()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    const QSize size = frameGeometry().size();
    const QPoint topLeft
        = free.topLeft() + QPoint((free.width() - size.width()) / 2, (free.height() - size.height()) / 2);
    // A window larger than the free area would get a negative offset: 1200 wide in 1000 gives
    // -100, which is clamped to the left edge of the area.
    move(std::max(topLeft.x(), free.left()), std::max(topLeft.y(), free.top()));
}

Qt::Edges NoTitleBarWindow::resizeEdgesAt(const QPoint& point) const
{
    Qt::Edges edges;
    // A maximised, full-screen or fixed-size window has no edges to drag.
    if (isMaximized() || isFullScreen() || minimumSize() == maximumSize() || !rect().contains(point))
        return edges;
    // In a window 200 wide with a margin of 5, x from 0 to 4 is the left edge and 195 to 199 the
    // right. The vertical test below is separate, so a corner yields two edges.
    if (point.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    else if (point.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (point.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    else if (point.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

bool NoTitleBarWindow::pressCanMoveWindow(const QPoint& point) const
{
    // The press reaches the view under it; plain containers and labels pass it on up.
    // A view lets it move the window when it says so; one that does not answer keeps it.
    for (QWidget* w = childAt(point); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<Platform::AppKit::View*>(w)) {
            bool can = false;
            // The method is looked up by name in the meta-object, so a view must declare it
            // Q_INVOKABLE with exactly this signature for its answer to count.
            if (w->metaObject()->indexOfMethod("mouseDownCanMoveWindow()") >= 0)
                QMetaObject::invokeMethod(w, "mouseDownCanMoveWindow", Qt::DirectConnection, Q_RETURN_ARG(bool, can));
            return can;
        }
        // Only an exact QWidget or a label is passed over. A subclass without Q_OBJECT reports
        // QWidget's meta-object and so counts as a plain container too.
        if (w->metaObject() != &QWidget::staticMetaObject && !qobject_cast<QLabel*>(w))
            return false;
    }
    // Reached when no child is under the point or only plain ones are: the bare window does not
    // move.
    return false;
}

void NoTitleBarWindow::showEdgeCursor(const QPoint& point)
{
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    const Qt::Edges edges = resizeEdgesAt(point);
    if (!edges) {
        // The cursor is restored once, on the first move off an edge, so later moves leave the
        // views' own cursors alone.
        if (std::exchange(m_edgeCursor, false)) {
            const QWidget* under = childAt(point);
            handle->setCursor((under ? under : this)->cursor());
        }
        return;
    }
    const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
    Qt::CursorShape shape = edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    // Top left and bottom right share one diagonal cursor; the other two corners take the opposite
    // one.
    if (diagonal)
        shape = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)
            ? Qt::SizeFDiagCursor
            : Qt::SizeBDiagCursor;
    handle->setCursor(shape);
    m_edgeCursor = true;
}

void NoTitleBarWindow::resizeByDrag(const QPoint& delta)
{
    // The delta is the whole distance since the press, so each move starts again from the geometry
    // at the press and errors can't add up.
    QRect g = m_pressGeometry;
    const QSize least = minimumSize().expandedTo(QSize(1, 1));
    // QRect::right() is left + width - 1, hence the 1 here. From left 100 and width 300, right is
    // 399; with a least width of 200, left stops at 200 and the opposite edge stays put.
    if (m_dragEdges & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + delta.x(), g.right() + 1 - least.width()));
    if (m_dragEdges & Qt::RightEdge)
        g.setRight(std::max(g.right() + delta.x(), g.left() - 1 + least.width()));
    if (m_dragEdges & Qt::TopEdge)
        g.setTop(std::min(g.top() + delta.y(), g.bottom() + 1 - least.height()));
    if (m_dragEdges & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() - 1 + least.height()));
    g.setSize(g.size().boundedTo(maximumSize()));
    setGeometry(g);
}

bool NoTitleBarWindow::windowMouseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    QWindow* handle = windowHandle();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A new press drops any drag left over, for instance when the window manager kept the
        // earlier release to itself.
        m_drag = Drag::None;
        if (event->button() != Qt::LeftButton || !handle)
            return false;
        m_pressGlobal = global;
        m_pressGeometry = geometry();
        // Edges are tested before views, so a press in the margin resizes even over a view that
        // would let it move the window.
        if (const Qt::Edges edges = resizeEdgesAt(at)) {
            // The edge is the window's: no view under it gets the press.
            m_dragEdges = edges;
            // When the system takes over the resize, m_drag stays None and this class leaves the
            // following moves alone.
            if (!handle->startSystemResize(edges))
                m_drag = Drag::Resizing;
            return true;
        }
        // The view still gets its press; a drag from it moves the window.
        if (pressCanMoveWindow(at))
            m_drag = Drag::Pending;
        return false;
    case QEvent::MouseMove:
        if (m_drag == Drag::Resizing) {
            resizeByDrag(global - m_pressGlobal);
            return true;
        }
        // A click with a slight shake must not move the window. With Qt's default distance of 10,
        // 6 across and 5 down add up to 11 and start the move.
        if (m_drag == Drag::Pending && (event->buttons() & Qt::LeftButton)
            && (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            // The window manager moves it when it can, from where the pointer is now: the
            // window first catches up with the drag so far. Otherwise we follow the pointer ourselves.
            move(m_pressGeometry.topLeft() + global - m_pressGlobal);
            m_drag = handle && handle->startSystemMove() ? Drag::None : Drag::Moving;
        }
        // This also runs in the same event that has just switched to Moving, and the position is
        // again counted from the press, so the window does not jump.
        if (m_drag == Drag::Moving)
            move(m_pressGeometry.topLeft() + global - m_pressGlobal);
        else if (event->buttons() == Qt::NoButton)
            showEdgeCursor(at);
        return false;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        // Only a resize done here swallows its release, as its press was swallowed too; after a
        // move the view that got the press also gets the release.
        return std::exchange(m_drag, Drag::None) == Drag::Resizing;
    default:
        return false;
    }
}

bool NoTitleBarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow.data()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (windowMouseEvent(static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    } else if (watched == m_widgetView) {
        // WA_Hover brings hover events besides Enter and Leave. Both may report the same change,
        // and setRollover ignores the repeat.
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
            setRollover(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
            setRollover(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace RovoRodozoz
