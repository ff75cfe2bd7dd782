// AppUninstallViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/TextCall.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/ShownPanel.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/AppGroups.h"
#include "RovoRodozoz/Uninstall/AppListCells.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include <QDateTime>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <vector>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// Gives null for a group row and for a null item alike, so callers can use the result both as the
// test for an application row and as the record itself.
static std::shared_ptr<AppUninstallEntity> appOf(const std::shared_ptr<QObject>& item)
{
    return std::dynamic_pointer_cast<AppUninstallEntity>(item);
}

// ---- views ----

static QImage icon(const char* name, double size)
{
    return ExtendTool::getSVGImage(QLatin1String(name), { size, size });
}

// The views are built last, once the handlers and colours are stored. No listing starts here: that
// waits for the first showing or for preLoadAppData(), whichever comes first.
AppUninstallViewController::AppUninstallViewController(
    std::function<void(bool)> junkCleanHandler, std::function<void()> uninstallHandler, QWidget* parent)
    : View(QRectF(0, 0, 900, 620), parent)
    , m_updateJunkClean(std::move(junkCleanHandler))
    , m_updateAppUninstall(std::move(uninstallHandler))
    , m_descColor(CommonColors::shared().stepDescribleTextColor())
    , m_explainTextColor(CommonColors::shared().explainTextColor())
{
    buildViews();
}

AppUninstallViewController::~AppUninstallViewController()
{
    // The worker must be gone before the operation and the adapter go.
    if (m_loadJob)
        m_loadJob->stop();
    m_loadJob.reset();
    // The operation is shared with the removal page and can outlive this view. Its delegate is
    // cleared so that it no longer refers to the bridge made here.
    if (m_uninstallOP)
        m_uninstallOP->setDelegate(static_cast<AppsDelegate*>(nullptr));
}

bool AppUninstallViewController::isGroup(const Item& item)
{
    // Asked of every row on each reload: the meta-object walk costs less than a dynamic_cast.
    const auto* base = qobject_cast<const Base*>(item.get());
    // A null item is no group either: the cast of a null pointer gives null.
    return base && base->kind() == RecordKind::BaseNode;
}

// Before the first load there is no operation, and the list is simply empty, so callers need no
// check of their own.
QList<AppUninstallViewController::Record> AppUninstallViewController::appList() const
{
    return m_uninstallOP ? m_uninstallOP->uninstallApplist() : QList<Record>();
}

// The tag is unsigned, so one comparison covers the whole range of the three buttons; a larger tag
// gives null.
SortImageView* AppUninstallViewController::sortImage(quint64 tag) const { return tag < 3 ? m_ivSort[tag] : nullptr; }

void AppUninstallViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();
    m_contentBox = new QWidget(this);

    m_loadingPanel = new QWidget(m_contentBox);
    m_loadingProgress = new MaterialProgress(QRectF(0, 0, 120, 120), m_loadingPanel);
    m_loadingProgress->setIsClockwise(true);

    m_noDataPanel = new QWidget(m_contentBox);
    m_noDataImage = new ImageView(QRectF(0, 0, 160, 160), m_noDataPanel);
    m_noDataImage->setImage(icon("empty", 160));
    m_tvNoData = new TextView(QRectF(), m_noDataPanel);
    m_tvNoData->clearDefaultStyle();
    m_tvNoData->setLinkHandler(
        [this](TextView* tv, const QString& link, qsizetype i) { return textViewClickedOnLink(tv, link, i); });

    m_dataPanel = new QWidget(m_contentBox);
    m_lbMainTitle = new TextField(QRectF(), m_dataPanel);
    m_lbMainTitle->setStringValue(tr_("Menu_App_Uninstall"));
    m_lbMainTitle->setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")));
    m_lbMainTitle->setFont(PageText::pageFont(28));
    m_btnRefresh = new ClickImageView(QRectF(0, 0, 20, 20), m_dataPanel);
    const QImage refresh = icon("refresh", 20);
    m_btnRefresh->setNormalImage(refresh, refresh, refresh, refresh);
    m_btnRefresh->setEnable(true);
    m_btnRefresh->setAction([this](Platform::AppKit::Control* c) { onRefreshClick(c); });
    // Makes a plain widget filled with one colour through its palette. It serves the two dividers
    // and, with the background colour, the sort bar.
    auto line = [&](QWidget* parent, const QColor& color) {
        auto* w = new QWidget(parent);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
        return w;
    };
    m_topSplitLine = line(m_dataPanel, colors.dividerLineColor2());
    m_middleSplitLine = line(m_dataPanel, colors.dividerLineColor2());
    m_sortPanel = line(m_dataPanel, colors.backgroundColor());
    const char* sortIcons[3] = { "sort_icon", "sort_file", "sort_date" };
    // Read by tag: the middle button starts descending, the outer two ascending.
    const bool initialAscending[3] = { true, false, true };
    const QColor tint = ExtendTool::colorWithRGBA(QStringLiteral("#DADADAFF"));
    for (int tag = 0; tag < 3; ++tag) {
        auto* v = new SortImageView(QRectF(0, 0, 22, 22), m_sortPanel);
        const QImage plain = icon(sortIcons[tag], 22);
        // The tinted copy is made once per button and fills three of the four places in the image
        // set; the third place keeps the icon in its own colours.
        const QImage tinted = ExtendTool::createTintedImageWithColor(plain, tint);
        const SortImageView::ImageSet set { tinted, tinted, plain, tinted };
        v->setImages(set, set);
        // The tag equals the button's index in m_ivSort, which is what sortImage() looks up.
        v->setTag(tag);
        v->setIdentifier(QStringLiteral("AppSort"));
        v->setKeepState(true);
        v->setEnable(true);
        v->setAscending(initialAscending[tag]);
        v->setAction([this](Platform::AppKit::Control* c) { onSortClick(c); });
        m_ivSort[tag] = v;
    }
    m_tfSearch = new QLineEdit(m_sortPanel);
    m_tfSearch->setPlaceholderText(tr_("All Applications"));
    m_tfSearch->setFrame(false);
    // textEdited comes from the user's typing and not from setText(), so code that changes the
    // field does not start a search through this connection.
    connect(m_tfSearch, &QLineEdit::textEdited, this, [this] { onTextChanged(m_tfSearch); });
    m_ivSearch = new ClickImageView(QRectF(0, 0, 16, 16), m_sortPanel);
    const QImage search = icon("search_icon", 16);
    m_ivSearch->setNormalImage(search, search, search, search);
    // The magnifier belongs to the field: a click on it is a click into the field.
    m_ivSearch->setAction([this](Platform::AppKit::Control*) { m_tfSearch->setFocus(Qt::MouseFocusReason); });

    m_scrollView = new ScrollView(QRectF(), m_dataPanel);
    m_scrollView->setHasVerticalScroller(true);
    m_scrollView->setDrawsBackground(false);
    m_appOutlineView = new RovoRodozoz::OutlineView(QRectF(0, 0, 300, 400));
    m_appOutlineView->setRowHeight(64);
    m_appOutlineView->setIndentationPerLevel(0);
    m_appOutlineView->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_appOutlineView->setBackgroundColor(Qt::transparent);
    m_appOutlineView->setOutlineTableColumn(m_appOutlineView->addTableColumn(QStringLiteral("Name"), 300));
    m_appOutlineView->registerViewMaker(QStringLiteral("AppCellViewCell"), [] {
        // The shared application row, with the icon this list shows before the name.
        auto* cell = new AppCellView(QRectF(0, 0, 300, 64));
        auto* icon = new ImageView(QRectF(0, 0, 32, 32));
        cell->addSubview(icon);
        cell->setImageView(icon);
        return cell;
    });
    m_appOutlineView->registerViewMaker(
        QStringLiteral("AppGroupCellViewCell"), [] { return new AppGroupCellViewCell; });
    m_appOutlineView->setDataSource(this);
    m_appOutlineView->setDelegate(this);
    m_appOutlineView->setSingleDelegate(this);
    m_scrollView->setDocumentView(m_appOutlineView);
    m_appRemoveBox = new QWidget(m_dataPanel);

    // All three panels start hidden and none is recorded as shown. showEvent() relies on that to
    // recognise the first showing.
    for (QWidget* p : { m_loadingPanel, m_noDataPanel, m_dataPanel })
        p->hide();
    // The first view is in size order, largest first.
    m_ivSort[BySize]->changeSelected(true);
    performLayout();
}

