// SpecialUninstallViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Marrowfield/TextCall.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppListingBridge.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Lists/SpecialAppsCollectionViewItem.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <QPointer>
#include <algorithm>
#include <utility>

namespace RovoRodozoz {

using PageText::tr_;

using PageText::lineView;
using PageText::plainPanel;

using namespace Platform::AppKit;

static QImage icon(const char* name, double size)
{
    return ExtendTool::getSVGImage(QLatin1String(name), { size, size });
}

// Hands a listed record over once its size is measured: the worker measures,
// the lists only read what it stored.
static UninstallRecordCallback sizedThen(const std::shared_ptr<AppListingBridge>& bridge)
{
    // The closure shares ownership of the bridge, so the bridge outlives any worker still holding
    // this callback. The size itself is dropped here, since the call is made for what it stores in
    // the record.
    return [bridge](const SpecialUninstallViewController::Record& record) {
        if (!record)
            return;
        record->appSize();
        bridge->listed(record);
    };
}

// Sets up three separate lines of work: the load of installed applications, the load of the custom
// list, and the scan and removal of the selected application. Each bridge is connected before its
// job or run is created, so no signal can come before its slot is ready.
SpecialUninstallViewController::SpecialUninstallViewController(std::function<void()> updateHandler, QWidget* parent)
    : UninstallStepsPage(QRectF(0, 0, 750, 660), parent)
    , m_updateSpecialUninstall(std::move(updateHandler))
{
    m_listingBridge = AppListingBridge::create();
    connect(m_listingBridge.get(), &AppListingBridge::recordListed, this, &SpecialUninstallViewController::classify);
    connect(m_listingBridge.get(), &AppListingBridge::listingCompleted, this,
        &SpecialUninstallViewController::onLoadCompleted);
    m_appOp = std::make_shared<AppOperation>();
    // The job's two functions hold the operation weakly: they do not prolong its life, and once it
    // is gone they do nothing.
    std::weak_ptr<AppOperation> op = m_appOp;
    m_loadJob = std::make_unique<BridgeJob>(
        m_listingBridge,
        [op] {
            if (auto o = op.lock()) {
                // Stop comes before resume, so that work held by a pause finds the stop already
                // set when it goes on.
                o->stop();
                o->resume();
            }
        },
        [op] {
            if (auto o = op.lock())
                o->reset();
        });
    // The custom list has a bridge, operation and job of its own, so it can be stopped and read
    // again without disturbing the main load.
    m_customBridge = AppListingBridge::create();
    connect(
        m_customBridge.get(), &AppListingBridge::recordListed, this, &SpecialUninstallViewController::onCustomListed);
    connect(m_customBridge.get(), &AppListingBridge::listingCompleted, this,
        &SpecialUninstallViewController::onCustomCompleted);
    m_customOp = std::make_shared<AppOperation>();
    std::weak_ptr<AppOperation> customOp = m_customOp;
    m_customJob = std::make_unique<BridgeJob>(
        m_customBridge,
        [customOp] {
            if (auto o = customOp.lock()) {
                o->stop();
                o->resume();
            }
        },
        [customOp] {
            if (auto o = customOp.lock())
                o->reset();
        });

    // The selected application's scan and removal, each through one adapter and one job.
    m_scanBridge = AppScanBridge::create();
    connect(
        m_scanBridge.get(), &AppScanBridge::recordScanStarted, this, &SpecialUninstallViewController::onScanStarted);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanProgressed, this,
        &SpecialUninstallViewController::onScanProgress);
    connect(m_scanBridge.get(), &AppScanBridge::itemFound, this, &SpecialUninstallViewController::onItemFound);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanCompleted, this,
        &SpecialUninstallViewController::onScanCompleted);
    connect(m_scanBridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    m_removeBridge = AppRemoveBridge::create();
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveStarted, this,
        &SpecialUninstallViewController::onRemoveStarted);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordItemRemoved, this,
        &SpecialUninstallViewController::onItemRemoved);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveCompleted, this,
        &SpecialUninstallViewController::onRemoveCompleted);
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_removal->tally(), m_scanBridge, m_removeBridge);
    m_run->setKept(m_removal->kept());

    buildViews();
    // Needs the finished views, since it shows or hides each of the four panels. Until this line
    // m_contentShown is unset, which the drop list's handler relies on during buildViews.
    showContent(m_choicePanel);
    updateDefineApps();
}

