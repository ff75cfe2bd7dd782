/*
 * Serves the tree of leftovers to the outline, decides what Process and Stop do at a record's
 * step, and turns the end of a removal into a result that is kept and shown. The outline's
 * questions are answered by level: a null item stands for the page's roots, a record for its
 * binding items, and the rest goes to LeftoverTree. A removal goes through watchRemoval, which
 * notes the sizes at the start, then showRemovedSoFar while it runs, then keepOutcome, which
 * compares with those sizes; outcomeOf and showOutcome read what it stored.
 */
#include "RovoRodozoz/Uninstall/UninstallPage.h"

#include "Corvath/util/ShownProgress.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/RemovalKept.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Junk/KeptRows.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

#include <QSet>

namespace RovoRodozoz {

// Leaves m_run null: the derived page has to set it before isWorking, Stop or Process is used, as
// they dereference it unchecked. The tick goes through a lambda, so the derived page's removalTick
// is the one called.
UninstallPage::UninstallPage(
    const QRectF& frame, std::shared_ptr<UninstallOperation> uninstallOP, double leafHeight, QWidget* parent)
    : View(frame, parent)
    , m_uninstallOP(std::move(uninstallOP))
    , m_removal(new RemovalProgress(this, [this] { return removalTick(); }))
    , m_leafHeight(leafHeight)
{
}

// Defined here because UninstallRun is only declared in the header, and the unique_ptr needs the
// whole type to delete it.
UninstallPage::~UninstallPage() = default;

bool UninstallPage::isWorking() const { return m_run->isWorking(); }

void UninstallPage::waitForWorker() { m_run->waitForWorker(); }

bool UninstallPage::scanEnded() const { return m_run->hasEnded(true); }

// A null item also gives null, so callers that treat the root apart test for it first.
UninstallPage::Record UninstallPage::recordOf(const Item& item)
{
    return std::dynamic_pointer_cast<AppUninstallEntity>(item);
}

// Has to branch just as child does, or the outline would ask for rows that child cannot give.
qint64 UninstallPage::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (!item)
        return treeRoots().size();
    if (const Record record = recordOf(item))
        return record->bindingItems().size();
    return LeftoverTree::childCount(item);
}

UninstallPage::Item UninstallPage::child(Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    // An index past the roots gives a null item rather than an access out of range.
    if (!item)
        return treeRoots().value(index);
    if (const Record record = recordOf(item))
        return record->bindingItems().value(index);
    return LeftoverTree::childAt(item, index);
}

// A record without binding items gets no expander, in step with the count of 0 given for it.
bool UninstallPage::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    if (const Record record = recordOf(item))
        return !record->bindingItems().isEmpty();
    return LeftoverTree::isExpandable(item);
}

QWidget* UninstallPage::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, Platform::AppKit::TableColumn* column, const Item& item)
{
    // Cells are made for the "Name" column; any other column, or none, gets no view.
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    return LeftoverTree::nodeRow(outline, item, this, [this](QObject* sender) { onExpand(sender); });
}

double UninstallPage::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::rowHeight(item, m_leafHeight);
}

// Tests the count and not the size, so a ticked item of 0 bytes still lets the removal go on.
bool UninstallPage::anythingTicked()
{
    if (m_selectedCount != 0)
        return true;
    using PageText::tr_;
    m_alerts.showAlert(this, Dialog::NothingSelected);
    return false;
}

void UninstallPage::resetProgressBar(AnimateProgressBar* bar)
{
    // The animation is stopped just when the bar was in another mode; the progress goes to 0
    // either way.
    if (bar->progressMode() != 0) {
        bar->setProgressMode(0);
        bar->stopAnimation();
    }
    bar->setProgress(0);
}

void UninstallPage::showFound(const std::shared_ptr<AppItem>& item)
{
    // Counted first, so that the size shown already includes this item.
    countFound(item);
    layoutTitleViewBySize(m_scannedSize);
}

// True means the press was dealt with, also when nothing was ticked and the alert was shown
// instead; the page must then do nothing more.
bool UninstallPage::processRunningOrScanned(PageStep step, GradientButton* process, HoverButton* stop)
{
    switch (step) {
    case PageStep::Scanning:
    case PageStep::Removing:
        m_run->togglePause(process, stop);
        return true;
    case PageStep::Scanned:
        if (anythingTicked())
            startRemoval(false);
        return true;
    default:
        return false;
    }
}

PageStep UninstallPage::stopRunOf(const AppUninstallEntity* app)
{
    if (!app)
        return PageStep::None;
    // Read before the stop, so the value returned names the step that was stopped even if the
    // record's state changes during the wait.
    const PageStep step = PageStep(app->processState());
    if (step != PageStep::Scanning && step != PageStep::Removing)
        return PageStep::None;
    // Returns once the worker has, so nothing of the stopped run reaches the record after.
    if (!m_run->confirmStop(m_alerts, this, step == PageStep::Scanning))
        return PageStep::None;
    return step;
}

void UninstallPage::watchRemoval(const QList<Record>& records)
{
    // Sizes of an earlier removal would make its items look like part of this one.
    m_sizesAtStart.clear();
    m_itemsAtStart.clear();
    // Walks each type from 0 through Other; the test of r in the inner loop skips null records.
    for (const Record& r : records)
        for (qint64 t = 0; r && t <= typeNumber(ItemType::Other); ++t)
            for (const auto& item : r->itemsOfType(t)) {
                m_sizesAtStart.insert(item.get(), item->totalSize());
                m_itemsAtStart.append(item);
            }
    // Begins after the sizes are noted; call this before the worker removes anything, or the sizes
    // would not be those of the start.
    m_removal->begin();
}

