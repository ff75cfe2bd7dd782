/*
 * Holds the state of a text layer: the string, its face, size and colour, and how it is aligned,
 * truncated and wrapped. Reads are inline and come straight from the fields, while writes go
 * through setters that ask for a redraw, so callers need not do so.
 */
#pragma once
#include "Platform/AppKit/Layer.h"

#include <QFont>

namespace Platform::AppKit {

// One text drawn from the top of the layer, upright whichever way the view's y runs.
class TextLayer : public Layer {
public:
    enum class Alignment { Natural, Left, Right, Center };
    enum class Truncation { None, Start, End, Middle };

    static std::shared_ptr<TextLayer> make() { return std::make_shared<TextLayer>(); }
    // Lets code that holds a plain Layer tell a text layer apart.
    Kind kind() const override { return Kind::Text; }

    QString string() const { return m_string; }
    void setString(const QString& string);
    // The face; its size is fontSize.
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double points);
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& color);
    Alignment alignmentMode() const { return m_alignment; }
    void setAlignmentMode(Alignment alignment);
    Truncation truncationMode() const { return m_truncation; }
    void setTruncationMode(Truncation truncation);
    bool isWrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped);

    // Answers fontSize and foregroundColor here and leaves other paths to Layer.
    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

private:
    QString m_string;
    QFont m_font;
    // Kept apart from m_font, so setFont does not change it.
    double m_fontSize = 36.0;
    QColor m_foregroundColor = Qt::white;
    Alignment m_alignment = Alignment::Natural;
    Truncation m_truncation = Truncation::None;
    bool m_wrapped = false;
};

} // namespace Platform::AppKit
