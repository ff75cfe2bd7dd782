#pragma once
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ViewController.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QTextCharFormat>
#include <array>

namespace Platform::AppKit {
class Popover;
}

namespace RovoRodozoz {

// A filled button with a small downward arrow at its right edge; a click on the arrow (press
// and release both on it) opens a popover below the button holding the drop-down list. Body,
// title and arrow take a look per mouse state (rest, hovered, pressed, disabled); a click on
// the body sends nothing.
class DropListButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    enum Look { Normal, Entered, Down, Disabled };

    explicit DropListButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~DropListButton() override;

    bool isFlipped() const override { return true; }

    // Four looks each, in the order rest, hovered, pressed, disabled.
    QColor backgroundColor(Look look) const { return m_background[look]; }
    void setNomalBackgroundColor(
        const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable);
    QTextCharFormat textAttributed(Look look) const { return m_text[look]; }
    void setNomalTextAttributed(const QTextCharFormat& normal, const QTextCharFormat& entered,
        const QTextCharFormat& down, const QTextCharFormat& disable);
    QColor arrowColor(Look look) const { return m_arrow[look]; }
    void setNomalArrowColor(const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable);
    // Kept for callers; no drawing uses them.
    QColor splitLineColor(Look look) const { return m_splitLine[look]; }
    void setNomalSplitLineColor(const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable);
    bool hasSplitLine() const { return m_hasSplitLine; }
    void setHasSplitLine(bool has) { m_hasSplitLine = has; }

    // The arrow is built at frame changes only while this is on.
    bool hasArrow() const { return m_hasArrow; }
    void setHasArrow(bool has) { m_hasArrow = has; }
    QPainterPath arrowArea() const { return m_arrowArea; }

    // The title in the current state's style (disabled when the button is).
    void setTitle(const QString& title);
    void setEnabled(bool enabled);

    Platform::AppKit::Popover* popover() const { return m_popover; }
    // The list the popover shows; when it answers refresh it is refreshed before each show.
    Platform::AppKit::ViewController* popoverViewController() const { return m_popoverViewController.data(); }
    void setPopoverViewController(Platform::AppKit::ViewController* controller);
    // Opens the list below the button; nothing without a controller.
    void dropdownList();
    // The list's popover may be torn off into a window of its own.
    bool popoverShouldDetach() const { return true; }

    qint32 mouseStatus() const { return m_mouseStatus; }
    bool mouseInArrowArea() const { return m_mouseInArrow; }

protected:
    void viewFrameDidChange() override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    bool arrowHit(const QPointF& at) const;
    void restyle();
    void popoverWillShow();

    std::array<QColor, 4> m_background;
    std::array<QTextCharFormat, 4> m_text;
    std::array<QColor, 4> m_arrow;
    std::array<QColor, 4> m_splitLine;
    bool m_hasArrow = true;
    bool m_hasSplitLine = true;
    Platform::AppKit::Popover* m_popover = nullptr;
    QPointer<Platform::AppKit::ViewController> m_popoverViewController;
    QPainterPath m_arrowArea;
    bool m_mouseInArrow = false;
    bool m_mouseDownInArrow = false;
    qint32 m_mouseStatus;
    quint64 m_willShowToken = 0;
};

} // namespace RovoRodozoz
