#pragma once
#include "Platform/AppKit/Button.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

namespace RovoRodozoz {

// A borderless, link-like button: its title's colour follows the mouse (rest, hovered,
// pressed, disabled), a pointing hand shows while it is over the button, and its width
// always fits the title.
class TextButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit TextButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }

    // The title's attributes: font and the current state's colour.
    QTextCharFormat titleAttr() const { return m_titleAttr; }
    Platform::AppKit::ParagraphStyle titleParagraph() const { return m_paragraph; }

    QColor fontNormalColor() const { return m_normal; }
    void setFontNormalColor(const QColor& color);
    QColor fontEnterColor() const { return m_enter; }
    void setFontEnterColor(const QColor& color);
    QColor fontDownColor() const { return m_down; }
    void setFontDownColor(const QColor& color);
    QColor fontDisableColor() const { return m_disable; }
    void setFontDisableColor(const QColor& color);

    // A MouseStatus code; a new one restyles the title and sets the cursor.
    qint32 mouseStatus() const { return m_mouseStatus; }
    void setMouseStatus(qint32 status);

    // The title in the title attributes; the frame's width fits it (see fittedWidth).
    virtual void setTitle(const QString& title);
    QFont titleFont() const { return m_titleAttr.font(); }
    // Takes effect on the title at the next setTitle or state change.
    void setTitleFont(const QFont& font);
    // The button's alignment, and the title's paragraph with it.
    void setAlignment(Qt::Alignment alignment);
    // The title's size plus the image's width when the image sits beside it.
    virtual QSizeF titleSize() const;

protected:
    // The title as drawn from a plain text (empty for null).
    virtual Platform::AppKit::AttributedString styledTitle(const QString& title) const;
    bool imageBeside() const;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void replaceColour(QColor& slot, const QColor& color, bool inThatState);

    QTextCharFormat m_titleAttr;
    Platform::AppKit::ParagraphStyle m_paragraph;
    QColor m_normal, m_enter, m_down, m_disable;
    qint32 m_mouseStatus = 0;
};

} // namespace RovoRodozoz