void AppUninstallViewController::performLayout()
{
    // Nothing can be placed until buildViews() has made the content box.
    if (!m_contentBox)
        return;
    const double w = width(), h = height();
    m_contentBox->setGeometry(0, 0, int(w), int(h));
    for (QWidget* p : { m_loadingPanel, m_noDataPanel, m_dataPanel })
        p->setGeometry(0, 0, int(w), int(h));
    // Centred in the whole view: at 900 by 620 the 120-point square starts at (390, 250).
    m_loadingProgress->setFrame(QRectF((w - 120) / 2, (h - 120) / 2, 120, 120));
    // The picture sits just above the middle and the text just below: at a height of 620 it spans
    // 160 to 320, and the text starts at 330.
    m_noDataImage->setFrame(QRectF((w - 160) / 2, h / 2 - 150, 160, 160));
    m_tvNoData->setFrame(QRectF(20, h / 2 + 20, std::max(0.0, w - 40), 40));
    // The list column keeps this width at every window size; what remains goes to the removal
    // page. At 900 points that page starts at 301 and is 599 wide.
    const double listW = 300;
    // As tall as the field draws its face's line, descenders and all.
    m_lbMainTitle->setFrame(QRectF(20, 16, 220, std::max(36.0, std::ceil(m_lbMainTitle->fittingSize().height()))));
    m_btnRefresh->setFrame(QRectF(listW - 36, 26, 20, 20));
    m_topSplitLine->setGeometry(0, 64, int(listW), 1);
    m_sortPanel->setGeometry(0, 65, int(listW), 40);
    // The buttons start at 12, 42 and 72, so the last ends at 94. The search field runs from 110
    // to 260 and the magnifier from 270 to 286. A wider button or a fourth one needs the field
    // moved as well.
    for (int tag = 0; tag < 3; ++tag)
        m_ivSort[tag]->setFrame(QRectF(12 + tag * 30, 9, 22, 22));
    m_tfSearch->setGeometry(110, 8, int(listW - 150), 24);
    m_ivSearch->setFrame(QRectF(listW - 30, 12, 16, 16));
    m_middleSplitLine->setGeometry(0, 105, int(listW), 1);
    // The rows begin under the title (64), a divider (1), the sort bar (40) and a second divider
    // (1), which makes 106. The lower bound keeps the height from going negative in a very low
    // window.
    m_scrollView->setFrame(QRectF(0, 106, listW, std::max(0.0, h - 106)));
    m_appOutlineView->tableColumnWithIdentifier(QStringLiteral("Name"))->setWidth(listW - 10);
    m_appRemoveBox->setGeometry(int(listW) + 1, 0, int(std::max(0.0, w - listW - 1)), int(h));
    // The removal page is made at the first selection, so it may not exist yet; makeRemovePage()
    // gives it the same rectangle when it does.
    if (m_removeVC)
        m_removeVC->setGeometry(m_appRemoveBox->rect());
}

void AppUninstallViewController::showPanel(QWidget* panel)
{
    if (showInstead(m_shownPanel, panel))
        panel->raise();
}

void AppUninstallViewController::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // Once a panel has been shown, later showings leave the page and its selection as they are.
    if (m_shownPanel)
        return;
    // The first showing of the view: start or show the load.
    if (!m_isLoadingData && !m_loadCompleted) {
        startLoading();
    } else if (m_isLoadingData) {
        showPanel(m_loadingPanel);
        m_loadingProgress->updateText(tr_("Text_Loading"));
        m_loadingProgress->startAnimation();
    } else {
        // The load was finished before the view was ever shown, as after preLoadAppData(). The
        // selection is cleared first, so that the binding posted by filterData() chooses the first
        // application and fills the removal page.
        if (!appList().isEmpty()) {
            showPanel(m_dataPanel);
            setSelectedApp(nullptr);
            filterData(m_tfSearch->text(), m_ascending);
        } else {
            showNoData();
        }
        callUninstallHandler();
    }
}

void AppUninstallViewController::preLoadAppData()
{
    // A load that runs or has finished is not started again here.
    if (m_isLoadingData || m_loadCompleted)
        return;
    // The flag is set before the worker starts, so a view shown in the meantime displays the
    // loading panel and does not start a second load.
    m_isLoadingData = true;
    m_loadCompleted = false;
    runLoad();
}

void AppUninstallViewController::loadData() { startLoading(); }

