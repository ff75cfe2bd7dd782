// The special uninstall page's views: the start panel with its four blocks,
// the filter selector, the list of applications and the empty list.
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Lists/SpecialAppsCollectionViewItem.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPointer>

#include <algorithm>

namespace RovoRodozoz {

using PageText::lineView;
using PageText::plainPanel;

using namespace Platform::AppKit;
using Platform::localized;

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

// The picture is drawn from the SVG as a square of the side asked for, so callers pass the size of
// the view it goes into.
static QImage icon(const char* name, double size)
{
    return ExtendTool::getSVGImage(QLatin1String(name), { size, size });
}

void SpecialUninstallViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();

    // The panels take turns in one layer-backed box, so that they can slide
    // or fade one over the other.
    m_contentBox = new View(QRectF(), this);
    // The layer belongs to the box, the common parent of the start and main panels, so one setting
    // covers the moves between them.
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
    const struct {
        const char* image;
        const char* title;
    } blocks[4] = {
        { "x86_Bit", "Clean_32_Bit" },
        { "AppLeftover", "Clean_AppLeftover" },
        { "UnknownDev", "Clean_UnknownDev" },
        { "CustomApps", "Clean_CustomApps" },
    };
    // The loop index is also the filter number. The order of this table therefore has to match the
    // Filter enum and the keys in initOptionsMethod; swapping two rows here would open the wrong
    // list under a right title.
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
        b->setTarget(this);
        // The handler is given by name and found at run time through Q_INVOKABLE, so renaming
        // onBlockClick alone would still compile but leave the blocks dead.
        b->setAction(QByteArrayLiteral("onBlockClick"));
        m_blocks[i] = b;
    }

    // Main panel: the selector over the list.
    m_mainPanel = plainPanel(m_contentBox);
    m_btnCivBack = new ClickImageView(QRectF(0, 0, 20, 20), m_mainPanel);
    const QImage home = icon("homeicon", 20);
    // The same picture serves all four states, so the button doesn't change its look under the
    // mouse.
    m_btnCivBack->setNormalImage(home, home, home, home);
    m_btnCivBack->setEnable(true);
    m_btnCivBack->setTarget(this);
    m_btnCivBack->setAction(QByteArrayLiteral("gotoChoicePanel"));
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
    m_chooseOptions->setDelegate(this);
    // Called after setDelegate, and it already picks an entry. m_dataBox, m_collectionView and the
    // panels around them are still null here, so what the selector asks of its delegate during
    // this call can't rely on them.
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
    m_collectionView = new DraggableCollectionView(QRectF(0, 0, 750, 400));
    // A factory, not a shared item: each call makes a new one.
    m_collectionView->setCollectionItem([] { return new SpecialAppsCollectionViewItem(); });
    m_collectionView->setBackgroundColors({ Qt::transparent });
    m_collectionView->setAllowsMultipleSelection(false);
    // Of the list's reports the page answers only SelectSender, the clicked row, which leads to
    // the choice of an application.
    m_collectionView->setListener(this);
    // The collection view was made without a parent; the scroll view takes it in here.
    m_scrollView->setDocumentView(m_collectionView);

    m_noDataPanel = plainPanel(m_dataBox);
    m_noDataImage = new ImageView(QRectF(0, 0, 160, 160), m_noDataPanel);
    m_noDataImage->setImage(icon("empty", 160));
    m_tvNoData = new TextView(QRectF(), m_noDataPanel);
    m_tvNoData->setEditable(false);
    m_tvNoData->setSelectable(false);
    m_tvNoData->setDrawsBackground(false);
    // Hands the click on with its view, since textViewClickedOnLink acts on the refresh link only
    // when it comes from m_tvNoData.
    m_tvNoData->setLinkHandler(
        [this](TextView* tv, const QString& link, qsizetype i) { return textViewClickedOnLink(tv, link, i); });

    // One application's steps and its tree.
    buildProcessPanel();
    buildDetailPanel();
    // Must stay last: the layout touches the views of all panels, among them those of
    // buildProcessPanel and buildDetailPanel.
    performLayout();
}

