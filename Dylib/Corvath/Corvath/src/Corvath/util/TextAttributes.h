#pragma once
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// What a text is drawn with: the attribute dictionary of an attributed string, reduced
// to the four entries the interface uses. An invalid colour is none.
struct ParagraphStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    bool truncatesTail = false;
    bool operator==(const ParagraphStyle&) const = default;
};

struct TextAttributes {
    QFont font;
    QColor foregroundColor;
    QColor backgroundColor;
    ParagraphStyle paragraphStyle;
    bool operator==(const TextAttributes&) const = default;

    // The size of the text on one line (lines split at line ends).
    QSizeF sizeOfText(const QString& text) const;
    // One line whose baseline starts at origin, cut with an ellipsis at width (none when
    // width is 0 or less).
    void drawAtBaseline(QPainter& painter, const QString& text, const QPointF& origin, double width) const;
};

using OptionalTextAttributes = std::optional<TextAttributes>;
