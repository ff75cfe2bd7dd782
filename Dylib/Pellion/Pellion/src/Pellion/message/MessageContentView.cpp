/*
 * Turns a list of messages into a column of bubbles, avatars and date lines. setChatEntity
 * replaces the service line, and setMessages throws away the last transcript and stacks a new one
 * downwards, each bubble placed from the bottom of the one before. The chat has to be set first,
 * because its service and picture are read during the build and a later change does not rebuild
 * the bubbles. The views made are remembered in m_shownViews, so that the next build can remove
 * them.
 */
#include "Pellion/message/MessageContentView.h"

#include "Pellion/message/HeaderImageView.h"
#include "Pellion/message/MessageDialog.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include "Platform/AppKit/TextField.h"

#include <algorithm>

using Platform::AppKit::TextField;
using Platform::AppKit::View;

namespace {

constexpr double kMinWidth = 460;
constexpr double kAvatarSize = 40;

QString dateText(double msgDate)
{
    return ExtendTool::getAutoDayDateTime(ExtendTool::getDateTimeFromTimeStamp2001(msgDate, QString()));
}

} // namespace

MessageContentView::MessageContentView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // The base constructor cannot reach this class's setFrame, so the minimum width is applied
    // here: a frame 300 wide becomes 460.
    resizeFrame();
}

void MessageContentView::setFrame(const QRectF& frame)
{
    View::setFrame(frame);
    resizeFrame();
}

void MessageContentView::resizeFrame()
{
    const QRectF f = frame();
    // Goes to the base setFrame, since this class's own would call back into this method.
    if (f.width() < kMinWidth)
        View::setFrame(QRectF(f.topLeft(), QSizeF(kMinWidth, f.height())));
}

void MessageContentView::setChatEntity(const std::optional<ChatContent>& chat)
{
    m_chatEntity = chat;
    addHandleServcie();
}

void MessageContentView::setMessages(const QList<MessageContent>& messages)
{
    m_messages = messages;
    refreshSubViews();
    setNeedsDisplay();
}

// The line comes back without a parent; the caller adds it as a subview. Centred text and a
// sizable width keep it in the middle when the view widens.
TextField* MessageContentView::makeLine(const QRectF& frame, const QString& text)
{
    auto* line = new TextField(frame);
    line->setBordered(false);
    line->setBezeled(false);
    line->setDrawsBackground(false);
    line->setEditable(false);
    line->setSelectable(false);
    line->setAlignment(Qt::AlignHCenter);
    line->setTextColor(QColor(0, 0, 0));
    line->setFont(ExtendTool::fontWithFontSize(14));
    line->setAutoresizingMask(WidthSizable);
    line->setStringValue(text);
    return line;
}

void MessageContentView::addHandleServcie()
{
    // A new chat's line stands in for the old one rather than over it.
    delete m_serviceLine.data();
    // Deleting the old line has already nulled the guarded pointer, so serviceLine() is null after
    // this return.
    if (!m_chatEntity || m_chatEntity->handleService.isEmpty())
        return;
    m_serviceLine
        = makeLine(QRectF(0, 20, frame().width(), 18), QStringLiteral("<%1>").arg(m_chatEntity->handleService));
    addSubview(m_serviceLine);
}

void MessageContentView::removeShownViews()
{
    // The guarded pointers turn null when a view was destroyed elsewhere, which makes the delete
    // harmless. m_messageViews holds plain pointers to the same bubbles, so it must be emptied in
    // the same step.
    for (const QPointer<QWidget>& view : std::as_const(m_shownViews))
        delete view.data();
    m_shownViews.clear();
    m_messageViews.clear();
}

void MessageContentView::refreshSubViews()
{
    resizeFrame();
    // A new list replaces the transcript: bubbles of the old one would lie under the new ones.
    removeShownViews();
    const double width = frame().width();
    const bool iMessage = m_chatEntity && m_chatEntity->handleService == u"iMessage";
    QString lastDate = QStringLiteral("");
    double previousBottom = 0;
    bool first = true;
    for (const MessageContent& message : std::as_const(m_messages)) {
        const QString date = dateText(message.msgDate);
        TextField* dateLine = nullptr;
        // The first bubble starts at 96, below the service line (20 to 38) and the date line (58
        // to 76), even when either is absent.
        double y = 96;
        if (first) {
            lastDate = date;
            if (!date.isEmpty())
                dateLine = makeLine(QRectF(0, 58, width, 18), date);
        } else {
            double gap = 0;
            if (date != lastDate) {
                gap = 38;
                lastDate = date;
                if (!date.isEmpty())
                    dateLine = makeLine(QRectF((width - 400) / 2, previousBottom + 20, 400, 18), date);
            }
            // With a previous bottom of 200, the same date gives 215. A new date puts its line at
            // 220 to 238 and the bubble at 253, 15 below it.
            y = previousBottom + 15 + gap;
        }
        auto* bubble = new MessageDialog();
        bubble->setIsiMessage(iMessage);
        bubble->setMessage(message);
        // setMessage has laid the bubble out by now, so its size can be read and used to place it.
        const QSizeF size = bubble->frame().size();
        const double side = first ? 90 : 80;
        // A sent bubble is placed by its right edge: 130 wide in a view of 460, it starts at 240
        // when first and at 250 later.
        const double x = message.isSent ? width - side - size.width() : side;
        bubble->setFrame(QRectF(x, y, size.width(), size.height()));
        const double bottom = y + size.height();

        auto* avatar = new HeaderImageView(
            QRectF(message.isSent ? width - 70 : 30, bottom - kAvatarSize, kAvatarSize, kAvatarSize));
        // Sent messages get the default picture, as do received ones when the chat has none.
        QImage picture;
        if (!message.isSent && m_chatEntity)
            picture = m_chatEntity->headImage;
        if (picture.isNull())
            picture = ExtendTool::getImage(QStringLiteral("default_image_message"));
        avatar->setHeaderImage(picture);
        // A flexible left margin holds sent items at the right edge when the view widens.
        if (message.isSent) {
            bubble->setAutoresizingMask(MinXMargin);
            avatar->setAutoresizingMask(MinXMargin);
        } else {
            bubble->setAutoresizingMask(MaxXMargin);
        }
        // Grows bubble by bubble and leaves 15 free under the last; a shorter transcript does not
        // shrink the view.
        if (bottom + 15 > frame().height())
            View::setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), bottom + 15)));
        m_messageViews.append(bubble);
        for (QWidget* view :
            { static_cast<QWidget*>(dateLine), static_cast<QWidget*>(bubble), static_cast<QWidget*>(avatar) }) {
            if (!view)
                continue;
            addSubview(view);
            m_shownViews.append(view);
        }
        previousBottom = bottom;
        first = false;
    }
}
