/*
 * Hosts the application's pages and their tips beside a sidebar menu, and warns when the
 * configuration asks for a newer system or build. The constructor makes only the menu nodes and
 * starts the socket; the widgets come with the first view() call. Its reloadData makes the menu
 * rows, and the row of the checked node calls clickAtItem, the same path a user's click takes:
 * uncheck, check, fetch or make the page, swap it into the box. Pages stay in m_pages under their
 * identify and have a parent only while shown. Requests from pages go on to m_delegate by method
 * name.
 */
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "Marrowfield/TextCall.h"
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/PopupView.h"
#include "RovoRodozoz/PageHost/MainNodeItemCellView.h"
#include "RovoRodozoz/PageHost/PlaceholderPage.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "RovoRodozoz/Lists/OutlineView.h"

#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Panels/DialogTexts.h"
#include "RovoRodozoz/Panels/FreeAlertView.h"
#include "RovoRodozoz/Panels/SoftwareLimitViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Marrowfield/BaseNode.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextEdit>

namespace RovoRodozoz {

namespace {
// The identify is more than a label: it is the key in m_pages, and clickAtItem, makePage and the
// preload methods compare it with literal numbers. A new or changed number has to be carried
// through all of them.
struct MenuEntry {
    qint64 identify;
    const char* titleKey;
    const char* icon;
    const char* pressedIcon;
};
// The order here is the order of the rows in the sidebar, and so the meaning of m_lastIndex, which
// holds a position and not an identify.
const MenuEntry kMenu[] = {
    { 0, "Menu_Junk_Clean", "mac_clean_n", "mac_clean_h" },
    { 1, "Menu_App_Uninstall", "quick_uninstall_n", "quick_uninstall_h" },
    { 2, "Menu_Extension_Clean", "extension_clean_n", "extension_clean_h" },
    { 3, "Menu_Custom_Uninstall", "force_uninstall_n", "force_uninstall_h" },
    { 4, "Menu_Tool_Box", "tool_box_n", "tool_box_h" },
    { 5, "Menu_Special_App", "app_purge_n", "app_purge_h" },
};

QImage menuImage(const char* name) { return ExtendTool::getSVGImage(QString::fromLatin1(name), QSizeF(24, 24)); }

} // namespace

ContentViewController::ContentViewController(QObject* parent)
    : QObject(parent)
{
    for (const MenuEntry& e : kMenu) {
        auto node = std::make_shared<BaseNode>(e.identify);
        node->setIsContentNode(true);
        node->setName(Platform::localized(QString::fromLatin1(e.titleKey)));
        node->setIcon(menuImage(e.icon));
        node->setPressedIcon(menuImage(e.pressedIcon));
        // Exactly one node starts checked. Its row opens the first page when viewForTableColumn
        // makes the cell, so with no node checked the window would come up with an empty page
        // area.
        node->setCheckState(e.identify == 0 ? CheckState::On : CheckState::Off);
        m_menuItemsSource.append(node);
    }
    // Takes seconds and schedules in milliseconds, so 3 becomes 3000. It is a replaceable member
    // so that a dialog can be tried without quitting the application.
    m_terminator = [](int32_t seconds) { Platform::Dispatch::after(seconds * 1000, [] { QApplication::quit(); }); };
    startSocket();
}

// The order matters: outside callers are cut off first, then the pages go, and the view that may
// still hold one of them goes last.
ContentViewController::~ContentViewController()
{
    // Server messages arrive on another thread, so the socket is stopped before any member they
    // could reach is torn down.
    stopSocket();
    // The nodes are shared and menuItemsSource() hands them out, so they can outlive the cells
    // that viewForTableColumn set as their delegates.
    for (const auto& node : m_menuItemsSource)
        node->setDelegate(nullptr);
    delete m_softwareLimitVC;
    if (m_menuOutline) {
        m_menuOutline->setSingleDelegate(nullptr);
        m_menuOutline->setDelegate(nullptr);
        m_menuOutline->setDataSource(nullptr);
    }
    // The strip and its pop-up may outlive us inside a tip panel that is not shown.
    if (m_collectionView)
        m_collectionView->setListener(nullptr);
    if (m_sortOptions)
        m_sortOptions->setDelegate(nullptr);
    // A page not shown has no parent: it goes here, and with it any work it
    // started (a page's job may wait for the page before it ends).
    const QList<QWidget*> pages = m_pages.values();
    // Emptied before the pages are deleted, so a callback that fires while one of them is ending
    // finds no entry instead of a pointer to a half-destroyed page.
    m_pages.clear();
    qDeleteAll(pages);
    // Last, because the shown page is a child of this view. Deleting the view first would delete
    // that page too, and qDeleteAll would then delete it a second time.
    delete m_view;
}

// Builds on first use, so creating the controller makes no widgets.
QWidget* ContentViewController::view()
{
    if (!m_view)
        buildView();
    return m_view;
}

void ContentViewController::buildView()
{
    auto* root = new Platform::AppKit::View(QRectF(0, 0, 1000, 660));
    root->setObjectName(QStringLiteral("ContentView"));
    // Stored before the children are made, so a view() call during the build returns this root
    // instead of starting a second build.
    m_view = root;
    root->installEventFilter(this);

    m_menuBackgroundView = new BackgroundView(QRectF(), root);
    m_menuBackgroundView->setObjectName(QStringLiteral("menuBackgroundView"));
    m_menuBackgroundView->setHasArcOptions(5);
    m_menuBackgroundView->setRadius(2);
    m_menuBackgroundView->setBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#2F3443FF")));
    m_contentView = new BackgroundView(QRectF(), root);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setHasArcOptions(10);
    // Pages are parented to this inner box and not to the background view, so showIn can swap them
    // and size each one to the whole box.
    m_contentBox = new QWidget(m_contentView);
    m_contentBox->setObjectName(QStringLiteral("contentBox"));

    m_softIcon = new QLabel(m_menuBackgroundView);
    m_softIcon->setPixmap(QPixmap::fromImage(ExtendTool::getSVGImage(QStringLiteral("Icon"), QSizeF(36, 36))));
    m_softName = new QLabel(Platform::localized(QStringLiteral("MainWindow_Product_Name")), m_menuBackgroundView);
    m_softName->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 16, 5, false));
    QPalette p = m_softName->palette();
    p.setColor(QPalette::WindowText, CommonColors::shared().backgroundColor());
    m_softName->setPalette(p);
    for (BackgroundView** line : { &m_splitLine1, &m_splitLine2 }) {
        *line = new BackgroundView(QRectF(), m_menuBackgroundView);
        (*line)->setRadius(0);
        (*line)->setHasArcOptions(0);
        (*line)->setHasBorderOptions(0);
        (*line)->setBackgroundColor(CommonColors::shared().dividerLineColor());
    }

    m_menuOutline = new OutlineView(QRectF(), m_menuBackgroundView);
    m_menuOutline->setObjectName(QStringLiteral("menuOutline"));
    m_menuOutline->setRowHeight(kRowHeight);
    m_menuOutline->setIndentationPerLevel(0);
    m_menuOutline->setSelectionHighlightStyle(Platform::AppKit::TableView::SelectionHighlightStyle::None);
    m_menuOutline->setBackgroundColor(Qt::transparent);
    // viewForTableColumn makes cells only for a column with this identifier, so the two strings
    // must stay equal.
    m_menuOutline->setOutlineTableColumn(m_menuOutline->addTableColumn(QStringLiteral("Name"), kSidebarWidth));
    // The name must match the one viewForTableColumn asks makeViewWithIdentifier for, otherwise no
    // row gets a cell.
    m_menuOutline->registerViewMaker(QStringLiteral("MainNodeItemCell"), [] {
        auto* cell = new MainNodeItemCellView(QRectF(0, 0, kSidebarWidth, kRowHeight));
        cell->setObjectName(QStringLiteral("MainNodeItemCell"));
        cell->setIdentifier(QStringLiteral("MainNodeItemCell"));
        return cell;
    });
    m_tipBox = new QWidget(m_menuBackgroundView);
    m_tipBox->setObjectName(QStringLiteral("tipBox"));

    // The free view that hosts the version gate's dialog.
    m_alertView = new AlertSuperView(QRectF(), root);
    m_alertView->setObjectName(QStringLiteral("alertSuperView"));
    // Starts hidden, since it covers the whole root; showSoftwareLimitWithTitle reveals and raises
    // it for the dialog.
    static_cast<AlertSuperView*>(m_alertView)->setHidden(true);

    buildTips();
    // Tips and geometry come before the data source, because loading the rows opens a page at once
    // and showIn sizes that page to a box which must already have its final rectangle.
    layoutView();
    // Making the chosen entry's row opens its page: the junk page comes first.
    m_menuOutline->setDataSource(this);
    m_menuOutline->setDelegate(this);
    m_menuOutline->setSingleDelegate(this);
    m_menuOutline->reloadData();
}

