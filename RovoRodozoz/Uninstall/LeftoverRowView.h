#pragma once
#include "Platform/AppKit/TableCellView.h"

class CheckBoxButton;

namespace RovoRodozoz {

// A row of the leftover tree: check box, icon, name and size. Its check box
// click reports the row's object and the new state to the handler. A
// category row has no icon; an application row shows its icon at the left.
class LeftoverRowView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    enum class Look { Category, Item, Application };
    explicit LeftoverRowView(bool group, QWidget* parent = nullptr);
    explicit LeftoverRowView(Look look, QWidget* parent = nullptr);
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }
    Platform::AppKit::TextField* sizeField() const { return m_sizeField; }
    void setCheckHandler(std::function<void(const std::shared_ptr<QObject>&, qint64)> handler)
    {
        m_handler = std::move(handler);
    }

protected:
    void performLayout() override;

private:
    Look m_look;
    CheckBoxButton* m_checkboxBtn = nullptr;
    Platform::AppKit::TextField* m_sizeField = nullptr;
    std::function<void(const std::shared_ptr<QObject>&, qint64)> m_handler;
};

} // namespace RovoRodozoz
