#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QVariantMap>

namespace RovoRodozoz {

// A plain, non-editable label that draws and measures its own text: plain or rich
// text, font, colours, one line or wrapping, alignment and line-break mode. The measured
// size is its intrinsic size; the measure is cached until a change that moves it.
class NSLabel : public Platform::AppKit::View {
    Q_OBJECT
public:
    // The system's text alignment and line-break numbers.
    enum Alignment : qint64 { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
    enum LineBreak : quint64 {
        WordWrap = 0,
        CharWrap = 1,
        Clip = 2,
        TruncateHead = 3,
        TruncateTail = 4,
        TruncateMiddle = 5
    };

    explicit NSLabel(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // The keyed archive of the label's properties, and a label made from one.
    QVariantMap encodeWithCoder() const;
    static NSLabel* initWithCoder(const QVariantMap& coder, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // The same string object again changes nothing; an equal copy counts as a change.
    void setText(const QString& text);
    // Styled text as HTML, drawn with its own attributes.
    QString attributedText() const { return m_attributedText; }
    void setAttributedText(const QString& html);
    QFont font() const { return m_font; }
    // A null font gives the default font.
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    // An invalid colour gives the default.
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    qint64 numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(qint64 lines) { m_numberOfLines = lines; }
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 alignment);
    quint64 lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(quint64 mode);
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double width) { m_preferredMaxLayoutWidth = width; }

    QFont defaultFont() const;
    QColor defaultTextColor() const { return Qt::black; }
    QColor defaultBackgroundColor() const { return Qt::transparent; }

    bool isOpaque() const { return m_backgroundColor.alphaF() == 1.0; }
    QSizeF intrinsicContentSize() const { return drawingRect().size(); }
    double baselineOffsetFromBottom() const { return drawingRect().y(); }
    // Forgets the measure; the next query measures again.
    virtual void invalidateIntrinsicContentSize();
    // The measured rectangle: origin (ceil of the negated bounding origin, y-up), size
    // rounded up to whole points; zero without text.
    QRectF drawingRect() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QRectF measure() const;
    Qt::Alignment qtAlignment() const;
    void prepareDocument(QTextDocument& document, double width) const;

    QString m_text;
    QString m_attributedText;
    QFont m_font;
    QColor m_textColor;
    QColor m_backgroundColor;
    qint64 m_numberOfLines = 1;
    qint64 m_textAlignment = Left;
    quint64 m_lineBreakMode = TruncateTail;
    double m_preferredMaxLayoutWidth = 0;
    mutable QRectF m_drawingRect;
};

} // namespace RovoRodozoz