// Places everything by hand, once from buildView and again on each resize of the root through
// eventFilter. It uses the widgets without checking them, so all of them must exist. At 1000 by
// 660 the page area starts at x 250 and is 750 wide.
void ContentViewController::layoutView()
{
    const QRect r = m_view->rect();
    m_menuBackgroundView->setFrame(QRectF(0, 0, kSidebarWidth, r.height()));
    m_contentView->setFrame(QRectF(kSidebarWidth, 0, r.width() - kSidebarWidth, r.height()));
    m_contentBox->setGeometry(m_contentView->rect());
    // No Qt layout manages the boxes, so the shown page follows a resize only through this call.
    // Pages that are not shown get their size from showIn later.
    if (m_contentBoxView)
        m_contentBoxView->setGeometry(m_contentBox->rect());
    m_softIcon->setGeometry(24, 36, 36, 36);
    m_softName->setGeometry(70, 36, 170, 36);
    m_splitLine1->setFrame(QRectF(0, 99, kSidebarWidth, 1));
    // The height grows with the menu: six rows of 50 make 300, so the list runs from y 100 to 400.
    m_menuOutline->setFrame(QRectF(0, 100, kSidebarWidth, kRowHeight * m_menuItemsSource.size()));
    // The tip box takes the bottom 160 units. With a height of 660 it starts at 500, and the split
    // line lies just above it at 499.
    const int tipTop = r.height() - 160;
    m_splitLine2->setFrame(QRectF(0, tipTop - 1, kSidebarWidth, 1));
    m_tipBox->setGeometry(0, tipTop, int(kSidebarWidth), 160);
    if (m_tipBoxView)
        m_tipBoxView->setGeometry(m_tipBox->rect());
    static_cast<AlertSuperView*>(m_alertView)->setFrame(QRectF(r));
}

