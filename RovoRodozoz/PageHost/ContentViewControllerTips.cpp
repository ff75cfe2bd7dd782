// The tip panels under the sidebar menu and the quick-uninstall strip.
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "RovoRodozoz/Lists/CustomCornerView.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/PopupView.h"
#include "RovoRodozoz/PageHost/QuickUninstallItem.h"

#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>

namespace RovoRodozoz {

namespace {
// The update methods may run before their panel exists, so a null panel is accepted and nothing is
// drawn. No text is lost by that, because makeTip draws the panel from the current configuration
// when it is made.
void drawTip(TipPanel* tip, const QString& title, const QString& describe, const QString& mark)
{
    if (tip)
        tip->showTip(title, describe, mark);
}
} // namespace

namespace {
// The position in this table is the panel's identify, which is also its key in m_tips and the
// number makeTip branches on. Reordering the names means changing those numbers too.
const char* const kTipNames[] = { "junkCleanTipPanel", "appUninstallTipPanel", "extensionTipPanel", "appCleanTipPanel",
    "toolboxTipPanel", "specialUninstallTipPanel" };
} // namespace

void ContentViewController::buildTips()
{
    // Only the first page's tip is drawn at start: the others, the strip among them, are made
    // when their entry is first shown or someone asks for them.
    tipPanel(0);
    // The true asks for a fresh count of the applications as well as the immediate drawing.
    updateJunkCleanTip(true);
}

// Returns the panel already made for this identify, or makes it on first request. The range check
// keeps kTipNames from being read outside its six entries, so -1 or 6 gives null.
TipPanel* ContentViewController::tipPanel(qint64 identify)
{
    if (TipPanel* tip = m_tips.value(identify))
        return tip;
    return identify >= 0 && identify < qint64(std::size(kTipNames)) ? makeTip(identify) : nullptr;
}

TipPanel* ContentViewController::makeTip(qint64 identify)
{
    auto* tip = new TipPanel(QString::fromLatin1(kTipNames[identify]));
    tip->hide();
    // The panel must be in m_tips before it is filled. The update methods find it there, and
    // buildStrip reaches setAppSort, which calls tipPanel(1); without the entry that call would
    // make a second panel and go round again.
    m_tips.insert(identify, tip);
    // Each draws from the configuration as it is now; the junk tip is drawn with the view.
    if (identify == 1)
        buildStrip(tip);
    else if (identify == 2)
        updateExtensionCleanTip();
    else if (identify == 3)
        updateCustomUninstallTip();
    else if (identify == 4)
        updateToolBoxTip();
    else if (identify == 5)
        updateSpecialUninstallTip();
    return tip;
}

void ContentViewController::buildStrip(TipPanel* strip)
{
    // The application-uninstall tip is the strip of four applications instead of a text.
    strip->tipIcon()->hide();
    strip->tipDescrible()->hide();
    m_stripTitle = strip->tipTitle();
    m_stripTitle->setGeometry(24, 12, 200, 28);
    QPalette p = m_stripTitle->palette();
    p.setColor(QPalette::WindowText, QColor(0x85, 0x89, 0x97));
    m_stripTitle->setPalette(p);
    m_stripTitle->setText(Platform::localized(QStringLiteral("Text_Largest_Apps")));
    // The placeholder has to exist before showStrip({}) below, which fills all four places with
    // it.
    m_defaultApp = std::make_shared<AppEntity>();
    m_defaultApp->setAppIconImage(ExtendTool::getSVGImage(QStringLiteral("add_app"), QSizeF(48, 48)));
    const double tile = QuickUninstallItem::kTile;
    // The view is exactly four tiles wide, matching the four entries that showStrip puts in it.
    m_collectionView = new DraggableCollectionView(QRectF(17, 49, 4 * tile, tile), strip);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->setCollectionItem([] { return new QuickUninstallItem(); });
    m_collectionView->setBackgroundColors({ Qt::transparent, Qt::transparent });
    m_collectionView->setListener(this);
    m_collectionView->setSelectable(true);
    m_collectionView->setAllowsMultipleSelection(false);
    m_collectionView->setFocusRingType(1);
    // The sort menu does not exist yet at this point, which is why showStrip tests m_sortOptions
    // before using it.
    showStrip({});
    m_sortOptions = new PopupView(QRectF(150, 12, 84, 28), strip);
    m_sortOptions->setObjectName(QStringLiteral("sortOptions"));
    m_sortOptions->setIsEnabled(false);
    m_sortOptions->setDelegate(this);
    m_sortOptions->setShowContent(2);
    m_sortOptions->setContentCenter(true);
    m_sortOptions->setTitle(QStringLiteral("..."));
    initOptionsMethod();
    // Sort 0 matches no option. Starting from it makes setAppSort(1) count as a change, so the
    // strip asks the page for its applications instead of returning early.
    m_appSort = 0;
    setAppSort(1);
}

// This getter and the four after it call tipPanel(1) first, because buildStrip is what fills the
// fields they return. Reading one of them can therefore create the whole strip.
quint64 ContentViewController::appSort()
{
    tipPanel(1);
    return m_appSort;
}

PopupView* ContentViewController::sortOptions()
{
    tipPanel(1);
    return m_sortOptions;
}

QList<std::shared_ptr<AppEntity>> ContentViewController::bindAppItems()
{
    tipPanel(1);
    return m_bindAppItems;
}

DraggableCollectionView* ContentViewController::collectionView()
{
    tipPanel(1);
    return m_collectionView;
}

QLabel* ContentViewController::stripTitle()
{
    tipPanel(1);
    return m_stripTitle;
}

// Draws from the saved figures only, so it is cheap to call again whenever they change. If panel 0
// is not made yet, drawTip ignores the call.
void ContentViewController::drawJunkTip()
{
    RuntimeStatus& rs = RuntimeStatus::shared();
    // What the week's cleans removed, not what its scans found.
    const quint64 cleaned = ScanHistory::cleanedSize(rs.scanCleanSaved());
    const OSInfoConfig os = rs.osInfoConfig();
    const QString size = SizeText::sizeText(os.appTotalSize, 0);
    drawTip(m_tips.value(0), localizedFormat("Text_Junk_Cleaned", { SizeText::sizeText(cleaned, 1) }),
        localizedFormat("Text_Junk_Cleaned_Tip", { size, QString::number(os.appTotalCount) }), size);
}

// Draws at once with the figures already saved, then, if a recount is wanted, draws again when the
// new ones arrive. The QPointer turns null if the controller is destroyed in between, so each
// queued step checks it before touching a panel.
void ContentViewController::updateJunkCleanTip(bool recount)
{
    QPointer<ContentViewController> self(this);
    Platform::Dispatch::main([self] {
        if (self)
            self->drawJunkTip();
    });
    if (!recount)
        return;
    AppOperation::shared().statisticalApps([self](quint64 totalSize, quint64 count, quint64 count32) {
        // The new totals are stored and written out before the controller is checked, so they are
        // kept even if it has gone. The other fields of the configuration are carried over, since
        // a copy is changed and set back.
        RuntimeStatus& rs = RuntimeStatus::shared();
        OSInfoConfig os = rs.osInfoConfig();
        os.appTotalSize = totalSize;
        os.appTotalCount = count;
        os.x86TotalCount = count32;
        rs.setOsInfoConfig(os);
        os.synchronized(rs.osInfoConfigPath());
        Platform::Dispatch::main([self] {
            if (!self)
                return;
            self->drawJunkTip();
            // The uninstall tips count the applications too when no feed gave them a figure.
            self->updateCustomUninstallTip();
            self->updateSpecialUninstallTip();
        });
    });
}

// The feed's figure when it sent one, else the applications this program counted.
static quint64 knownApplications(quint64 feedCount)
{
    // Zero stands for no figure from the feed, so a feed count of 0 shows the program's own total
    // instead.
    return feedCount != 0 ? feedCount : RuntimeStatus::shared().osInfoConfig().appTotalCount;
}

void ContentViewController::updateExtensionCleanTip()
{
    const ExtensionsConfig ext = RuntimeStatus::shared().extConfig();
    // Enabled over total: 3 enabled out of 8 gives "3/8".
    const QString count = QStringLiteral("%1/%2").arg(ext.enableCount).arg(ext.totalCount);
    drawTip(m_tips.value(2), localizedFormat("Text_Extension_Title", { SizeText::sizeText(ext.totalSize) }),
        localizedFormat("Text_Extension_Tip", { count }), count);
}

void ContentViewController::updateCustomUninstallTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    const QString count = QString::number(knownApplications(ad.planCount));
    drawTip(m_tips.value(3),
        localizedFormat("Text_AppClean_Title", { ad.planUpdateDate.isNull() ? QStringLiteral("") : ad.planUpdateDate }),
        localizedFormat("Text_AppClean_Tip", { count }), count);
}

