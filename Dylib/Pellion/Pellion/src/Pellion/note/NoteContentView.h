#pragma once
#include "Platform/AppKit/View.h"

// A note shown read-only: its time line in grey above its body in black. The view's
// height fits the body, never below 503.
class NoteContentView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit NoteContentView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QString time() const { return m_time; }
    void setTime(const QString& time);
    QString content() const { return m_content; }
    void setContent(const QString& content);
    QRectF timeRect() const { return m_timeRect; }
    QRectF contentRect() const { return m_contentRect; }

    static QColor timeColor() { return QColor(147, 147, 147); }
    // Places the two texts and sets the height; a missing text becomes "".
    void resizeRect();
    // Loaded from an interface file: laid out and drawn again.
    void awakeFromNib();
    // The height of the text in "Helvetica Neue" of the size, line spacing 15, wrapped at
    // any character within the width; 0 for no text.
    static double heightForStringDrawing(const QString& text, double fontSize, double width);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    // Measured untrimmed, drawn without the blanks and line ends at either end.
    static void drawText(QPainter& painter, const QString& text, const QRectF& frame, double fontSize,
        const QColor& color, double width);

private:
    QString m_time;
    QString m_content;
    QRectF m_timeRect;
    QRectF m_contentRect;
};