bool ContentViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still goes on to the root.
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutView();
    return QObject::eventFilter(watched, event);
}

MainNodeItemCellView* ContentViewController::menuRow(int row) const
{
    return m_menuOutline ? qobject_cast<MainNodeItemCellView*>(m_menuOutline->viewAtColumn(0, row, false)) : nullptr;
}

// A null item stands for the invisible root, whose children are the menu nodes. An item that is
// not a BaseNode counts as having none.
qint64 ContentViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (!item)
        return m_menuItemsSource.size();
    if (auto node = std::dynamic_pointer_cast<BaseNode>(item))
        return node->childs().size();
    return 0;
}

ContentViewController::Item ContentViewController::child(Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    // value() gives a null item for an index out of range, where operator[] would not be allowed
    // to be called.
    if (!item)
        return m_menuItemsSource.value(index);
    if (auto node = std::dynamic_pointer_cast<BaseNode>(item))
        return node->childs().value(index);
    return nullptr;
}

// The nodes made in the constructor are given no children, so the menu reads as a flat list.
bool ContentViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    auto node = std::dynamic_pointer_cast<BaseNode>(item);
    return node && !node->childs().isEmpty();
}

// Prepares the cell of one menu node. It also has a side effect: the cell of the checked node
// opens that node's page, so a reload of the rows runs clickAtItem again.
QWidget* ContentViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outlineView, Platform::AppKit::TableColumn* column, const Item& item)
{
    const auto node = std::dynamic_pointer_cast<BaseNode>(item);
    if (!column || column->identifier() != QLatin1String("Name") || !node || !node->isContentNode())
        return nullptr;
    auto* cell = qobject_cast<MainNodeItemCellView*>(
        outlineView->makeViewWithIdentifier(QStringLiteral("MainNodeItemCell"), this));
    if (!cell)
        return nullptr;
    // A cell back from the pool may still wear another entry's looks.
    cell->setHighlight(false);
    cell->setIsSelected(false);
    // Set before the click below, so the new cell is already the node's delegate when clickAtItem
    // changes the check state.
    node->setDelegate(cell);
    cell->setImage(node->icon());
    cell->setCacheIcon(node->pressedIcon());
    cell->textField()->setText(node->name());
    cell->setArrowImage(RuntimeStatus::shared().looks().normalArrowImage);
    cell->setCacheIcon2(RuntimeStatus::shared().looks().arrowImage);
    cell->setObjectValue(item);
    if (node->checkState() == CheckState::On) {
        cell->setIsSelected(true);
        // When a reload repeats this for the page already shown, clickAtItem finds it current and
        // leaves it in place.
        clickAtItem(m_menuOutline, item);
    }
    return cell;
}

