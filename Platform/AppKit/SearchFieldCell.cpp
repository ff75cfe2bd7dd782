/*
 * Draws a search field's bezel and text, divides its bounds between two buttons and the text, and
 * builds the standard buttons. The cell keeps only a guarded pointer to its field: button getters
 * and setters pass through to the field, which holds the buttons. The text rectangle is derived
 * from both button rectangles, and the same rectangle serves drawing, editing and selecting, so
 * text stays in place when an editor opens.
 */
#include "Platform/AppKit/SearchFieldCell.h"

#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/SearchField.h"

#include <QPainter>

#include <algorithm>

namespace Platform::AppKit {

namespace {
constexpr double ButtonInset = 3.0;

// The two standard glyphs, drawn here so the layer needs no resources.
QImage magnifier()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the glyph is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(5, 5, 16, 16));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    return image;
}

QImage cross()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xA0, 0xA0, 0xA0));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
    return image;
}

// The button is made without a parent, so the caller must pass it on to an owner.
Button* imageButton(const QImage& image)
{
    auto* button = new Button;
    button->setButtonType(Button::ButtonType::MomentaryChange);
    button->setBordered(false);
    button->setImagePosition(Button::ImagePosition::ImageOnly);
    button->setImage(image);
    return button;
}
} // namespace

SearchFieldCell::SearchFieldCell()
{
    setEditable(true);
    setUsesSingleLineMode(true);
}

// The cast holds because setControlView, which takes a SearchField, is the one place that assigns
// the pointer. It reads as null once the field is destroyed.
SearchField* SearchFieldCell::controlView() const { return static_cast<SearchField*>(m_controlView.data()); }

void SearchFieldCell::setControlView(SearchField* field) { m_controlView = field; }

Button* SearchFieldCell::searchButtonCell() const { return controlView() ? controlView()->searchButton() : nullptr; }

// Takes ownership either way: with no field to hand the button to, it is deleted here rather than
// leaked.
void SearchFieldCell::setSearchButtonCell(Button* button)
{
    if (SearchField* field = controlView())
        field->setSearchButton(button);
    else
        delete button;
}

Button* SearchFieldCell::cancelButtonCell() const { return controlView() ? controlView()->cancelButton() : nullptr; }

void SearchFieldCell::setCancelButtonCell(Button* button)
{
    if (SearchField* field = controlView())
        field->setCancelButton(button);
    else
        delete button;
}

void SearchFieldCell::resetSearchButtonCell()
{
    if (!m_controlView)
        return;
    Button* button = imageButton(magnifier());
    // The action holds a guarded pointer, so a call after the field is gone does nothing.
    QPointer<SearchField> field = controlView();
    button->setAction([field](Control*) {
        if (field)
            field->sendAction();
    });
    setSearchButtonCell(button);
}

void SearchFieldCell::resetCancelButtonCell()
{
    // Without a field the new button would only be deleted again by setCancelButtonCell.
    if (!m_controlView)
        return;
    Button* button = imageButton(cross());
    QPointer<SearchField> field = controlView();
    button->setAction([field](Control*) {
        if (field)
            field->clear();
    });
    setCancelButtonCell(button);
}

QRectF SearchFieldCell::searchButtonRectForBounds(const QRectF& bounds) const
{
    // The side is the smaller dimension less an inset at both ends, kept within 0 to 16: height 22
    // gives 16, height 18 gives 12, and height 4 gives 0 rather than a negative size.
    const double side = std::clamp(std::min(bounds.height(), bounds.width()) - 2 * ButtonInset, 0.0, 16.0);
    return QRectF(bounds.left() + ButtonInset, bounds.center().y() - side / 2, side, side);
}

QRectF SearchFieldCell::cancelButtonRectForBounds(const QRectF& bounds) const
{
    const QRectF search = searchButtonRectForBounds(bounds);
    const double side = search.width();
    // Never over the search button, however narrow the field.
    const double x = std::max(bounds.right() - ButtonInset - side, search.right());
    return QRectF(x, search.top(), side, side);
}

QRectF SearchFieldCell::searchTextRectForBounds(const QRectF& bounds) const
{
    const QRectF title = TextFieldCell::titleRectForBounds(bounds);
    // In bounds 200 by 22 at the origin, the search button spans 3 to 19 and the cancel button 181
    // to 197, so the text runs from 21 to 179. In a field too narrow for both, right falls below
    // left and the width becomes 0.
    const double left = searchButtonRectForBounds(bounds).right() + 2;
    const double right = cancelButtonRectForBounds(bounds).left() - 2;
    return QRectF(left, title.top(), std::max(0.0, right - left), title.height());
}

void SearchFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the one-wide outline, which is centred on its path, inside the
    // frame. A radius of half the height makes the ends semicircles.
    const QRectF shape = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    painter.setPen(QPen(QColor(0, 0, 0, 0x40), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(shape, radius, radius);
    // Restored first so that the bezel's pen, brush and render hint don't carry over into the
    // text.
    painter.restore();
    drawInteriorWithFrame(painter, frame, view);
}

void SearchFieldCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget*)
{
    // The open editor shows the text itself, and its ground is transparent, so drawing here as
    // well would show the text twice.
    if (controlView() && controlView()->currentEditor())
        return;
    const QRectF rect = searchTextRectForBounds(frame);
    if (!stringValue().isEmpty()) {
        drawText(painter, styledString(), rect);
        return;
    }
    if (m_placeholder.isEmpty())
        return;
    // Works on a copy of the TextFieldCell part, so the grey colour and the placeholder text never
    // reach this cell's own colour and string value.
    TextFieldCell placeholder(*this);
    placeholder.setTextColor(QColor(0, 0, 0, 0x60));
    placeholder.setStringValue(m_placeholder);
    drawText(painter, placeholder.styledString(), rect);
}

} // namespace Platform::AppKit
