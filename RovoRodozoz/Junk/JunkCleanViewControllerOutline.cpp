// JunkCleanViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/util/SizeText.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/InternetEntity/SitePrefrenceEntity.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/TrashEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Dunmere/model/app/language/LangAppInfo.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Cells/DetailCellView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

using ObjectList = QList<std::shared_ptr<QObject>>;

namespace {

// Gives null both for a null item and for an object that is not a Base, so callers test the result
// and not the item.
Base* baseOf(const std::shared_ptr<QObject>& item) { return dynamic_cast<Base*>(item.get()); }

// The row kinds of the outline. The engine's kind numbers of the language rows
// and of the uninstall records overlap, so the class decides along with the number.
enum class Row {
    // Stands for an object no class and number pair matched. Such a row gets no children, a height
    // of 1 and no cell.
    None,
    Scan,
    Language,
    LangApp,
    DevJunkApp,
    DevJunk,
    Drive,
    AppLeftovers,
    LeftoverNode,
    File,
    FileManage,
    Leftover,
    InterJunk,
    History,
    Cookie,
    // Has no case of its own in viewForTableColumn; it is drawn by the default branch there, like
    // a plain File.
    Download,
    SavedPassword,
    FormValue,
    SitePreference,
};

// Tests run from the particular to the general, and the first match wins. Later code casts with
// static_cast on the strength of the answer, so a kind may only be returned here after the
// matching dynamic_cast has succeeded.
Row rowKind(const std::shared_ptr<QObject>& item)
{
    Base* b = baseOf(item);
    if (!b)
        return Row::None;
    const int k = b->kind();
    // Decided by class alone and before any number is compared, because an uninstall record's
    // number can equal that of a language row.
    if (dynamic_cast<AppUninstallEntity*>(b))
        return Row::AppLeftovers;
    if (k == ScanRecordKind::ScanNode && dynamic_cast<ScanNode*>(b))
        return Row::Scan;
    if (k == InternetRecordKind::InterJunkNode && dynamic_cast<InterJunkNode*>(b))
        return Row::InterJunk;
    // The browser record numbers count only for a FileEntity; for another class the switch sees 0
    // instead of the object's own number.
    switch (dynamic_cast<FileEntity*>(b) ? k : 0) {
    case InternetRecordKind::HistoryEntity:
        return Row::History;
    case InternetRecordKind::CookieEntity:
    case InternetRecordKind::SafariCookieEntity:
        return Row::Cookie;
    case InternetRecordKind::DownloadEntity:
        return Row::Download;
    case InternetRecordKind::SavedPasswordsEntity:
        return Row::SavedPassword;
    case InternetRecordKind::FormValueEntity:
        return Row::FormValue;
    case InternetRecordKind::SitePrefrenceEntity:
        return Row::SitePreference;
    default:
        break;
    }
    if (k == LanguageRecordKind::LanguageEntity && dynamic_cast<LanguageEntity*>(b))
        return Row::Language;
    if (k == LanguageRecordKind::LangAppInfo && dynamic_cast<LangAppInfo*>(b))
        return Row::LangApp;
    if (k == LanguageRecordKind::DevJunkAppInfo && dynamic_cast<DevJunkAppInfo*>(b))
        return Row::DevJunkApp;
    if (k == LanguageRecordKind::AppDevelopmentJunkEntity && dynamic_cast<AppDevelopmentJunkEntity*>(b))
        return Row::DevJunk;
    if (k == ScanRecordKind::DriveDataEntity && dynamic_cast<DriveDataEntity*>(b))
        return Row::Drive;
    if (k == ItemNodeKind::AppItemNode && dynamic_cast<AppItemNode*>(b))
        return Row::LeftoverNode;
    if (k == ScanRecordKind::FileManageEntity && dynamic_cast<FileManageEntity*>(b))
        return Row::FileManage;
    if (k == ItemNodeKind::AppItem && dynamic_cast<AppItem*>(b))
        return Row::Leftover;
    // Must stay behind the numbered tests: it takes whatever FileEntity is left, and placed
    // earlier it would swallow the more exact kinds below the switch that share that base.
    if (dynamic_cast<FileEntity*>(b))
        return Row::File;
    return Row::None;
}

// Turns a typed list into the outline's common item type. The copies are shared pointers, so the
// entries stay alive as long as the returned list does, even if the source list changes meanwhile.
template <class List> ObjectList objects(const List& list)
{
    ObjectList out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.append(std::static_pointer_cast<QObject>(e));
    return out;
}

template <class List> ObjectList objects(const std::shared_ptr<List>& list)
{
    return list ? objects(*list) : ObjectList();
}

// A nested category is a Scan row too; only the missing parent tells a root from it. The two are
// drawn with different cells.
bool isRoot(const std::shared_ptr<QObject>& item)
{
    if (rowKind(item) != Row::Scan)
        return false;
    return !static_cast<ScanNode*>(item.get())->parent();
}

// What the row freed, as the header, the history and the sidebar count it.
void deletedOf(
    const ScanManager& manager, qint64 tally, const std::shared_ptr<QObject>& item, quint64& count, quint64& size)
{
    // Both outputs are overwritten, whatever they held before. The tally is the running byte count
    // of the current removal, handed through to the lookup.
    const CleanFreed::Figure freed = manager.freed().of(dynamic_cast<const Base*>(item.get()), tally);
    count = freed.count;
    size = freed.size;
}

// A browser category still listed as a count: it opens, and its rows are made then.
InterJunkNode* countedCategory(const std::shared_ptr<QObject>& item)
{
    // Gives null as soon as no unmade rows remain; from then on the children actually held decide
    // whether the category opens.
    auto* node = rowKind(item) == Row::InterJunk ? dynamic_cast<InterJunkNode*>(baseOf(item)) : nullptr;
    return node && node->unmadeRows() > 0 ? node : nullptr;
}

// Category nodes and application records alike keep their row's arrow and whether they are open.
struct Opening {
    // At most one of the two pointers is set. The accessors fall through to item when node is
    // null, so test the object with its bool operator before calling them.
    BaseNode* node = nullptr;
    ItemBase* item = nullptr;
    explicit operator bool() const { return node || item; }
    bool open() const { return node ? node->expandState() : item->expandState(); }
    void setOpen(bool open) const { node ? node->setExpandState(open) : item->setExpandState(open); }
    void keep(QObject* button) const { node ? node->setExpandButton(button) : item->setExpandButton(button); }
};

Opening openingOf(Base* b)
{
    // BaseNode is tried first, and ItemBase only if that fails. A null b leaves both pointers
    // null, which makes the result false.
    auto* node = dynamic_cast<BaseNode*>(b);
    return { node, node ? nullptr : dynamic_cast<ItemBase*>(b) };
}

// The page's one size format, as the header writes its figures.
QString sizeString(quint64 bytes) { return SizeText::sizeText(bytes); }

// One text in the page font at a size and colour.
AttributedString singleText(const QString& text, double size, const QColor& color)
{
    QTextCharFormat look;
    look.setFont(PageText::pageFont(size));
    look.setForeground(color);
    return AttributedString(text, look);
}

} // namespace

