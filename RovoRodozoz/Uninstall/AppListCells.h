#pragma once
#include "Platform/AppKit/TableCellView.h"

namespace RovoRodozoz {

// The row of an application in the list: icon, name and size, drawn selected
// or not.
class AppCellViewCell : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AppCellViewCell(QWidget* parent = nullptr);
    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    bool isSelected() const { return m_selected; }
    Q_INVOKABLE void selectChanged(bool selected);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    Platform::AppKit::TextField* m_lbDescrible = nullptr;
    bool m_selected = false;
};

// The title row of a letter group.
class AppGroupCellViewCell : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AppGroupCellViewCell(QWidget* parent = nullptr);

protected:
    void performLayout() override;
};

} // namespace RovoRodozoz
