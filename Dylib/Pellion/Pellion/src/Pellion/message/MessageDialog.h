#pragma once
#include "Pellion/message/MessageContent.h"

#include "Platform/AppKit/View.h"

#include <QColor>
#include <QImage>

#include <variant>

// One image a bubble drew and where.
struct ImageInfo {
    QImage image;
    QRectF rect { 15, 15, 0, 0 };
};

// One message of a conversation as a chat bubble: a rounded body with a tail at the
// bottom right (sent: blue for iMessage, else green, white text) or bottom left
// (received: light grey, black text). It sizes itself to its text, picture or
// attachment icons and never moves itself. Created hidden; the first layout shows it.
class MessageDialog : public Platform::AppKit::View {
    Q_OBJECT
public:
    // A mixed message's drawing list: texts, attachment labels (ending in "☼"), icons and pictures.
    using DrawEntry = std::variant<QString, QImage>;

    explicit MessageDialog(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }

    QString text() const { return m_text; }
    // Another string lays the bubble out for it; the same string object does nothing.
    void setText(const QString& text);
    QImage image() const { return m_image; }
    // Stores only.
    void setImage(const QImage& image) { m_image = image; }
    // 0: received; any other value: sent.
    qint64 position() const { return m_position; }
    void setPosition(qint64 position);
    const MessageContent& message() const { return m_message; }
    // A different message lays the bubble out for it; setting an equal one again does nothing.
    void setMessage(const MessageContent& message);
    bool isiMessage() const { return m_isiMessage; }
    // Read at the next drawing: set it before the message.
    void setIsiMessage(bool on) { m_isiMessage = on; }

    const QList<ImageInfo>& images() const { return m_images; }
    const QList<DrawEntry>& draws() const { return m_draws; }

    // (0, 0, 210, height / width * 210); the zero rectangle when either side is 0.
    static QRectF scalImageRect(double width, double height);
    static QColor iMessageColor() { return QColor(32, 168, 254); }
    static QColor otherServiceColor() { return QColor(91, 218, 42); }
    static QColor receivedColor() { return QColor(233, 233, 233); }

    // Plain-text layout: only ever enlarges the frame.
    void resizeFrame();
    // Message layout: text, attachment-only or mixed.
    void resizeSingleFrame();

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void viewWillMoveToSuperview(QWidget* newSuperview) override;
    // The text in "Helvetica Neue" of the size at the frame's origin, one line up to 260
    // wide, wrapped beyond; the frame's size is not used.
    static void drawText(
        QPainter& painter, const QString& text, const QRectF& frame, double fontSize, const QColor& color);

private:
    void layoutMixed();
    QRectF drawnImageRect(const QImage& image, double x, double y) const;
    void drawImage(QPainter& painter, const QImage& image, const QRectF& rect);
    void resizeKeepingOrigin(double width, double height);

    QString m_text;
    QImage m_image;
    qint64 m_position = 0;
    MessageContent m_message;
    bool m_hasMessage = false;
    bool m_isiMessage = false;
    QList<ImageInfo> m_images;
    QList<DrawEntry> m_draws;
};
