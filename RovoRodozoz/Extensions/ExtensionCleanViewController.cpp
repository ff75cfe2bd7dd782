// ExtensionCleanViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/SizeText.h"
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
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include <QTimer>

#include <algorithm>

namespace RovoRodozoz {

using PageText::lineView;
using PageText::plainPanel;

using namespace Platform::AppKit;
using PageText::tr_;

namespace {

// The least width of the kinds' list, scroller included; outlineWidth() widens it for long names.
constexpr double kOutlineWidth = 280;

} // namespace

ExtensionCleanViewController::ExtensionCleanViewController(std::function<void()> updateExtension, QWidget* parent)
    : View(QRectF(0, 0, 900, 600), parent)
    , m_updateExtension(std::move(updateExtension))
    , m_bridge(ExtensionBridge::create())
{
    const CommonColors& c = CommonColors::shared();
    m_titleColor = c.stepTitleTextColor();
    m_markColor = c.stepTitleMarkTextColor();
    m_descColor = c.stepDescribleTextColor();
    m_textColor = c.ordinaryTextColor();
    m_priorityTextColor = c.warningTextColor();
    m_explainTextColor = c.explainTextColor();
    m_job = std::make_unique<BridgeJob>(m_bridge, [] { ExtensionOperation::shared().stop(); });
    // The signals are connected before buildViews() creates the progress view, so the handlers
    // check the pointer first.
    connect(m_bridge.get(), &ExtensionBridge::queryStarted, this, [this] {
        if (m_loadingProgress)
            m_loadingProgress->updateText(QStringLiteral("%1%").arg(0.0, 0, 'f', 2));
    });
    connect(m_bridge.get(), &ExtensionBridge::queryProgress, this, [this](double f) {
        // The bridge reports a fraction, shown as a percentage with two decimals: 0.256 becomes
        // "25.60%".
        if (m_loadingProgress)
            m_loadingProgress->updateText(QStringLiteral("%1%").arg(f * 100, 0, 'f', 2));
    });
    connect(m_bridge.get(), &ExtensionBridge::queryCompleted, this, [this] { onQueryCompleted(); });
    connect(m_bridge.get(), &ExtensionBridge::extensionRemoved, this,
        [this](const std::shared_ptr<ExtensionItem>& item, bool success) { removedExtension(item, success); });
    connect(m_bridge.get(), &ExtensionBridge::extensionSwitched, this, &ExtensionCleanViewController::switchSettled);
    buildViews();
    buildRemovalViews();
    // buildViews() has already laid the page out once, but before the removal panel was built;
    // this second pass gives that panel its geometry.
    performLayout();
    // Both observers hold the page through a QPointer, so a notice that arrives after the page is
    // gone does nothing. The tokens are kept for the destructor, which unregisters them.
    m_switchToken = Platform::NotificationCenter::defaultCenter().addObserver(QStringLiteral("SwitchView"), nullptr,
        [self = QPointer<ExtensionCleanViewController>(this)](const Platform::Notification& n) {
            if (self)
                self->viewChangeNotification(n);
        });
    m_deleteToken = Platform::NotificationCenter::defaultCenter().addObserver(QStringLiteral("DeletePluginItem"),
        nullptr, [self = QPointer<ExtensionCleanViewController>(this)](const Platform::Notification& n) {
            if (self)
                self->deleteExtensionItem(n);
        });
    // The view is loaded: show or start the data.
    if (!m_isLoadingData && !m_loadCompleted) {
        // The panel comes first because showPanel() writes the loading text, which queryStarted
        // then replaces with "0.00%". The other way round, the text could overwrite a percentage
        // already shown.
        showPanel(m_loadingPanel);
        startQuery();
    }
}

ExtensionCleanViewController::~ExtensionCleanViewController()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(m_switchToken);
    Platform::NotificationCenter::defaultCenter().removeObserver(m_deleteToken);
    // The job goes before the shared engine is reset, so that its worker has returned and no
    // longer uses the state being cleared.
    m_job.reset();
    ExtensionOperation::shared().reset();
    // The engine is shared, so its delegate is cleared only while it is still this page's bridge;
    // a delegate set since by someone else stays.
    if (ExtensionOperation::shared().delegate() == m_bridge.get())
        ExtensionOperation::shared().setDelegate(nullptr);
}

void ExtensionCleanViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();
    m_lbMainTitle = new TextField(QRectF(), this);
    m_lbMainTitle->setStringValue(tr_("Menu_Extension_Clean"));
    m_lbMainTitle->setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")));
    m_lbMainTitle->setFont(PageText::pageFont(28));
    m_lbMainTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnRefresh = new ClickImageView(QRectF(0, 0, 22, 22), this);
    const QImage refresh = ExtendTool::getSVGImage(QStringLiteral("refresh"), { 22, 22 });
    m_btnRefresh->setNormalImage(refresh, refresh, refresh, refresh);
    m_btnRefresh->setEnable(true);
    m_btnRefresh->setAction([this](Platform::AppKit::Control* c) { onRefreshClick(c); });
    m_topSplitLine = lineView(this, colors.dividerLineColor2());

    m_contentBox = new QWidget(this);
    m_loadingPanel = plainPanel(m_contentBox);
    m_loadingProgress = new MaterialProgress(QRectF(0, 0, 120, 120), m_loadingPanel);
    m_loadingProgress->setIsClockwise(true);
    m_loadingProgress->setForeground(ExtendTool::colorWithRGBA(QStringLiteral("#2AC8FCFF")));

    m_dataPanel = plainPanel(m_contentBox);
    m_outlineScroll = new ScrollView(QRectF(), m_dataPanel);
    m_outlineScroll->setHasVerticalScroller(true);
    m_outlineScroll->setDrawsBackground(false);
    m_extOutlineView = new OutlineView(QRectF(0, 0, kOutlineWidth, 300));
    m_extOutlineView->setIndentationPerLevel(0);
    m_extOutlineView->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_extOutlineView->setBackgroundColor(Qt::transparent);
    // The rows take the width the scroller leaves them (the column is their least
    // width), so that its bar never covers their arrows: the outline lays its rows
    // out again whenever the scroller comes or goes.
    const double leftBeside = kOutlineWidth - m_outlineScroll->verticalScroller()->scrollerWidth();
    // With a scroller 15 wide the column's least width is 280 - 15 = 265.
    m_extOutlineView->setOutlineTableColumn(m_extOutlineView->addTableColumn(QStringLiteral("Name"), leftBeside));
    // The outline is laid out again from eventFilter(), which sees the clip area resize when the
    // scroller appears or disappears.
    m_outlineScroll->contentView()->installEventFilter(this);
    m_extOutlineView->registerViewMaker(QStringLiteral("ExtensionGroupCellViewCell"),
        [] { return new ExtensionGroupCellView(QRectF(0, 0, kOutlineWidth, 58)); });
    m_extOutlineView->setDataSource(this);
    m_extOutlineView->setDelegate(this);
    m_extOutlineView->setSingleDelegate(this);
    m_outlineScroll->setDocumentView(m_extOutlineView);
    m_middleSplitLine = lineView(m_dataPanel, colors.dividerLineColor2());
    m_rowsScroll = new ScrollView(QRectF(), m_dataPanel);
    m_rowsScroll->setHasVerticalScroller(true);
    m_rowsScroll->setDrawsBackground(false);
    m_collectionView = new CollectionView(QRectF(0, 0, 400, 300));
    // Rows of this page offer their delete button.
    m_collectionView->setItemPrototype([] {
        auto* row = new ExtCollectionViewItem;
        row->delButton()->setHidden(false);
        return row;
    });
    m_collectionView->setSelectable(false);
    m_rowsScroll->setDocumentView(m_collectionView);

    m_noDataPanel = plainPanel(m_contentBox);
    m_noDataImage = new ImageView(QRectF(0, 0, 160, 160), m_noDataPanel);
    m_noDataImage->setImage(ExtendTool::getSVGImage(QStringLiteral("empty"), { 160, 160 }));
    m_tvNoData = new TextView(QRectF(), m_noDataPanel);
    m_tvNoData->clearDefaultStyle();
    m_tvNoData->setEditable(false);
    m_tvNoData->setSelectable(false);
    // The link is the refresh word that showNoData() places in the text.
    m_tvNoData->setLinkHandler(
        [this](TextView* tv, const QString& link, qsizetype) { return textViewClickedOnLink(tv, link); });
    performLayout();
}