// ---- the tree ----

ObjectList JunkCleanViewController::childrenOf(const Item& item) const
{
    // The outline passes a null item to ask for its top level, which is the list of roots.
    if (!item)
        return objects(m_detailSource);
    switch (rowKind(item)) {
    case Row::Scan:
    case Row::InterJunk:
        return objects(static_cast<ScanNode*>(item.get())->childs());
    case Row::Language:
        return objects(static_cast<LanguageEntity*>(item.get())->appInfos());
    // The children belong to the application record behind the row, not to the row itself; without
    // that record the row is a leaf.
    case Row::DevJunkApp: {
        const auto app = static_cast<DevJunkAppInfo*>(item.get())->appEntity();
        return app ? objects(app->developmentJunkArray()) : ObjectList();
    }
    case Row::Drive:
        return objects(static_cast<DriveDataEntity*>(item.get())->childs());
    case Row::AppLeftovers:
        return objects(static_cast<AppUninstallEntity*>(item.get())->bindingItems());
    case Row::LeftoverNode:
        return objects(static_cast<AppItemNode*>(item.get())->childs());
    default:
        return {};
    }
}

qint64 JunkCleanViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    // The child list is built anew for each call here and in child(). The count and the indexes
    // agree only while the tree stays unchanged between the calls, so a change of the tree needs a
    // reload.
    return childrenOf(item).size();
}

JunkCleanViewController::Item JunkCleanViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    // value() returns a null item for an index out of range, where at() or the index operator
    // would need a valid one.
    return childrenOf(item).value(index);
}