quint64 UninstallPage::removedSoFar() const { return m_removal->removedSoFar(m_cleanedSize); }

void UninstallPage::showRemovedSoFar(AnimateProgressBar* bar)
{
    // Read once, so the title and the bar show the same moment.
    const quint64 removed = removedSoFar();
    layoutTitleViewBySize(removed);
    // The test for a selected size keeps the division from a zero. With 400 ticked and 100
    // removed, 0.25 goes to shownProgress; a bar in another mode is left alone.
    if (m_selectedSize > 0 && bar->progressMode() == 0)
        bar->setProgress(shownProgress(double(removed) / double(m_selectedSize)));
}

// Joins two sources: the items the removal reported as left, and the records' own items that are
// still ticked but were never reported. Needs the sizes from watchRemoval, so it has to run before
// the next removal clears them. A new result replaces the one stored for the same record.
void UninstallPage::keepOutcome(const Record& record, bool stopped, const QList<Record>& ran)
{
    // The engine tells every ticked item a Stop left as stopped; one it cut short lost part of
    // its size, one it never came to did not.
    const auto cutShort = [this](ItemBase* item) {
        // An item of 500 at the start and 300 now was cut short; one still at 500 was not. An item
        // with no size noted counts as untouched.
        const auto at = m_sizesAtStart.constFind(item);
        return at != m_sizesAtStart.cend() && item->totalSize() != *at;
    };
    QList<Platform::KeptReason> each;
    QSet<const ItemBase*> left;
    quint64 notReached = 0;
    // Each item goes into left whatever its reason, so that the pass over the records below does
    // not count it twice. Untouched items of a Stop are merely counted; the others, cut short ones
    // included, give their reason.
    for (const RemovalKept::Left& l : m_removal->kept()->left()) {
        left.insert(l.item.get());
        if (l.why == Platform::KeptReason::Stopped && !cutShort(l.item.get()))
            ++notReached;
        else
            each.append(l.why);
    }
    // A null record stands for the run over several, so the bundle test then holds if any one of
    // their bundles is whole.
    const QList<Record> records = record ? QList<Record> { record } : ran;
    bool bundleThere = false;
    for (const Record& r : records) {
        for (qint64 t = 0; t <= typeNumber(ItemType::Other); ++t) {
            for (const auto& item : r->itemsOfType(t)) {
                // Ticked, still listed and never told: the Stop came before it too.
                if (stopped && item->checkState() == CheckState::On && !left.contains(item.get()))
                    ++notReached;
                // A bundle removed in part no longer stands for the application.
                if (t == typeNumber(ItemType::Executables) && item->path() == r->appPath() && !cutShort(item.get()))
                    bundleThere = true;
            }
        }
    }
    // Empty lines are not added, because an empty kept text is what lets Outcome::complete be
    // true. With one item kept and four not reached, the text has two lines.
    QStringList stayed;
    if (const QString kept = KeptRows::keptLine(each); !kept.isEmpty())
        stayed.append(kept);
    if (const QString never = KeptRows::notRemovedLine(notReached); !never.isEmpty())
        stayed.append(never);
    // One line a reason, so that a narrow page breaks none of them.
    m_outcomes.insert(
        record.get(), { record, { removedSoFar(), stopped, stayed.join(QLatin1Char('\n')), bundleThere } });
}

// One ticked item in any type is enough; an item left but unticked offers nothing to remove.
bool UninstallPage::offersRemoveLeft(const Record& record)
{
    if (!record)
        return false;
    for (qint64 t = 0; t <= typeNumber(ItemType::Other); ++t)
        for (const auto& item : record->itemsOfType(t))
            if (item->checkState() == CheckState::On)
                return true;
    return false;
}

// The raw pointer finds the entry and the weak pointer confirms it. A null record works too: its
// stored weak pointer locks to null, which equals the record asked for.
std::optional<UninstallPage::Outcome> UninstallPage::outcomeOf(const Record& record) const
{
    const auto it = m_outcomes.constFind(record.get());
    // A record gone and another made at its place is not the one the result was of.
    if (it == m_outcomes.cend() || it->record.lock() != record)
        return std::nullopt;
    return it->outcome;
}

void UninstallPage::showOutcome(Platform::AppKit::TextView* textView, const Outcome& outcome) const
{
    // Returns before the ordinary result, so the text is set once.
    if (outcome.stopped) {
        // A stopped run offers no share; its line stays whole on a narrow page.
        const QString size = SizeText::sizeText(outcome.freed);
        PageText::setResultText(textView, localizedFormat("Text_Junk_Stopped_Removed", { size }), size, QString(),
            m_titleColor, m_markColor, outcome.kept, m_keptTextColor);
        return;
    }
    PageText::setRemoveResult(
        textView, outcome.freed, m_titleColor, m_markColor, outcome.stopped, outcome.kept, m_keptTextColor);
}

// The sender tells LeftoverTree which row's button was pressed; the outline comes from the derived
// page.
void UninstallPage::onExpand(QObject* sender) { LeftoverTree::expand(treeOutline(), sender); }

} // namespace RovoRodozoz
