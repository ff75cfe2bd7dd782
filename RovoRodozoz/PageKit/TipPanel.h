#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>

class QLabel;
class QTextEdit;

namespace RovoRodozoz {

struct AttributedText;

// One page's tip under the sidebar menu: an arrow icon, a title and a short
// styled description with one emphasised figure.
class TipPanel : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit TipPanel(const QString& name, QWidget* parent = nullptr);
    QLabel* tipIcon() const { return m_icon; }
    QLabel* tipTitle() const { return m_title; }
    QTextEdit* tipDescrible() const { return m_describe; }
    // The title over the description, whose mark (the figure) is emphasised and
    // kept on one line with the words after it; a tip with nothing to say shows
    // no arrow either.
    void showTip(const QString& title, const QString& describe, const QString& mark);

private:
    QLabel* m_icon;
    QLabel* m_title;
    QTextEdit* m_describe;
};

// The styled tip text: the content in the colour at the size, its first mark
// in the mark colour at markSize, its first clickable text as a link.
AttributedText styledTipText(const QString& content, const QColor& color, const QString& mark, const QColor& markColor,
    const QString& clickable, const QColor& clickableColor, double fontSize, double markSize = 30);
void setTextView(QTextEdit* view, const AttributedText& text);

} // namespace RovoRodozoz
