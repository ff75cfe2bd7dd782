#pragma once
#include "RovoRodozoz/Lists/ExpandableListProtocols.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

class ExpandButton;
class CheckBoxButton;
namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

// The 26-point strip above a section: an expand button, a check box and a title in one
// of four combinations. It paints none of its base's look.
class ExpandableListHeaderView : public BackgroundView {
    Q_OBJECT
public:
    // Bits of the header control.
    enum Control : qint64 { Expand = 1, Checkbox = 2, Label = 4 };

    explicit ExpandableListHeaderView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    ExpandableHeaderDelegate* delegate() const { return m_delegate; }
    void setDelegate(ExpandableHeaderDelegate* delegate) { m_delegate = delegate; }
    ExpandButton* expandButton() const { return m_expandButton; }
    CheckBoxButton* checkbox() const { return m_checkbox; }
    Platform::AppKit::TextField* label() const { return m_label; }

    // Lays the parts out: only 4, 5, 6 and 7 show anything.
    void setHeaderControl(qint64 control);
    void changeToggle(qint64 status);
    void setTitle(const QString& title);
    void setCheckStatus(qint64 state);
    qint64 checkStatus() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    void setupContent();
    void setupConstraints();
    void toggleClick();
    void changeAllCheckStatus();
    void layoutParts();

    ExpandableHeaderDelegate* m_delegate = nullptr;
    qint64 m_control = 0;
    ExpandButton* m_expandButton = nullptr;
    Platform::AppKit::TextField* m_label = nullptr;
    CheckBoxButton* m_checkbox = nullptr;
};

} // namespace RovoRodozoz