// Tells the outline which optional calls this delegate implements; these three match the overrides
// declared for the menu.
bool ContentViewController::answers(OutlineViewSingleClick::Operation operation) const
{
    using Op = OutlineViewSingleClick::Operation;
    return operation == Op::ClickAtItem || operation == Op::AllowClickAtItem || operation == Op::AllowSelectedAtItem;
}

void ContentViewController::clickAtItem(OutlineView*, const Item& item)
{
    // An item of another type becomes null, which the overload ignores.
    clickAtItem(std::dynamic_pointer_cast<BaseNode>(item));
}

// Switches off the checked content nodes and descends only into nodes that are not content
// themselves. Children of a content node are therefore left as they are.
void ContentViewController::uncheckAllNode(const QList<std::shared_ptr<BaseNode>>& nodes)
{
    for (const auto& node : nodes) {
        if (node->isContentNode() && node->checkState() != CheckState::Off)
            node->setCheckState(CheckState::Off);
        RefreshList children = node->childs();
        if (!node->isContentNode() && !children.isEmpty()) {
            QList<std::shared_ptr<BaseNode>> sub;
            for (const auto& c : children)
                if (auto n = std::dynamic_pointer_cast<BaseNode>(c))
                    sub.append(n);
            uncheckAllNode(sub);
        }
    }
}

// The one path that opens a page, used by the user's click and by the first load of the menu.
// Nodes that are null or not content change nothing.
void ContentViewController::clickAtItem(const std::shared_ptr<BaseNode>& node)
{
    if (!node || !node->isContentNode())
        return;
    // This clears the clicked node as well, so it goes to Off and back to On even when it was
    // already chosen.
    uncheckAllNode(m_menuItemsSource);
    if (node->checkState() != CheckState::On)
        node->setCheckState(CheckState::On);
    // Becomes -1 for a node that is not itself in the top-level menu list.
    m_lastIndex = m_menuItemsSource.indexOf(node);
    qint64 identify = node->identify();
    // An identify outside 1 to 5 falls back to the junk page: 7 opens page 0, while 5 stays 5.
    if (identify < 1 || identify > 5)
        identify = 0;
    QWidget* page = m_pages.value(identify);
    if (!page) {
        // makePage has already entered the page in m_pages when it returns, so the preload below
        // finds it and does not make another.
        page = makePage(identify);
        // Nothing else preloads the special page, and its lists stay empty until something
        // loads them: its first showing does, once.
        if (identify == 5)
            preLoadSpecialAppUninstallData();
    }
    // Showing the current page again would hide, detach and reattach it for nothing.
    if (m_contentBoxView != page)
        showIn(m_contentBox, m_contentBoxView, page);
    // Without a tip for the entry, the previous tip stays in the box.
    TipPanel* tip = tipPanel(identify);
    if (tip && m_tipBoxView != tip)
        showIn(m_tipBox, m_tipBoxView, tip);
}

// Each page class is tried in turn, as the pages are stored as plain widgets and each class has
// its own delegate(). A page not yet made is null, fails every cast and gives null.
QObject* ContentViewController::pageDelegate(qint64 identify) const
{
    QWidget* page = m_pages.value(identify);
    if (auto* p = qobject_cast<PlaceholderPage*>(page))
        return p->delegate();
    if (auto* p = qobject_cast<AppUninstallViewController*>(page))
        return p->delegate();
    if (auto* p = qobject_cast<CustomUninstallViewController*>(page))
        return p->delegate();
    if (auto* p = qobject_cast<SpecialUninstallViewController*>(page))
        return p->delegate();
    if (auto* p = qobject_cast<JunkCleanViewController*>(page))
        return p->delegate();
    if (auto* p = qobject_cast<ToolBoxViewController*>(page))
        return p->delegate();
    return nullptr;
}