SpecialUninstallViewController::~SpecialUninstallViewController()
{
    // The listing worker must be gone before the operation it runs, and no
    // scan or removal may run past here: the records point to the adapters.
    m_loadJob->stop();
    m_customJob->stop();
    m_run->stopWorkers();
    // A record can sit in several lists, so its delegates may be cleared more than once, which
    // changes nothing.
    for (const QList<Record>* list : { &m_i386Apps, &m_nonDefaultApps, &m_uncertainApps, &m_customApps })
        for (const Record& app : *list) {
            app->setScanDelegate(nullptr);
            app->setRemoveDelegate(nullptr);
        }
    // Handled apart from the lists, because refreshAppData may have emptied them while this record
    // stayed selected.
    if (m_selAppEntity) {
        m_selAppEntity->setScanDelegate(nullptr);
        m_selAppEntity->setRemoveDelegate(nullptr);
    }
    m_delegate = nullptr;
}

// Returns a copy. A list bound to the tiles therefore does not grow when classify appends to the
// member, and has to be fetched again.
QList<SpecialUninstallViewController::Record> SpecialUninstallViewController::listOf(qint64 filter) const
{
    switch (filter) {
    case NotX64:
        return m_i386Apps;
    case NonDefaultLocation:
        return m_nonDefaultApps;
    case Uncertain:
        return m_uncertainApps;
    case Custom:
        return m_customApps;
    default:
        return {};
    }
}

// Counts distinct records, compared by pointer: lists of 3 and 2 that share one record give 4, not
// 5. The loop needs the filter values from NotX64 to Custom to be consecutive.
qsizetype SpecialUninstallViewController::knownAppCount() const
{
    QList<Record> all;
    for (qint64 f = NotX64; f <= Custom; ++f)
        for (const Record& app : listOf(f))
            if (!all.contains(app))
                all.append(app);
    return all.size();
}

// Points straight at the member list, so changes through it are lasting. An unknown filter gives
// null, which callers must rule out before they use it.
QList<SpecialUninstallViewController::Record>* SpecialUninstallViewController::mutableList(qint64 filter)
{
    switch (filter) {
    case NotX64:
        return &m_i386Apps;
    case NonDefaultLocation:
        return &m_nonDefaultApps;
    case Uncertain:
        return &m_uncertainApps;
    case Custom:
        return &m_customApps;
    default:
        return nullptr;
    }
}

void SpecialUninstallViewController::waitForLoad()
{
    m_loadJob->wait();
    m_customJob->wait();
}

// ---- panels ----

void SpecialUninstallViewController::showContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    // After this at most one of the four panels is visible. m_contentShown must be changed only
    // together with them, because classify, the drop list and the custom load all test it to
    // decide whether the list is on screen.
    for (QWidget* p : { m_choicePanel, m_mainPanel, m_steps.processPanel, m_steps.detailPanel })
        p->setVisible(p == panel);
    m_contentShown = panel;
}

void SpecialUninstallViewController::showData(QWidget* panel)
{
    if (m_dataShown == panel)
        return;
    for (QWidget* p : { m_loadingPanel, m_dataPanel, m_noDataPanel })
        p->setVisible(p == panel);
    m_dataShown = panel;
    // The cast holds because buildViews stores a MaterialProgress in this member. The ring is
    // animated only while its own panel shows.
    auto* ring = static_cast<MaterialProgress*>(m_loadingProgress);
    if (panel == m_loadingPanel) {
        ring->updateText(tr_("Text_Loading"));
        ring->startAnimation();
    } else {
        ring->stopAnimation();
    }
}