void ExtensionCleanViewController::performLayout()
{
    const int w = width(), h = height();
    // The title ends at w - 90 and the refresh button starts at w - 52, so a long title cannot run
    // under the button.
    m_lbMainTitle->setGeometry(30, 18, w - 120, 40);
    m_btnRefresh->setGeometry(w - 52, 27, 22, 22);
    m_topSplitLine->setGeometry(0, 70, w, 1);
    m_contentBox->setGeometry(0, 71, w, h - 71);
    const int bw = m_contentBox->width(), bh = m_contentBox->height();
    // The panels lie on top of each other in the same rectangle, and showPanel() picks the visible
    // one. The removal panel is still null during the first pass.
    for (QWidget* panel : { m_loadingPanel.data(), m_dataPanel.data(), m_noDataPanel.data(), m_removalPanel.data() })
        if (panel)
            panel->setGeometry(0, 0, bw, bh);
    m_loadingProgress->setGeometry((bw - 120) / 2, (bh - 120) / 2, 120, 120);
    // The width is worked out anew on each pass, since it depends on the kinds now listed.
    const int ow = outlineWidth();
    m_outlineScroll->setGeometry(0, 0, ow, bh);
    m_middleSplitLine->setGeometry(ow, 0, 1, bh);
    // The rows get what the list and the 1 wide line leave: in a box 900 wide with a list of 280
    // they start at 281 and are 619 wide.
    m_rowsScroll->setGeometry(ow + 1, 0, bw - ow - 1, bh);
    // The image ends at bh / 2 + 10, which leaves a gap of 10 above the text.
    m_noDataImage->setGeometry((bw - 160) / 2, bh / 2 - 150, 160, 160);
    m_tvNoData->setGeometry(40, bh / 2 + 20, bw - 80, 60);
    if (m_removalPanel)
        layoutRemovalViews();
}

int ExtensionCleanViewController::outlineWidth() const
{
    // The kinds' names come first: the list is as wide as the longest needs to show whole,
    // beside the scroller, which may come at any size.
    if (m_extensionGroups.isEmpty())
        return int(kOutlineWidth);
    // This cell is never shown; it exists to measure the names with the same layout as the real
    // rows.
    ExtensionGroupCellView measure;
    double widest = 0;
    for (const Kind& kind : m_extensionGroups)
        widest = std::max(widest, measure.widthShowingWhole(kind->typeName()));
    // The scroller's width is added to the longest name before comparing: with a scroller of 15, a
    // name needing 290 gives 305, while one needing 200 gives 215 and the list stays at 280.
    return int(std::max(kOutlineWidth, widest + m_outlineScroll->verticalScroller()->scrollerWidth()));
}

bool ExtensionCleanViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_outlineScroll && watched == m_outlineScroll->contentView())
        m_extOutlineView->tile();
    // The event is passed on, not consumed, so the clip area still handles its own resize.
    return View::eventFilter(watched, event);
}

OutlineView* ExtensionCleanViewController::extOutlineView() const { return m_extOutlineView; }

CollectionView* ExtensionCleanViewController::collectionView() const { return m_collectionView; }

QString ExtensionCleanViewController::shownPanel() const
{
    if (m_shown == m_loadingPanel)
        return QStringLiteral("loading");
    if (m_shown == m_dataPanel)
        return QStringLiteral("data");
    if (m_shown == m_noDataPanel)
        return QStringLiteral("noData");
    // m_shown is tested for null here because the removal panel may be null too, and two null
    // pointers would compare equal and report "removal".
    if (m_shown && m_shown == m_removalPanel)
        return QStringLiteral("removal");
    return QString();
}

void ExtensionCleanViewController::showPanel(QWidget* panel)
{
    // A null panel hides them all.
    for (QWidget* p : { m_loadingPanel.data(), m_dataPanel.data(), m_noDataPanel.data(), m_removalPanel.data() })
        if (p)
            p->setVisible(p == panel);
    m_shown = panel;
    if (panel == m_loadingPanel) {
        m_loadingProgress->startAnimation();
        m_loadingProgress->updateText(tr_("Text_Loading"));
    }
}

void ExtensionCleanViewController::waitForQuery() { m_job->wait(); }

void ExtensionCleanViewController::preLoadExtensionData()
{
    // A query that is running or has completed is not started again, so repeated calls do no harm
    // to the loaded data.
    if (m_isLoadingData || m_loadCompleted)
        return;
    startQuery();
}

