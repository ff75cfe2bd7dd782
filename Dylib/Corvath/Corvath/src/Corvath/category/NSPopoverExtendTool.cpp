#include "Corvath/category/NSPopoverExtendTool.h"

#include "Corvath/category/BCPopoverView.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/ViewController.h"

#include <QApplication>

namespace ExtendTool {

using namespace Platform::AppKit;

Popover* showRelativeToRect(
    const QRectF& rect, QWidget* view, Popover::RectEdge edge, const QString& text, double maxWidth)
{
    const QPalette palette = QApplication::palette();
    return showRelativeToRect(rect, view, edge, text, palette.color(QPalette::Window),
        palette.color(QPalette::WindowText), systemFont(13, false), double(float(maxWidth)));
}

Popover* showRelativeToRect(const QRectF& rect, QWidget* view, Popover::RectEdge edge, const QString& text,
    const QColor& background, const QColor& foreground, const QFont& font, double maxWidth)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(foreground);
    AttributedString styled(text, format);
    ParagraphStyle paragraph;
    paragraph.lineSpacing = 4.0;
    styled.setParagraphStyle(paragraph);
    return showRelativeToRect(rect, view, edge, styled, background, maxWidth);
}

Popover* showRelativeToRect(const QRectF& rect, QWidget* view, Popover::RectEdge edge, const AttributedString& text,
    const QColor& background, double maxWidth)
{
    const QSizeF size = text.boundingSize(maxWidth);
    const double w = size.width() * (1 + 25 / (size.width() + 2));
    const double h = size.height();
    auto* field = new TextField(QRectF(14, 14, w, h));
    field->setAttributedStringValue(text);
    field->cell()->setLineBreakMode(LineBreakMode::WordWrapping);
    auto* back = new BCPopoverView(QRectF(0, 0, w + 28, h + 28));
    back->setBackgroundColour(background);
    back->addSubview(field);
    auto* popover = new Popover(view);
    auto* controller = new ViewController(popover);
    controller->setView(back);
    popover->setContentSize(QSizeF(w + 28, h + 28));
    popover->setContentViewController(controller);
    popover->setAnimates(true);
    popover->setBehavior(Popover::Behavior::Transient);
    // Nobody else holds the popover: it goes once it has closed.
    QObject::connect(popover, &Popover::closed, popover, &QObject::deleteLater);
    popover->showRelativeToRect(rect, view, edge);
    return popover;
}

} // namespace ExtendTool
