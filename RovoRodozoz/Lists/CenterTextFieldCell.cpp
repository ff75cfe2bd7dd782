/*
 * Styles, measures and draws a cell's text, and manages the spinner that stands in for it.
 * styled() lays the font, state colour and paragraph style over the stored text; measuring and
 * drawing both use it unless keepOrginAttribute asks for the text's own attributes. Drawing also
 * changes state: it stores the styled text back in the cell, and it adds or removes the spinner,
 * so a change of isLoading takes effect at the next drawWithFrame().
 */
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Pellion/progress/IndeterminateAnimation.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <cfloat>
#include <cmath>

using Platform::AppKit::AttributedString;
using Platform::AppKit::LineBreakMode;
using Platform::AppKit::ParagraphStyle;

namespace RovoRodozoz {

const QString CenterTextFieldCell::FontName = QStringLiteral("Myriad Pro");

CenterTextFieldCell::CenterTextFieldCell()
{
    titleColor = CommonColors::shared().popoverItemTextColor();
    hilightTitleColor = CommonColors::shared().textNormalColor();
    setUsesSingleLineMode(true);
}

CenterTextFieldCell::~CenterTextFieldCell() = default;

void CenterTextFieldCell::setLoadingView(IndeterminateAnimation* view) { m_loadingView = view; }

void CenterTextFieldCell::setStringValue(const QString& text)
{
    TextFieldCell::setStringValue(text.isNull() ? QStringLiteral("") : text);
}

void CenterTextFieldCell::setUsesSingleLineMode(bool single)
{
    TextFieldCell::setUsesSingleLineMode(single);
    // Overwrites an earlier line break mode, so a caller wanting another combination sets its mode
    // after this call.
    setLineBreakMode(single ? LineBreakMode::TruncatingTail : LineBreakMode::WordWrapping);
}

// The cached font is reused only while size, weight and boldness all match, so the public fields
// can be changed freely. A size of -1 also disregards the weight: the font is then made from 14
// and isBold alone.
QFont CenterTextFieldCell::cellFont() const
{
    if (m_font && std::get<0>(*m_font) == fontSize && std::get<1>(*m_font) == fontWeight
        && std::get<2>(*m_font) == isBold)
        return std::get<3>(*m_font);
    QFont font;
    if (fontSize == -1)
        font = ExtendTool::fontWithFontName(FontName, 14, isBold);
    else if (fontWeight == -1)
        font = ExtendTool::fontWithFontName(FontName, fontSize, isBold);
    else
        font = ExtendTool::fontWithFontName(FontName, fontSize, fontWeight, isBold);
    m_font.emplace(fontSize, fontWeight, isBold, font);
    return font;
}

ParagraphStyle CenterTextFieldCell::paragraph() const { return { alignment(), 2, lineBreakMode() }; }

AttributedString CenterTextFieldCell::styled() const
{
    AttributedString copy = attributedStringValue();
    QTextCharFormat f;
    // FontPropertiesAll writes the strike-out property too, which clears one left in the stored
    // text by an earlier drawing. The strike-out calls below must therefore come after it.
    f.setFont(cellFont(), QTextCharFormat::FontPropertiesAll);
    CommonColors& palette = CommonColors::shared();
    // Deleted states win over everything else, and the last cell's disabled colour wins over
    // highlighting. A highlighted cell that no longer exists still gets the highlight colour.
    if (hasExsitedAndDeleted) {
        f.setForeground(palette.titleColor());
        f.setFontStrikeOut(true);
    } else if (isDeleted) {
        f.setForeground(QColor(Qt::red));
        f.setFontStrikeOut(true);
    } else {
        const bool lit = isSupportHighlight && (isHighlighted() || backgroundStyle() == BackgroundStyle::Emphasized);
        QColor color = lit ? hilightTitleColor : isExist ? titleColor : palette.textDisableColor();
        if (isLastCell)
            color = palette.textDisableColor();
        f.setForeground(color);
    }
    copy.addAttributes(f);
    copy.setParagraphStyle(paragraph());
    return copy;
}

AttributedString CenterTextFieldCell::styledString() const
{
    if (!keepOrginAttribute)
        return styled();
    AttributedString copy = attributedStringValue();
    copy.setParagraphStyle(paragraph());
    return copy;
}

QSizeF CenterTextFieldCell::cellSize() const
{
    // Two points on either side of the frame, two more on the left and four on the right
    // once the frame is taller than the text.
    const QSizeF s = styledString().boundingSize();
    return QSizeF(s.width() + 10, s.height());
}

AttributedString CenterTextFieldCell::getAttributedString()
{
    if (keepOrginAttribute)
        return attributedStringValue();
    AttributedString s = styled();
    setAttributedStringValue(s);
    return s;
}

QRectF CenterTextFieldCell::titleRectForBounds(const QRectF& bounds) const
{
    QRectF t = TextFieldCell::titleRectForBounds(bounds);
    const AttributedString text = attributedStringValue();
    const double th = text.isEmpty() ? 0 : text.boundingSize(t.width(), t.height()).height();
    if (t.height() > th) {
        // QRectF::setX moves the left edge and keeps the right one, so it already narrows by 2.
        // For a frame of 100 by 24, a standard rectangle from 2 to 98 and text 14 high, the result
        // is x 4, width 90, y 5, height 16; the 10 lost in width match cellSize().
        t.setX(t.x() + 2);
        t.moveTop(bounds.y() + (bounds.height() - th) / 2);
        t.setWidth(t.width() - 4); // moved right by 2, then 6 narrower than the standard
        t.setHeight(th + 2);
    } else {
        t.setWidth(t.width() - 2);
    }
    return t;
}

void CenterTextFieldCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget*)
{
    AttributedString copy;
    if (keepOrginAttribute) {
        if (attributedStringValue().isEmpty())
            return;
        copy = attributedStringValue();
        copy.setParagraphStyle(paragraph());
    } else {
        // Loading hides only text styled by the cell; text with its own attributes is drawn
        // regardless.
        if (isLoading)
            return;
        copy = styled();
    }
    // Stored before the next line because titleRectForBounds() measures the cell's stored value,
    // not this copy.
    setAttributedStringValue(copy);
    const QRectF t = titleRectForBounds(frame);
    if (autoAlignment) {
        // Tells one line from several: if the measured height is 16 the limit is 24, so a text
        // area 18 high is centred and one 34 high is aligned left.
        const double h = copy.boundingSize(0, 0).height() * 1.5;
        const Qt::Alignment wanted = t.height() > h ? Qt::AlignLeft : Qt::AlignHCenter;
        if (wanted != copy.paragraphStyle().alignment) {
            ParagraphStyle p = copy.paragraphStyle();
            p.alignment = wanted;
            copy.setParagraphStyle(p);
        }
    }
    // draw() truncates the last line that fits.
    drawText(painter, copy, t);
}

void CenterTextFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    if (IndeterminateAnimation* spinner = m_loadingView.data()) {
        const QSizeF s = spinner->frame().size();
        // Centred, then shifted right by 19: a spinner 16 wide in a frame 200 wide starting at 0
        // lands at 92 + 19 = 111.
        spinner->setFrame(QRectF(frame.x() + std::ceil(frame.width() - s.width()) * 0.5 + 19,
            frame.y() + std::ceil((frame.height() - s.height()) * 0.5), s.width(), s.height()));
        auto* host = qobject_cast<Platform::AppKit::View*>(view);
        // The superview tests make repeated drawing harmless: the spinner is added and started
        // once per loading phase, and removed and stopped once after it.
        if (isLoading && !spinner->superview() && host) {
            host->addSubview(spinner);
            spinner->startAnimation();
        } else if (!isLoading && spinner->superview()) {
            spinner->removeFromSuperview();
            spinner->stopAnimation();
        }
    }
    TextFieldCell::drawWithFrame(painter, frame, view);
}

} // namespace RovoRodozoz