void ExtensionCleanViewController::showNoData()
{
    // Dropping the selection also empties the rows, and it happens even when the panel is already
    // up; the text below is written only when the panel changes.
    setSelectedExt(nullptr);
    if (m_shown != m_noDataPanel) {
        showPanel(m_noDataPanel);
        const QString refresh = tr_("Text_Refresh");
        // The refresh word replaces the "%@" of the translated sentence and is passed again by
        // itself with its own colour, so both uses have to be the same string.
        PageText::setTextView(m_tvNoData, tr_("Ext_NoData").replace(QLatin1String("%@"), refresh), m_descColor,
            QString(), QColor(), refresh, m_explainTextColor, 13, 2, nullptr);
    }
}

void ExtensionCleanViewController::saveConfig(
    const std::function<void(quint64& size, quint64& count, quint64& enabled)>& change)
{
    // The change works on a copy of the shared figures, which is then put back and written to
    // disk. The callback comes last, so that whoever it informs finds the new figures in place.
    RuntimeStatus& status = RuntimeStatus::shared();
    ExtensionsConfig config = status.extConfig();
    // All three arguments are quint64 references, so a callback that takes them in another order
    // would still compile: size, count, enabled.
    change(config.totalSize, config.totalCount, config.enableCount);
    status.setExtConfig(config);
    config.synchronized(status.extConfigPath());
    if (m_updateExtension)
        m_updateExtension();
}

void ExtensionCleanViewController::cellSelectChanged(const Kind& kind, bool selected)
{
    // There is no former kind at the first selection, and none after the last kind has gone.
    if (!kind)
        return;
    if (auto* cell
        = qobject_cast<ExtensionGroupCellView*>(m_extOutlineView->cellViewOfItem(kind, QStringLiteral("Name"))))
        cell->selectChanged(selected);
}

void ExtensionCleanViewController::clearRows()
{
    m_extItems.clear();
    m_collectionView->setContent({});
}

void ExtensionCleanViewController::setSelectedExt(const Kind& kind)
{
    // Choosing the selected kind again keeps its rows as they are. A null kind goes on, so that
    // the rows are cleared even if nothing was selected.
    if (kind == m_selectedExt && kind)
        return;
    // The old cell is unmarked while m_selectedExt still names its kind.
    cellSelectChanged(m_selectedExt, false);
    m_selectedExt = kind;
    clearRows();
    if (!kind)
        return;
    cellSelectChanged(kind, true);
    CollectionView::Content content;
    for (const auto& item : kind->extensions()) {
        auto row = std::make_shared<PluginItem>(item);
        // The switcher holds the bridge and the kind by shared pointers, so a switch begun here
        // keeps both alive after another kind is selected.
        row->setSwitcher(
            [bridge = m_bridge, kind](const auto& i) { ExtensionBridge::switchExtension(bridge, kind, i); });
        row->setName(item->itemName());
        row->setSize(SizeText::sizeText(item->totalSize()));
        // The same row objects go into m_extItems and the collection, so settling a row found in
        // the list changes the one on screen.
        m_extItems.append(row);
        content.append(row);
    }
    m_collectionView->setContent(content);
}

void ExtensionCleanViewController::viewChangeNotification(const Platform::Notification& notice)
{
    auto* item = qobject_cast<ExtensionItem*>(notice.object);
    if (!item)
        return;
    // The item's state is read as the one after the switch: on adds one, off takes one away, and
    // the test for 0 keeps the unsigned count from wrapping round.
    const bool on = item->enabled();
    saveConfig([on](quint64&, quint64&, quint64& enabled) {
        if (on)
            ++enabled;
        else if (enabled > 0)
            --enabled;
    });
}

void ExtensionCleanViewController::switchSettled(const std::shared_ptr<ExtensionItem>& item, bool wanted, bool enabled)
{
    // If another kind has been selected meanwhile no row matches, but the count below is still
    // corrected.
    for (const Row& row : std::as_const(m_extItems)) {
        if (row->item() == item)
            row->settle(enabled);
    }
    // The count followed the click; a write that failed takes it back.
    if (enabled != wanted)
        saveConfig([enabled](quint64&, quint64&, quint64& count) {
            // For example, a click to switch on raised the count from 4 to 5; if the item ended up
            // off, wanted is true and enabled false, and the count returns to 4.
            if (enabled)
                ++count;
            else if (count > 0)
                --count;
        });
}