void AppUninstallViewController::runLoad()
{
    // Operation, bridge, gate and job are made once and used again by later loads. Connecting on
    // every load would deliver each report several times.
    if (!m_uninstallOP) {
        m_uninstallOP = std::make_shared<UninstallOperation>();
        m_bridge = AppsDelegateBridge::create();
        connect(m_bridge.get(), &AppsDelegateBridge::scanProgressed, this,
            [this](const Record&, double progress) { onLoadProgress(progress); });
        connect(m_bridge.get(), &AppsDelegateBridge::scanFinished, this, [this] { onLoadCompleted(); });
        connect(
            m_bridge.get(), &AppsDelegateBridge::sizeCounted, this, [this](const Record& app) { onSizeCounted(app); });
        // The worker returns once every size is in.
        connect(m_bridge.get(), &BridgeAdapter::jobFinished, this, [this] {
            // An empty list sends no completion.
            if (m_isLoadingData && appList().isEmpty())
                onLoadCompleted();
            onSizesCounted();
        });
        m_uninstallOP->setDelegate(std::static_pointer_cast<AppsDelegate>(m_bridge));
        // The rows show before their sizes: the bundles are walked after the listing.
        m_uninstallOP->setSizesLater(true);
        m_sizeGate = std::make_shared<Platform::WalkContext::Gate>();
        // The job's stop and reset functions hold the operation weakly, so the job does not keep
        // it alive by itself.
        std::weak_ptr<UninstallOperation> op = m_uninstallOP;
        // Stopping has to reach both the operation, which may still be listing, and the gate,
        // where the worker may be waiting for the rows to appear. The second function puts both
        // back for another run.
        m_loadJob = std::make_unique<BridgeJob>(
            m_bridge,
            [op, gate = m_sizeGate] {
                if (auto o = op.lock())
                    o->stop();
                gate->stop();
            },
            [op, gate = m_sizeGate] {
                if (auto o = op.lock())
                    o->reset();
                gate->reset();
            });
    }
    ++m_loadNumber;
    m_sizesHeldFor = 0;
    // While this is set, bindRows() orders by name in place of size, and queryApps() gives nothing
    // for the largest applications. It is set before the worker starts, so the first binding
    // already sees it.
    m_countingSizes = true;
    m_sized.clear();
    m_sizedUnshown.clear();
    showCountingState();
    // The worker owns shared pointers to all it uses, so they last until it returns. The gate is
    // paused before the query because the release can come as soon as the listing is reported; a
    // pause set after that could hold the worker with nobody left to release it.
    m_loadJob->start([op = m_uninstallOP, gate = m_sizeGate, bridge = m_bridge] {
        // The sizes wait until the rows are on screen (onLoadCompleted lets them go):
        // their walks would only take the drawing's time.
        gate->pause();
        op->queryUninstallApplications({ GeneralUtility::localApplicationPath(),
            GeneralUtility::systemApplicationPath(), GeneralUtility::userApplicationPath() });
        // While the GUI thread binds the rows, the icons of the first screenful are read
        // here: the rows come in name order until the sizes are in.
        const QList<Record> listed = op->uninstallApplist();
        // Names are read once and kept beside the records, so sorting does not ask for them at
        // every comparison.
        std::vector<std::pair<QString, Record>> named;
        named.reserve(size_t(listed.size()));
        for (const auto& r : listed)
            named.emplace_back(r->appDisplayName(), r);
        // With 40 applications 16 icons are read ahead, with 5 all 5.
        const size_t screenful = std::min<size_t>(named.size(), 16);
        // Only the first places need the right order; the records behind them stay in no
        // particular order, which costs less than a full sort.
        std::partial_sort(named.begin(), named.begin() + qsizetype(screenful), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        // The stop flag is read before each icon, so a stop waits for one image at most. The
        // returned image is dropped: the call is made for the reading itself.
        for (size_t i = 0; i < screenful && __atomic_load_n(gate->stopFlag(), __ATOMIC_ACQUIRE) != 1; ++i)
            named[i].second->appIconImage();
        op->releaseEarlierCatalogue();
        // A listing that gave no rows sends no completion: nothing lets go.
        if (!op->uninstallApplist().isEmpty() && !gate->waitWhilePaused())
            return;
        // Each size follows as its walks end.
        const Platform::WalkContext::Scope sizing({ gate->stopFlag(), nullptr, gate.get() });
        op->sizeExecutables([&bridge](const Record& app) { bridge->recordSized(app); });
    });
}

void AppUninstallViewController::callUninstallHandler()
{
    if (m_updateAppUninstall)
        m_updateAppUninstall();
}

void AppUninstallViewController::clearData()
{
    // The removal page lets go of its record before the lists that hold the rows are emptied.
    if (m_removeVC)
        m_removeVC->resetData();
    m_appGroups.clear();
    m_bindData.clear();
    m_goneRows.clear();
    m_selectedApp.reset();
    // The outline is reloaded last, when it finds no rows to ask for. The operation's own list is
    // left alone.
    m_appOutlineView->reloadData();
}

void AppUninstallViewController::showNoData()
{
    if (m_shownPanel == m_noDataPanel)
        return;
    m_loadingProgress->stopAnimation();
    showPanel(m_noDataPanel);
    const QString refresh = tr_("Text_Refresh");
    // The word put in place of the marker is also passed on as the link text. Both come from the
    // same string, so the link is found in the sentence whatever the language.
    PageText::setTextView(m_tvNoData, tr_("App_NoData").replace(QStringLiteral("%@"), refresh), m_descColor, QString(),
        QColor(), refresh, m_explainTextColor, 13, 2, nullptr);
}

// ---- filtering and ordering ----

void AppUninstallViewController::filterData(const QString& search, bool ascending)
{
    // Before the load has finished there is nothing complete to bind, so typing or sorting until
    // then has no effect on the rows.
    if (!m_loadCompleted)
        return;
    // The binding runs later on the main queue. The search text and direction are copied for it,
    // while the sort kind is read from m_sort when it runs; the view may be gone by then.
    Platform::Dispatch::main([self = QPointer(this), search, ascending] {
        if (self)
            self->bindRows(search, ascending);
    });
}

void AppUninstallViewController::bindRows(const QString& search, bool ascending)
{
    m_bindData.clear();
    const QList<Record> all = appList();
    // An empty search passes the whole list. Otherwise the text may stand anywhere in the name and
    // case does not matter: "saf" finds "Safari".
    auto filtered = [&] {
        if (search.isEmpty())
            return all;
        QList<Record> out;
        for (const auto& app : all)
            if (app->appDisplayName().contains(search, Qt::CaseInsensitive))
                out.append(app);
        return out;
    };
    // Descending order swaps the operands and does not negate the result. Negation would call two
    // equal names "less" both ways, which the standard sorts do not allow.
    auto byName = [ascending](const QString& a, const QString& b) { return ascending ? a < b : b < a; };
    // Orders the groups, then the applications inside each one. The list is a copy but its nodes
    // are shared, so the new order of the children is also written into the groups kept in
    // m_appGroups.
    auto orderGroups = [&](QList<std::shared_ptr<BaseNode>> groups) {
        std::stable_sort(
            groups.begin(), groups.end(), [&](const auto& a, const auto& b) { return byName(a->name(), b->name()); });
        for (const auto& g : groups) {
            RefreshList kids = g->childs();
            std::stable_sort(kids.begin(), kids.end(), [&](const auto& a, const auto& b) {
                return byName(std::static_pointer_cast<AppEntity>(a)->appDisplayName(),
                    std::static_pointer_cast<AppEntity>(b)->appDisplayName());
            });
            g->setChilds(kids);
            m_bindData.append(g);
        }
    };
    auto asEntities = [](const QList<Record>& list) {
        QList<std::shared_ptr<AppEntity>> out;
        for (const auto& r : list)
            out.append(r);
        return out;
    };
    // Date and size give a flat list of applications, the remaining order a list of groups. Code
    // that walks m_bindData has to expect either shape.
    if (m_sort == ByDate || m_sort == BySize) {
        const QList<Record> list = filtered();
        // Sizes not all in yet: by name until they are (the search field says so).
        const bool bySize = m_sort == BySize && !m_countingSizes;
        const bool untilSized = m_sort == BySize && m_countingSizes;
        // Each record's key read once, not at every comparison.
        struct Keyed {
            QString name;
            quint64 size = 0;
            QDateTime date;
            Record app;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(size_t(list.size()));
        for (const auto& r : list) {
            // Only the key in use is filled in and the others keep their defaults. The comparison
            // below must therefore choose by the same two flags.
            Keyed k { {}, 0, {}, r };
            if (untilSized)
                k.name = r->appDisplayName();
            else if (bySize)
                k.size = r->appSize();
            else
                k.date = r->date();
            keyed.push_back(std::move(k));
        }
        // While sizes are still missing, names run upwards whatever the direction asked for. After
        // that, sizes 10, 30 and 20 in descending order become 30, 20, 10, and equal keys keep the
        // order of the listing.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (untilSized)
                return a.name < b.name;
            if (bySize)
                return ascending ? a.size < b.size : b.size < a.size;
            return ascending ? a.date < b.date : b.date < a.date;
        });
        for (const auto& k : keyed)
            m_bindData.append(k.app);
    } else {
        // The groups of the full list are built once and kept for later bindings. A search groups
        // its matches anew, so these stay complete for when the field is emptied.
        if (m_appGroups.isEmpty())
            m_appGroups = AppGroups::groupAppsWithPinYinFirstLetterFormat(asEntities(all));
        if (search.isEmpty() && !m_appGroups.isEmpty()) {
            orderGroups(m_appGroups);
        } else {
            const QList<Record> list = filtered();
            if (!list.isEmpty())
                orderGroups(AppGroups::groupAppsWithPinYinFirstLetterFormat(asEntities(list)));
        }
    }
    // The full list is tested here, not the matches: a search without a match leaves an empty
    // outline under the search field, while the no-data page is for a listing without
    // applications.
    if (!all.isEmpty()) {
        if (m_shownPanel != m_dataPanel) {
            m_loadingProgress->stopAnimation();
            showPanel(m_dataPanel);
        }
        // Expanding reloads the rows: one reload, not two.
        m_appOutlineView->expandItem(nullptr);
    } else {
        showNoData();
    }
    // Selection: keep it when the result holds it, else the first application.
    if (m_bindData.isEmpty())
        return;
    // One pass finds both the first application in display order and whether the current selection
    // is still among the rows, looking inside groups as well.
    bool holds = false;
    Record first;
    for (const auto& top : m_bindData) {
        if (isGroup(top)) {
            for (const auto& c : std::static_pointer_cast<BaseNode>(top)->childs()) {
                if (!first)
                    first = appOf(c);
                holds = holds || c == m_selectedApp;
            }
        } else {
            if (!first)
                first = appOf(top);
            holds = holds || top == m_selectedApp;
        }
    }
    if (!m_selectedApp || !holds) {
        setSelectedApp(first);
        // Marks a selection the list made by itself. A click or selectedApp() clears the mark,
        // because then the choice was made on purpose.
        m_choseFirst = true;
    } else if (const qint64 row = rowOfApp(m_selectedApp); row >= 0)
        m_appOutlineView->scrollRowToVisible(row);
}

