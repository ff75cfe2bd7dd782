#pragma once
#include "Platform/AppKit/SearchField.h"

#include <memory>

namespace RovoRodozoz {

class SearchFieldCell;
class SearchFieldDelegate;

// A search field that shrinks to a 20-point stub and grows back to its expanded width,
// animating the constant of its own width constraint (it needs one to move). Made in code it starts expanded, with
// an expanded width and an animation length of 0 until they are set; awakeFromNib gives
// the interface file's values. A second delegate may veto each change and is told when
// one has finished.
class SearchField : public Platform::AppKit::SearchField {
    Q_OBJECT
public:
    explicit SearchField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    SearchFieldCell* collapsingCell() const;
    // Collapsed, 0.2 s, 200 points wide when expanded.
    void awakeFromNib();

    // Held by the field (shared with the owner) until it is replaced or the field goes.
    std::shared_ptr<SearchFieldDelegate> secondDelegate() const { return m_secondDelegate; }
    void setSecondDelegate(std::shared_ptr<SearchFieldDelegate> delegate) { m_secondDelegate = std::move(delegate); }
    // The delegate's answer, or yes when it does not answer.
    bool canExpand();
    bool canCollapse();

    // Keeps its old value while the width moves.
    bool isCollapsed() const { return m_isCollapsed; }
    // When the delegate allows: gives up the keyboard, moves the width to the stub or the
    // expanded width, and at the end takes the new state (and the keyboard when it
    // expanded) and tells the delegate.
    void setIsCollapsed(bool collapsed);
    void toggleWidth() { setIsCollapsed(!m_isCollapsed); }

    double collapsedWidth() const { return 20; }
    double expandedWidth() const { return m_expandedWidth; }
    void setExpandedWidth(double width) { m_expandedWidth = width; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

private:
    std::shared_ptr<SearchFieldDelegate> m_secondDelegate;
    bool m_isCollapsed = false;
    double m_expandedWidth = 0;
    double m_animationDuration = 0;
};

} // namespace RovoRodozoz
