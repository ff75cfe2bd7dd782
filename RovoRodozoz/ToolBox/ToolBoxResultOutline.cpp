/*
 * Answers an outline's questions about a tree of scan records and builds the rows that show them.
 * Count, child, expandability and height all go through childrenOf, which reads the roots callback
 * and the records anew, so no copy of the tree is kept here. viewForTableColumn sorts an item with
 * rowKind, fetches a group or entry row, and unties that row from its former objects before tying
 * it to the new one. The tie runs both ways: the row holds the item, and the record holds the
 * row's buttons. attach must run before the outline can show anything.
 */
#include "RovoRodozoz/ToolBox/ToolBoxResultOutline.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/model/BackupEntity.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/FixItemNode.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Paths.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Items = ToolBoxResultOutline::Items;

namespace {

// The row kinds, by exact class: a subclass of a node or record is not one of them.
enum class Row { None, App, Fix, Node };

// An item that is no Base, or is of another kind, gives None; viewForTableColumn then makes no
// view for it and heightOfRowByItem gives it a height of 1.
Row rowKind(const OutlineItem& item)
{
    auto* b = dynamic_cast<Base*>(item.get());
    if (!b)
        return Row::None;
    switch (b->kind()) {
    case ClearRecordKind::AppClearEntity:
    case ITunesRecordKind::iTunesAppEntity:
        return Row::App;
    case ItemNodeKind::FixItemNode:
        return Row::Fix;
    case ItemNodeKind::AppItemNode:
    case ItemNodeKind::ItemNode:
        return Row::Node;
    default:
        return Row::None;
    }
}

// The cast pointers share ownership with those in the list, so an item returned here keeps its
// record alive while the caller holds it.
template <class List> Items objects(const List& list)
{
    Items out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.append(std::static_pointer_cast<QObject>(e));
    return out;
}

QString sizeText(quint64 bytes) { return SizeText::sizeText(bytes); }

// A reused row lets go of the objects it showed before, so their later ticks
// and openings never reach this row's buttons.
void releaseRow(TableCellView* cell, QObject* box, QObject* expand)
{
    const OutlineItem old = cell->objectValue();
    // The old object may have been shown by another row since, so its button is cleared only while
    // it is still this row's. A new row has no object, and the casts then give null and nothing
    // happens.
    if (auto* b = dynamic_cast<Base*>(old.get()); b && b->checkButton() == box)
        b->setCheckButton(nullptr);
    if (auto* i = dynamic_cast<ItemBase*>(old.get()); i && i->expandButton() == expand)
        i->setExpandButton(nullptr);
    // An entry row puts its check box on the bound item, not on the node, so that item must be
    // released too. A node bound to itself was already dealt with above.
    if (auto* n = dynamic_cast<ItemNode*>(old.get()))
        if (const auto bound = n->bindingItem(); bound && bound.get() != n && bound->checkButton() == box)
            bound->setCheckButton(nullptr);
}

} // namespace

ToolBoxResultOutline::ToolBoxResultOutline(std::function<Items()> roots, QObject* parent)
    : QObject(parent)
    , m_roots(std::move(roots))
{
    // The repair kinds 1, 2, 4, 8 and 16 in bit order.
    static const char* const names[]
        = { "Redundant", "CorruptedConfig", "Permission", "ResetSettings", "Incompatibility" };
    // Slot i holds the icon of kind 1 << i, the same step fixIcon takes to find it, so the order
    // of the names must not change by itself.
    for (int i = 0; i < 5; ++i)
        m_fixIcons[i] = ExtendTool::getSVGImage(QLatin1String(names[i]), QSizeF(18, 20));
}

void ToolBoxResultOutline::attach(OutlineView* outline)
{
    m_outline = outline;
    outline->setRowHeight(36);
    outline->setIndentationPerLevel(16);
    outline->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    outline->setBackgroundColor(Qt::transparent);
    // A second attach finds the column there and adds no other.
    if (!outline->tableColumnWithIdentifier(QStringLiteral("Name")))
        outline->setOutlineTableColumn(outline->addTableColumn(QStringLiteral("Name"), 400));
    const QColor text = CommonColors::shared().ordinaryTextColor();
    // The makers run after attach has returned, so they hold groupRow and the colour by value.
    auto groupRow = [text](double height, double fontSize) {
        auto* row = new GroupCellView(QRectF(0, 0, 400, height));
        row->tvTitle()->setFont(PageText::pageFont(fontSize));
        row->tvTitle()->setTextColor(text);
        row->sizeField()->setFont(PageText::pageFont(12));
        row->sizeField()->setTextColor(text);
        return row;
    };
    outline->registerViewMaker(QStringLiteral("AppGroupViewCell"), [groupRow] { return groupRow(36, 15); });
    outline->registerViewMaker(QStringLiteral("GroupViewCell"), [groupRow] { return groupRow(28, 14); });
    outline->registerViewMaker(QStringLiteral("ItemViewCell"), [text] {
        auto* row = new ItemDetailCellView(QRectF(0, 0, 400, 36));
        row->textField()->setFont(PageText::pageFont(13));
        row->textField()->setTextColor(text);
        row->sizeField()->setFont(PageText::pageFont(12));
        row->sizeField()->setTextColor(text);
        return row;
    });
    outline->setDataSource(this);
    outline->setDelegate(this);
    outline->setSingleDelegate(this);
}