void SpecialUninstallViewController::showNoData()
{
    showData(m_noDataPanel);
    const QString refresh = tr_("Text_Refresh");
    // The refresh word replaces "%@" in the sentence and is also passed as the clickable text, so
    // setTextView finds it again and makes it the link. A translation without the placeholder has
    // a link only if it contains the word anyway.
    PageText::setTextView(m_tvNoData, tr_("App_NoData").replace(QStringLiteral("%@"), refresh), m_descColor, QString(),
        QColor(), refresh, m_explainTextColor, 13, 2, nullptr);
}

void SpecialUninstallViewController::gotoChoicePanel(QObject*)
{
    if (m_contentShown != m_choicePanel)
        showContent(m_choicePanel);
}

void SpecialUninstallViewController::droplistChangedObject(QWidget*, const std::shared_ptr<BaseInfoEntity>& object)
{
    if (object)
        droplistChangedObject(object->identify());
}

void SpecialUninstallViewController::droplistChangedObject(qint64 identify)
{
    // While the start panel shows (or before it does) a pick changes no list.
    if (!m_contentShown || m_contentShown == m_choicePanel)
        return;
    // Comes before the range check, so a pick made from the steps or the detail tree returns to
    // the main panel even when its number is not a known filter.
    if (m_contentShown != m_mainPanel)
        showContent(m_mainPanel);
    // The entry's number is used directly as the filter, which is why initOptionsMethod numbers
    // its entries 0 to 3.
    if (identify < 0 || identify > 3)
        return;
    m_filterType = identify;
    m_bindAppItems = listOf(identify);
    reloadTiles();
    // Records win over the loading state: a list that is partly filled shows at once, the ring
    // appears only while there is nothing to show, and the empty panel only when no load is
    // running.
    if (!m_bindAppItems.isEmpty())
        showData(m_dataPanel);
    else if (m_isLoadingData)
        showData(m_loadingPanel);
    else
        showNoData();
}

// ---- loading ----

void SpecialUninstallViewController::preLoadAppData()
{
    // Repeated calls are cheap: nothing starts during a load, after a completed one, or while the
    // worker is still winding down. A forced reload has to go through refreshAppData, which resets
    // m_loadCompleted first.
    if (m_isLoadingData || m_loadCompleted || m_loadJob->isRunning())
        return;
    if (m_contentShown != m_choicePanel && m_bindAppItems.isEmpty())
        showData(m_loadingPanel);
    m_chooseOptions->setIsEnabled(false);
    m_isLoadingData = true;
    m_loadCompleted = false;
    const QStringList folders { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userHomePath() };
    // A stop asked of an earlier load must not carry over to this one.
    m_listingBridge->setStopRequested(false);
    // The worker's closure owns the operation and the bridge and does not capture the page.
    // Results come back through the bridge's signals alone.
    m_loadJob->start([op = m_appOp, bridge = m_listingBridge, folders] {
        // The sizes answer to the load's Stop too.
        const auto stopping = op->stopScope();
        op->queryAllInstalledApps(folders, sizedThen(bridge), [bridge] { bridge->completed(); });
    });
}

void SpecialUninstallViewController::refreshAppData()
{
    // One load at a time on the catalogue; a new one starts from empty lists.
    if (m_isLoadingData || m_loadJob->isRunning())
        return;
    m_isLoadingData = false;
    // Must be reset before preLoadAppData is called, which otherwise returns at once after a
    // completed load.
    m_loadCompleted = false;
    m_i386Apps.clear();
    m_nonDefaultApps.clear();
    m_uncertainApps.clear();
    // The custom list is left in place, because it comes from its own job. updateDefineApps below
    // starts that job again and the new list replaces the old one when it completes.
    if (m_filterType != Custom) {
        m_bindAppItems.clear();
        reloadTiles();
    }
    preLoadAppData();
    updateDefineApps();
}