void AppUninstallViewController::clickAtItem(RovoRodozoz::OutlineView*, const Item& item)
{
    // A group gives null here, so the selection and the mark stay as they were.
    if (const auto app = appOf(item)) {
        setSelectedApp(app);
        m_choseFirst = false;
    }
}

// Groups take no click, and the selected row needs no question. Any other row asks the removal
// page first, which may stop a running scan or removal; refusing there keeps the present
// selection.
bool AppUninstallViewController::allowClickAtItem(RovoRodozoz::OutlineView*, const Item& item)
{
    if (isGroup(item))
        return false;
    if (item == m_selectedApp)
        return true;
    return mayLeaveRemovePage();
}

bool AppUninstallViewController::mayLeaveRemovePage() { return !m_removeVC || m_removeVC->mayLeave(); }

qint64 AppUninstallViewController::rowOfApp(const Record& app) const
{
    // A null record gives -1, so callers test for a row of zero or more and need no null check
    // before it.
    return app ? m_appOutlineView->rowForItem(std::static_pointer_cast<QObject>(app)) : -1;
}

void AppUninstallViewController::setSelectedApp(const Record& app)
{
    // Choosing the same record again must not hand it to the removal page a second time.
    if (app == m_selectedApp)
        return;
    auto tell = [this](const Record& r, bool on) {
        if (!r)
            return;
        const qint64 row = rowOfApp(r);
        if (row < 0)
            return;
        // A row may have no cell of this type at the moment; then there is nothing to redraw.
        if (auto* cell = qobject_cast<AppCellView*>(m_appOutlineView->viewAtColumn(0, row, false)))
            cell->selectChanged(on);
    };
    // The old row is told while m_selectedApp still names it, then the new one.
    tell(m_selectedApp, false);
    tell(app, true);
    // The field is set before the removal page gets the record, so whatever that page calls back
    // already finds the new selection.
    m_selectedApp = app;
    if (app) {
        makeRemovePage();
        m_removeVC->setCurrApp(app);
    } else if (m_removeVC) {
        m_removeVC->setCurrApp(nullptr);
    }
}