// A page that reports to the host gets it as its delegate.
template <typename Page> static Page* reportingTo(Page* page, QObject* host)
{
    page->setDelegate(host);
    return page;
}

// Makes a page without showing it and enters it in m_pages. Callers check first that no page
// exists for the identify: a second insert would replace the pointer, and the destructor would no
// longer delete the earlier page.
QWidget* ContentViewController::makePage(qint64 identify)
{
    // The pages keep these callbacks, so each one checks through the QPointer that the host still
    // exists before calling it.
    QPointer<ContentViewController> self(this);
    const std::function<void(bool)> junkTip = [self](bool recount) {
        if (self)
            self->updateJunkCleanTip(recount);
    };
    const std::function<void()> quickUninstallTip = [self] {
        if (self)
            self->updateQuickUnistallTip();
    };
    QWidget* page = nullptr;
    if (identify == 0) {
        page = reportingTo(new JunkCleanViewController(junkTip), this);
    } else if (identify == 1) {
        page = reportingTo(new AppUninstallViewController(junkTip, quickUninstallTip), this);
    } else if (identify == 3) {
        page = reportingTo(new CustomUninstallViewController(junkTip, quickUninstallTip), this);
    } else if (identify == 2) {
        page = new ExtensionCleanViewController([self] {
            if (self)
                self->updateExtensionCleanTip();
        });
    } else if (identify == 4) {
        page = reportingTo(new ToolBoxViewController([self] {
            if (self)
                self->checkUpdateHandler();
        }),
            this);
    } else if (identify == 5) {
        // Its lists, once read or changed, are what its tip counts.
        auto* special = new SpecialUninstallViewController([self] {
            if (self)
                self->updateSpecialUninstallTip();
        });
        special->setAppCountHandler(junkTip);
        page = reportingTo(special, this);
    } else {
        QString title;
        for (const MenuEntry& e : kMenu)
            if (e.identify == identify)
                title = Platform::localized(QString::fromLatin1(e.titleKey));
        auto* placeholder = new PlaceholderPage(identify, title);
        // The extension page has no delegate; every other page reports to the host.
        if (identify != 2)
            placeholder->setDelegate(this);
        page = placeholder;
    }
    // From here on m_pages is what keeps the page, as it has no parent until showIn gives it one.
    m_pages.insert(identify, page);
    return page;
}

// Swaps the widget in a box without deleting the old one, so a page keeps its state until it is
// shown again. It serves both the page box and the tip box, each with its own current pointer.
void ContentViewController::showIn(QWidget* box, QPointer<QWidget>& current, QWidget* view)
{
    if (current) {
        current->hide();
        // Detaching makes the old page independent of the box; the destructor deletes it through
        // m_pages.
        current->setParent(nullptr);
    }
    // Changing the parent hides a widget in Qt, so show() must come after it, and the geometry is
    // set afterwards because it is relative to the new parent.
    view->setParent(box);
    view->setGeometry(box->rect());
    view->show();
    current = view;
}

void ContentViewController::updateCustomUninstallAds(const QList<AdModel>& ads)
{
    // A page not yet made gives null, and the adverts are then not kept here for later.
    if (auto* custom = qobject_cast<CustomUninstallViewController*>(m_pages.value(3)))
        custom->changeAds(ads);
}

// Makes the page ahead of its first click and starts its loading. The page stays without a parent
// until clickAtItem finds it in m_pages and shows that same one.
void ContentViewController::preLoadAppUninstallData()
{
    if (!m_pages.value(1))
        makePage(1);
    if (auto* list = qobject_cast<AppUninstallViewController*>(m_pages.value(1)))
        list->preLoadAppData();
}

void ContentViewController::preLoadExtensionData()
{
    if (!m_pages.value(2))
        makePage(2);
    if (auto* extensions = qobject_cast<ExtensionCleanViewController*>(m_pages.value(2)))
        extensions->preLoadExtensionData();
}

// Also called by clickAtItem right after it makes the page. When this runs before the first click,
// that click finds the page ready and does not load it again.
void ContentViewController::preLoadSpecialAppUninstallData()
{
    if (!m_pages.value(5))
        makePage(5);
    if (auto* special = qobject_cast<SpecialUninstallViewController*>(m_pages.value(5)))
        special->preLoadAppData();
}