// Sorts one listed record into the filters it belongs to, from none to three. A record that is not
// x64 and not identified joins both NotX64 and Uncertain; one that is x64, identified and in its
// default location joins none. The containment test keeps a record that is reported twice from
// appearing twice.
void SpecialUninstallViewController::classify(const Record& app)
{
    if (!app)
        return;
    bool shownListGrew = false;
    auto add = [&](qint64 filter, bool belongs) {
        QList<Record>* list = mutableList(filter);
        if (!belongs || list->contains(app))
            return;
        list->append(app);
        // Once true it stays true, so a later add to a filter that is not shown cannot cancel the
        // reload.
        shownListGrew = shownListGrew || filter == m_filterType;
    };
    add(NotX64, !app->isX64());
    add(NonDefaultLocation, !app->isDefaultLocation());
    add(Uncertain, !app->identified());
    // With another panel in front only the member lists grow. The next pick in the drop list
    // fetches them through listOf.
    if (shownListGrew && m_contentShown == m_mainPanel) {
        m_bindAppItems = listOf(m_filterType);
        showData(m_dataPanel);
        reloadTiles();
    }
}

void SpecialUninstallViewController::updateDefineApps()
{
    // Runs later from the main queue, when the page may already be destroyed, hence the guarded
    // pointer and the test before any member is used.
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        const QStringList ids = RuntimeStatus::shared().adConfig().appIdentifiers;
        if (ids.isEmpty()) {
            if (self->m_filterType == Custom && self->m_contentShown == self->m_mainPanel)
                self->showNoData();
            return;
        }
        // A run still reading an older list is stopped first; its records never arrive.
        self->m_customFound.clear();
        // The identifiers are copied into the closure, and turning them into paths happens inside
        // it, so that lookup is done by the worker and does not hold up the main thread.
        self->m_customJob->start([op = self->m_customOp, bridge = self->m_customBridge, ids] {
            const auto stopping = op->stopScope();
            op->parseAppWithPaths(
                CustomAppIdentifiers::resolvedPaths(ids), sizedThen(bridge), [bridge] { bridge->completed(); });
        });
    });
}

// Gathers into m_customFound, not m_customApps, so the tiles keep the previous full list until the
// new run has completed.
void SpecialUninstallViewController::onCustomListed(const Record& app)
{
    if (app && !m_customFound.contains(app))
        m_customFound.append(app);
}

void SpecialUninstallViewController::onCustomCompleted()
{
    // Held to the end of the function, so the update handler runs under it as well. That handler
    // must not wait for another thread that needs this lock.
    QMutexLocker lock(&m_recursiveLock);
    // Takes the gathered records and leaves m_customFound empty for the next run.
    m_customApps = std::exchange(m_customFound, {});
    if (m_filterType == Custom && m_contentShown == m_mainPanel) {
        m_bindAppItems = m_customApps;
        reloadTiles();
        if (m_customApps.isEmpty())
            showNoData();
        else
            showData(m_dataPanel);
    }
    if (m_updateSpecialUninstall)
        m_updateSpecialUninstall();
}

// ---- one application ----

void SpecialUninstallViewController::collectionViewWithSelectSender(
    DraggableCollectionView*, const std::shared_ptr<QObject>& sender)
{
    // Anything but an application record is ignored.
    if (auto app = std::dynamic_pointer_cast<AppUninstallEntity>(sender))
        collectionViewWithSelectSender(app);
}

void SpecialUninstallViewController::collectionViewWithSelectSender(const Record& app)
{
    if (app)
        setSelAppEntity(app);
}

void SpecialUninstallViewController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    // The method is called by name, so the delegate has to keep this name and these two arguments
    // in this order.
    TextCall::send(m_delegate, "showAdvertPanel", { advert, QVariant::fromValue<QObject*>(lock) });
}

