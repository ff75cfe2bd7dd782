#pragma once
#include "RovoRodozoz/Lists/DropSelectorView.h"

#include <array>

namespace RovoRodozoz {

// The application's drop-down selector: the chosen entry's title and/or icon with a
// chevron at the right end; a click on the chevron opens the list below it.
class DropListView : public DropSelectorView {
    Q_OBJECT
public:
    // The sixteen looks of the full initialiser, in its order: a selector's, then the
    // chevron's and the divider's.
    struct Looks : SelectorLooks {
        QColor arrowNormal, arrowEnter, arrowDown;
        QColor splitLineNormal, splitLineEnter, splitLineDown;
    };

    explicit DropListView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // All four borders and both chevron and divider on, with these looks.
    DropListView(const Looks& looks, const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool hasArrow() const { return m_hasArrow; }
    void setHasArrow(bool on);
    bool hasSplitLine() const { return m_hasSplitLine; }
    void setHasSplitLine(bool on) { m_hasSplitLine = on; }
    QColor normalArrowColor() const { return m_arrows[0]; }
    QColor hoveredArrowColor() const { return m_arrows[1]; }
    QColor pressedArrowColor() const { return m_arrows[2]; }
    void setNomalArrowColor(const QColor& normal, const QColor& enter, const QColor& down);
    QColor normalSplitLineColor() const { return m_splits[0]; }
    QColor hoveredSplitLineColor() const { return m_splits[1]; }
    QColor pressedSplitLineColor() const { return m_splits[2]; }
    void setNomalSplitLineColor(const QColor& normal, const QColor& enter, const QColor& down);
    // The chevron's hit area (closed) and the chevron itself (open), y-up; empty without one.
    QPainterPath arrowArea() const { return m_arrowArea; }
    QPainterPath arrowPath() const { return m_arrowPath; }
    bool mouseInArrowArea() const { return m_mouseInArrowArea; }
    void generateArrowArea();

protected:
    // For subclasses that set their own defaults.
    struct NoDefaults { };
    DropListView(NoDefaults, const QRectF& frame, QWidget* parent);

    void showPick(const std::shared_ptr<BaseInfoEntity>& entry) override;
    double chevronRoom() const override { return m_hasArrow ? 10 : 0; }
    double splitRoom() const override { return m_hasSplitLine ? 8 : 0; }
    bool layoutWithChevron() const override { return m_hasArrow; }
    double availableWidth(const QRectF& R, bool titleOnlyWithoutIcon) const override;
    QRectF popoverAnchor() const override;

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void viewFrameDidChange() override { generateArrowArea(); }
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

    bool hitsArrow(const QPointF& point) const;

    bool m_hasArrow = true;
    bool m_hasSplitLine = false;
    std::array<QColor, 3> m_arrows;
    std::array<QColor, 3> m_splits;
    QPainterPath m_arrowArea;
    QPainterPath m_arrowPath;
    bool m_mouseInArrowArea = false;
    bool m_mouseDownInArrowArea = false;

private:
    void commonInit();
};

} // namespace RovoRodozoz
