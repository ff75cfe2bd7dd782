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

private:
    QLabel* m_icon;
    QLabel* m_title;
    QTextEdit* m_describe;
};

// The styled tip text: the content in the colour at the size, its first mark
// in the mark colour at size 30, its first clickable text as a link.
AttributedText styledTipText(const QString& content, const QColor& color, const QString& mark, const QColor& markColor,
    const QString& clickable, const QColor& clickableColor, double fontSize);
void setTextView(QTextEdit* view, const AttributedText& text);

} // namespace RovoRodozoz
