#pragma once
#include "RovoRodozoz/Lists/PopoverDelegate.h"

#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/AppKit/TableViewDataSource.h"
#include "Platform/AppKit/TableViewDelegate.h"
#include "Platform/AppKit/ViewController.h"

#include <QPointer>

#include <memory>

class BaseInfoEntity;

namespace RovoRodozoz {

// The content of a selector's popover: the entries as rows of a list (plain rows, or
// photo-category rows for row kind 3), the chosen one marked, the panel as high as the
// rows up to 190 points, and a click on a row handed to the selector as a pick. As a menu, it
// answers the keys: Up and Down move the mark, Return picks the marked row.
class DropdownPopupViewController : public Platform::AppKit::ViewController,
                                    public Platform::AppKit::TableViewDataSource,
                                    public Platform::AppKit::TableViewDelegate,
                                    public PopoverDelegate {
    Q_OBJECT
public:
    using Entries = QList<std::shared_ptr<BaseInfoEntity>>;
    static constexpr double kMaxHeight = 190;
    // The panel is at least kWidth wide and widens for long names up to kMaxWidth.
    static constexpr double kWidth = 160;
    static constexpr double kMaxWidth = 420;

    explicit DropdownPopupViewController(QObject* parent = nullptr);
    ~DropdownPopupViewController() override;

    // Not owned: the selector that owns this list.
    PopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopoverDelegate* delegate) { m_delegate = delegate; }
    // Owners empty it and add their entries; the rows follow at the next refresh.
    Entries& dataSource() { return m_dataSource; }
    const Entries& dataSource() const { return m_dataSource; }
    void setDataSource(const Entries& entries) { m_dataSource = entries; }
    qint64 popupItem() const { return m_popupItem; }
    void setPopupItem(qint64 kind) { m_popupItem = kind; }
    QSizeF currentSize() const { return m_currentSize; }
    void setCurrentSize(const QSizeF& size) { m_currentSize = size; }
    BackgroundView* content();
    Platform::AppKit::TableView* deviceItemList();

    bool answers(Operation operation) const override { return operation == Operation::Refresh; }
    void refresh() override;

    qint64 numberOfRowsInTableView(Platform::AppKit::TableView* tableView) override;
    double heightOfRow(Platform::AppKit::TableView* tableView, qint64 row) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::TableView* tableView, Platform::AppKit::TableColumn* column, qint64 row) override;
    bool shouldSelectRow(Platform::AppKit::TableView* tableView, qint64 row) override;
    void selectionDidChange(Platform::AppKit::TableView* tableView) override;
    // The list's estimate: each row's height, plus one spacing more (spacing is 0).
    double estimatedHeight();
    // The width the longest name needs (between kWidth and kMaxWidth).
    double fittingWidth() const;
    void contentHeightChanged(double height);

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    // Marks a row as the list marks the chosen one, without picking it.
    void markRow(qint64 row);

    PopoverDelegate* m_delegate = nullptr;
    Entries m_dataSource;
    qint64 m_popupItem = 0;
    QSizeF m_currentSize;
    // The view may go with the popover's window before the controller does.
    QPointer<BackgroundView> m_content;
    QPointer<Platform::AppKit::ScrollView> m_scroll;
    QPointer<Platform::AppKit::TableView> m_deviceItemList;
    // The row a press chose; selections made in code are not picks.
    qint64 m_pressedRow = -1;
};

} // namespace RovoRodozoz