OutlineView* ToolBoxResultOutline::outline() const { return m_outline; }

Items ToolBoxResultOutline::childrenOf(const Item& item) const
{
    // The null item asks for the roots; without a callback the tree is empty.
    if (!item)
        return m_roots ? m_roots() : Items();
    // A record with repair kinds set lists its repair nodes in place of its file groups, so the
    // same class serves both the repair and the size tools. The list is built on every call, so
    // callers that loop should keep the result.
    if (auto* record = dynamic_cast<AppClearEntity*>(item.get()))
        return record->fixItems() != 0 ? objects(record->bindFixNodes()) : objects(record->bindingItems());
    if (auto* media = dynamic_cast<iTunesAppEntity*>(item.get()))
        return objects(media->bindingItems());
    if (auto* node = dynamic_cast<ItemNode*>(item.get()))
        return objects(node->childs());
    return {};
}

QImage ToolBoxResultOutline::fixIcon(qint64 fixType) const
{
    // Only an exact single bit matches: 4 is 1 << 2 and gives slot 2, while a combined value such
    // as 3 matches nothing and gets a null image.
    for (int i = 0; i < 5; ++i)
        if (fixType == (qint64(1) << i))
            return m_fixIcons[i];
    return QImage();
}

qint64 ToolBoxResultOutline::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return childrenOf(item).size();
}

OutlineItem ToolBoxResultOutline::child(Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    // value() gives a null item for an index out of range, so a tree that shrank since it was
    // counted does no harm here.
    return childrenOf(item).value(index);
}

bool ToolBoxResultOutline::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    // The null root is not expandable itself, though childrenOf would list the roots for it.
    return item && !childrenOf(item).isEmpty();
}

double ToolBoxResultOutline::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    switch (rowKind(item)) {
    case Row::App:
        return 36;
    case Row::Fix:
    case Row::Node:
        // For a Node this is the same question that picks its view in viewForTableColumn, so the
        // height fits the view: 28 for a group row, 36 for an entry row.
        return childrenOf(item).isEmpty() ? 36 : 28;
    default:
        return 1;
    }
}

bool ToolBoxResultOutline::answers(Operation operation) const { return clicksSelectsAndIndents(operation); }

