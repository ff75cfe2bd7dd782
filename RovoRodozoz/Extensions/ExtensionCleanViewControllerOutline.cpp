// ExtensionCleanViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/CollectionView.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/ExtensionBridge.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include <QTimer>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// Keeps at most one group open: opening one first collapses the others. With A open and the button
// of B pressed, A collapses, its button goes back to 0, then B expands.
void ExtensionCleanViewController::onExpand(QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    if (!button)
        return;
    // The button carries its group as a plain object pointer, so the owning pointer is found by
    // comparing it with each group in the list. A button whose group is no longer listed finds
    // nothing, and the click is dropped.
    Kind kind;
    for (const Kind& k : m_extensionGroups) {
        if (QVariant::fromValue(static_cast<QObject*>(k.get())) == button->itemObj())
            kind = k;
    }
    if (!kind)
        return;
    // The status is read as the state the button has now: 0 asks for a collapse, other values for
    // an expansion. Testing the outline first makes a repeated click harmless to a row already in
    // that state.
    if (button->status() == 0) {
        if (m_extOutlineView->isItemExpanded(kind))
            m_extOutlineView->collapseItem(kind);
        return;
    }
    for (const Kind& k : m_extensionGroups) {
        if (k != kind && m_extOutlineView->isItemExpanded(k)) {
            m_extOutlineView->collapseItem(k);
            // Collapsing the row from code does not come from that row's own button, so the button
            // is set here. A row without a cell view at the moment is passed over.
            if (auto* cell
                = qobject_cast<ExtensionGroupCellView*>(m_extOutlineView->cellViewOfItem(k, QStringLiteral("Name"))))
                cell->expandBtn()->setButtonStatus(0, true);
        }
    }
    if (!m_extOutlineView->isItemExpanded(kind))
        m_extOutlineView->expandItem(kind);
}

qint64 ExtensionCleanViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const OutlineItem& item)
{
    // A null item stands for the root. The groups are its children and have none themselves here.
    return item ? 0 : m_extensionGroups.size();
}

OutlineItem ExtensionCleanViewController::child(Platform::AppKit::OutlineView*, qint64 index, const OutlineItem& item)
{
    // The range test comes first because at() must not be called with an index outside the list.
    if (item || index < 0 || index >= m_extensionGroups.size())
        return nullptr;
    return m_extensionGroups.at(index);
}

QWidget* ExtensionCleanViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outlineView, TableColumn* column, const OutlineItem& item)
{
    // The cast gives null for a null item as well, so one test covers both cases.
    auto* kind = qobject_cast<ExtensionEntity*>(item.get());
    if (!kind || !column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    auto* cell = static_cast<ExtensionGroupCellView*>(
        outlineView->makeViewWithIdentifier(QStringLiteral("ExtensionGroupCellViewCell"), this));
    cell->setObjectValue(item);
    // Set each time a cell is handed out, so its highlight follows the current selection.
    cell->selectChanged(m_selectedExt.get() == kind);
    // The kind's own image comes first, then a resource named after the kind with underscores for
    // spaces ("Some Kind" looks for "Some_Kind"), then the general plug-in drawing.
    QImage image = kind->typeImage();
    if (image.isNull())
        image = ExtendTool::getImage(kind->typeName().replace(QLatin1Char(' '), QLatin1Char('_')));
    if (image.isNull())
        image = ExtendTool::getSVGImage(QStringLiteral("Plugins"), { 35, 35 });
    if (cell->imageView())
        cell->imageView()->setImage(image);
    if (cell->textField())
        cell->textField()->setStringValue(kind->typeName());
    // Counts what onQueryCompleted kept, so the application's own items are not in the figure.
    const qsizetype n = kind->extensions().size();
    cell->lbDescrible()->setStringValue(QStringLiteral("%1 %2").arg(n).arg(PageText::itemWord(quint64(n))));
    return cell;
}

double ExtensionCleanViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const OutlineItem& item)
{
    return qobject_cast<ExtensionEntity*>(item.get()) ? 58 : 0;
}

bool ExtensionCleanViewController::answers(Operation operation) const { return clicksSelectsAndIndents(operation); }

} // namespace RovoRodozoz
