#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "Platform/NotificationCenter.h"

class ExpandButton;
class CheckBoxButton;

namespace RovoRodozoz {

// A group row of the extensions page: name, a description line, a hover look that only
// one row shows at a time, and a selected look.
class ExtensionGroupCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit ExtensionGroupCellView(const QRectF& frame = QRectF(0, 0, 400, 56), QWidget* parent = nullptr);
    ~ExtensionGroupCellView() override;

    ExpandButton* expandBtn() const { return m_expandBtn; }
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }
    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    bool highlight() const { return m_highlight; }
    void setHighlight(bool highlight);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // A number sets the selected look; anything else is ignored.
    Q_INVOKABLE void selectChanged(const QVariant& selected);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void performLayout() override;

private:
    void awakeFromNib();
    void hoverChanged(const Platform::Notification& notification);

    ExpandButton* m_expandBtn = nullptr;
    CheckBoxButton* m_checkboxBtn = nullptr;
    Platform::AppKit::TextField* m_lbDescrible = nullptr;
    bool m_highlight = false;
    bool m_isSelected = false;
    Platform::NotificationCenter::Token m_hoverToken = 0;
};

} // namespace RovoRodozoz