void SpecialUninstallViewController::initOptionsMethod()
{
    DropdownPopupViewController* options = m_chooseOptions->popoverViewController();
    if (!options)
        return;
    // The position in this table becomes the entry's identify, by which the lists are chosen: 0
    // goes with NotX64, 3 with Custom.
    const char* keys[4] = { "Option_i386", "Option_Non_default_Location", "Option_Uncertain", "Option_Custom" };
    // A reference, so the entries go into the popup's own list; a copy would leave the selector
    // empty.
    auto& entries = options->dataSource();
    // Emptying first keeps a repeated call from listing the four filters twice.
    entries.clear();
    for (qint64 identify = 0; identify < 4; ++identify) {
        auto e = std::make_shared<BaseInfoEntity>();
        e->setName(tr_(keys[identify]));
        e->setIdentify(identify);
        // The first entry alone starts checked, in step with the pick made at the end.
        e->setCheckState(identify == 0 ? 1 : 0);
        entries.append(e);
    }
    // The start panel is shown, so this pick changes no list.
    m_chooseOptions->setSelectItem(entries.first());
}

void SpecialUninstallViewController::reloadTiles()
{
    // The tiles mirror m_bindAppItems and nothing else, so whoever changes the filter or a list
    // has to set that member before calling this.
    Platform::AppKit::CollectionView::Content content;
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
    // A resize can come before buildViews has made the views; there is nothing to place then.
    if (!m_choicePanel)
        return;
    const double w = width(), h = height();
    m_contentBox->setFrame(QRectF(0, 0, w, h));
    // All four panels fill the page and lie on top of each other, so a change between them needs
    // no new layout.
    for (QWidget* p : { m_choicePanel, m_mainPanel, m_steps.processPanel, m_steps.detailPanel })
        p->setGeometry(0, 0, int(w), int(h));

    // Start panel: icon, title, description and the four blocks in a row.
    m_iconView->setFrame(QRectF((w - 128) / 2, 60, 128, 128));
    // The lower limit of 0 keeps a page narrower than the two 20-point margins from asking for a
    // negative width.
    m_tfTitle->setFrame(QRectF(20, 200, std::max(0.0, w - 40), 48));
    m_tfDescribe->setFrame(QRectF(20, 252, std::max(0.0, w - 40), 28));
    // Four blocks and five gaps of 20 share the width, up to 150 a block. At 800 wide the share is
    // 175, so the side is 150 and the row starts at 70; at 600 the side is 125 and the row starts
    // at 20.
    const double blockSide = std::min(150.0, (w - 5 * 20) / 4);
    const double blocksLeft = (w - (4 * blockSide + 3 * 20)) / 2;
    for (int i = 0; i < 4; ++i)
        m_blocks[i]->setFrame(QRectF(blocksLeft + i * (blockSide + 20), 320, blockSide, blockSide));

    // Main panel.
    m_btnCivBack->setFrame(QRectF(20, 22, 20, 20));
    // Tall enough for the 28-point title's descenders under the selector's 4-point lift.
    // The kind's name takes the width there is, so "Outside the Applications folders" shows whole.
    m_chooseOptions->setMaxWidth(std::max(0.0, w - 70));
    m_chooseOptions->setFrame(QRectF(50, 8, std::max(0.0, w - 70), 54));
    m_chooseOptions->setTitle(m_chooseOptions->title());
    m_topSplitLine->setGeometry(0, 64, int(w), 1);
    // The box begins right under the one-point line at 64, so a page 600 high leaves 535 for the
    // list.
    m_dataBox->setGeometry(0, 65, int(w), int(std::max(0.0, h - 65)));
    // Read back from the box, so the panels follow its whole-number size and not the page's.
    const double bw = m_dataBox->width(), bh = m_dataBox->height();
    for (QWidget* p : { m_loadingPanel, m_dataPanel, m_noDataPanel })
        p->setGeometry(0, 0, int(bw), int(bh));
    m_loadingProgress->setGeometry(int((bw - 120) / 2), int((bh - 120) / 2), 120, 120);
    m_scrollView->setFrame(QRectF(0, 0, bw, bh));
    // Picture and text sit around the middle: the picture ends 20 above it and the text starts 20
    // below. With a box 500 high the picture runs from 70 to 230 and the text from 270 to 310.
    m_noDataImage->setFrame(QRectF((bw - 160) / 2, bh / 2 - 180, 160, 160));
    m_tvNoData->setFrame(QRectF(20, bh / 2 + 20, std::max(0.0, bw - 40), 40));

    // Runs after the process and detail panels got their size above, for the views inside them.
    layoutSteps();
}

} // namespace RovoRodozoz
