#pragma once
#include "Platform/AppKit/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QWidget;
struct TextAttributes;
namespace Platform::AppKit {
class TextField;
class TextView;
}

namespace RovoRodozoz {

// The styled texts and in-window questions every page carries. Texts come in
// already localised; alignment takes AppKit's numbers (0 left, 1 right, 2 centred).
namespace PageText {

using Platform::AppKit::TextView;

// The localised text of key (the key stands for itself when it has none).
QString tr_(const char* key);
// The word for count items: singular for one, plural for any other count, none too.
QString itemWord(quint64 count);

// The page font, never bold.
QFont pageFont(double size);
// A button title's look: the page font at size in rgba ("#RRGGBBAA") on no background.
TextAttributes textLook(double size, const char* rgba);
Qt::Alignment alignmentOf(qint64 alignment);

// content in colour; the first occurrence of clickable becomes a link (its
// own text as value) in clickableColor with the pointing hand; then the first
// occurrence of mark takes markColor. size, when given, gets the measured size
// with 4 points more width.
void setTextView(TextView* textView, const QString& content, const QColor& color, const QString& mark,
    const QColor& markColor, const QString& clickable, const QColor& clickableColor, double fontSize, qint64 alignment,
    QSizeF* size);
// As above without a link; the mark has its own font size.
void setTextViewMarkSize(TextView* textView, const QString& content, const QColor& color, const QString& mark,
    const QColor& markColor, double markFontSize, double fontSize, qint64 alignment, QSizeF* size);
// A prepared text: the arrow cursor where it has none and the paragraph style over it all.
void setTextViewAttributed(TextView* textView, Platform::AppKit::AttributedString& text,
    const Platform::AppKit::ParagraphStyle& paragraph, QSizeF* size);
// The size setTextView measures for a line made from format (its "%@" taking a
// size as shown, "12.34 MB") with the widest such size below 10 TB: what sits
// beside a growing figure is laid out against it, so it keeps its place.
QSizeF widestSizeLine(const QString& format, double fontSize);
// content in a given font, without mark or link.
void setTextViewFont(
    TextView* textView, const QString& content, const QColor& color, const QFont& font, qint64 alignment, QSizeF* size);

// The uninstall pages' lines: "<size> selected" (sizeText gets the size as
// shown), and the result "<removed size> ... <share link>" written into textView
// in color, the size and the share link in markColor, centred.
QString selectedLine(quint64 selectedSize, QString* sizeText);
// stopped: the removal was stopped before its end, and the line says so. note, when given, goes
// on a line of its own under it in noteColor: what stayed and why.
void setRemoveResult(TextView* textView, quint64 cleanedSize, const QColor& color, const QColor& markColor,
    bool stopped = false, const QString& note = QString(), const QColor& noteColor = QColor());
// A result line (text, with mark in markColor and share a link) in the pages' 18 points, centred,
// and note under it as above; with an empty text, the note alone.
void setResultText(TextView* textView, const QString& text, const QString& mark, const QString& share,
    const QColor& color, const QColor& markColor, const QString& note = QString(), const QColor& noteColor = QColor());

// A page's panel, hidden until shown, filled with color when one is given.
QWidget* plainPanel(QWidget* parent, const QColor& color = QColor());
// A page label: the page font at size in color, aligned.
Platform::AppKit::TextField* label(QWidget* parent, double size, const QColor& color, Qt::Alignment alignment);
// A visible divider line filled with color.
QWidget* lineView(QWidget* parent, const QColor& color);

} // namespace PageText

} // namespace RovoRodozoz