// Makes the views once, from the box inwards, and lays them out at the end. No layout may be asked
// for in between, since performLayout touches the views of all the panels.
void SpecialUninstallViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();

    // The panels take turns in one layer-backed box, so that they can slide
    // or fade one over the other.
    m_contentBox = new View(QRectF(), this);
    m_contentBox->setWantsLayer(true);

    // Start panel.
    m_choicePanel = plainPanel(m_contentBox);
    m_iconView = new ImageView(QRectF(0, 0, 128, 128), m_choicePanel);
    m_iconView->setImage(icon("App_Purge", 128));
    m_tfTitle = new TextField(QRectF(), m_choicePanel);
    m_tfTitle->setStringValue(tr_("Menu_Special_App"));
    m_tfTitle->setTextColor(m_titleColor);
    m_tfTitle->setFont(PageText::pageFont(36));
    m_tfTitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_tfDescribe = new TextField(QRectF(), m_choicePanel);
    m_tfDescribe->setStringValue(tr_("Text_Choose_Clean"));
    m_tfDescribe->setTextColor(m_descColor);
    m_tfDescribe->setFont(PageText::pageFont(18));
    m_tfDescribe->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // A row's position is the number its click passes to onBlockClick. The order follows that of
    // the drop list's entries, so the two tables have to be changed together.
    const struct {
        const char* image;
        const char* title;
    } blocks[4] = {
        { "x86_Bit", "Clean_32_Bit" },
        { "AppLeftover", "Clean_AppLeftover" },
        { "UnknownDev", "Clean_UnknownDev" },
        { "CustomApps", "Clean_CustomApps" },
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new BlockClickView(QRectF(0, 0, 150, 150), m_choicePanel);
        // The block's picture carries its glyph; the title goes below it.
        const QImage picture = icon(blocks[i].image, 150);
        b->setNormalImage(picture);
        b->setHoverImage(picture);
        b->setPressImage(picture);
        b->setRadius(10);
        b->setIcon(QImage(), tr_(blocks[i].title), QString());
        b->setObj(QVariant::fromValue(qint64(i)));
        b->setAction([this](const QVariant& obj) { onBlockClick(obj); });
        m_blocks[i] = b;
    }

    // Main panel: the selector over the list.
    m_mainPanel = plainPanel(m_contentBox);
    m_btnCivBack = new ClickImageView(QRectF(0, 0, 20, 20), m_mainPanel);
    const QImage home = icon("homeicon", 20);
    m_btnCivBack->setNormalImage(home, home, home, home);
    m_btnCivBack->setEnable(true);
    m_btnCivBack->setAction([this](Platform::AppKit::Control* c) { gotoChoicePanel(c); });
    m_chooseOptions = new DropListView(QRectF(0, 0, 400, 40), m_mainPanel);
    m_chooseOptions->setNomalBackgroundColor(Qt::transparent, Qt::transparent, Qt::transparent);
    const QColor arrow = ExtendTool::colorWithRGBA(QStringLiteral("#E1E1E1FF"));
    m_chooseOptions->setNomalArrowColor(arrow, arrow, arrow);
    TextAttributes text;
    text.font = PageText::pageFont(28);
    text.foregroundColor = ExtendTool::colorWithRGBA(QStringLiteral("#262626FF"));
    text.backgroundColor = Qt::transparent;
    text.paragraphStyle.alignment = Qt::AlignHCenter;
    text.paragraphStyle.truncatesTail = true;
    m_chooseOptions->setNomalTextAttributed(text, text, text);
    m_chooseOptions->setContentCenter(false);
    // Set before the entries are filled, so the first selection may already call back into this
    // page. That callback changes nothing, because no content panel has been shown yet.
    m_chooseOptions->setDelegate(this);
    initOptionsMethod();
    m_topSplitLine = lineView(m_mainPanel, colors.dividerLineColor2());
    m_dataBox = new QWidget(m_mainPanel);

    m_loadingPanel = plainPanel(m_dataBox);
    auto* ring = new MaterialProgress(QRectF(0, 0, 120, 120), m_loadingPanel);
    ring->setIsClockwise(true);
    ring->setForeground(ExtendTool::colorWithRGBA(QStringLiteral("#2AC8FCFF")));
    m_loadingProgress = ring;

    m_dataPanel = plainPanel(m_dataBox);
    m_scrollView = new ScrollView(QRectF(), m_dataPanel);
    // Created without a parent; the scroll view receives it as its document a few lines below.
    m_collectionView = new DraggableCollectionView(QRectF(0, 0, 750, 400));
    m_collectionView->setCollectionItem([] { return new SpecialAppsCollectionViewItem(); });
    m_collectionView->setBackgroundColors({ Qt::transparent });
    m_collectionView->setAllowsMultipleSelection(false);
    m_collectionView->setListener(this);
    m_scrollView->setDocumentView(m_collectionView);

    m_noDataPanel = plainPanel(m_dataBox);
    m_noDataImage = new ImageView(QRectF(0, 0, 160, 160), m_noDataPanel);
    m_noDataImage->setImage(icon("empty", 160));
    m_tvNoData = new TextView(QRectF(), m_noDataPanel);
    m_tvNoData->setEditable(false);
    m_tvNoData->setSelectable(false);
    m_tvNoData->setDrawsBackground(false);
    // Clicks on the refresh word go to the same handler as the links of the process panel.
    m_tvNoData->setLinkHandler(
        [this](TextView* tv, const QString& link, qsizetype i) { return textViewClickedOnLink(tv, link, i); });

    // One application's steps and its tree.
    buildProcessPanel();
    buildDetailPanel();
    performLayout();
}