bool JunkCleanViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    // A language that is not a group never opens, whatever it holds.
    if (rowKind(item) == Row::Language && !static_cast<LanguageEntity*>(item.get())->isGroup())
        return false;
    // Asked before the child list, which may still be empty while the category is only a count.
    // Without this the row would show no arrow and onExpand could never make its rows.
    if (countedCategory(item))
        return true;
    // The null test matters: childrenOf(null) answers with the roots, so a null item would
    // otherwise pass as expandable.
    return item && !childrenOf(item).isEmpty();
}

double JunkCleanViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return rowKind(item) == Row::None ? 1 : 28;
}

bool JunkCleanViewController::answers(Operation operation) const
{
    // Only these two operations are claimed; the answer for the others is false.
    switch (operation) {
    case Operation::AllowClickAtItem:
    case Operation::AllowSelectedAtItem:
        return true;
    default:
        return false;
    }
}

// ---- rows ----

bool JunkCleanViewController::notReached(const Base* row) const
{
    // Only has meaning after finishClean has set m_cleanStopped and filled m_kept. Unticked rows
    // were never due to be cleaned, and rows in m_kept have a reason of their own, so neither
    // counts as missed.
    if (!m_cleanStopped || !row || row->checkState() == CheckState::Off || m_kept.contains(row))
        return false;
    // Nothing of it went and nothing stayed for a reason of its own: the Stop came first.
    const CleanFreed::Figure freed = m_scanManager->freed().of(row, m_removal->bytesFreed());
    // Both figures must be 0. A large folder cut short may have a count of 0 but some megabytes
    // freed, and that one was reached.
    return freed.count == 0 && freed.size == 0;
}

// Counts the leaf rows below this one that the Stop came before. The row itself is not counted, so
// a leaf gives 0. Results are kept in m_unreached by raw pointer, as each redraw of a row asks
// again; finishClean empties that store before the new result is shown.
quint64 JunkCleanViewController::unreachedBelow(const Item& row) const
{
    const Base* b = baseOf(row);
    if (!m_cleanStopped || !b)
        return 0;
    if (const auto it = m_unreached.constFind(b); it != m_unreached.cend())
        return *it;
    // Walks breadth first, with the list serving as its own queue: rows with children append them
    // at the end, rows without are tested. With two folders of 3 and 2 files the list starts at 2
    // entries, grows to 7, and only the 5 files can raise the count.
    quint64 count = 0;
    QList<std::shared_ptr<QObject>> walk = childrenOf(row);
    // The tree is the scan's, in memory; the bound only guards against a loop.
    for (qsizetype i = 0; i < walk.size() && i < 4000000; ++i) {
        // Held in a list of its own, because the append may move the storage of walk while the
        // children are being added.
        const QList<std::shared_ptr<QObject>> below = childrenOf(walk[i]);
        if (!below.isEmpty())
            walk.append(below);
        else if (notReached(baseOf(walk[i])))
            ++count;
    }
    m_unreached.insert(b, count);
    return count;
}

// Connects a cell's box and arrow to the model, so that the model can reach its controls and a
// click can find its row. A cell of neither class below keeps both pointers null and gets at most
// its object value.
void JunkCleanViewController::wireRow(
    QWidget* cell, const std::shared_ptr<QObject>& node, bool hasExpand, bool checkEnabled)
{
    auto* table = qobject_cast<TableCellView*>(cell);
    CheckBoxButton* box = nullptr;
    ExpandButton* expand = nullptr;
    if (auto* g = qobject_cast<GroupCellView*>(cell)) {
        box = g->checkboxBtn();
        expand = g->expandBtn();
    } else if (auto* r = qobject_cast<ResultCellView*>(cell)) {
        box = r->checkboxBtn();
        expand = r->expandBtn();
    }
    Base* b = baseOf(node);
    if (table)
        table->setObjectValue(node);
    if (box && b) {
        // A leftover file row hands its box to the item it stands for.
        if (rowKind(node) == Row::LeftoverNode && !hasExpand) {
            // The node's own box link is left alone here, so a change of the bound item shows in
            // this box. Without a bound item the box is linked to nothing, but its state is still
            // set from the node below.
            if (const auto bound = static_cast<AppItemNode*>(b)->bindingItem())
                bound->setCheckButton(box);
        } else {
            b->setCheckButton(box);
        }
        box->setState(Button::stateFor(b->checkState()));
        box->setEnabled(checkEnabled);
    }
    if (!expand)
        return;
    const Opening n = openingOf(b);
    // Hidden explicitly here and shown explicitly at the end, so that a cell which served another
    // row before does not keep that row's arrow.
    if (!hasExpand || !n) {
        expand->setHidden(true);
        return;
    }
    n.keep(expand);
    // onExpand has only the button to go by and reads the row back from this value, so it must be
    // set along with the action.
    expand->setItemObj(QVariant::fromValue(node));
    // Status 1 means open and 0 closed. It is taken from the model, so the arrow comes back right
    // after a reload.
    expand->resetStatus(n.open() ? 1 : 0);
    expand->setAction([this](Platform::AppKit::Control* c) { onExpand(c); });
    expand->setHidden(false);
}

