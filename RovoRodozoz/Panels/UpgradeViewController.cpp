/*
 * Runs a panel that shows an update check's result, either as one text or as a list of changes,
 * with buttons to skip or download. A result enters through updaterStatus, or as a record given to
 * the constructor, and showOutcome turns its status into button visibility, a text or rows, and a
 * call to goToPanel. The table then pulls its rows from m_upgradeItems through the data source
 * methods. The view is built on demand: loadView creates the widgets and ends in awakeFromNib,
 * which shows the first panel, so a result that arrives earlier waits in m_pendingStatus.
 */
#include "RovoRodozoz/Panels/UpgradeViewController.h"

#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/TitleView.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Panels/DialogSupport.h"
#include "RovoRodozoz/Panels/UpgradeItemView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Pellion/scrollview/OverlayScrollView.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <utility>

namespace RovoRodozoz {

using namespace Platform::AppKit;

namespace {
const QString kListIdentifier = QStringLiteral("UpgradeList");
constexpr double kTopHeight = 50;
constexpr double kButtonBar = 70;
constexpr QSizeF kButton(150, 40);
// Transition kind 1: the inner panels fade into each other.
constexpr std::uint64_t kFade = 1;

QFont statusFont() { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false); }
} // namespace

UpgradeViewController::UpgradeViewController(const std::optional<UpdateInfo>& info, QObject* parent)
    : OverlayPanel(parent)
    , m_updateInfo(info)
{
    const CommonColors& c = CommonColors::shared();
    m_normalColor = c.iconNormalColor();
    m_hoverColor = c.iconDownColor();
    m_pressedColor = c.iconHoverColor();
    // goToPanel uses the animator while the view is still loading, so it has to exist before
    // view() is first called.
    m_animator = new TransitionAnimator(0.3, TimingFunction::EaseInEaseOut, kFade, this);
    m_animator->setTransitionStyle(0);
    m_animator->setRootViewController(this);
}

UpgradeViewController::~UpgradeViewController()
{
    // The table is null when the view was not loaded. Otherwise it holds this object as data
    // source and delegate, and both links are cut so that it cannot call back into a destroyed
    // controller.
    if (m_updateItemList) {
        m_updateItemList->setDataSource(nullptr);
        m_updateItemList->setDelegate(nullptr);
    }
    // An inner panel the fade took out of the panel belongs to no view any more.
    for (const QPointer<BackgroundView>& panel : { m_upgradeInfoPanel, m_updatingPanel })
        if (panel && !panel->parentWidget())
            delete panel.data();
    setDelegate(nullptr);
}