void ContentViewController::updateToolBoxTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    // Both texts must be empty for the fallback. If the feed sent just one of them, its text is
    // shown and the other stays empty.
    if (ad.newAddTitle.isEmpty() && ad.newAddDescribe.isEmpty()) {
        // No word from the feed of what is new: the tip says what the Tool Box holds.
        const QString count = QString::number(ToolBoxViewController::kToolCount);
        drawTip(m_tips.value(4), Platform::localized(QStringLiteral("Text_ToolBox_Title")),
            localizedFormat("Text_ToolBox_Tip", { count }), count);
        return;
    }
    const QString describe = ad.newAddDescribe.isNull() ? QStringLiteral("") : ad.newAddDescribe;
    drawTip(m_tips.value(4), ad.newAddTitle.isNull() ? QStringLiteral("") : ad.newAddTitle, describe, describe);
}

void ContentViewController::updateSpecialUninstallTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    // Without the feed's figure, the applications the special lists hold (none before they are read).
    qsizetype listed = 0;
    // The cast gives null when page 5 has not been made or is of another type, and the count then
    // stays at 0.
    if (auto* special = qobject_cast<SpecialUninstallViewController*>(m_pages.value(5)))
        listed = special->knownAppCount();
    const QString count = QString::number(ad.specialCount != 0 ? ad.specialCount : quint64(listed));
    drawTip(m_tips.value(5),
        localizedFormat(
            "Text_Special_Title", { ad.specialUpdateDate.isNull() ? QStringLiteral("") : ad.specialUpdateDate }),
        localizedFormat("Text_Special_Tip", { count }), count);
}

