/*
 * Builds one window with controls of many kinds, grabs it as a picture and compares chosen pixels
 * with the expected colours. The small classes at the top feed the sidebar, the outline of
 * leftovers and the expandable list. Bands registered by other files are kept in one shared list,
 * which is sorted by name, placed below the fixed part and checked after the grab. The order
 * matters: data first, then views, then showing the window and moving animations on, then one
 * click, then the grab. Positions in the checks are worked out from the frames, so moving a
 * control means moving its probe.
 */
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/Button.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/button/checkbox/CircleCheckBox.h"
#include "Pellion/button/checkbox/ColorCheckBox.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Pellion/progress/StripeProgressBar.h"
#include "Pellion/progress/determinate/CircularProgressView.h"
#include "Pellion/progress/determinate/ProgressBar.h"
#include "Pellion/progress/indeterminate/Crawler.h"
#include "Pellion/progress/indeterminate/RotatingArc.h"
#include "Pellion/progress/indeterminate/ShootingStars.h"
#include "Pellion/progress/indeterminate/Spinner.h"
#include "Pellion/progress/radar/RadarIndicatorView.h"
#include "Pellion/progress/radar/RadarProgressView.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableView.h"
#include "RovoRodozoz/Buttons/BackButton.h"
#include "RovoRodozoz/Buttons/CicleCheckBoxButton.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/ContinueButton.h"
#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/DeepGreenButton.h"
#include "RovoRodozoz/Buttons/DeleteHoverButton.h"
#include "RovoRodozoz/Buttons/FindHoverButton.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/LineBorderButton.h"
#include "RovoRodozoz/Buttons/PopUpButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Cells/ItemGroupNodeCellView.h"
#include "RovoRodozoz/Lists/AlertPopupView.h"
#include "RovoRodozoz/Lists/DualGraphView.h"
#include "RovoRodozoz/Lists/ExpandableListView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Palette/CountDownCircleView.h"
#include "RovoRodozoz/Palette/PercentBar.h"
#include "support/MacTree.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace Platform::AppKit;

namespace {

// One row of the sidebar: a rounded band when chosen, and its title.
class SidebarRow : public BackgroundView {
public:
    using BackgroundView::BackgroundView;
    // Written by the sidebar's delegate each time it hands out the row.
    QString title;

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override
    {
        // The band is painted first so that the title lies on top of it.
        BackgroundView::drawRect(painter, dirty);
        TextAttributes a;
        a.font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false);
        // A valid background colour doubles as the sign of the chosen row: the delegate gives the
        // other rows an invalid QColor.
        a.foregroundColor = backgroundColor().isValid() ? QColor(Qt::white) : CommonColors::shared().subTitleColor();
        // The baseline sits 5 below the middle: 18 + 5 = 23 in a row of 36. The width less 20
        // leaves the title 154 of 174 points.
        a.drawAtBaseline(painter, title, QPointF(16, bounds().height() / 2 + 5), bounds().width() - 20);
    }
};

// Feeds the sidebar's table with fixed titles; row 1, "Leftovers", is the chosen one.
class Sidebar : public TableViewDataSource, public TableViewDelegate {
public:
    QStringList titles { QStringLiteral("Uninstaller"), QStringLiteral("Leftovers"), QStringLiteral("System Junk"),
        QStringLiteral("Browser Data"), QStringLiteral("Extensions"), QStringLiteral("Toolbox") };
    qint64 numberOfRowsInTableView(TableView*) override { return titles.size(); }
    QWidget* viewForTableColumn(TableView* table, TableColumn*, qint64 row) override
    {
        // The cast relies on the maker registered under this identifier producing a SidebarRow.
        auto* cell = static_cast<SidebarRow*>(table->makeViewWithIdentifier(QStringLiteral("SidebarRow"), nullptr));
        cell->title = titles.at(int(row));
        // Set for the unchosen rows too, so a view that is handed out again cannot keep an earlier
        // row's colour.
        cell->setBackgroundColor(row == 1 ? CommonColors::shared().selectedColor() : QColor());
        cell->setRadius(6);
        return cell;
    }
};