void AppUninstallViewController::makeRemovePage()
{
    // The page is made once, at the first selection, and kept for later records. It needs the
    // operation, so without a load there is none.
    if (m_removeVC || !m_uninstallOP)
        return;
    m_removeVC = new AppRemoveViewController(m_uninstallOP, m_appRemoveBox);
    m_removeVC->setGeometry(m_appRemoveBox->rect());
    m_removeVC->setDelegate(this);
    // A size counts as pending while the count runs and this record has not been reported yet:
    // with A sized and B not, the page waits for B alone. When the count ends, no size is pending.
    m_removeVC->setSizePending(
        [this](const Record& shown) { return m_countingSizes && !m_sized.contains(shown.get()); });
    // A removal that took the bundle leaves the row with what is left: its size is redrawn.
    connect(m_removeVC, &AppRemoveViewController::stepShown, this, [this] {
        // The record may have left the list while its result is still on the page, so the row is
        // looked up before it is redrawn.
        if (const Record shown = m_removeVC->currApp(); shown && rowOfApp(shown) >= 0)
            m_appOutlineView->reloadItem(std::static_pointer_cast<QObject>(shown));
    });
    m_removeVC->show();
}

void AppUninstallViewController::selectedApp(const Record& app)
{
    setSelectedApp(app);
    m_choseFirst = false;
    if (const qint64 row = rowOfApp(app); row >= 0)
        m_appOutlineView->scrollRowToVisible(row);
}