void ContentViewController::updateDefineApps()
{
    if (auto* special = qobject_cast<SpecialUninstallViewController*>(m_pages.value(5)))
        special->updateDefineApps();
}

// The system is checked before the build, so when both are too old only the system's message is
// returned. An empty limit in the configuration switches its check off.
QString ContentViewController::softwareLimitMessage()
{
    const SoftwareConfig config = RuntimeStatus::shared().softwareConfig();
    const QString system = GeneralUtility::osVersion();
    // An unknown system version also skips this check. With a limit of 12.0, a system at 11.7 gets
    // the message, which names both values.
    if (!config.minOsxVersion.isEmpty() && !system.isEmpty() && ExtendTool::isGreaterThan(config.minOsxVersion, system))
        return dialogText(Dialog::SoftwareLimitSystem).messageText({ config.minOsxVersion, system });
    // The build is measured by its publishDate, so minVersion must be in that same form; the
    // message names config.version instead.
    if (!config.minVersion.isEmpty() && ExtendTool::isLessThan(SoftwareInfo::shared().publishDate, config.minVersion))
        return dialogText(Dialog::SoftwareLimitVersion).messageText({ config.version });
    return QString();
}

void ContentViewController::showSoftwareLimit(const QString& message)
{
    // Both of the gate's messages come under the same title and buttons.
    const DialogText& gate = dialogText(Dialog::SoftwareLimitVersion);
    const int32_t answer = showSoftwareLimitWithTitle(gate.titleText(), message, gate.okText(), gate.cancelText());
    // Any answer other than 0 opens the localized download address in addition to what the dialog
    // itself does.
    if (answer != 0)
        Platform::URLOpener::openURL(QUrl(Platform::localized(QStringLiteral("Upgrade_Download_URL"))));
}

// Decides from the configuration alone, and the return value says nothing about the user's answer.
// The dialog is handed to the main thread, and the QPointer covers a host that is gone by the time
// it runs.
bool ContentViewController::checkSoftworeLimit()
{
    const QString message = softwareLimitMessage();
    if (message.isEmpty())
        return false;
    QPointer<ContentViewController> self(this);
    Platform::Dispatch::main([self, message] {
        if (self)
            self->showSoftwareLimit(message);
    });
    return true;
}

// Returns the dialog's answer, or -1 when the view offers no free host to show it in. Calling
// view() builds the window body if that has not happened yet.
int32_t ContentViewController::showSoftwareLimitWithTitle(
    const QString& title, const QString& withMessage, const QString& withOKButton, const QString& withCancelButton)
{
    AlertSuperView* host = freeAlertSuperView(view());
    if (!host)
        return -1;
    host->setHidden(false);
    host->raise();
    // Made once and reused for later warnings; the destructor deletes it.
    if (!m_softwareLimitVC) {
        QPointer<ContentViewController> self(this);
        m_softwareLimitVC = new SoftwareLimitViewController([self](int32_t seconds) {
            // The terminator is read when the dialog ends the application, so one set after the
            // dialog was made still takes effect.
            if (self && self->m_terminator)
                self->m_terminator(seconds);
        });
    }
    // The dialog takes the cancel text before the OK text, the reverse of this method's own
    // parameters.
    const int32_t answer
        = m_softwareLimitVC->showLimitDialog(title, withMessage, QString(), withCancelButton, withOKButton, host);
    // Looked up again after the dialog, so the host is hidden only if it is still the one the view
    // offers.
    if (freeAlertSuperView(view()) == host)
        host->setHidden(true);
    return answer;
}

void ContentViewController::checkUpdateHandler()
{
    QObject* d = m_delegate.data();
    // The delegate is a plain QObject, so the method is looked up by its normalized signature
    // first; a delegate without it is left alone. The argument true marks the check as manual.
    if (d && d->metaObject()->indexOfMethod("checkForUpdateWithManual(bool)") >= 0)
        QMetaObject::invokeMethod(d, "checkForUpdateWithManual", Q_ARG(bool, true));
}

void ContentViewController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    // The lock travels as a QObject pointer inside a QVariant, so both arguments fit the one list
    // that the call by name takes.
    TextCall::send(m_delegate.data(), "showAdvertPanel", { advert, QVariant::fromValue<QObject*>(lock) });
}

} // namespace RovoRodozoz
