#pragma once
#include "Platform/AppKit/Button.h"

#include <QColor>
#include <QFont>

namespace RovoRodozoz {

// A link-like button that shows only its title: light blue, fading while the pointer is
// inside or pressed, as wide as its title, its action sent on a release inside.
class TextButtonView : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit TextButtonView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QFont titleFont() const { return m_font; }
    void setTitleFont(const QFont& font);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    QColor fontEnterColor() const { return m_fontEnterColor; }
    void setFontEnterColor(const QColor& color);
    QColor fontDownColor() const { return m_fontDownColor; }
    void setFontDownColor(const QColor& color);
    Qt::Alignment textAlignment() const { return m_alignment; }

    // The title in the rest colour; the width becomes the title's, rounded up to an even
    // number, plus 4.
    void setTitle(const QString& title);
    QSizeF titleSize() const;
    // The colour the title is drawn in now.
    QColor titleColor() const { return m_titleColor; }
    bool isHovered() const { return m_hovered; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void restyle(const QColor& color);

    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_fontColor, m_fontEnterColor, m_fontDownColor;
    QColor m_titleColor;
    bool m_hovered = false;
    bool m_mouseDown = false;
};

} // namespace RovoRodozoz
