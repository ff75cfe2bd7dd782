#include "Platform/AppKit/TextField.h"

#include <QMouseEvent>

namespace Platform::AppKit {

TextField::TextField(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
    , m_cell(std::make_unique<TextFieldCell>())
{
}

TextField::~TextField() = default;

void TextField::setCell(std::unique_ptr<TextFieldCell> cell)
{
    if (!cell)
        return;
    cell->setStringValue(m_cell->stringValue());
    m_cell = std::move(cell);
    update();
}

void TextField::setStringValue(const QString& text)
{
    m_cell->setStringValue(text);
    update();
}

void TextField::setAttributedStringValue(const AttributedString& text)
{
    m_cell->setAttributedStringValue(text);
    update();
}

void TextField::setFont(const QFont& font)
{
    m_cell->setFont(font);
    update();
}

void TextField::setTextColor(const QColor& color)
{
    m_cell->setTextColor(color);
    update();
}

void TextField::setAlignment(Qt::Alignment alignment)
{
    m_cell->setAlignment(alignment);
    update();
}

void TextField::drawRect(QPainter& painter, const QRectF&)
{
    m_cell->setEnabled(isEnabled());
    m_cell->drawWithFrame(painter, bounds(), this);
}

void TextField::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void TextField::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

} // namespace Platform::AppKit
