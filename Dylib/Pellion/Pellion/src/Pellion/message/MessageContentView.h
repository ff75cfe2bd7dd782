#pragma once
#include "Pellion/message/MessageContent.h"

#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/View.h"

#include <QPointer>

#include <optional>

class MessageDialog;

// A conversation as a transcript: the other party's service centred on top, then one
// bubble per message (sent on the right, received on the left) with a round avatar at
// its lower end, and a centred date line wherever the date text (day and minute)
// changes. Grows in height to hold the bubbles; never narrower than 460.
class MessageContentView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit MessageContentView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    void setFrame(const QRectF& frame) override;

    const std::optional<ChatContent>& chatEntity() const { return m_chatEntity; }
    // Set it before the messages: the transcript reads its service and picture.
    // The service line of an earlier chat is replaced.
    void setChatEntity(const std::optional<ChatContent>& chat);
    const QList<MessageContent>& messages() const { return m_messages; }
    // Builds the transcript anew: what an earlier list showed goes first.
    void setMessages(const QList<MessageContent>& messages);

    // The bubbles of the last build, in message order.
    const QList<MessageDialog*>& messageViews() const { return m_messageViews; }
    Platform::AppKit::TextField* serviceLine() const { return m_serviceLine; }

    // Widens the view to 460 when it is narrower.
    void resizeFrame();
    void addHandleServcie();
    void refreshSubViews();

private:
    Platform::AppKit::TextField* makeLine(const QRectF& frame, const QString& text);
    void removeShownViews();

    QList<MessageContent> m_messages;
    QList<MessageDialog*> m_messageViews;
    std::optional<ChatContent> m_chatEntity;
    QPointer<Platform::AppKit::TextField> m_serviceLine;
    // Date lines, bubbles and avatars of the last build.
    QList<QPointer<QWidget>> m_shownViews;
};