namespace {
struct SortOption {
    const char* nameKey;
    const char* titleKey;
    quint64 appSort;
};
// The row number is the identify given to the menu entry, while appSort is one higher: row 1 has
// appSort 2. The order matters to initOptionsMethod and droplistChangedObject, which index this
// table by identify.
const SortOption kSortOptions[] = {
    { "Sort_By_Size", "Text_Largest_Apps", 1 },
    { "Sort_By_Used_Date", "Text_Inactive_Apps", 2 },
    { "Sort_By_Used_Count", "Text_Rarely_Used_Apps", 3 },
};
} // namespace

void ContentViewController::initOptionsMethod()
{
    DropdownPopupViewController* list = m_sortOptions->popoverViewController();
    if (!list)
        return;
    // Clearing first keeps a second call from listing the options twice.
    list->dataSource().clear();
    // The bound has to match the number of rows in kSortOptions.
    for (qint64 identify = 0; identify < 3; ++identify) {
        auto option = std::make_shared<BaseInfoEntity>();
        option->setName(Platform::localized(QString::fromLatin1(kSortOptions[identify].nameKey)));
        option->setIdentify(identify);
        option->setCheckState(identify == 0 ? CheckState::On : CheckState::Off);
        list->dataSource().append(option);
    }
    m_sortOptions->setSelectItem(list->dataSource().front());
}

bool ContentViewController::answers(PopupDelegate::Operation) const { return true; }