void ExtensionCleanViewController::deleteExtensionItem(const Platform::Notification& notice)
{
    auto* item = qobject_cast<ExtensionItem*>(notice.object);
    if (!item)
        return;
    const int32_t answer = m_alerts.showAlert(this, Dialog::RemoveExtension);
    // Only a confirmed question removes: with no place to ask (-1) nothing goes.
    if (answer != 1)
        return;
    // Selection and step are checked after the question, since either may have changed while it
    // was open.
    if (!m_selectedExt || m_step == PageStep::Removing)
        return;
    // The notice carries a bare pointer, while startRemoval() needs the shared one. After the
    // question the item is used again only once its address is found in the selected kind, and an
    // item found nowhere there is not removed.
    for (const auto& i : m_selectedExt->extensions()) {
        if (i.get() == item) {
            item->setCheckState(CheckState::On, false, nullptr);
            startRemoval(m_selectedExt, i);
            return;
        }
    }
}

void ExtensionCleanViewController::removedExtension(const std::shared_ptr<ExtensionItem>& item, bool success)
{
    // A stopped removal's result says what went and what stayed; a new scan lists the rest.
    if (m_removal->isStopping() || m_step == PageStep::Done)
        return;
    // A failed removal leaves the figures and the rows untouched, because the item is still there.
    if (!success) {
        m_alerts.showAlert(this, Dialog::RemoveExtensionFailed);
        return;
    }
    if (item) {
        const quint64 size = item->totalSize();
        const bool on = item->enabled();
        saveConfig([size, on](quint64& total, quint64& count, quint64& enabled) {
            // The saved totals may be smaller than the item's share, so each subtraction stops at
            // 0: a total of 500 less 700 gives 0, not a huge unsigned number.
            total = total > size ? total - size : 0;
            count = count > 0 ? count - 1 : 0;
            if (on && enabled > 0)
                --enabled;
        });
    }
    for (qsizetype i = 0; i < m_extItems.size(); ++i) {
        if (m_extItems.at(i)->item() == item) {
            m_extItems.removeAt(i);
            // The collection is given a complete new list. Leaving the loop right after matters,
            // as removeAt() has shifted the later indexes.
            CollectionView::Content content;
            for (const Row& r : m_extItems)
                content.append(r);
            m_collectionView->setContent(content);
            break;
        }
    }
    // The worker may still be changing the kind's list: its place is settled once the run ended.
    if (m_step == PageStep::Removing)
        return;
    settleSelectedKind();
}

void ExtensionCleanViewController::settleSelectedKind()
{
    // This copy keeps the kind alive while it is taken out of the list and m_selectedExt is
    // cleared.
    const Kind kind = m_selectedExt;
    if (!kind)
        return;
    if (!kind->extensions().isEmpty()) {
        m_extOutlineView->reloadItem(kind);
        return;
    }
    // The place is looked up before the removal, because it chooses the next selection.
    const qsizetype at = m_extensionGroups.indexOf(kind);
    m_extensionGroups.removeAll(kind);
    // Cleared here so that setSelectedExt() does not try to unmark the cell of a kind that has
    // left the list.
    m_selectedExt = nullptr;
    m_extOutlineView->reloadData();
    if (m_extensionGroups.isEmpty()) {
        showNoData();
        return;
    }
    // The kind that moved into the gap is selected, or the new last one: of three kinds, removing
    // index 0 selects 0, and removing index 2 selects min(2, 1) = 1.
    setSelectedExt(m_extensionGroups.at(std::min(at, m_extensionGroups.size() - 1)));
}

void ExtensionCleanViewController::clickAtItem(OutlineView*, const Item& item)
{
    // The outline hands back its own item type, so the kind is found by address; an item that is
    // no longer listed selects nothing.
    for (const Kind& k : m_extensionGroups) {
        if (k.get() == item.get())
            setSelectedExt(k);
    }
}

bool ExtensionCleanViewController::allowClickAtItem(OutlineView*, const Item& item)
{
    return qobject_cast<ExtensionEntity*>(item.get()) != nullptr;
}

} // namespace RovoRodozoz
