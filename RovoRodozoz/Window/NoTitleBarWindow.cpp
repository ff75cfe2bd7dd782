#include "RovoRodozoz/Window/NoTitleBarWindow.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"
#include "RovoRodozoz/Window/WindowButton.h"

#include "Platform/Dispatch.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

namespace RovoRodozoz {

NoTitleBarWindow::NoTitleBarWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_contentView = new NoTitleBarContentView(this);
    m_contentView->installEventFilter(this);
    setButtonEnabled(0);
    setNeedButtons(true);
}

NoTitleBarWindow::~NoTitleBarWindow()
{
    // Children going away must not reach the filter of a window that is half torn down.
    m_contentView->removeEventFilter(this);
    if (m_widgetView)
        m_widgetView->removeEventFilter(this);
}

void NoTitleBarWindow::setButtonEnabled(quint64 mask)
{
    if (mask == m_buttonEnabled && m_closeButton)
        return;
    m_buttonEnabled = mask;
    if (m_closeButton) {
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
    m_buttonEnabled = ~mask;
    setButtonEnabled(mask);
    layoutButtons();
}

void NoTitleBarWindow::layoutButtons()
{
    const double w = WindowButton::kSize;
    m_tRect = QRectF(6, 6, 3 * w + 12, w);
    m_widgetView->setGeometry(m_tRect.toRect());
    WindowButton* buttons[3] = { m_closeButton, m_minButton, m_maxButton };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setParent(m_widgetView);
        buttons[i]->setFrame(QRectF(i * (w + 6), 0, w, w));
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
    QPointer<NoTitleBarWindow> self(this);
    Platform::Dispatch::global([self] {
        Platform::Dispatch::main([self] {
            if (!self)
                return;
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

void NoTitleBarWindow::beginMoveByBackground(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window manager moves it when it can; otherwise we follow the pointer ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

bool NoTitleBarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widgetView) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
            setRollover(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
            setRollover(false);
    } else if (watched == m_contentView && m_dragging) {
        if (event->type() == QEvent::MouseMove)
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
        else if (event->type() == QEvent::MouseButtonRelease)
            m_dragging = false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace RovoRodozoz