// Picks one of three cells: a group cell for a root, a detail cell for a row that sums up others,
// an item cell for a single thing. Returns null for an item that is no Base, for a column other
// than Name, for an unmatched kind, and when the outline supplies no cell of the wanted class.
QWidget* JunkCleanViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    Base* b = baseOf(item);
    if (!b || !column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    const PageStep step = m_step;
    // From the start of a clean until the page starts over, ticks are frozen, since the rows then
    // show what was chosen and what became of it.
    const bool working = step == PageStep::Removing || step == PageStep::Done;
    // A category listed only as a count is treated as having children, so that it gets its arrow
    // before its rows exist.
    const bool hasChildren = !childrenOf(item).isEmpty() || countedCategory(item);

    // A root: its title and selection, checked as a whole.
    if (isRoot(item)) {
        auto* cell = qobject_cast<GroupCellView*>(
            outline->makeViewWithIdentifier(QStringLiteral("GroupCellViewCell"), nullptr));
        if (!cell)
            return nullptr;
        auto* root = static_cast<ScanNode*>(b);
        cell->imageView() ? cell->imageView()->setImage(root->icon()) : void();
        quint64 deletedCount = 0, deletedSize = 0;
        deletedOf(*m_scanManager, m_removal->bytesFreed(), item, deletedCount, deletedSize);
        const QString name = root->name();
        // The freed size replaces the selected size only once the clean is done; while it runs,
        // the title still shows what was chosen.
        const QString second = sizeString(step == PageStep::Done ? deletedSize : root->selectedSize());
        // Found: what the scan found, whatever a clean has since taken from the tree.
        const QString found = sizeString(m_found.value(root, root->totalSize()));
        // A ticked root a stopped clean never came to says so in place of its figure.
        const bool unreached = step == PageStep::Done && notReached(b);
        const QString title = unreached ? localizedFormat("Text_Cleaned_Stopped", { name, found })
            : step == PageStep::Done    ? localizedFormat("Text_Cleaned", { name, found, second })
                                        : localizedFormat("Text_Selected", { name, found, second });
        AttributedString text = singleText(title, 14, m_descColor);
        QTextCharFormat mark;
        mark.setForeground(m_priorityTextColor);
        // The whole title is in the description colour first; the name, and below it the second
        // figure, are then picked out in the priority colour.
        text.addAttributes(mark, title.indexOf(name), name.size());
        // Searched from the end because the found and the second figure can be the same text, as
        // when everything found is ticked; a search from the front would then mark the earlier
        // one. The title of an unreached root has no second figure to mark.
        if (!unreached)
            text.addAttributes(mark, title.lastIndexOf(second), second.size());
        cell->tvTitle()->setAttributedStringValue(text);
        if (hasChildren) {
            wireRow(cell, item, true, !working);
        } else {
            cell->setObjectValue(item);
            cell->checkboxBtn()->setState(Button::stateFor(root->checkState()));
            cell->expandBtn()->setHidden(true);
        }
        cell->layoutSubView();
        return cell;
    }

    // A leftover node falls on either side: with children it is a category and gets a detail cell,
    // without them it stands for its bound item and gets an item cell further down.
    const Row kind = rowKind(item);
    // Detail rows: a category, a language, an application's development junk,
    // a drive, an application's leftovers, a leftover category.
    const bool detail = kind == Row::Scan || kind == Row::InterJunk || kind == Row::Language || kind == Row::DevJunkApp
        || kind == Row::Drive || kind == Row::AppLeftovers || (kind == Row::LeftoverNode && hasChildren);
    if (detail) {
        auto* cell = qobject_cast<DetailCellView*>(
            outline->makeViewWithIdentifier(QStringLiteral("DetailCellViewCell"), nullptr));
        if (!cell)
            return nullptr;
        // Stays null for kinds that set no icon, and the layout call at the end uses that to leave
        // out the icon's place.
        QImage icon;
        QString name, describe;
        switch (kind) {
        case Row::Scan:
        case Row::InterJunk:
            name = static_cast<ScanNode*>(b)->name();
            describe = static_cast<ScanNode*>(b)->describe();
            break;
        case Row::Language:
            icon = static_cast<LanguageEntity*>(b)->langIcon();
            name = static_cast<LanguageEntity*>(b)->langName();
            break;
        case Row::DevJunkApp:
            if (const auto app = static_cast<DevJunkAppInfo*>(b)->appEntity()) {
                icon = app->appIconImage();
                name = app->appDisplayName();
            }
            break;
        case Row::Drive:
            name = Platform::shownPath(static_cast<DriveDataEntity*>(b)->absolutePath());
            break;
        case Row::AppLeftovers:
            name = static_cast<AppUninstallEntity*>(b)->appDisplayName();
            break;
        // Only a leftover node with children can arrive here, given the kinds that detail admits.
        default:
            name = static_cast<AppItemNode*>(b)->nodeName();
            break;
        }
        if (cell->imageView())
            cell->imageView()->setImage(icon);
        cell->textField()->setStringValue(name);
        cell->lbDescrible()->setStringValue(Platform::shownPath(describe));
        cell->lbDescrible()->setHidden(describe.isEmpty());

        // The summary and what the box allows.
        quint64 deletedCount = 0, deletedSize = 0;
        deletedOf(*m_scanManager, m_removal->bytesFreed(), item, deletedCount, deletedSize);
        const quint64 total = b->totalCount();
        const CheckState state = b->checkState();
        // For most kinds a row is empty only if nothing is left and nothing was freed: with 0 left
        // and 5 freed it still reports its result. A leftover category, and a scan category that
        // is unticked, look at what is left alone.
        const bool noJunk = kind == Row::LeftoverNode       ? total == 0
            : kind == Row::Scan && state == CheckState::Off ? total == 0
                                                            : total + deletedCount == 0;
        // The size is dropped when it is 0: a count of 3 with no bytes gives the number and the
        // word, with bytes it adds a comma and the size.
        auto countText = [](quint64 count, quint64 bytes) {
            const QString word = PageText::itemWord(count);
            return bytes ? QStringLiteral("%1 %2, %3").arg(count).arg(word, sizeString(bytes))
                         : QStringLiteral("%1 %2").arg(count).arg(word);
        };
        // The brief text is a shorter form of the summary. It stays empty except in the branch for
        // kept and unreached items.
        QString summary, brief;
        QColor color;
        bool enabled;
        // The first branch that fits wins, so the order carries meaning: an empty row, then an
        // unticked one, then one the Stop came before, then one with something left behind, then a
        // plain result. The last branch serves rows before or during the clean. Each branch sets
        // enabled.
        if (noJunk) {
            summary = tr_("Text_NoJunks");
            color = m_markColor;
            enabled = false;
        } else if (state == CheckState::Off) {
            // A size of 0 is passed on purpose, so that an unticked row shows only its count.
            summary = localizedFormat("Text_Check_Out", { countText(total, 0) });
            color = m_tipTextColor;
            enabled = !working;
        } else if (step == PageStep::Done && notReached(b)) {
            // A stopped clean never came to it: what was ticked stays.
            const quint64 ticked = b->selectedCount() ? b->selectedCount() : total;
            // The figure is the ticked count, or the full count if the row reports no selected
            // items, so the line does not speak of 0 items.
            summary = KeptRows::notCleanedLine(ticked);
            color = m_tipTextColor;
            enabled = false;
        } else if (const quint64 unreached = step == PageStep::Done ? unreachedBelow(item) : 0;
                   step == PageStep::Done && (m_kept.contains(b) || unreached != 0)) {
            // What the clean left, and why, and what a Stop kept it from.
            const QString cleaned = countText(deletedCount, deletedSize);
            // The row is here for a kept item, for unreached rows below it, or for both. With only
            // unreached rows there is no reason to give, so the plain result line is the base to
            // which their number is added.
            summary
                = m_kept.contains(b) ? m_kept.summary(b, cleaned) : localizedFormat("Text_Junk_Cleaned", { cleaned });
            brief = m_kept.briefSummary(b, cleaned);
            if (unreached != 0) {
                // With 12 items freed and 3 unreached, the line for the 12 comes first, then a
                // semicolon and the line for the 3. The brief text is built the same way, starting
                // from the plain result if it was empty.
                summary += QStringLiteral("; ") + KeptRows::notCleanedLine(unreached);
                brief = (brief.isEmpty() ? localizedFormat("Text_Junk_Cleaned", { cleaned }) : brief)
                    + QStringLiteral("; ")
                    + localizedFormat("Text_Junk_Not_Cleaned_Brief", { QString::number(unreached) });
            }
            color = m_tipTextColor;
            enabled = false;
        } else if (step == PageStep::Done) {
            summary = localizedFormat("Text_Junk_Cleaned", { countText(deletedCount, deletedSize) });
            color = m_descColor;
            enabled = false;
        } else {
            summary = localizedFormat("Text_SafeClean", { countText(b->selectedCount(), b->selectedSize()) });
            color = m_descColor;
            enabled = step != PageStep::Removing;
        }
        cell->setTip(
            singleText(summary, 12, color), brief.isEmpty() ? AttributedString() : singleText(brief, 12, color));
        // hasChildren alone is not enough: a language that is no group may hold applications and
        // still must not open, which isItemExpandable settles.
        wireRow(cell, item, hasChildren && !noJunk && isItemExpandable(outline, item), enabled);
        // Has to follow wireRow, which may hide the arrow for reasons of its own; the layout reads
        // the outcome from the button.
        cell->layoutSubView(!cell->expandBtn()->isHidden(), !icon.isNull());
        return cell;
    }

    // Item rows.
    QImage icon;
    // Here describe holds the raw path or address and tip the size. Kinds that leave one of them
    // empty get the matching label hidden below.
    QString name, describe, tip;
    bool showOpen = true;
    switch (kind) {
    case Row::LangApp: {
        auto* info = static_cast<LangAppInfo*>(b);
        if (const auto app = info->appEntity()) {
            icon = app->appIconImage();
            name = app->appDisplayName();
        }
        if (const auto lang = info->langItem())
            describe = lang->langFilePath();
        tip = sizeString(b->totalSize());
        break;
    }
    case Row::DevJunk: {
        auto* junk = static_cast<AppDevelopmentJunkEntity*>(b);
        icon = junk->image();
        name = junk->itemName();
        describe = junk->developmentJunkPath();
        tip = sizeString(b->totalSize());
        break;
    }
    case Row::LeftoverNode: {
        const auto bound = std::dynamic_pointer_cast<AppItem>(static_cast<AppItemNode*>(b)->bindingItem());
        if (bound) {
            icon = bound->iconImg();
            name = bound->itemName();
            describe = bound->path();
            tip = sizeString(bound->totalSize());
        }
        break;
    }
    case Row::FileManage: {
        auto* file = static_cast<FileManageEntity*>(b);
        icon = file->icon();
        name = file->fileName();
        describe = file->path();
        tip = sizeString(b->totalSize());
        break;
    }
    case Row::History:
        icon = static_cast<FileEntity*>(b)->image();
        name = static_cast<HistoryEntity*>(b)->url();
        break;
    case Row::Cookie:
        icon = static_cast<FileEntity*>(b)->image();
        name = static_cast<CookieEntity*>(b)->cookieName();
        showOpen = false;
        break;
    case Row::SavedPassword:
        icon = static_cast<FileEntity*>(b)->image();
        name = static_cast<SavedPasswordsEntity*>(b)->singonRealm();
        describe = static_cast<SavedPasswordsEntity*>(b)->actionUrl();
        break;
    case Row::FormValue: {
        auto* form = static_cast<FormValueEntity*>(b);
        icon = form->image();
        name = form->fileName();
        showOpen = false;
        // A form value kept as a file is shown with its path and size, and can be opened if the
        // path is not empty; other form values have neither.
        if (form->isFileType()) {
            describe = form->filePath();
            showOpen = !describe.isEmpty();
            tip = sizeString(b->totalSize());
        }
        break;
    }
    case Row::SitePreference:
        icon = static_cast<FileEntity*>(b)->image();
        name = static_cast<SitePrefrenceEntity*>(b)->url();
        break;
    case Row::Leftover: {
        auto* leftover = static_cast<AppItem*>(b);
        icon = leftover->iconImg();
        name = leftover->itemName();
        describe = leftover->path();
        tip = sizeString(b->totalSize());
        break;
    }
    default:
        // Serves plain files and downloads. The break leaves the switch, so null is returned only
        // for a row that is no FileEntity.
        if (auto* file = dynamic_cast<FileEntity*>(b)) {
            icon = file->image();
            name = file->fileName();
            describe = file->filePath();
            tip = sizeString(b->totalSize());
            break;
        }
        return nullptr;
    }
    auto* cell = qobject_cast<ItemCellView*>(outline->makeViewWithIdentifier(ItemCellView::Identifier, nullptr));
    if (!cell)
        return nullptr;
    if (cell->imageView())
        cell->imageView()->setImage(icon);
    cell->textField()->setStringValue(name);
    cell->lbDescrible()->setStringValue(Platform::shownPath(describe));
    cell->lbDescrible()->setHidden(describe.isEmpty());
    // Gets the path as it is, while the label above shows the form that shownPath makes for
    // reading.
    cell->setLocation(describe);
    // Replaces or extends the size only once the clean is done. notReached is false for rows in
    // m_kept, so testing it first cannot hide the reason an item was kept.
    if (step == PageStep::Done && notReached(b))
        tip = tr_("Text_Junk_Item_Not_Cleaned");
    else if (step == PageStep::Done)
        tip = m_kept.itemTip(b, tip);
    cell->lbTip()->setStringValue(tip);
    cell->lbTip()->setHidden(tip.isEmpty());
    cell->ivOpen()->setHidden(!showOpen);
    // Passing false hides the arrow, and also tells wireRow that a leftover node here is a single
    // file whose box goes to the bound item.
    wireRow(cell, item, false, !working);
    cell->layoutSubView(false, !icon.isNull());
    return cell;
}

