#pragma once
#include "Platform/AppKit/SearchField.h"

namespace RovoRodozoz {

class SearchFieldCell;

// A search field that shrinks to a 20-point stub and grows back to its expanded width,
// animating its own width (the left edge stays). Made in code it starts expanded, with
// an expanded width and an animation length of 0 until they are set.
class SearchField : public Platform::AppKit::SearchField {
    Q_OBJECT
public:
    explicit SearchField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    SearchFieldCell* collapsingCell() const;

    // Keeps its old value while the width moves.
    bool isCollapsed() const { return m_isCollapsed; }
    // Gives up the keyboard, moves the width to the stub or the expanded width, and at
    // the end takes the new state (and the keyboard when it expanded).
    void setIsCollapsed(bool collapsed);
    void toggleWidth() { setIsCollapsed(!m_isCollapsed); }

    double collapsedWidth() const { return 20; }
    double expandedWidth() const { return m_expandedWidth; }
    void setExpandedWidth(double width) { m_expandedWidth = width; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

private:
    bool m_isCollapsed = false;
    double m_expandedWidth = 0;
    double m_animationDuration = 0;
};

} // namespace RovoRodozoz