void AppUninstallViewController::selectRow(qint64 row)
{
    const Item item = m_appOutlineView->itemAtRow(row);
    if (isGroup(item)) {
        // A group stands for its first application. If it has none, value(0) gives null and the
        // selection is cleared.
        setSelectedApp(appOf(std::static_pointer_cast<BaseNode>(item)->childs().value(0)));
        return;
    }
    setSelectedApp(appOf(item));
}

// ---- removal ----

void AppUninstallViewController::removedAppClosed(const std::shared_ptr<AppUninstallEntity>& app)
{
    // The removal page lets go of the record first, so it does not report it again.
    if (m_removeVC && app && m_removeVC->currApp() == app)
        m_removeVC->resetData();
    // The row is read before dropRow() takes it away, because its position decides which
    // application is selected next.
    qint64 row = rowOfApp(app);
    if (row >= 0)
        dropRow(app);
    // Runs from the end because removeAt() shifts the entries behind it. Entries whose record no
    // longer exists are cleared out along the way.
    for (qsizetype i = m_goneRows.size() - 1; i >= 0; --i) {
        const auto gone = m_goneRows.at(i).app.lock();
        if (gone && gone != app)
            continue;
        // The row may have been dropped earlier by appRemoved(), when the removal ended. Its
        // remembered position then serves in place of the one no longer found.
        if (gone && row < 0)
            row = m_goneRows.at(i).row;
        m_goneRows.removeAt(i);
    }
    // Without a present or remembered row the selection stays as it is, but the reports at the end
    // still go out.
    if (row >= 0) {
        if (appList().isEmpty()) {
            clearData();
            showNoData();
        } else if (!m_selectedApp || m_selectedApp == app) {
            // Only when the result closed: a click on another row has chosen already.
            m_selectedApp.reset();
            if (m_bindData.isEmpty()) {
                if (m_removeVC)
                    m_removeVC->setCurrApp(nullptr);
            } else {
                // The application that moved up into the freed place is chosen. Of 5 rows,
                // removing row 2 selects the new row 2; removing row 4 leaves 4 rows, so row 0 is
                // taken.
                selectRow(row < m_appOutlineView->numberOfRows() ? row : 0);
            }
        }
    }
    if (app && !app->appPath().isEmpty())
        TextCall::send(m_delegate, "sendServerRemovedApp", { QVariant(app->appPath()) });
    if (m_updateJunkClean)
        m_updateJunkClean(true);
    callUninstallHandler();
}

