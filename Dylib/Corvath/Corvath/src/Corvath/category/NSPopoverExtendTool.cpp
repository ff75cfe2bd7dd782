/*
 * Shows styled text in a transient popover and manages an extra coloured view behind a popover's
 * content. The text overloads fill in default colours and font one after another until the last
 * one measures the text, builds the views and shows them. The background part hangs a holder
 * object on the popover as a child; it is made on first request, waits for the will-show
 * notification and then places its view in the frame. The holder also ends with the popover.
 */
#include "Corvath/category/NSPopoverExtendTool.h"

#include "Corvath/category/BCPopoverView.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/ViewController.h"
#include "Platform/NotificationCenter.h"

#include <QApplication>
#include <QPointer>

namespace ExtendTool {

using namespace Platform::AppKit;

Popover* showRelativeToRect(
    const QRectF& rect, QWidget* view, Popover::RectEdge edge, const QString& text, double maxWidth)
{
    // The cast to float selects the overload that takes a background colour and a plain string.
    return showRelativeToRect(rect, view, edge, text, QApplication::palette().color(QPalette::Window), float(maxWidth));
}

Popover* showRelativeToRect(const QRectF& rect, QWidget* view, Popover::RectEdge edge, const QString& text,
    const QColor& background, float maxWidth)
{
    return showRelativeToRect(rect, view, edge, text, background, QApplication::palette().color(QPalette::WindowText),
        systemFont(13, false), double(maxWidth));
}

Popover* showRelativeToRect(const QRectF& rect, QWidget* view, Popover::RectEdge edge, const QString& text,
    const QColor& background, const QColor& foreground, const QFont& font, double maxWidth)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(foreground);
    // The format is copied into the string's construction here, so font and colour have to be set
    // before this line.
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
    // The extra width is 25 * width / (width + 2), which nears 25 points for long text: a measured
    // 98 becomes 98 * 1.25 = 122.5. An empty width stays 0.
    const double w = size.width() * (1 + 25 / (size.width() + 2));
    const double h = size.height();
    auto* field = new TextField(QRectF(14, 14, w, h));
    field->setAttributedStringValue(text);
    field->cell()->setLineBreakMode(LineBreakMode::WordWrapping);
    // The 28 is the 14 point margin on both sides; the content size below has to use the same sum.
    auto* back = new BCPopoverView(QRectF(0, 0, w + 28, h + 28));
    back->setBackgroundColour(background);
    back->addSubview(field);
    // The popover is a child of the view and the controller a child of the popover, so both also
    // go if the view is destroyed first.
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

namespace ExtendTool {

namespace {

// Keeps the background view for the popover's life, whoever its widget parent is.
class PopoverBackground : public QObject {
public:
    // The view starts without a parent, since the frame it belongs in may not exist until the
    // popover is about to show.
    explicit PopoverBackground(Platform::AppKit::Popover* popover)
        : QObject(popover)
        , view(new Platform::AppKit::View())
    {
        // holderOf finds the holder by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("backgroundView"));
        QPointer<Platform::AppKit::Popover> owner(popover);
        token = Platform::NotificationCenter::defaultCenter().addObserver(
            Platform::AppKit::Popover::WillShowNotification, popover, [this, owner](const Platform::Notification&) {
                if (owner)
                    place(owner);
            });
    }
    ~PopoverBackground() override
    {
        // The observer's callback captures this object, so it has to be gone before the object is.
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
        // Once placed, the view belongs to the frame and may have died with it; the guarded
        // pointer is then null and the delete does nothing.
        delete view.data();
    }
    void place(Platform::AppKit::Popover* popover)
    {
        // A view that already has a parent was placed at an earlier showing and stays where it is.
        // Without a content controller there is no frame to find, and the next showing tries
        // again.
        if (!view || view->parentWidget() || !popover->contentViewController())
            return;
        auto* content = popover->contentViewController()->view();
        auto* frame = content ? qobject_cast<Platform::AppKit::View*>(content->parentWidget()) : nullptr;
        if (!frame)
            return;
        frame->setWantsLayer(true);
        view->setFrame(frame->frame().adjusted(10, 10, -10, -10));
        view->setAutoresizingMask(18);
        // Stacking works among siblings, so the view must join the frame before it can go under
        // the content.
        frame->addSubview(view);
        view->stackUnder(content);
    }

    QPointer<Platform::AppKit::View> view;
    Platform::NotificationCenter::Token token {};
};

PopoverBackground* holderOf(Platform::AppKit::Popover* popover)
{
    auto* holder = popover->findChild<PopoverBackground*>(QStringLiteral("backgroundView"), Qt::FindDirectChildrenOnly);
    return holder ? holder : new PopoverBackground(popover);
}

} // namespace

// Even a read creates the holder and its view when the popover has none yet; the result is null
// for a null popover or a view already destroyed.
Platform::AppKit::View* backgroundView(Platform::AppKit::Popover* self)
{
    return self ? holderOf(self)->view.data() : nullptr;
}

void setBackgroundColor(Platform::AppKit::Popover* self, const QColor& color)
{
    Platform::AppKit::View* view = backgroundView(self);
    if (!view)
        return;
    // The layer is requested first because the next lines use it without a null check.
    view->setWantsLayer(true);
    view->layer()->setCornerRadius(6.0);
    view->layer()->setBackgroundColor(color);
}

QColor backgroundColor(Platform::AppKit::Popover* self)
{
    Platform::AppKit::View* view = backgroundView(self);
    return view && view->layer() ? view->layer()->backgroundColor() : QColor();
}

} // namespace ExtendTool
