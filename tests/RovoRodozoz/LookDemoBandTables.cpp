// The look demo's band of tables: the application's table with its header check box,
// striped rows, a selected row and check-box cells in the first column.
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Lists/CheckBoxCell.h"
#include "RovoRodozoz/Lists/CustomTableView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace Platform::AppKit;

namespace {

// Serves as both data source and delegate. The check-box column gets its state as a value, while
// the other columns get a view with text, so each column is fed by one of the two methods.
struct DemoRows : TableViewDataSource, TableViewDelegate {
    // The length of this list is the number of rows; a state added here adds a row.
    QList<int> states { 1, 0, -1, 1, 0 };
    qint64 numberOfRowsInTableView(TableView*) override { return states.size(); }
    QVariant objectValueForTableColumn(TableView*, TableColumn* column, qint64 row) override
    {
        // QList::value gives 0 for a row past the end, and the text columns get an empty value
        // because their text comes from the view.
        return column->identifier() == CustomTableView::CheckboxColumn ? QVariant(states.value(row)) : QVariant();
    }
    QWidget* viewForTableColumn(TableView*, TableColumn* column, qint64 row) override
    {
        static const char* const names[] = { "Orbit Notes", "Caches", "Preferences", "Saved State", "Logs" };
        // No view here: this column draws through the CheckBoxCell set as its data cell when the
        // band is placed.
        if (column->identifier() == CustomTableView::CheckboxColumn)
            return nullptr;
        auto* label = new TextField;
        label->setEditable(false);
        label->setBordered(false);
        label->setDrawsBackground(false);
        // Names repeat after five rows. Sizes grow with the row: row 0 reads "12 KB" and row 4
        // reads 12 * 5, "60 KB".
        label->setStringValue(column->identifier() == QStringLiteral("Name")
                ? QString::fromLatin1(names[row % 5])
                : QStringLiteral("%1 KB").arg(12 * (row + 1)));
        return label;
    }
};

// A function-local static, since the table is given a plain pointer to the rows and is still in
// use after the placing function has returned.
DemoRows& demoRows()
{
    static DemoRows rows;
    return rows;
}

const bool registered = registerLookDemoBand(
    { "Tables", 150, [](BackgroundView& window, QRectF area) {
         // The columns add up to the table's width: 40 + 200 + 120 = 360.
         auto* table = new CustomTableView(QRectF(0, 0, 360, 100),
             { { CustomTableView::CheckboxColumn, 40 }, { QStringLiteral("Name"), 200 },
                 { QStringLiteral("Size"), 120 } });
         table->tableColumnWithIdentifier(CustomTableView::CheckboxColumn)
             ->setDataCell(std::make_unique<CheckBoxCell>());
         table->setRowHeight(20);
         table->setUsesAlternatingRowBackgroundColors(true);
         table->setHasDividingLine(true);
         table->setHasHeaderCheckbox(true);
         table->setDataSource(&demoRows());
         table->setDelegate(&demoRows());
         // The view is 100 high, which is five rows of 20. The header takes the 30 points right
         // above it, from 10 to 40.
         auto* scroll = new ScrollView(QRectF(area.x() + 10, area.y() + 40, 360, 100));
         window.addSubview(scroll);
         scroll->setDocumentView(table);
         table->tableHeaderView()->setFrame(QRectF(area.x() + 10, area.y() + 10, 360, 30));
         window.addSubview(table->tableHeaderView());
         // Loaded once the columns, the cell and the source are in place, and before the
         // selection, which needs row 1 to exist.
         table->reloadData();
         table->selectRowIndexes({ 1 });
         table->changeHeaderCheckState(Platform::AppKit::Button::MixedState);
         // Rows start 40 down and are 20 high, so 45 lies in row 0 and 70 lies 30 into the table,
         // in row 1. Across, 300 is in the size column.
         return LookDemoBand::Check([area](const QImage& shot) {
             // The even stripe under the first row, beside its ticked box.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(area.x()) + 300, int(area.y()) + 45),
                 CommonColors::shared().tableViewEvenRowBackgroundColor()));
             // The selected second row, unfocused.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(area.x()) + 300, int(area.y()) + 70),
                 CommonColors::shared().tableViewSelectedLoseFocusColor()));
         });
     } });

} // namespace