void SpecialUninstallViewController::initOptionsMethod()
{
    DropdownPopupViewController* options = m_chooseOptions->popoverViewController();
    if (!options)
        return;
    const char* keys[4] = { "Option_i386", "Option_Non_default_Location", "Option_Uncertain", "Option_Custom" };
    // A reference to the popup's own list, so the entries are edited in place. Clearing it first
    // keeps a second call from doubling them.
    auto& entries = options->dataSource();
    entries.clear();
    for (qint64 identify = 0; identify < 4; ++identify) {
        auto e = std::make_shared<BaseInfoEntity>();
        e->setName(tr_(keys[identify]));
        // This number comes back through droplistChangedObject and picks the list there.
        e->setIdentify(identify);
        e->setCheckState(identify == 0 ? CheckState::On : CheckState::Off);
        entries.append(e);
    }
    // The start panel is shown, so this pick changes no list.
    m_chooseOptions->setSelectItem(entries.first());
}

void SpecialUninstallViewController::reloadTiles()
{
    Platform::AppKit::CollectionView::Content content;
    // The records themselves are the content, which is why collectionViewWithSelectSender can cast
    // a clicked object back to a record.
    for (const Record& app : m_bindAppItems)
        content.append(app);
    m_collectionView->setContent(content);
}

QList<QWidget*> SpecialUninstallViewController::appTiles() const
{
    QList<QWidget*> out;
    for (qint64 i = 0; i < m_collectionView->numberOfItems(); ++i)
        if (auto* item = m_collectionView->itemAtIndex(i))
            out.append(item->view());
    return out;
}

