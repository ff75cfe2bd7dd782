#pragma once
#include "RovoRodozoz/Window/WindowButton.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QMouseEvent;
class QWindow;

namespace RovoRodozoz {

class NoTitleBarContentView;

// Asked before the window closes by any way but its own close button.
class NoTitleBarWindowDelegate {
public:
    virtual ~NoTitleBarWindowDelegate() = default;
    virtual bool windowShouldClose() { return true; }
};

// The main window without a system title bar: its own close, minimise and zoom
// buttons at the top left of the content view, enabled by a mask (1 close,
// 2 minimise, 4 zoom), moved by dragging a view that lets a press move the window
// and resized from its edges. The window manager moves and resizes it when it
// offers to; without one the window follows the pointer itself.
class NoTitleBarWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoTitleBarWindow(QWidget* parent = nullptr);
    ~NoTitleBarWindow() override;

    NoTitleBarContentView* contentView() const { return m_contentView; }
    QWidget* widgetView() const { return m_widgetView; }
    WindowButton* closeButton() const { return m_closeButton; }
    WindowButton* minButton() const { return m_minButton; }
    WindowButton* maxButton() const { return m_maxButton; }
    QRectF buttonGroupFrame() const { return m_tRect; }

    quint64 buttonEnabled() const { return m_buttonEnabled; }
    void setButtonEnabled(quint64 mask);
    bool needButtons() const { return m_needButtons; }
    void setNeedButtons(bool need);
    // How often the button group was laid out afresh (tests read it).
    int buttonLayoutCount() const { return m_buttonLayouts; }
    // True while the pointer is over the button group: all three show their rollover look.
    bool rollover() const { return m_rollover; }
    void setRollover(bool on);

    void setDelegate(NoTitleBarWindowDelegate* delegate) { m_delegate = delegate; }
    // The close button's action: the window closes on a later turn of the main
    // loop, without asking the delegate.
    void closeWindow();
    // Puts the window in the middle of its screen's free area (at its top left when the
    // window is the larger). A window first shown without a place of its own is centred.
    void center();
    // How far in from the window's edges a press resizes it.
    static constexpr int kResizeMargin = 5;
    // The edges a press at this point (in the window) resizes; none inside.
    Qt::Edges resizeEdgesAt(const QPoint& point) const;
    // Whether a press at this point (in the window) lands on a view that lets it move the window.
    bool pressCanMoveWindow(const QPoint& point) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Pending, Moving, Resizing };
    void layoutButtons();
    // Presses, drags and releases as the window gets them, before any view does;
    // true when the window took the event for itself.
    bool windowMouseEvent(QMouseEvent* event);
    void resizeByDrag(const QPoint& delta);
    void showEdgeCursor(const QPoint& point);

    NoTitleBarContentView* m_contentView = nullptr;
    QWidget* m_widgetView = nullptr;
    QPointer<WindowButton> m_closeButton, m_minButton, m_maxButton;
    quint64 m_buttonEnabled = 0;
    bool m_needButtons = false;
    bool m_rollover = false;
    bool m_closingDirectly = false;
    int m_buttonLayouts = 0;
    QRectF m_tRect;
    NoTitleBarWindowDelegate* m_delegate = nullptr;
    QPointer<QWindow> m_watchedWindow;
    Drag m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_edgeCursor = false;
};

} // namespace RovoRodozoz