// ---- expansion ----

bool JunkCleanViewController::expandEnable(const QVariant&) { return m_step != PageStep::Removing; }

// Carries a click on an arrow over to the model and the outline. The button's status is what the
// user now wants; the model keeps it, so that wireRow can restore it after a reload.
void JunkCleanViewController::onExpand(QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    if (!button)
        return;
    const auto item = button->itemObj().value<std::shared_ptr<QObject>>();
    const Opening node = openingOf(baseOf(item));
    // A button that was never given a row yields a null item, and therefore an empty Opening, and
    // ends here as well.
    if (!node || !isItemExpandable(m_detailOutlineView, item))
        return;
    if (m_step == PageStep::Removing) {
        // Rows do not open or close during a clean, so the arrow is put back to the state the
        // model still holds.
        button->resetStatus(node.open() ? 1 : 0);
        return;
    }
    if (button->status() != 0) {
        // The rows must be made before the outline expands the item, as it asks for the children
        // then and would find none.
        if (auto* counted = countedCategory(item))
            counted->openRows();
        node.setOpen(true);
        // The outline may already be in the wanted state, for example after onDetailClick has
        // expanded the roots; only a real difference is passed on.
        if (!m_detailOutlineView->isItemExpanded(item))
            m_detailOutlineView->expandItem(item, false);
    } else {
        node.setOpen(false);
        if (m_detailOutlineView->isItemExpanded(item))
            m_detailOutlineView->collapseItem(item, false);
    }
}

// ---- ticks ----

void JunkCleanViewController::reloadOutline() { m_detailOutlineView->reloadData(); }

// Redraws the changed rows, then sums the selection afresh from the roots. Nothing is added up
// from the changed list itself, so a node named twice, or together with its parent, does not
// distort the totals.
void JunkCleanViewController::dataChanged(const ObjectList& changed)
{
    for (const auto& node : changed)
        if (node)
            m_detailOutlineView->reloadItem(node, false);
    // Without roots there is nothing to sum, and the totals held so far are left as they are.
    if (m_detailSource.isEmpty())
        return;
    quint64 size = 0, count = 0;
    for (const auto& root : m_detailSource) {
        size += root->selectedSize();
        count += root->selectedCount();
    }
    // The layout is redone only if the size moved. Ticking an empty file raises the count from 0
    // to 1 with the size unchanged, so the count is stored outside this test; warnBeforeClean
    // relies on it.
    if (size != m_selectedSize) {
        m_selectedSize = size;
        layoutDetail();
    }
    m_selectedCount = count;
}

} // namespace RovoRodozoz