// The leftovers of a scanned application: category rows and item rows, each row's check
// box bound to its record.
class Leftovers : public OutlineViewDataSource, public OutlineViewDelegate {
public:
    // Must be filled before the outline gets this object as its source, since the methods below
    // read it directly.
    AppItemNodeList categories;
    // Gives null for an item that is not an ItemNode.
    static ItemNode* nodeOf(const OutlineItem& item) { return qobject_cast<ItemNode*>(item.get()); }
    // The one place that knows the tree's shape; the count, child and expandable methods all go
    // through it and so cannot disagree. A null item stands for the root, whose children are the
    // categories.
    ItemNodeList kids(const OutlineItem& item) const
    {
        if (!item) {
            ItemNodeList top;
            // Appended one by one because the categories are held in a list of another type.
            for (const auto& c : categories)
                top.append(c);
            return top;
        }
        ItemNode* n = nodeOf(item);
        // An item that is no node counts as having no children, so it shows as a leaf.
        return n ? n->childs() : ItemNodeList();
    }
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return kids(item).size();
    }
    OutlineItem child(Platform::AppKit::OutlineView*, qint64 i, const OutlineItem& item) override
    {
        // An index out of range gives a null item, not a failed assertion.
        return kids(item).value(i);
    }
    bool isItemExpandable(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return !kids(item).isEmpty();
    }
    QWidget* viewForTableColumn(Platform::AppKit::OutlineView* o, TableColumn*, const OutlineItem& item) override
    {
        auto node = std::dynamic_pointer_cast<ItemNode>(item);
        // A node with children gets the group view, the same condition that makes it expandable.
        const bool group = !node->childs().isEmpty();
        // Both registered makers must return a view derived from ResultCellView, since the cast is
        // not checked.
        auto* cell = static_cast<ResultCellView*>(
            o->makeViewWithIdentifier(group ? QStringLiteral("Group") : QStringLiteral("Item"), nullptr));
        cell->setObjectValue(item);
        // The enum is passed on as a plain number, so its values have to agree with the button's
        // states.
        cell->checkboxBtn()->setState(int(node->checkState()));
        // The node keeps a pointer to the button of its row. The test uses it to find the box to
        // click, and clears it at the end.
        node->setCheckButton(cell->checkboxBtn());
        cell->textField()->setStringValue(node->nodeName());
        // A group view fails this cast and keeps just the node's name set above.
        if (auto* row = qobject_cast<ItemCellView*>(cell)) {
            // A node that is not bound to an AppItem falls back to its own name and an empty path.
            const auto bound = std::dynamic_pointer_cast<AppItem>(node->bindingItem());
            row->textField()->setStringValue(bound ? bound->itemName() : node->nodeName());
            row->lbDescrible()->setStringValue(bound ? bound->path() : QString());
            row->lbTip()->setStringValue(QStringLiteral("%1 B").arg(node->totalSize()));
            // Laid out last, once all three texts are known.
            row->layoutSubView(false, false);
        }
        return cell;
    }
};

// Two sections of the expandable list: the first folded, the second open on a card.
class SectionsSource : public ExpandableListDataSource {
public:
    qint64 numberOfViewsInExpandableList(ExpandableListView*) override { return 2; }
    QWidget* viewAtIndex(ExpandableListView*, qint64) override
    {
        // A new card is made on every call; nothing here keeps a pointer to it.
        auto* card = new BackgroundView(QRectF(0, 0, 250, 80));
        card->setBackgroundColor(CommonColors::shared().headerBackgroundColor());
        card->setRadius(4);
        return card;
    }
    QString titleAtIndex(ExpandableListView*, qint64 i) override
    {
        return i == 0 ? QStringLiteral("Photos") : QStringLiteral("Messages");
    }
    std::optional<bool> expandAtIndex(ExpandableListView*, qint64 i) override { return i == 1; }
};

} // namespace

// Registration happens while static objects are being set up, in no fixed order between files. A
// function-local static is built on the first call, so the list exists for whichever band comes
// first.
static std::vector<LookDemoBand>& bandList()
{
    static std::vector<LookDemoBand> bands;
    return bands;
}

// Returns true so that the call can initialise a static variable, which is what makes it run at
// start-up.
bool registerLookDemoBand(LookDemoBand band)
{
    bandList().push_back(std::move(band));
    return true;
}

// Sorted by name: the order of registration across files is not fixed, the picture must be.
const std::vector<LookDemoBand>& lookDemoBands()
{
    auto& bands = bandList();
    // Sorts the shared list in place. The test walks it twice, for the height and for the placing,
    // and gets the same order both times. Bands of equal name keep their order of registration.
    std::stable_sort(bands.begin(), bands.end(),
        [](const LookDemoBand& a, const LookDemoBand& b) { return qstrcmp(a.name, b.name) < 0; });
    return bands;
}