void SpecialUninstallViewController::performLayout()
{
    // m_choicePanel stands for the whole set of views: while it is null there is nothing to place.
    // It is made before the others, so this test does not cover a call from the middle of
    // buildViews.
    if (!m_choicePanel)
        return;
    const double w = width(), h = height();
    m_contentBox->setFrame(QRectF(0, 0, w, h));
    for (QWidget* p : { m_choicePanel, m_mainPanel, m_steps.processPanel, m_steps.detailPanel })
        p->setGeometry(0, 0, int(w), int(h));

    // Start panel: icon, title, description and the four blocks in a row.
    m_iconView->setFrame(QRectF((w - 128) / 2, 60, 128, 128));
    m_tfTitle->setFrame(QRectF(20, 200, std::max(0.0, w - 40), 48));
    m_tfDescribe->setFrame(QRectF(20, 252, std::max(0.0, w - 40), 28));
    // The five gaps of 20 are two margins and three spaces between blocks. At a width of 750 this
    // gives 162.5, capped to 150, and a left edge of 45, so the blocks start at 45, 215, 385 and
    // 555. At 600 the side shrinks to 125 and the left edge is 20.
    const double blockSide = std::min(150.0, (w - 5 * 20) / 4);
    const double blocksLeft = (w - (4 * blockSide + 3 * 20)) / 2;
    for (int i = 0; i < 4; ++i)
        m_blocks[i]->setFrame(QRectF(blocksLeft + i * (blockSide + 20), 320, blockSide, blockSide));
    BlockClickView::matchTitles({ m_blocks[0], m_blocks[1], m_blocks[2], m_blocks[3] });

    // Main panel.
    m_btnCivBack->setFrame(QRectF(20, 22, 20, 20));
    // Tall enough for the 28-point title's descenders under the selector's 4-point lift.
    // The kind's name takes the width there is, so "Outside the Applications folders" shows whole.
    m_chooseOptions->setMaxWidth(std::max(0.0, w - 70));
    m_chooseOptions->setFrame(QRectF(50, 8, std::max(0.0, w - 70), 54));
    m_chooseOptions->setTitle(m_chooseOptions->title());
    m_topSplitLine->setGeometry(0, 64, int(w), 1);
    // Starts right under the dividing line, which is 1 high at 64. A page 660 high leaves 595 for
    // the list.
    m_dataBox->setGeometry(0, 65, int(w), int(std::max(0.0, h - 65)));
    const double bw = m_dataBox->width(), bh = m_dataBox->height();
    for (QWidget* p : { m_loadingPanel, m_dataPanel, m_noDataPanel })
        p->setGeometry(0, 0, int(bw), int(bh));
    m_loadingProgress->setGeometry(int((bw - 120) / 2), int((bh - 120) / 2), 120, 120);
    m_scrollView->setFrame(QRectF(0, 0, bw, bh));
    // Image and text are placed around the middle of the box: at a height of 595 the image runs
    // from 117.5 to 277.5 and the text begins 40 lower, at 317.5.
    m_noDataImage->setFrame(QRectF((bw - 160) / 2, bh / 2 - 180, 160, 160));
    m_tvNoData->setFrame(QRectF(20, bh / 2 + 20, std::max(0.0, bw - 40), 40));

    layoutSteps();
}

void SpecialUninstallViewController::buildProcessPanel()
{
    m_steps.buildProcessPanel(
        m_contentBox, stepHandlers(), m_descColor, true,
        [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); }, m_stepImages,
        m_stepPaleImages);
    // Borrows the title of the give-up dialog, so the button's hint and that dialog have the same
    // wording.
    m_steps.ivHome->setToolTip(dialogText(Dialog::GiveUp).titleText());
}

void SpecialUninstallViewController::buildDetailPanel()
{
    m_steps.buildDetailPanel(m_contentBox, stepHandlers(), true, this, this, this);
    m_steps.btnRemove->setTitle(tr_("Button_Id15"));
}

void SpecialUninstallViewController::layoutSteps()
{
    m_steps.layout(width(), height(), 470);
    layoutVersion();
    // Rebuilds the title from the selected application's state, so a resize during a scan or
    // removal keeps the current size in it.
    layoutTitleView();
    layoutDetailView();
}

// The panels of contentBox come in with a transition of the box: Detail from
// the right (mode 1), Back from the left; choosing and leaving an application fade.
void SpecialUninstallViewController::fadeContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    // The transition is added before the panels are swapped, so that it covers the swap. The early
    // return above keeps one from being added when nothing changes.
    UninstallStepViews::addTransition(m_contentBox, true, 0);
    showContent(panel);
}

void SpecialUninstallViewController::setStepMarks(int lit)
{
    m_steps.setStepMarks(lit, m_stepImages, m_stepPaleImages);
}