QWidget* ToolBoxResultOutline::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    const Row kind = rowKind(item);
    if (kind == Row::None)
        return nullptr;
    auto* base = dynamic_cast<Base*>(item.get());
    auto* node = dynamic_cast<ItemNode*>(base);
    // The kind is tested before node is used, because the cast above may have given null for an
    // application record.
    const bool group = kind == Row::App || (kind == Row::Node && !node->childs().isEmpty());

    if (group) {
        auto* row = qobject_cast<GroupCellView*>(outline->makeViewWithIdentifier(
            kind == Row::App ? QStringLiteral("AppGroupViewCell") : QStringLiteral("GroupViewCell"), nullptr));
        if (!row)
            return nullptr;
        // Comes before setObjectValue, because releaseRow finds the former item through the row's
        // object value.
        releaseRow(row, row->checkboxBtn(), row->expandBtn());
        row->setObjectValue(item);
        base->setCheckButton(row->checkboxBtn());
        // A reused box still shows the former item's tick, so the state is written along with the
        // new tie.
        row->checkboxBtn()->setState(Button::stateFor(base->checkState()));
        QImage icon;
        QString name;
        if (kind == Row::App) {
            auto* record = dynamic_cast<AppEntity*>(base);
            icon = record->appIconImage();
            name = record->appDisplayName();
        } else {
            name = node->nodeName();
        }
        // Set even when the icon is empty, as for a plain group, so that a reused row loses the
        // former picture.
        if (row->imageView())
            row->imageView()->setImage(icon);
        row->tvTitle()->setStringValue(name);
        // The application and group rows open with Detail; their buttons only follow.
        auto* owner = dynamic_cast<ItemBase*>(base);
        owner->setExpandButton(row->expandBtn());
        // onExpand reads the item back from here, and must ask the variant for the same shared
        // pointer type.
        row->expandBtn()->setItemObj(QVariant::fromValue(item));
        row->expandBtn()->resetStatus(owner->expandState() ? 1 : 0);
        row->expandBtn()->setAction([this](Platform::AppKit::Control* c) { onExpand(c); });
        row->expandBtn()->setHidden(true);
        // A repair record counts problems, not bytes.
        auto* clear = dynamic_cast<AppClearEntity*>(base);
        const bool repair = clear && clear->fixItems() != 0;
        row->sizeField()->setStringValue(repair ? QString() : sizeText(owner->totalSize()));
        // Runs before the size field is moved, since the move starts from the frame it leaves.
        // Only x changes: in a row 400 wide a field of 60 starts at 340 less the right margin.
        row->layoutSubView();
        // The group's size ends where its entries' sizes end.
        const QRectF f = row->sizeField()->frame();
        row->sizeField()->setFrame(QRectF(
            row->frame().width() - ItemDetailCellView::kSizeRightMargin - f.width(), f.y(), f.width(), f.height()));
        return row;
    }

    auto* row
        = qobject_cast<ItemDetailCellView*>(outline->makeViewWithIdentifier(QStringLiteral("ItemViewCell"), nullptr));
    if (!row)
        return nullptr;
    releaseRow(row, row->checkboxBtn(), row->expandBtn());
    row->setObjectValue(item);
    row->expandBtn()->setHidden(true);
    // Cleared first because the repair kinds and the plain fallback below set no tooltip, and a
    // reused row would keep the former path.
    row->textField()->setToolTip(QString());
    QImage icon;
    QString name;
    QString size;
    if (kind == Row::Fix) {
        node->setCheckButton(row->checkboxBtn());
        // The cast needs no check: rowKind gives Fix only for a FixItemNode. This branch leaves
        // size empty, so a repair kind shows no bytes.
        icon = fixIcon(static_cast<FixItemNode*>(node)->fixType());
        name = node->nodeName();
    } else {
        // A leaf row ticks the entry it stands for.
        const std::shared_ptr<Base> bound = node->bindingItem();
        // A node without a bound entry still gets a row, but its box is tied to no record.
        if (bound)
            bound->setCheckButton(row->checkboxBtn());
        // Both the entry's class and the node's kind must fit. An AppItem under a plain ItemNode
        // goes on to the tests below, and ends with the node's own name if none of them fits.
        if (const auto leftover = std::dynamic_pointer_cast<AppItem>(bound);
            leftover && node->kind() == ItemNodeKind::AppItemNode) {
            icon = leftover->iconImg();
            name = leftover->itemName();
            row->textField()->setToolTip(Platform::shownPath(leftover->path()));
        } else if (const auto device = std::dynamic_pointer_cast<BackupEntity>(bound)) {
            icon = RuntimeStatus::shared().looks().folderImage;
            name = device->shownName();
            // One device may hold several folders; the tooltip lists them one to a line.
            QStringList folders;
            for (const auto& f : device->items())
                folders.append(Platform::shownPath(f->filePath()));
            row->textField()->setToolTip(folders.join(u'\n'));
        } else if (const auto file = std::dynamic_pointer_cast<FileEntity>(bound)) {
            icon = file->image();
            name = file->fileName();
            row->textField()->setToolTip(Platform::shownPath(file->filePath()));
        } else {
            name = node->nodeName();
        }
        size = sizeText(node->totalSize());
    }
    row->checkboxBtn()->setState(Button::stateFor(node->checkState()));
    if (row->imageView())
        row->imageView()->setImage(icon);
    row->textField()->setStringValue(name);
    row->setSizeText(size);
    return row;
}

void ToolBoxResultOutline::onExpand(QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    // m_outline is a QPointer, so it turns null by itself once the outline is destroyed.
    if (!button || !m_outline)
        return;
    // Only group nodes open and close here; an application row stays as it is.
    const Item item = button->itemObj().value<std::shared_ptr<QObject>>();
    if (rowKind(item) != Row::Node)
        return;
    auto* node = dynamic_cast<ItemNode*>(item.get());
    if (button->status() != 0) {
        // The state is kept in the node as well as in the outline, because a row built later sets
        // its button from expandState. The test below avoids opening an item that is already open.
        node->setExpandState(true);
        if (!m_outline->isItemExpanded(item))
            m_outline->expandItem(item, false);
    } else {
        node->setExpandState(false);
        if (m_outline->isItemExpanded(item))
            m_outline->collapseItem(item, false);
    }
}

} // namespace RovoRodozoz