void AppUninstallViewController::appRemoved(const std::shared_ptr<AppUninstallEntity>& app)
{
    const qint64 row = rowOfApp(app);
    // The last application keeps its row until its result is closed; removedAppClosed() then drops
    // it and shows the no-data page.
    if (row < 0 || appList().size() <= 1)
        return;
    dropRow(app);
    // The rows below move up one.
    for (GoneRow& gone : m_goneRows)
        if (gone.row > row)
            --gone.row;
    // Remembers where the row was, for the selection made when the result is closed. Earlier
    // entries have been shifted by then: one at row 7 becomes 6 when row 3 goes, while one at row
    // 1 stays.
    m_goneRows.append({ app, row });
    // The quick strip shows the list as it is now, not the application that left it.
    callUninstallHandler();
}

void AppUninstallViewController::bundleRemoved(const std::shared_ptr<AppUninstallEntity>& app)
{
    // The record stays in the list for its leftovers, so its row is redrawn and not dropped.
    if (rowOfApp(app) >= 0)
        m_appOutlineView->reloadItem(std::static_pointer_cast<QObject>(app));
    // One application fewer on the disk.
    if (m_updateJunkClean)
        m_updateJunkClean(true);
    callUninstallHandler();
}

void AppUninstallViewController::dropRow(const std::shared_ptr<AppUninstallEntity>& app)
{
    // This is a copy, so the shortened list has to be handed back to the operation; otherwise the
    // next binding would bring the application back.
    QList<Record> list = appList();
    list.removeAll(app);
    m_uninstallOP->setUninstallApplist(list);
    // With no application left the rows are not touched here: removedAppClosed() clears them all.
    if (list.isEmpty())
        return;
    // The group is found by comparing its name with this key, so the key has to be formed as it
    // was when the groups were built.
    const QString key = AppGroups::groupKey(app->appDisplayName());
    if (m_sort == ByDate || m_sort == BySize) {
        m_bindData.removeAll(std::static_pointer_cast<QObject>(app));
        m_appOutlineView->reloadData();
    } else {
        for (qsizetype i = 0; i < m_bindData.size(); ++i) {
            auto group = std::static_pointer_cast<BaseNode>(m_bindData.at(i));
            if (!isGroup(m_bindData.at(i)) || group->name() != key)
                continue;
            // A group left without applications goes too, so no bare heading remains. The loop
            // ends right after, so the removal cannot upset the index.
            group->removeChild(app);
            if (group->childs().isEmpty())
                m_bindData.removeAt(i);
            break;
        }
        m_appOutlineView->expandItem(nullptr);
    }
    // The kept groups need the same change even when the rows are in date or size order, since
    // bindRows() uses them again on a switch to groups. The shown groups may be these same nodes
    // or ones made for a search, so both lists are gone through.
    for (qsizetype i = 0; i < m_appGroups.size(); ++i) {
        if (m_appGroups.at(i)->name() != key)
            continue;
        m_appGroups.at(i)->removeChild(app);
        if (m_appGroups.at(i)->childs().isEmpty())
            m_appGroups.removeAt(i);
        break;
    }
}

void AppUninstallViewController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    TextCall::send(m_delegate, "showAdvertPanel", { advert, QVariant::fromValue<QObject*>(lock) });
}

// ---- quick-uninstall list ----

QList<AppUninstallViewController::Record> AppUninstallViewController::queryApps(quint64 kind, int count) const
{
    // The largest are known once every size is in.
    if (count <= 0 || !m_loadCompleted || !m_uninstallOP || (kind == 1 && m_countingSizes))
        return {};
    // Filtering and sorting work on a copy and leave the order of the operation's list alone.
    QList<Record> list = appList();
    // An application whose bundle a removal took is no longer one to show there.
    list.removeIf([this](const Record& r) { return m_removeVC && m_removeVC->bundleGone(r); });
    switch (kind) {
    case 1:
        std::stable_sort(
            list.begin(), list.end(), [](const Record& a, const Record& b) { return a->appSize() > b->appSize(); });
        break;
    case 2:
        // The earliest date comes first, the opposite direction to the sizes above.
        std::stable_sort(
            list.begin(), list.end(), [](const Record& a, const Record& b) { return a->date() < b->date(); });
        break;
    case 3:
        // The least used come first: counts 4, 0 and 2 give 0, 2, 4.
        std::stable_sort(
            list.begin(), list.end(), [](const Record& a, const Record& b) { return a->usedCount() < b->usedCount(); });
        break;
    default:
        // An unknown kind gives an empty list, not an unsorted one.
        return {};
    }
    // mid() stops at the end of the list: asking for 5 of 3 applications gives 3.
    return list.mid(0, count);
}

} // namespace RovoRodozoz