// The look of the controls together: a sidebar-like list beside the buttons of every style.
TEST(LookDemo, SidebarAndButtonsOfEveryStyle)
{
    // A scanned application with leftovers where the system keeps them.
    MacTree mac;
    // Shared status is dropped here, after the tree is set up, and again at the end, so that none
    // is carried in from before or left over for later tests.
    RuntimeStatus::releaseShared();
    MacTree::App app;
    app.name = QStringLiteral("Orbit Notes");
    app.bundleId = QStringLiteral("com.orbit.notes");
    mac.app(app);
    // Two of the leftovers are named by the bundle identifier and two by the application's name,
    // in four different Library folders.
    mac.file(QStringLiteral("~/Library/Caches/com.orbit.notes/cache.db"), "cache");
    mac.file(QStringLiteral("~/Library/Preferences/com.orbit.notes.plist"), "prefs");
    mac.file(QStringLiteral("~/Library/Application Support/Orbit Notes/notes.sqlite"), "notes");
    mac.file(QStringLiteral("~/Library/Logs/Orbit Notes/run.log"), "log");
    AppOperation catalogue;
    catalogue.getAllAllowUninstallApps({});
    std::shared_ptr<AppUninstallEntity> record;
    for (const auto& listed : catalogue.allowUninstallApps()) {
        // The copy class decides what copy() creates; without it the cast below might not find an
        // AppUninstallEntity.
        listed->setMCopyClass(&AppUninstallEntity::create);
        record = std::dynamic_pointer_cast<AppUninstallEntity>(listed->copy());
    }
    // The loop keeps the last copy made. One application was put in the tree; if the catalogue
    // lists none, the record is null and the test stops here.
    ASSERT_TRUE(record);
    // The record gets its catalogue before the two queries that fill in its details.
    record->setAppOpera(&catalogue);
    record->startQueryBinaryDetails();
    record->startQueryOtherDetails();
    Leftovers leftovers;
    // Everything starts ticked, so the single click further down is a change from on to off.
    leftovers.categories = record->buildItemNodesWithCheckState(CheckState::On);
    ASSERT_GE(leftovers.categories.size(), 3);

    const CommonColors& p = CommonColors::shared();
    // The fixed part is 970 high; each registered band adds its own height below it.
    qreal height = 970;
    // With just the bands Buttons, MessagesAndNotes, Sliders, Tables and Tiles this gives 970 + 80
    // + 430 + 120 + 150 + 200 = 1950.
    for (const auto& band : lookDemoBands())
        height += band.height;
    BackgroundView window(QRectF(0, 0, 760, height));
    window.setBackgroundColor(p.backgroundColor());
    window.setRadius(8);

    auto* side = new BackgroundView(QRectF(0, 0, 190, height));
    side->setBackgroundColor(p.leftLineBackgroundColor());
    side->setHasArcOptions(BackgroundView::TopLeft | BackgroundView::BottomLeft);
    side->setRadius(8);
    window.addSubview(side);
    // Frames inside the side panel equal window coordinates because the panel itself starts at 0,
    // 0; the pixel checks rely on that.
    auto* scroll = new ScrollView(QRectF(8, 40, 174, 360));
    side->addSubview(scroll);
    auto* table = new TableView(QRectF(0, 0, 174, 360));
    table->addTableColumn(QStringLiteral("name"), 174);
    table->setRowHeight(36);
    // The maker has to be known before reloadData asks the delegate for views.
    table->registerViewMaker(QStringLiteral("SidebarRow"), [] { return new SidebarRow(QRectF(0, 0, 174, 36)); });
    Sidebar sidebar;
    table->setDataSource(&sidebar);
    table->setDelegate(&sidebar);
    scroll->setDocumentView(table);
    table->reloadData();

    auto place = [&window](QWidget* w) { window.addSubview(w); };
    const QString title = QStringLiteral("Continue");
    // Generic, as the button classes differ; it needs just a setTitle method and a widget that can
    // be added to the window.
    auto titled = [&](auto* b) {
        b->setTitle(title);
        place(b);
    };
    titled(new DrawButton(QRectF(210, 30, 120, 32)));
    titled(new BackButton(QRectF(345, 30, 120, 32)));
    titled(new ContinueButton(QRectF(480, 30, 120, 32)));
    titled(new TagButton(QRectF(615, 34, 110, 24)));
    titled(new LineBorderButton(QRectF(210, 80, 120, 32)));
    titled(new DeepGreenButton(QRectF(345, 80, 120, 32)));
    titled(new GradientButton(QRectF(480, 76, 140, 40)));
    auto* gray = new GrayGradientButton(QRectF(210, 130, 140, 40));
    titled(gray);
    auto* upgrade = new CustomButton(QRectF(370, 132, 120, 36));
    titled(upgrade);
    auto* link = new TextButtonView(QRectF(510, 140, 10, 24));
    link->setTitle(QStringLiteral("View details"));
    place(link);
    auto* disabled = new ContinueButton(QRectF(630, 132, 100, 32));
    disabled->setTitle(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    place(disabled);

    auto* find = new FindHoverButton(QRectF(210, 195, 24, 24));
    find->loadImages();
    place(find);
    auto* trash = new DeleteHoverButton(QRectF(244, 195, 24, 24));
    trash->loadImages();
    place(trash);
    for (int state : { 0, 1, -1 }) {
        // The state picks the place: -1 goes to 290, 0 to 320 and 1 to 350. The round boxes follow
        // the same rule at 390, 416 and 442.
        auto* box = new CheckBoxButton(QRectF(290 + 30 * (state + 1), 197, 20, 20));
        box->setState(state);
        place(box);
        auto* round = new CicleCheckBoxButton(QRectF(390 + 26 * (state + 1), 199, 16, 16));
        round->setState(state);
        place(round);
    }
    auto* sort = new PopUpButton(QRectF(480, 195, 120, 24));
    // The pop-up button gets the address of this local menu, so the menu must stay alive while the
    // button uses it. Its item is added first, since index 0 is selected next.
    Menu menu;
    menu.addItem(QStringLiteral("Sort by Name"));
    sort->setMenu(&menu);
    sort->selectItemAtIndex(0);
    place(sort);
    auto* expand = new ExpandButton(ExtendTool::getSVGImage(QStringLiteral("sortfilled_normal"), QSizeF(10, 6)),
        ExtendTool::getSVGImage(QStringLiteral("sortfilled_down"), QSizeF(10, 6)), QRectF(620, 197, 20, 20));
    place(expand);

    auto* bar = new AnimateProgressBar(QRectF(210, 245, 520, 8));
    place(bar);
    bar->setProgressMode(0);
    // Filled up to 210 + 0.6 * 520 = 522, which puts the later probes at 214 and 700 on either
    // side of the end.
    bar->setProgress(0.6);
    // Four points larger than the outline on every side, so its border stays visible around the
    // outline placed over it.
    auto* card = new BackgroundView(QRectF(206, 271, 528, 272));
    card->setBackgroundColor(p.backgroundColor());
    card->setHasBorderOptions(
        BackgroundView::Top | BackgroundView::Bottom | BackgroundView::Left | BackgroundView::Right);
    card->setTopBorderColor(p.borderColor());
    card->setBottomBorderColor(p.borderColor());
    card->setLeftBorderColor(p.borderColor());
    card->setRightBorderColor(p.borderColor());
    place(card);
    auto* outlineScroll = new ScrollView(QRectF(210, 275, 520, 264));
    place(outlineScroll);
    // Written with its namespace because both namespaces in use here have an OutlineView.
    auto* outline = new RovoRodozoz::OutlineView();
    outline->setRowHeight(36);
    outline->addTableColumn(QStringLiteral("Name"), 520);
    outline->registerViewMaker(
        QStringLiteral("Group"), [] { return new ItemGroupNodeCellView(QRectF(0, 0, 520, 36)); });
    outline->registerViewMaker(QStringLiteral("Item"), [] { return new ItemCellView(QRectF(0, 0, 520, 36)); });
    outlineScroll->setDocumentView(outline);
    outline->setDataSource(&leftovers);
    outline->setDelegate(&leftovers);
    // Null means the root and true takes in the levels below. The item rows must be open, because
    // a node gets its check button when its row's view is made.
    outline->expandItem(nullptr, true);

    // Below the outline: a two-series graph in both styles and an expandable list.
    for (int style : { 0, 1 }) {
        auto* graph = new DualGraphView(QRectF(210, 560 + 95 * style, 250, 85));
        graph->setStyle(style);
        // The limit equals the 40 samples pushed below. The first pair is 50 and 70, from sin 0 =
        // 0 and cos 0 = 1.
        graph->setMaxValues(40);
        graph->setFillColor1(QColor(0x32, 0xB1, 0xFA, 0x90));
        graph->setStrokeColor1(QColor(0x32, 0xB1, 0xFA));
        graph->setFillColor2(QColor(0x4C, 0xD9, 0x64, 0x90));
        graph->setStrokeColor2(QColor(0x4C, 0xD9, 0x64));
        graph->setBorderColor(p.borderColor());
        for (int i = 0; i < 40; ++i)
            graph->pushValues({ 50 + 35 * std::sin(i / 4.0), 40 + 30 * std::cos(i / 6.0) });
        place(graph);
    }
    SectionsSource sections;
    auto* expandable = new ExpandableListView(QRectF(480, 560, 250, 190));
    expandable->setDataSource(&sections);
    place(expandable);

    // Under the sidebar: a status pop-up over a tile, a count-down circle and a percent bar.
    auto* tile = new BackgroundView(QRectF(8, 420, 174, 170));
    tile->setBackgroundColor(Qt::white);
    side->addSubview(tile);
    auto* circle = new CountDownCircleView(QRectF(20, 610, 50, 50));
    // Called by hand, as this view is made in code and not loaded from a nib.
    circle->awakeFromNib();
    circle->setBorderWidth(3);
    circle->setMaxSeconds(10);
    circle->setSecondsDigit(4);
    side->addSubview(circle);
    auto* percent = new PercentBar(QRectF(8, 690, 174, 14));
    percent->setBlockColor({ { QColor(0x32, 0xB1, 0xFA), QColor(0x1E, 0x88, 0xE5) },
        { QColor(0x4C, 0xD9, 0x64), QColor(0x2E, 0xB8, 0x4A) } });
    // The first block covers 0.35 * 174, about 61 points, so it runs from 8 to about 69; the later
    // probe at 40 lies inside it.
    percent->setBlockPercent({ 0.35, 0.4 });
    side->addSubview(percent);

    // The library's other controls, in a band below: indicators, check boxes and the plain button.
    auto* stripes = new StripeProgressBar(QRectF(210, 770, 160, 14));
    stripes->setProgress(0.6);
    place(stripes);
    auto* flat = new ProgressBar(QRectF(210, 800, 160, 10));
    flat->setAnimated(false);
    flat->setBorderColor(p.borderColor());
    flat->setProgress(0.4);
    place(flat);
    auto* ring = new CircularProgressView(QRectF(390, 765, 60, 60));
    ring->setAnimated(false);
    ring->setProgress(0.7);
    place(ring);
    place(new RadarIndicatorView(QRectF(460, 765, 60, 60)));
    auto* pie = new RadarProgressView(QRectF(530, 770, 50, 50));
    pie->setProgress(0.35f);
    place(pie);
    auto* done = new RadarProgressView(QRectF(590, 770, 50, 50));
    done->setProgress(1.0f);
    place(done);
    place(new Spinner(QRectF(650, 760, 70, 70)));
    place(new RotatingArc(QRectF(210, 830, 60, 60)));
    place(new Crawler(QRectF(280, 830, 60, 60)));
    place(new ShootingStars(QRectF(350, 850, 120, 12)));
    for (int state : { 1, -1, 0 }) {
        // Here the ticked box comes first: state 1 goes to 490, 0 to 514 and -1 to 538.
        auto* colorBox = new ColorCheckBox(QRectF(490 + 24 * (1 - state), 848, 16, 16));
        colorBox->setState(state);
        place(colorBox);
    }
    auto* circleBox = new CircleCheckBox(QRectF(560, 842, 28, 28));
    circleBox->setOn(true);
    place(circleBox);
    auto* plain = new Pellion::Button(QRectF(600, 840, 110, 32));
    plain->setBackgroundColor(p.selectedColor());
    plain->setTextString(QStringLiteral("Plain"));
    place(plain);

    std::vector<LookDemoBand::Check> bandChecks;
    // Has to start at the same 970 as the height above, or the bands would not fit the window
    // exactly.
    qreal bandTop = 970;
    for (const auto& band : lookDemoBands()) {
        // Placing returns the check, which is kept until the whole window has been grabbed. The
        // area starts at 200, right of the 190 wide sidebar.
        bandChecks.push_back(band.place(window, QRectF(200, bandTop, 550, band.height)));
        bandTop += band.height;
    }

    window.show();
    // Shown after the window, so the tile it covers is already on screen.
    AlertPopupView::showStatus(QStringLiteral("Cleaned"), tile, 5);
    expandable->reloadData();
    // Moves the shared animator on by hand instead of waiting, so the picture does not depend on
    // the machine's speed.
    Animator::shared().advance(1.0);
    QCoreApplication::processEvents();
    // Untick one leftover: its category row turns mixed.
    const auto firstItem = leftovers.categories.first()->childs().value(0);
    ASSERT_TRUE(firstItem);
    // Null unless the outline has made this row's view, which is where the node was given its
    // button.
    auto* box = qobject_cast<CheckBoxButton*>(firstItem->checkButton());
    ASSERT_TRUE(box);
    ControlStates::press(*box, { 8, 8 });
    // Delivers what the click posted before the states are read and the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(firstItem->checkState(), CheckState::Off);
    const auto& category = leftovers.categories.first();
    // With a single child, unticking it leaves nothing on, so the category is off and not mixed.
    EXPECT_EQ(category->checkState(), category->childs().size() > 1 ? CheckState::Mixed : CheckState::Off);
    // Grabbed while the status pop-up is still up, because its panel is checked below; it is
    // dismissed right after.
    const QImage shot = ControlStates::grab(window, QStringLiteral("LookDemo"));
    AlertPopupView::dismiss();
    Animator::shared().advance(1.0);

    // The chosen sidebar row, a continue button and the progress fill are where they belong.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(20, 40 + 36 + 8), p.selectedColor()));
    // Six points into the continue button, whose frame starts at 480, 30.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(486, 36), p.continueNormalBackgroundColor()));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(214, 249), QColor(0x32, 0xB1, 0xFA)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(700, 249), QColor(0xD6, 0xD6, 0xD6)));
    // The pop-up's dark panel over its tile, the revealed first block of the bar.
    const QRect panel = AlertPopupView::shared().mainHUD()->geometry().translated(8, 420);
    // The panel's geometry is relative to the tile, so it was moved by the tile's corner at 8, 420
    // to match the picture.
    EXPECT_LT(shot.pixelColor(panel.left() + 6, panel.center().y()).red(), 60);
    const QColor block = shot.pixelColor(40, 697);
    // Bounds and not an exact colour, because the block is a gradient: blue runs from 250 to 229
    // and red from 50 to 30.
    EXPECT_TRUE(block.blue() > 200 && block.red() < 80) << block.name().toStdString();
    // The graph's border, and the open section's card under the folded one's header.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(210, 600), p.borderColor()));
    // Two headers of 26 put the open card at 560 + 52 = 612, and 40 more reaches the middle of its
    // 80 points.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(600, 560 + 26 + 26 + 40), p.headerBackgroundColor()));
    // The band of the library's controls: the stripes' light fill over the dark track, a
    // finished radar's disc, the drawn check box and the plain button.
    EXPECT_GT(shot.pixelColor(250, 777).lightness(), 170);
    // The fill ends at 210 + 0.6 * 160 = 306, so 250 is on the stripes and 350 on the bare track.
    EXPECT_LT(shot.pixelColor(350, 777).lightness(), 150);
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(615, 805), QColor(0x50, 0xD5, 0x65), 12));
    // Two points into the ticked box at 490, 848.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(492, 850), ColorCheckBox::defaultBackgroundColor(), 12));
    EXPECT_GT(shot.pixelColor(610, 856).alpha(), 150);
    // A band may return an empty check, and calling an empty std::function would throw.
    for (const auto& check : bandChecks)
        if (check)
            check(shot);
    // Only the visible rows have views.
    EXPECT_LE(table->viewsMade(), sidebar.titles.size());
    // More rows than categories shows that the categories really were expanded.
    EXPECT_GT(outline->numberOfRows(), leftovers.categories.size());
    // The nodes may outlive the window's views, so they give up their pointers to the check
    // buttons, first the items and then the categories.
    for (const auto& c : leftovers.categories)
        for (const auto& n : c->childs())
            n->setCheckButton(nullptr);
    for (const auto& c : leftovers.categories)
        c->setCheckButton(nullptr);
    RuntimeStatus::releaseShared();
}