// The look of the selected application's state, as just stored.
void SpecialUninstallViewController::showStepLook()
{
    // Reads everything from the record and the operation, so it can be called again after any
    // change of state or pause to bring the views in line. Without a selected application there is
    // nothing to show.
    if (!m_selAppEntity)
        return;
    const Record app = m_selAppEntity;
    const PageStep step = PageStep(app->processState());
    const bool paused = m_uninstallOP->isPause();
    switch (step) {
    case PageStep::Scanning:
        setStepMarks(1);
        showProcessBox(m_steps.progressPanel);
        // The operation's own pause flag picks the title, and Stop is unavailable while paused.
        // The removal below does the same.
        m_steps.btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!paused);
        break;
    case PageStep::Scanned:
        setStepMarks(2);
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        // A user who is already in the detail tree stays there; only the icon and the line about
        // the selection are refreshed.
        if (m_contentShown != m_steps.detailPanel) {
            showContent(m_steps.processPanel);
            showProcessBox(m_steps.selectedPanel);
            m_steps.btnProcess->setTitle(tr_("Button_Id12"));
        }
        m_steps.appIcon->setImage(app->appIconImage());
        showSelectedLine();
        break;
    case PageStep::Removing:
        setStepMarks(2);
        // Unlike the scanned state, this leaves the detail tree, whose own Remove button belongs
        // to that panel, so that the progress can be seen.
        showContent(m_steps.processPanel);
        showProcessBox(m_steps.progressPanel);
        m_steps.btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!paused);
        break;
    case PageStep::Done:
        setStepMarks(3);
        showResultLook(outcomeOf(app), app, offersRemoveLeft(app));
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        // Back to zero, so the next run does not begin with the old progress showing.
        m_steps.progressBar->setProgress(0);
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        showProcessBox(m_steps.resultPanel);
        // Without an outcome the earlier m_cleanedSize is kept. layoutTitleView passes this value
        // to the result title on later layouts.
        if (const auto outcome = outcomeOf(app))
            m_cleanedSize = outcome->freed;
        showResultText(app);
        break;
    // Covers the state before a scan and any value not named above, so an unexpected state falls
    // back to the starting look.
    default:
        setStepMarks(1);
        m_steps.appIcon->setImage(app->appIconImage());
        showProcessBox(m_steps.infoPanel);
        m_steps.btnProcess->setTitle(tr_("Button_Id11"));
        break;
    }
    showTitleOrName(step);
    // The home button is hidden while a scan or removal runs and on the result, which leaves it
    // for the starting and scanned states.
    m_steps.ivHome->setVisible(step != PageStep::Scanning && step != PageStep::Removing && step != PageStep::Done);
}

PageStep SpecialUninstallViewController::shownStep() const
{
    // The None result lets the layout run before any application has been selected.
    return m_selAppEntity ? PageStep(m_selAppEntity->processState()) : PageStep::None;
}

void SpecialUninstallViewController::layoutTitleView()
{
    // The size depends on the state: the freed size at the end, what has been removed so far
    // during a removal, and the scanned size otherwise.
    const PageStep step = shownStep();
    if (step == PageStep::Done)
        showResultTitle(outcomeOf(m_selAppEntity), m_cleanedSize);
    else
        layoutTitleViewBySize(step == PageStep::Removing ? removedSoFar() : m_scannedSize);
}

// The title line of the scan and the removal: "found/removed <size>", with the Stop button
// beside it (a removal can be stopped too); the end keeps its line, other states leave it empty.
void SpecialUninstallViewController::layoutTitleViewBySize(quint64 size)
{
    QMutexLocker lock(&m_recursiveLock);
    const PageStep step = shownStep();
    // The result title is written by showResultTitle, so a size that arrives after the end must
    // not overwrite it; only the Stop button is put away.
    if (step == PageStep::Done) {
        m_steps.btnStop->hide();
        return;
    }
    m_steps.showTitleLine(step, size, true, m_titleColor, m_markColor);
}

} // namespace RovoRodozoz