// Creates the widgets first, then connects the table and calls awakeFromNib last, because that
// call already styles them, may reload the table and presents an inner panel.
QWidget* UpgradeViewController::loadView()
{
    const double w = kSize.width();
    const double h = kSize.height();
    m_mainView = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    m_topView = new BackgroundView(QRectF(0, 0, w, kTopHeight), m_mainView);
    m_upgradeTitle = new TitleView(QRectF(20, 0, w - 80, kTopHeight), m_topView);
    m_upgradeTitle->setMaxWidth(w - 80);
    m_closeButton = new HoverButton(QRectF(w - 34, 16, 18, 18), m_topView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAction([this](Control*) { onCloseClick(); });

    m_contentView = new BackgroundView(QRectF(0, kTopHeight, w, h - kTopHeight), m_mainView);
    const QRectF inner(0, 0, w, h - kTopHeight);

    // Neither inner panel gets a parent here; goToPanel has the animator present one when it is
    // needed, and the destructor deletes one that has no parent.
    m_updatingPanel = new BackgroundView(inner);
    m_updatingPanel->setIdentifier(QStringLiteral("updatingPanel"));
    m_tvStatus = new TextView(QRectF(40, 50, w - 80, inner.height() - 50 - kButtonBar), m_updatingPanel);
    m_tvStatus->clearDefaultStyle();

    m_upgradeInfoPanel = new BackgroundView(inner);
    m_upgradeInfoPanel->setIdentifier(QStringLiteral("upgradeInfoPanel"));
    m_listScroll = new OverlayScrollView(QRectF(0, 0, w, inner.height() - kButtonBar), m_upgradeInfoPanel);
    m_listScroll->setHasHorizontalScroller(false);
    m_listScroll->setDrawsBackground(false);
    m_updateItemList = new TableView(QRectF(0, 0, w, 0));
    m_updateItemList->setIdentifier(kListIdentifier);
    m_updateItemList->addTableColumn(QStringLiteral("Change"), w);
    m_updateItemList->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_updateItemList->setBackgroundColor(Qt::transparent);
    m_updateItemList->registerViewMaker(UpgradeItemView::ReuseIdentifier, [] { return new UpgradeItemView(); });
    m_listScroll->setDocumentView(m_updateItemList);

    // The buttons stand on the content view, over whichever inner panel is shown.
    const double y = inner.height() - kButtonBar + (kButtonBar - kButton.height()) / 2;
    // With y = 370 - 70 + (70 - 40) / 2 = 315, the pair stands at x = 120 and x = 290, leaving a
    // gap of 20 around the centre at 280. The single button m_btnUpgade1 stands at x = 205 and
    // would overlap both, so showOutcome shows either the pair or the single one.
    m_btnSkip = new CustomButton(QRectF(QPointF(w / 2 - kButton.width() - 10, y), kButton), m_contentView);
    m_btnSkip->setObjectName(QStringLiteral("btnSkip"));
    m_btnSkip->setAction([this](Control*) { onSkipVersionClick(); });
    m_btnUpgade = new CustomButton(QRectF(QPointF(w / 2 + 10, y), kButton), m_contentView);
    m_btnUpgade->setObjectName(QStringLiteral("btnUpgade"));
    m_btnUpgade->setAction([this](Control*) { onUpgradeClick(); });
    m_btnUpgade1 = new CustomButton(QRectF(QPointF((w - kButton.width()) / 2, y), kButton), m_contentView);
    m_btnUpgade1->setObjectName(QStringLiteral("btnUpgade1"));
    m_btnUpgade1->setAction([this](Control*) { onUpgradeClick(); });

    m_updateItemList->setDataSource(this);
    m_updateItemList->setDelegate(this);
    awakeFromNib();
    return m_mainView;
}

// Styles the widgets, hides the three buttons and then chooses the first content: a waiting
// status, else a record as an offer, else the checking text.
void UpgradeViewController::awakeFromNib()
{
    const CommonColors& c = CommonColors::shared();
    m_mainView->setBackgroundColor(QColor::fromRgbF(240 / 255.0, 245 / 255.0, 247 / 255.0, 1));
    m_mainView->setHasArcOptions(15);
    m_mainView->setRadius(6);
    m_topView->setBackgroundColor(c.backgroundColor());
    m_topView->setHasArcOptions(3);
    m_topView->setRadius(6);
    m_upgradeTitle->setTitle(Platform::localized(QStringLiteral("MainWindow_Upgrade")));

    DialogSupport::styleCloseButton(m_closeButton, m_normalColor, m_pressedColor, m_normalColor);

    m_contentView->setBackgroundColor(c.backgroundColor());
    m_contentView->setHasArcOptions(12);
    m_contentView->setRadius(6);
    m_updatingPanel->setBackgroundColor(c.backgroundColor());
    m_upgradeInfoPanel->setBackgroundColor(c.backgroundColor());

    m_btnSkip->setTitle(Platform::localized(QStringLiteral("Button_Id7")));
    m_btnUpgade->setTitle(Platform::localized(QStringLiteral("Button_Id8")));
    m_btnUpgade1->setTitle(Platform::localized(QStringLiteral("Button_Id8")));
    for (CustomButton* button : { m_btnSkip, m_btnUpgade, m_btnUpgade1 })
        button->setHidden(true);

    // A waiting status goes before the record, since a status other than 1 may come with a record
    // too and must not appear as an offer. The exchange empties the field, so the status is used
    // once.
    if (m_pendingStatus) {
        showOutcome(*std::exchange(m_pendingStatus, std::nullopt));
        return;
    }
    if (m_updateInfo) {
        showOutcome(1);
        return;
    }
    showStatusText(Platform::localized(QStringLiteral("Upgrade_Text2")));
    goToPanel(m_updatingPanel);
}

AttributedString UpgradeViewController::getAttrString(
    const QString& text, const QFont& font, float lineSpacing, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    format.setBackground(Qt::transparent);
    AttributedString out(text, format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    out.setParagraphStyle(paragraph);
    return out;
}

void UpgradeViewController::showStatusText(const QString& text)
{
    m_tvStatus->setTextStorage(getAttrString(text, statusFont(), 10, CommonColors::shared().subTitleColor()));
}

// Takes the first entry of the language list, so fr, en gives fr. A missing value converts to an
// empty list and, like an empty first entry, gives en.
QString UpgradeViewController::interfaceLanguage()
{
    const QVariant languages = Platform::UserDefaults::standard().value(QStringLiteral("AppleLanguages"));
    const QVariantList list = languages.toList();
    if (!list.isEmpty() && !list.first().toString().isEmpty())
        return list.first().toString();
    return QStringLiteral("en");
}

void UpgradeViewController::updaterStatus(qint64 status, const std::optional<UpdateInfo>& info)
{
    // Stored before the view is touched, because showOutcome reads the record, also when view()
    // below leads to it through awakeFromNib.
    m_updateInfo = info;
    // A panel not loaded yet shows the outcome as it loads.
    if (!isViewLoaded()) {
        m_pendingStatus = status;
        view();
        return;
    }
    showOutcome(status);
}

// Each branch sets all three buttons, because the same panel can receive several results and the
// buttons of the previous one would otherwise remain.
void UpgradeViewController::showOutcome(qint64 status)
{
    const QString product = SoftwareInfo::shared().productName;
    if (status == 0) {
        for (CustomButton* button : { m_btnSkip, m_btnUpgade, m_btnUpgade1 })
            button->setHidden(true);
        showStatusText(localizedFormat("Upgrade_Text1", { product }));
        goToPanel(m_updatingPanel);
        return;
    }
    if (status == 1) {
        m_btnSkip->setHidden(false);
        m_btnUpgade->setHidden(false);
        m_btnUpgade1->setHidden(true);
        if (m_updateInfo && !m_updateInfo->updateLogArray.isEmpty()) {
            const QString language = interfaceLanguage();
            // Only an exact match counts: with en-US as the interface language, an entry marked en
            // is passed over. The first match ends the search.
            for (const UpdateLogDetail& log : m_updateInfo->updateLogArray)
                if (log.language == language) {
                    m_upgradeItems = log.updateLogs;
                    break;
                }
        }
        // The rows are read from m_upgradeItems, so it must be filled before reloadData. When it
        // is empty, a text with the version and build date stands in for the list.
        if (!m_upgradeItems.isEmpty()) {
            m_updateItemList->reloadData();
            goToPanel(m_upgradeInfoPanel);
            return;
        }
        const QString version = m_updateInfo ? m_updateInfo->version : QString();
        const QString build = m_updateInfo ? m_updateInfo->buildDate : QString();
        showStatusText(localizedFormat("Upgrade_Text4", { version, build }));
        goToPanel(m_updatingPanel);
        return;
    }
    // A failed check still leads to the download page.
    m_btnSkip->setHidden(true);
    m_btnUpgade->setHidden(true);
    m_btnUpgade1->setHidden(false);
    showStatusText(localizedFormat("Upgrade_Text3", { product }));
    goToPanel(m_updatingPanel);
}

void UpgradeViewController::goToPanel(BackgroundView* target)
{
    // The panel already shown is not faded into itself. Going from the checking text to the
    // up-to-date text therefore only swaps the text, which showStatusText has done before this
    // call.
    if (!target || target == m_currentPanel)
        return;
    m_animator->setTransition(kFade);
    // The first panel is presented into the content view, a later one from the panel it replaces,
    // so m_currentPanel must still name the old panel here.
    if (!m_currentPanel)
        m_animator->animatePresentationToView(target, m_contentView, true, true);
    else
        m_animator->animatePresentationToView(target, m_currentPanel, false, true);
    m_currentPanel = target;
    // The panels come in over the buttons; the buttons stay on top.
    for (CustomButton* button : { m_btnSkip, m_btnUpgade, m_btnUpgade1 })
        ExtendTool::bringSubViewToFront(m_contentView, button);
}

// Nothing is left to do when a fade ends: goToPanel has already recorded the new panel and raised
// the buttons.
void UpgradeViewController::transitionCompletion(const QString&) { }

void UpgradeViewController::onCloseClick() { closeThroughDelegate(); }

void UpgradeViewController::onSkipVersionClick()
{
    // Each value is written through to the domain's file at once.
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    const QString version = m_updateInfo ? m_updateInfo->version : QString();
    const QString build = m_updateInfo ? m_updateInfo->buildDate : QString();
    defaults.setValue(QStringLiteral("skip_version"), version);
    defaults.setValue(QStringLiteral("skip_build_date"), build);
    onCloseClick();
}

// The buttons are null until the view is loaded and hidden while checking or when up to date, so
// the key does nothing then. After a failed check the single button is visible, and the key opens
// the download page too.
void UpgradeViewController::acceptFromKeyboard()
{
    if ((m_btnUpgade && !m_btnUpgade->isHidden()) || (m_btnUpgade1 && !m_btnUpgade1->isHidden()))
        onUpgradeClick();
}

void UpgradeViewController::onUpgradeClick()
{
    QString address = Platform::localized(QStringLiteral("Download_Url"));
    if (m_updateInfo && !m_updateInfo->updateLogArray.isEmpty()) {
        const QString language = interfaceLanguage();
        // Unlike showOutcome, this falls back to the first entry when no language matches: with
        // entries en and fr and the language de, the address of en is taken. If the chosen entry
        // has no address, the localized default stays.
        const UpdateLogDetail* chosen = &m_updateInfo->updateLogArray.first();
        for (const UpdateLogDetail& log : m_updateInfo->updateLogArray)
            if (log.language == language) {
                chosen = &log;
                break;
            }
        if (!chosen->updateUrl.isEmpty())
            address = chosen->updateUrl;
    }
    // The address may come from the feed: it opens only as a web address.
    FeedLink::open(address);
    onCloseClick();
}

qint64 UpgradeViewController::numberOfRowsInTableView(TableView* tableView)
{
    return tableView && tableView->identifier() == kListIdentifier ? m_upgradeItems.size() : 0;
}

double UpgradeViewController::heightOfRow(TableView* tableView, qint64)
{
    // 70 is also the height of UpgradeItemView's default frame, whose description ends at 36 + 24
    // = 60.
    return tableView && tableView->identifier() == kListIdentifier ? 70 : 10;
}

QWidget* UpgradeViewController::viewForTableColumn(TableView* tableView, TableColumn*, qint64 row)
{
    // QList::at needs a valid index, so a row below 0 or past the last item gives no view.
    if (!tableView || tableView->identifier() != kListIdentifier || row < 0 || row >= m_upgradeItems.size())
        return nullptr;
    auto* cell
        = qobject_cast<UpgradeItemView*>(tableView->makeViewWithIdentifier(UpgradeItemView::ReuseIdentifier, this));
    if (!cell)
        return nullptr;
    const LogItemDetail& item = m_upgradeItems.at(row);
    // The icon and both texts are set on each call, so a row view handed out again would keep
    // nothing of its previous item.
    cell->imgIcon()->setImage(ExtendTool::getSVGImage(QStringLiteral("upgrade_1"), cell->imgIcon()->frame().size()));
    cell->lbTitle()->setStringValue(item.title);
    cell->lbDescribe()->setStringValue(item.describe);
    return cell;
}

// Loads the view first, because the member is null until loadView has run; the accessors below do
// the same.
BackgroundView* UpgradeViewController::updatingPanel()
{
    view();
    return m_updatingPanel;
}

BackgroundView* UpgradeViewController::upgradeInfoPanel()
{
    view();
    return m_upgradeInfoPanel;
}

TextView* UpgradeViewController::tvStatus()
{
    view();
    return m_tvStatus;
}

TableView* UpgradeViewController::updateItemList()
{
    view();
    return m_updateItemList;
}

CustomButton* UpgradeViewController::btnSkip()
{
    view();
    return m_btnSkip;
}

CustomButton* UpgradeViewController::btnUpgade()
{
    view();
    return m_btnUpgade;
}

CustomButton* UpgradeViewController::btnUpgade1()
{
    view();
    return m_btnUpgade1;
}

HoverButton* UpgradeViewController::closeButton()
{
    view();
    return m_closeButton;
}

TitleView* UpgradeViewController::upgradeTitle()
{
    view();
    return m_upgradeTitle;
}

} // namespace RovoRodozoz