void ContentViewController::droplistChangedObject(QWidget*, const std::shared_ptr<BaseInfoEntity>& object)
{
    if (!object)
        return;
    const qint64 identify = object->identify();
    // Any identify other than 1 or 2 falls back to row 0, so an unexpected value such as 7 cannot
    // index past the table.
    const SortOption& option = kSortOptions[identify == 1 || identify == 2 ? identify : 0];
    m_stripTitle->setText(Platform::localized(QString::fromLatin1(option.titleKey)));
    setAppSort(option.appSort);
}

void ContentViewController::setAppSort(quint64 sort)
{
    // Building the strip already applies sort 1, so a first request for 1 ends at the comparison
    // below without a second query.
    tipPanel(1);
    if (sort == m_appSort)
        return;
    m_appSort = sort;
    updateQuickUnistallTip();
}

void ContentViewController::updateQuickUnistallTip()
{
    // A strip not made yet asks the page itself when it is.
    if (!m_collectionView)
        return;
    // Without the page the strip keeps what it shows, and this method has to be called again once
    // the page exists.
    auto* page = qobject_cast<AppUninstallViewController*>(m_pages.value(1));
    if (!page)
        return;
    QList<std::shared_ptr<AppEntity>> apps;
    for (const AppUninstallViewController::Record& app : page->queryApps(m_appSort, 4))
        apps.append(app);
    // The largest are known once every size is in: until then the title says they are counted.
    for (const SortOption& option : kSortOptions) {
        // Only sort 1 depends on sizes. While they are being counted it shows
        // "Text_Counting_Sizes"; sorts 2 and 3 show their own titles at once.
        if (option.appSort == m_appSort)
            m_stripTitle->setText(Platform::localized(QString::fromLatin1(
                m_appSort == 1 && page->countingSizes() ? "Text_Counting_Sizes" : option.titleKey)));
    }
    QPointer<ContentViewController> self(this);
    // The list is captured by value, because this method has returned by the time the queued work
    // may run.
    Platform::Dispatch::main([self, apps] {
        if (self)
            self->showStrip(apps);
    });
}

void ContentViewController::showStrip(const QList<std::shared_ptr<AppEntity>>& apps)
{
    // With no applications there is nothing to sort, so the menu is disabled until a list with
    // entries arrives.
    if (m_sortOptions)
        m_sortOptions->setIsEnabled(!apps.isEmpty());
    // Placeholders fill the front so that the applications end the row.
    m_bindAppItems.clear();
    // The row always ends up with four entries. Two applications give two placeholders followed by
    // the two; six add no placeholder, and mid keeps the first four.
    while (m_bindAppItems.size() + apps.size() < 4)
        m_bindAppItems.append(m_defaultApp);
    m_bindAppItems.append(apps.mid(0, 4));
    Platform::AppKit::CollectionView::Content content;
    // The content is built from m_bindAppItems in order, so an index in the view is the same index
    // in that list.
    for (const auto& app : std::as_const(m_bindAppItems))
        content.append(app);
    m_collectionView->setContent(content);
}

QWidget* ContentViewController::stripItem(int index)
{
    // Gives null when the view has no item at this index or the item is not a QuickUninstallItem.
    tipPanel(1);
    auto* item = m_collectionView ? qobject_cast<QuickUninstallItem*>(m_collectionView->itemAtIndex(index)) : nullptr;
    return item ? item->cornerView() : nullptr;
}

bool ContentViewController::answers(DragCollectionDelegate::Operation operation) const
{
    // Only the selection callback is implemented here, so every other operation is declined.
    return operation == DragCollectionDelegate::Operation::SelectSender;
}

void ContentViewController::collectionViewWithSelectSender(
    DraggableCollectionView*, const std::shared_ptr<QObject>& sender)
{
    auto* page = qobject_cast<AppUninstallViewController*>(m_pages.value(1));
    const auto app = std::dynamic_pointer_cast<AppUninstallEntity>(sender);
    // A placeholder is a plain AppEntity with no path set, so choosing one does nothing. A real
    // application is handed to the uninstall page, provided that page has been made.
    if (app && !app->appPath().isEmpty() && page)
        page->selectedApp(app);
}

} // namespace RovoRodozoz
