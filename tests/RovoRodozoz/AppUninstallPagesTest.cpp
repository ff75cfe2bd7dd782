#include "Corvath/util/SizeText.h"
#include "Dunmere/model/app/AppItem.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseNode.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Uninstall/AppListCells.h"
#include "support/AppFixtures.h"
#include "support/DiskUsage.h"
#include "support/HeldRemoval.h"
#include "support/HoldInsideItem.h"
#include "support/Shots.h"
#include "support/SizeWalksHeld.h"
#include "support/StoppedNote.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"
#include "support/UninstallFixture.h"
#include "support/WaitFor.h"
#include "support/WalkStopAt.h"
#include "support/WithoutFileOverride.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

#include <atomic>

using namespace RovoRodozoz;

namespace {

// Scanned with every leftover's size in: what a review or a removal acts on.
bool scannedAndSized(AppRemoveViewController* page)
{
    return page->getStepStatus() == PageStep::Scanned && !page->countingLeftovers();
}

struct Pages {
    UninstallFixture f;
    QTemporaryDir shots;
    int removed = 0;
    // The times the list asked for the applications to be counted again.
    int recounts = 0;
    std::unique_ptr<AppUninstallViewController> list;

    Pages()
    {
        Platform::Dispatch::setTimeScale(0.001);
        RuntimeVar::shared().setCacheFolderPath(f.tree().folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        list = std::make_unique<AppUninstallViewController>(
            [this](bool recount) { recounts += recount ? 1 : 0; }, [this] { ++removed; });
        list->resize(1000, 640);
    }
    ~Pages()
    {
        list.reset();
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
        Platform::Dispatch::setTimeScale(1);
    }
    // Shows the page, which loads the applications when it first shows, and waits for every size.
    void load()
    {
        list->show();
        ASSERT_TRUE(waitFor([&] { return list->loadCompleted() && list->removeVC() && !list->countingSizes(); }));
        QCoreApplication::processEvents(); // the size order drawn
    }
    // A settled state: every text fits at both sizes, and a picture of it.
    void shot(const char* name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(TextFit::fitsAtSizes(list.get(), [this](QSize s) { list->resize(s); })) << name;
        saveShot(list->grab().toImage(), shots.path(), QLatin1String(name));
    }
    AppUninstallViewController::Record app(const QString& name) const
    {
        for (const auto& r : list->appList())
            if (r->appDisplayName() == name)
                return r;
        return nullptr;
    }
    // The outline's rows as names, groups in brackets.
    QStringList rows() const
    {
        QStringList out;
        auto* o = list->appOutlineView();
        for (qint64 r = 0; r < o->numberOfRows(); ++r) {
            const auto item = o->itemAtRow(r);
            if (AppUninstallViewController::isGroup(item))
                out.append(QLatin1Char('[') + std::static_pointer_cast<BaseNode>(item)->name() + QLatin1Char(']'));
            else
                out.append(std::static_pointer_cast<AppEntity>(item)->appDisplayName());
        }
        return out;
    }
    // Clicks a row's middle as the user would.
    void click(const QString& name)
    {
        auto* o = list->appOutlineView();
        const qint64 row = rows().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        o->scrollRowToVisible(row);
        const QPointF p = o->rectOfRow(row).center();
        QMouseEvent press(QEvent::MouseButtonPress, p, o->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(o, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, o->mapToGlobal(p), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(o, &release);
    }
};

} // namespace

TEST(AppUninstallPages, ListsSortsGroupsAndSearches)
{
    Pages p;
    EXPECT_TRUE(p.list->queryApps(1, 4).isEmpty()); // before the first load completes
    p.load();
    p.shot("list");
    // The first view: size order, largest first, the size image selected.
    EXPECT_EQ(p.list->sort(), AppUninstallViewController::BySize);
    EXPECT_TRUE(p.list->sortImage(1)->isSelected());
    const QList<std::shared_ptr<QObject>> bind = p.list->bindData();
    ASSERT_EQ(bind.size(), p.f.apps().size());
    for (qsizetype i = 1; i < bind.size(); ++i)
        EXPECT_GE(std::static_pointer_cast<AppEntity>(bind[i - 1])->appSize(),
            std::static_pointer_cast<AppEntity>(bind[i])->appSize());
    EXPECT_EQ(p.list->selectedApp(), bind.first());
    EXPECT_EQ(p.list->queryApps(1, 4).size(), 4);
    EXPECT_EQ(p.list->queryApps(1, 4).first(), bind.first());
    EXPECT_TRUE(p.list->queryApps(7, 4).isEmpty());

    // Name mode: groups in order, each group's names in plain character order.
    p.list->sortImage(0)->changeSelected(true);
    QCoreApplication::processEvents();
    QStringList rows = p.rows();
    EXPECT_EQ(rows.first(), QStringLiteral("[B]"));
    // Group rows are lower than application rows.
    EXPECT_DOUBLE_EQ(p.list->appOutlineView()->rectOfRow(0).height(), 42);
    EXPECT_DOUBLE_EQ(p.list->appOutlineView()->rectOfRow(1).height(), 64);
    EXPECT_DOUBLE_EQ(p.list->appOutlineView()->rectOfRow(1).top(), 42);
    EXPECT_LT(rows.indexOf(QStringLiteral("Foo")), rows.indexOf(QStringLiteral("Foobar")));
    EXPECT_LT(rows.indexOf(QStringLiteral("[P]")), rows.indexOf(QStringLiteral("Pixel")));
    p.list->sortImage(0)->setAscending(false); // a click on the selected image reverses it
    QCoreApplication::processEvents();
    rows = p.rows();
    EXPECT_EQ(rows.first(), QStringLiteral("[Z]"));
    p.shot("list-by-name");

    // Search: without regard to case; no hits keep the panel and the selection.
    p.list->tfSearch()->setText(QStringLiteral("PIXEL"));
    p.list->onTextChanged();
    QCoreApplication::processEvents();
    rows = p.rows();
    EXPECT_EQ(rows, QStringList({ QStringLiteral("[P]"), QStringLiteral("Pixel Studio"), QStringLiteral("Pixel") }));
    p.list->tfSearch()->setText(QStringLiteral("nothing like it"));
    p.list->onTextChanged();
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.rows().isEmpty());
    EXPECT_EQ(p.list->shownPanel(), p.list->dataPanel());
    EXPECT_TRUE(p.list->selectedApp());
}

// The page lists the Applications folders: a bundle kept in the home's
// Documents is no row of it (the special page lists it as kept elsewhere).
TEST(AppUninstallPages, ABundleKeptInTheHomesDocumentsIsNoRow)
{
    Pages p;
    p.f.tree().app(
        AppFixtures::spec(QStringLiteral("Kept"), QStringLiteral("com.kept.app"), QStringLiteral("~/Documents/x")));
    p.load();
    EXPECT_FALSE(p.app(QStringLiteral("Kept")));
    EXPECT_EQ(p.list->bindData().size(), p.f.apps().size());
}

namespace {

// What a row shows for its size, as the user reads it.
QString shownSize(AppUninstallViewController* list, const QString& name, const QStringList& rows)
{
    const qint64 row = rows.indexOf(name);
    list->appOutlineView()->scrollRowToVisible(row);
    auto* cell = qobject_cast<AppCellView*>(list->appOutlineView()->viewAtColumn(0, row, true));
    return cell ? cell->lbDescrible()->stringValue() : QStringLiteral("(no cell)");
}

} // namespace

// The rows are shown from the listing alone, each saying its size is being counted, and
// nothing walks on the GUI thread; the size order and the largest applications wait for
// every size and say so. A stop of the shared operation (the removal page's) leaves the
// sizes coming; once in, each equals du of the application's bundles, the list is in size
// order and the page's own first choice follows it.
TEST(AppUninstallPages, RowsShowBeforeTheirSizesWhichFollowEqualToDu)
{
    Pages p;
    const QString counting = Platform::localized(QStringLiteral("Text_Counting_Size"));
    const qint64 walks = Platform::WalkContext::walksOnGuiThread();
    SizeWalksHeld held(p.list.get());
    p.list->show();
    ASSERT_TRUE(waitFor([&] { return p.list->loadCompleted() && p.list->removeVC(); }, kShortWaitMs))
        << "the rows waited for the sizes";
    ASSERT_TRUE(waitFor([&] { return SizeWalksHeld::held(); }, kShortWaitMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.list->countingSizes());
    EXPECT_EQ(p.list->sort(), AppUninstallViewController::BySize);
    EXPECT_EQ(p.list->tfSearch()->placeholderText(), Platform::localized(QStringLiteral("Text_Counting_Sizes")));
    EXPECT_TRUE(p.list->queryApps(1, 4).isEmpty()) << "the largest are not known yet";
    EXPECT_EQ(p.list->queryApps(2, 4).size(), 4);
    QStringList rows = p.rows();
    ASSERT_EQ(rows.size(), p.f.apps().size());
    QStringList byName = rows;
    std::sort(byName.begin(), byName.end());
    EXPECT_EQ(rows, byName) << "by name until the sizes are in";
    for (const QString& name : rows)
        EXPECT_EQ(shownSize(p.list.get(), name, rows), counting) << name.toStdString();
    p.shot("list-counting");

    p.list->uninstallOP()->stop();
    held.letGo();
    ASSERT_TRUE(waitFor([&] { return !p.list->countingSizes(); }, kShortWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks);
    EXPECT_EQ(p.list->tfSearch()->placeholderText(), Platform::localized(QStringLiteral("All Applications")));
    rows = p.rows();
    ASSERT_EQ(rows.size(), p.f.apps().size());
    quint64 last = ~quint64(0);
    for (const QString& name : rows) {
        const auto app = p.app(name);
        ASSERT_TRUE(app);
        quint64 du = 0;
        for (const auto& item : app->itemsOfType(ItemType::Executables))
            du += duBytes(item->path());
        EXPECT_EQ(app->appSize(), du) << name.toStdString();
        EXPECT_EQ(shownSize(p.list.get(), name, rows), SizeText::sizeText(du)) << name.toStdString();
        EXPECT_LE(app->appSize(), last) << "largest first";
        last = app->appSize();
    }
    EXPECT_EQ(p.list->selectedApp(), p.app(rows.first()));
    EXPECT_EQ(p.list->queryApps(1, 1).value(0), p.app(rows.first()));
}

// The sizes' walks wait until the rows are on screen: none is walked while the
// listing is drawn, nor before the bound rows are first drawn, and each size
// reaches a page that shows its row. The events are let in only once the worker
// holds or has begun walking.
TEST(AppUninstallPages, SizesAreWalkedOnlyOnceTheRowsAreOnScreen)
{
    Pages p;
    static std::atomic<const Platform::WalkContext::Gate*> s_gate { nullptr };
    static std::atomic<int> s_sizeWalks { 0 };
    static std::atomic<bool> s_rowsDrawn { false };
    static std::atomic<int> s_walksBeforeDrawn { 0 };
    s_sizeWalks = 0;
    s_rowsDrawn = false;
    s_walksBeforeDrawn = 0;
    Platform::WalkContext::setStopTestHook([] {
        if (const auto* gate = s_gate.load(); gate && Platform::WalkContext::current().gate == gate) {
            ++s_sizeWalks;
            s_walksBeforeDrawn += s_rowsDrawn ? 0 : 1;
        }
    });
    // The outline drawn with rows in it: the walks may start once that drawing is done,
    // so it is drawn here and marked when it ends.
    struct RowsDrawn : QObject {
        AppUninstallViewController* list;
        explicit RowsDrawn(AppUninstallViewController* l)
            : list(l)
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint || list->appOutlineView()->numberOfRows() == 0)
                return false;
            watched->event(event); // QObject::event is public: the outline draws itself here
            s_rowsDrawn = true;
            return true;
        }
    } rowsDrawn(p.list.get());
    p.list->appOutlineView()->installEventFilter(&rowsDrawn);
    p.list->show();
    s_gate = p.list->sizeGate();
    ASSERT_TRUE(p.list->sizeGate());
    QElapsedTimer t;
    t.start();
    while (p.list->sizeGate()->heldCount() == 0 && s_sizeWalks == 0 && t.elapsed() < kShortWaitMs)
        QThread::msleep(1);
    if (s_sizeWalks > 0)
        QThread::msleep(200); // sizes on their way before the rows
    EXPECT_EQ(s_sizeWalks.load(), 0) << "sizes were walked before the rows were drawn";
    auto* bridge = dynamic_cast<AppsDelegateBridge*>(p.list->uninstallOP()->delegate());
    ASSERT_TRUE(bridge);
    int sized = 0, beforeRows = 0;
    QObject::connect(bridge, &AppsDelegateBridge::sizeCounted, p.list.get(), [&] {
        ++sized;
        beforeRows += p.list->appOutlineView()->numberOfRows() == 0 ? 1 : 0;
    });
    ASSERT_TRUE(waitFor([&] { return p.list->loadCompleted() && !p.list->countingSizes(); }, kShortWaitMs));
    Platform::WalkContext::setStopTestHook(nullptr);
    s_gate = nullptr;
    p.list->appOutlineView()->removeEventFilter(&rowsDrawn);
    EXPECT_GT(s_sizeWalks.load(), 0);
    EXPECT_GT(sized, 0);
    EXPECT_EQ(beforeRows, 0);
    EXPECT_EQ(s_walksBeforeDrawn.load(), 0) << "sizes were walked before the rows were first drawn";
}

namespace {

// The leftover row of a path in the remove page's tree.
struct FoundRow {
    qint64 row = -1;
    std::shared_ptr<AppItemNode> node;
};

FoundRow findRow(AppRemoveViewController* page, const QString& path)
{
    auto* o = page->ovAppDetail();
    for (qint64 r = 0; r < o->numberOfRows(); ++r) {
        const auto node = std::dynamic_pointer_cast<AppItemNode>(o->itemAtRow(r));
        const auto item = node ? std::dynamic_pointer_cast<AppItem>(node->bindingItem()) : nullptr;
        if (item && item->path() == path)
            return { r, node };
    }
    return {};
}

void clickWidget(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

// A letter group's expand button closes its group and opens it again; the
// other groups stay as they are.
TEST(AppUninstallPages, GroupExpandButtonsCloseAndOpenTheirGroup)
{
    Pages p;
    p.load();
    p.list->sortImage(0)->changeSelected(true);
    QCoreApplication::processEvents();
    auto* outline = p.list->appOutlineView();
    auto expandButtonOf = [&](const QString& group) -> ExpandButton* {
        const qint64 row = p.rows().indexOf(group);
        auto* cell = row < 0 ? nullptr : qobject_cast<AppGroupCellViewCell*>(outline->viewAtColumn(0, row, true));
        return cell ? cell->expandBtn() : nullptr;
    };
    auto click = [&](ExpandButton* button) {
        clickWidget(button);
        Platform::AppKit::Animator::shared().advance(1.0);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    ExpandButton* pButton = expandButtonOf(QStringLiteral("[P]"));
    ASSERT_TRUE(pButton);
    EXPECT_EQ(pButton->status(), 1);
    ASSERT_TRUE(p.rows().contains(QStringLiteral("Pixel")));
    const qint64 others = p.rows().size() - 3;

    click(pButton);
    QStringList rows = p.rows();
    EXPECT_FALSE(rows.contains(QStringLiteral("Pixel")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Pixel Studio")));
    EXPECT_EQ(rows.size(), others + 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("Foo")));

    pButton = expandButtonOf(QStringLiteral("[P]"));
    ASSERT_TRUE(pButton);
    EXPECT_EQ(pButton->status(), 0);
    click(pButton);
    rows = p.rows();
    EXPECT_TRUE(rows.contains(QStringLiteral("Pixel")));
    EXPECT_EQ(rows.size(), others + 3);
}

// The main road: list, select, scan, untick one leftover, remove, result; the
// bundle and the ticked leftovers go, the unticked one and every other file
// stay; closing the last result drops the application and selects the next row.
TEST(AppUninstallPages, RemovesTheChosenApplicationWithItsTickedLeftovers)
{
    Pages p;
    const QMap<QString, QByteArray> before = p.f.snapshot();
    p.load();
    const QMap<qint64, QStringList> leftovers = p.f.leftovers(QStringLiteral("Foo"));
    const QString kept = leftovers.value(3).value(0);
    ASSERT_FALSE(kept.isEmpty());

    const qint64 row = p.rows().indexOf(QStringLiteral("Foo"));
    p.click(QStringLiteral("Foo"));
    ASSERT_EQ(p.list->selectedApp(), p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    EXPECT_EQ(page->getStepStatus(), PageStep::None);
    {
        // Long tags wrap to another row instead of being cut, and stay inside the page.
        const QStringList titles
            = { QStringLiteral("Brightloom Laboratories Incorporated"), QStringLiteral("Identified Developer"),
                  QStringLiteral("64-bit"), QStringLiteral("Apple Silicon"), QStringLiteral("Productivity") };
        for (int i = 0; i < 5; ++i)
            page->tag(i)->setTitle(titles[i]);
        page->lbVersion()->setStringValue(QStringLiteral("2.0.3"));
        page->figures().last()->setStringValue(QStringLiteral("12 years ago"));
        // As narrow as the page stands beside the list in the window.
        page->setFrame(QRectF(page->frame().topLeft(), QSizeF(440, page->frame().height())));
        // The version is measured in the font it is drawn in, so it shows whole; the figures
        // share the width inside a margin, the last one clear of the window's edge.
        Platform::AppKit::TextField* version = page->lbVersion();
        EXPECT_GE(version->cell()->titleRectForBounds(version->bounds()).width(),
            version->cell()->styledString().boundingSize().width());
        double left = 0;
        for (Platform::AppKit::TextField* figure : page->figures()) {
            EXPECT_GE(figure->frame().left(), std::max(left, 16.0));
            EXPECT_LE(figure->frame().right(), page->frame().width() - 16);
            EXPECT_LE(figure->cell()->styledString().boundingSize().width(), figure->frame().width() - 8);
            left = figure->frame().right();
        }
        // "12 years ago" steps down to fit, yet stands on the line of the others.
        auto baseline = [](Platform::AppKit::TextField* f) {
            return f->frame().top() + QFontMetricsF(Platform::AppKit::drawingFont(f->font())).ascent();
        };
        EXPECT_LT(page->figures().last()->font().pointSizeF(), page->figures().first()->font().pointSizeF());
        EXPECT_NEAR(baseline(page->figures().last()), baseline(page->figures().first()), 0.5);
        QList<QRectF> frames;
        for (int i = 0; i < 5; ++i) {
            const QRectF f = page->tag(i)->frame();
            // A tag draws its title whole only with its 1-point border and 5 points each side to spare.
            EXPECT_GE(f.width(), page->tag(i)->titleSize().width() + 12) << i;
            EXPECT_GE(f.left(), 0) << i;
            EXPECT_LE(f.right(), page->frame().width()) << i;
            for (const QRectF& other : frames)
                EXPECT_FALSE(f.intersects(other)) << i;
            frames.append(f);
        }
    }

    page->onProcessClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->processBoxShown(), page->progressPanel());
    p.shot("scanning");
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    QCoreApplication::processEvents();
    p.shot("scanned");
    page->onDetailClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->contentShown(), page->detailPanel());
    // Everything found is ticked.
    EXPECT_EQ(page->selectedCount(), page->currApp()->totalCount());

    const auto [keptRow, keptNode] = findRow(page, kept);
    ASSERT_TRUE(keptNode) << kept.toStdString();
    page->ovAppDetail()->scrollRowToVisible(keptRow);
    auto* rowView = qobject_cast<ItemDetailCellView*>(page->ovAppDetail()->viewAtColumn(0, keptRow, true));
    ASSERT_TRUE(rowView);
    EXPECT_FALSE(rowView->sizeField()->stringValue().isEmpty());
    clickWidget(rowView->checkboxBtn());
    EXPECT_EQ(keptNode->checkState(), CheckState::Off);
    // The record's notice reaches the page through its scan adapter.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(page->selectedCount(), page->currApp()->totalCount() - 1);
    // Every shown box matches its own row once the tree's notices have run.
    for (qint64 r = 0; r < page->ovAppDetail()->numberOfRows(); ++r) {
        auto* shown = qobject_cast<Platform::AppKit::TableCellView*>(page->ovAppDetail()->viewAtColumn(0, r, false));
        const auto node = std::dynamic_pointer_cast<AppItemNode>(page->ovAppDetail()->itemAtRow(r));
        if (!shown || !node)
            continue;
        auto* box = node->childs().isEmpty() ? qobject_cast<ItemDetailCellView*>(shown)->checkboxBtn()
                                             : qobject_cast<GroupCellView*>(shown)->checkboxBtn();
        EXPECT_EQ(box->state(), int(node->checkState())) << r;
        EXPECT_EQ(page->ovAppDetail()->rectOfRow(r).height(), node->childs().isEmpty() ? 34 : 28) << r;
    }
    p.shot("scanned-tree");

    page->onStartRemove();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->getStepStatus(), PageStep::Removing);
    EXPECT_TRUE(page->allowRemoveCancel());
    p.shot("removing");
    ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done; }));
    QCoreApplication::processEvents();
    p.shot("result");
    EXPECT_EQ(page->processBoxShown(), page->resultPanel());
    EXPECT_GT(page->cleanedSize(), 0u);

    // The disk: the bundle and the ticked leftovers are gone, the rest stays as it was.
    const QDir root(p.f.tree().root());
    QStringList gone;
    for (auto it = leftovers.cbegin(); it != leftovers.cend(); ++it)
        for (const QString& path : it.value())
            if (path != kept && it.key() != 9)
                gone.append(root.relativeFilePath(path));
    for (const QString& g : gone)
        EXPECT_FALSE(QFileInfo::exists(root.filePath(g))) << qPrintable(g);
    EXPECT_TRUE(QFileInfo::exists(kept));
    const QString dock = root.relativeFilePath(p.f.dockPlist());
    const QMap<QString, QByteArray> after = p.f.snapshot();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const bool removed = std::any_of(gone.cbegin(), gone.cend(),
            [&](const QString& g) { return it.key() == g || it.key().startsWith(g + QLatin1Char('/')); });
        if (removed || it.key() == dock)
            continue;
        EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key());
    }

    // What was left over comes back for a second round; it leaves the list once nothing is left.
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    EXPECT_TRUE(p.app(QStringLiteral("Foo")));
    RefreshList changed;
    keptNode->setCheckState(CheckState::On, true, &changed);
    keptNode->notifyCheckStateChanged(CheckState::On, &changed);
    QCoreApplication::processEvents();
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done; }));
    EXPECT_FALSE(QFileInfo::exists(kept));
    // Nothing of it is left on disk: its row went when the removal ended, while its result shows.
    EXPECT_EQ(p.rows().indexOf(QStringLiteral("Foo")), -1);
    EXPECT_EQ(page->currApp(), p.list->selectedApp());
    // The step's look is drawn from the event loop, just after the step is set.
    EXPECT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
    const int handled = p.removed;
    page->onProcessClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.app(QStringLiteral("Foo")));
    EXPECT_EQ(p.rows().indexOf(QStringLiteral("Foo")), -1);
    EXPECT_EQ(
        p.list->selectedApp(), std::dynamic_pointer_cast<AppUninstallEntity>(p.list->appOutlineView()->itemAtRow(row)));
    EXPECT_EQ(p.removed, handled + 1);
}

// The page's size and item figures are named for what they hold: before the scan the
// application's own, the size its row in the list shows; from the scan on, with what was
// found for it (more than the application alone).
TEST(AppUninstallPages, TheFiguresAreNamedForWhatTheyHold)
{
    Pages p;
    p.load();
    p.click(QStringLiteral("Foo"));
    AppRemoveViewController* page = p.list->removeVC();
    const qint64 row = p.rows().indexOf(QStringLiteral("Foo"));
    auto* cell = qobject_cast<AppCellView*>(p.list->appOutlineView()->viewAtColumn(0, row, true));
    ASSERT_TRUE(cell);
    const QString listed = cell->lbDescrible()->stringValue();
    ASSERT_FALSE(listed.isEmpty());
    auto names = [&] {
        return QStringList { page->figureNames()[0]->stringValue(), page->figureNames()[1]->stringValue() };
    };
    auto text = [](const char* key) { return Platform::localized(QLatin1String(key)); };
    const QStringList own { text("Text_App_Size"), text("Text_Item_Count") };
    const QStringList found { text("Text_Total_Size"), text("Text_Total_Items") };
    EXPECT_NE(own, found);
    EXPECT_EQ(names(), own);
    EXPECT_EQ(page->figures()[0]->stringValue(), listed);

    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), found);
    EXPECT_NE(page->figures()[0]->stringValue(), listed) << "the leftovers count in the figure";
    // Another application and back: each figure keeps the name of what it holds.
    p.click(QStringLiteral("Bar"));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), own);
    p.click(QStringLiteral("Foo"));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), found);
}

// Two removals end back to back, before the first result closes: each result, when it
// closes, moves the selection on from where its own application stood.
TEST(AppUninstallPages, RemovalsEndingBackToBackEachKeepTheirOwnResult)
{
    Pages p;
    p.load();
    const QStringList before = p.rows();
    ASSERT_GE(before.size(), 4) << qPrintable(before.join(QLatin1Char(' ')));
    const auto first = p.app(before[0]);
    const auto second = p.app(before[2]);
    ASSERT_TRUE(first && second);
    p.list->selectedApp(first);
    p.list->appRemoved(first);
    p.list->appRemoved(second);
    EXPECT_EQ(p.rows(), before.mid(1, 1) + before.mid(3));
    auto selected = [&] { return p.list->selectedApp() ? p.list->selectedApp()->appDisplayName() : QString(); };
    p.list->removedAppClosed(first);
    EXPECT_EQ(selected().toStdString(), before[1].toStdString()) << "the row that followed the first";
    p.list->selectedApp(second);
    p.list->removedAppClosed(second);
    EXPECT_EQ(selected().toStdString(), before[3].toStdString()) << "the row that followed the second";
    EXPECT_FALSE(p.app(before[0]));
    EXPECT_FALSE(p.app(before[2]));
}

// Two applications of one vendor appear as one group record; its scan ticks
// everything it shows, and the removal takes exactly what was shown and ticked.
TEST(AppUninstallPages, VendorGroupShowsTicksAndRemovesWhatItFound)
{
    Pages p;
    MacTree& t = p.f.tree();
    const QString word
        = t.app(AppFixtures::spec(QStringLiteral("Microsoft Word"), QStringLiteral("com.microsoft.Word")));
    const QString excel
        = t.app(AppFixtures::spec(QStringLiteral("Microsoft Excel"), QStringLiteral("com.microsoft.Excel")));
    const QStringList memberFiles = {
        t.file(QStringLiteral("~/Library/Preferences/com.microsoft.Word.plist"), "w"),
        t.file(QStringLiteral("~/Library/Preferences/com.microsoft.Excel.plist"), "e"),
        t.file(QStringLiteral("~/Library/Caches/com.microsoft.Word/cache.db"), "w"),
        t.file(QStringLiteral("~/Library/Caches/com.microsoft.Excel/cache.db"), "e"),
        t.file(QStringLiteral("~/Library/Application Support/Microsoft/Office/settings"), "o"),
        t.file(QStringLiteral("~/Library/Saved Application State/com.microsoft.Excel.savedState/window"), "e"),
    };
    const QMap<QString, QByteArray> before = p.f.snapshot();
    p.load();
    EXPECT_FALSE(p.app(QStringLiteral("Microsoft Word")));
    EXPECT_FALSE(p.app(QStringLiteral("Microsoft Excel")));
    const auto group = p.app(QStringLiteral("Microsoft Office"));
    ASSERT_TRUE(group);

    p.list->selectedApp(group);
    AppRemoveViewController* page = p.list->removeVC();
    ASSERT_EQ(page->currApp(), group);
    // The group question finds no alert host here and counts as agreed.
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    page->onDetailClick();
    QCoreApplication::processEvents();
    p.shot("vendor-group-tree");

    // What the tree shows, all ticked.
    QStringList shown;
    for (const auto& category : group->bindingItems()) {
        EXPECT_EQ(category->checkState(), CheckState::On) << category->nodeName().toStdString();
        for (const auto& node : category->childs()) {
            EXPECT_EQ(node->checkState(), CheckState::On);
            if (const auto item = std::dynamic_pointer_cast<AppItem>(node->bindingItem()))
                shown.append(item->path());
        }
    }
    EXPECT_TRUE(shown.contains(word));
    EXPECT_TRUE(shown.contains(excel));

    page->onStartRemove();
    ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done; }));
    for (const QString& path : shown)
        EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
    // Nothing that was not shown went.
    const QDir root(t.root());
    const QMap<QString, QByteArray> after = p.f.snapshot();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const bool wasShown = std::any_of(shown.cbegin(), shown.cend(), [&](const QString& s) {
            const QString rel = root.relativeFilePath(s);
            return it.key() == rel || it.key().startsWith(rel + QLatin1Char('/'));
        });
        if (!wasShown && it.key() != root.relativeFilePath(p.f.dockPlist())) {
            EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    // The members' files the group did not take stay; they are listed for the record.
    QStringList left;
    for (const QString& f : memberFiles)
        if (QFileInfo::exists(f))
            left.append(root.relativeFilePath(f));
    RecordProperty("left_on_disk", left.join(QLatin1Char(' ')).toStdString());
    printf("vendor group leftovers left on disk: %s\n", qPrintable(left.join(QStringLiteral(", "))));
    printf("vendor group removed: %s\n", qPrintable(shown.join(QStringLiteral(", "))));
}

// Stop during a scan: cancelling lets the scan go on; confirming returns only
// once the worker has, empties the record to its executables, and a new scan
// then runs undisturbed.
TEST(AppUninstallPages, StopDuringAScanWaitsForTheWorker)
{
    Pages p;
    p.load();
    auto* host = new AlertSuperView(QRectF(), p.list.get());
    host->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    ASSERT_EQ(page->currApp(), p.app(QStringLiteral("Foo")));
    QStringList asked;
    int answer = 0;
    page->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        asked.append(title);
        return answer;
    });
    const auto record = page->currApp();
    UninstallOperation* op = p.list->uninstallOP();

    for (const int given : { 0, 1 }) {
        answer = given;
        page->onProcessClick();
        ASSERT_EQ(page->getStepStatus(), PageStep::Scanning);
        // Hold the worker at its first stop question, as a slow disk would.
        op->pause();
        ASSERT_TRUE(waitForUnless([&] { return page->isWorking(); }, [&] { return page->scanEnded(); }));
        page->onStopClick();
        EXPECT_FALSE(op->isPause());
        if (given == 0) {
            ASSERT_TRUE(waitForUnless(
                [&] { return scannedAndSized(page); }, [&] { return page->scanEnded() && record->totalCount() <= 1; }));
            EXPECT_GT(record->totalCount(), 1u);
            page->setProcessStep(PageStep::Ready);
            record->emptyData();
        } else {
            // The worker has returned: nothing it found afterwards reaches the record.
            EXPECT_EQ(page->getStepStatus(), PageStep::Ready);
            for (qint64 type = 1; type <= 10; ++type)
                EXPECT_TRUE(record->itemsOfType(type).isEmpty()) << type;
            EXPECT_EQ(record->itemsOfType(0).size(), 1);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            EXPECT_EQ(page->getStepStatus(), PageStep::Ready);
        }
    }
    EXPECT_EQ(asked.size(), 2);
    // A new scan after the stop finds everything again; one whose worker returned with
    // nothing but the executables found never will.
    page->onProcessClick();
    ASSERT_TRUE(waitForUnless(
        [&] { return scannedAndSized(page); }, [&] { return page->scanEnded() && record->totalCount() <= 1; }));
    EXPECT_EQ(record->itemsOfType(3).size(), p.f.leftovers(QStringLiteral("Foo")).value(3).size());
}

// The Stop question takes the keyboard while it is up (the pointer over it does) and gives
// it back when it goes: to the widget that had it, and with none before, to none, so the
// search field shows no caret it did not have.
TEST(AppUninstallPages, StopQuestionGivesTheFocusBackWhereItWas)
{
    Pages p;
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.list.get()));
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    UninstallOperation* op = p.list->uninstallOP();
    page->alerts().setRunner([&](QWidget* host, const QString&, const QString&, const QString&, const QString&) {
        host->setFocus();
        EXPECT_TRUE(host->hasFocus());
        return 1;
    });
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    QWidget* outline = p.list->appOutlineView();
    outline->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* before : { static_cast<QWidget*>(nullptr), outline }) {
        SCOPED_TRACE(before ? "the list had the focus" : "nothing had the focus");
        if (before)
            before->setFocus();
        else if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), before);
        page->onStartRemove();
        // Held at its first stop question until the answer.
        op->pause();
        ASSERT_TRUE(waitFor([&] { return page->isWorking(); }));
        page->onStopClick();
        EXPECT_EQ(page->getStepStatus(), PageStep::Done);
        EXPECT_FALSE(p.list->tfSearch()->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), before);
    }
}

namespace {

// What a row of the remove page's tree shows for its size.
QString rowSize(AppRemoveViewController* page, qint64 row)
{
    QWidget* v = page->ovAppDetail()->viewAtColumn(0, row, true);
    if (auto* group = qobject_cast<GroupCellView*>(v))
        return group->sizeField()->stringValue();
    if (auto* leaf = qobject_cast<ItemDetailCellView*>(v))
        return leaf->sizeField()->stringValue();
    return QStringLiteral("(no cell)");
}

// The leftover items of the tree's rows, by row.
QMap<qint64, std::shared_ptr<AppItem>> leftoverRows(AppRemoveViewController* page)
{
    QMap<qint64, std::shared_ptr<AppItem>> out;
    auto* o = page->ovAppDetail();
    for (qint64 r = 0; r < o->numberOfRows(); ++r) {
        const auto node = std::dynamic_pointer_cast<AppItemNode>(o->itemAtRow(r));
        if (const auto item = node ? std::dynamic_pointer_cast<AppItem>(node->bindingItem()) : nullptr)
            out.insert(r, item);
    }
    return out;
}

} // namespace

// The leftover rows show as soon as the scan has listed them, while their sizes are still
// being walked (held here), and nothing walks on the GUI thread: a leftover not measured
// yet shows no figure, the categories, the total and the selected line say they are
// counting. Once in, each row's figure equals du of its path and the totals add them up.
TEST(AppUninstallPages, LeftoverRowsShowBeforeTheirSizesWhichFollowEqualToDu)
{
    Pages p;
    p.load();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    const QString counting = Platform::localized(QStringLiteral("Text_Counting_Size"));
    const qint64 walks = Platform::WalkContext::walksOnGuiThread();
    SizeWalksHeld held(p.list.get());
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Scanned && SizeWalksHeld::held(); }));
    const QString countingAll = Platform::localized(QStringLiteral("Text_Counting_Sizes"));
    // The scanned step is drawn a moment after it is taken.
    ASSERT_TRUE(waitFor([&] { return page->tvSelected()->textStorage().string() == countingAll; }, kShortWaitMs))
        << qPrintable(page->tvSelected()->textStorage().string());
    EXPECT_TRUE(page->countingLeftovers());
    EXPECT_EQ(page->figures().value(0)->stringValue(), counting);
    page->onDetailClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->tvDescribe()->textStorage().string(), countingAll);
    QMap<qint64, std::shared_ptr<AppItem>> rows = leftoverRows(page);
    ASSERT_FALSE(rows.isEmpty()) << "the rows waited for their sizes";
    int unsized = 0;
    for (qint64 r = 0; r < page->ovAppDetail()->numberOfRows(); ++r) {
        const auto item = rows.value(r);
        const quint64 stored = item ? item->totalSize() : 0;
        if (item && stored == 0)
            ++unsized;
        EXPECT_EQ(rowSize(page, r), !item ? counting : stored ? SizeText::sizeText(stored) : QString()) << r;
    }
    EXPECT_GT(unsized, 0) << "a held walk's leftover shows no figure";
    p.shot("leftovers-counting");

    held.letGo();
    ASSERT_TRUE(waitFor([&] { return !page->countingLeftovers(); }, kShortWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks);
    rows = leftoverRows(page);
    quint64 total = 0;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const quint64 du = duBytes(it.value()->path());
        EXPECT_EQ(it.value()->totalSize(), du) << qPrintable(it.value()->path());
        EXPECT_EQ(rowSize(page, it.key()), SizeText::sizeText(du)) << qPrintable(it.value()->path());
        total += du;
    }
    EXPECT_EQ(page->currApp()->totalSize(), total);
    EXPECT_EQ(page->selectedSize(), total) << "every row is ticked";
    EXPECT_EQ(page->tvDescribe()->textStorage().string(),
        Platform::localized(QStringLiteral("Text_Junk_Selected"))
            .replace(QStringLiteral("%@"), SizeText::sizeText(total)));
    for (qint64 r = 0; r < page->ovAppDetail()->numberOfRows(); ++r)
        EXPECT_NE(rowSize(page, r), counting) << r;
}

// Remove, clicked while the sizes are counted, waits for them and then removes what is
// ticked; a second click meanwhile is not taken.
TEST(AppUninstallPages, RemoveClickedWhileSizesAreCountedWaitsForThem)
{
    // Either way to remove: the list's Remove, or the page's own button on the scanned step.
    for (const bool fromList : { true, false }) {
        SCOPED_TRACE(fromList ? "the list's Remove" : "the page's button");
        Pages p;
        p.load();
        p.list->selectedApp(p.app(QStringLiteral("Foo")));
        AppRemoveViewController* page = p.list->removeVC();
        SizeWalksHeld held(p.list.get());
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Scanned && SizeWalksHeld::held(); }));
        page->onDetailClick();
        if (fromList)
            page->onStartRemove();
        else
            page->onProcessClick();
        QTest::qWait(20);
        EXPECT_EQ(page->getStepStatus(), PageStep::Scanned) << "the removal went ahead of the sizes";
        EXPECT_TRUE(page->removalWaitsForSizes());
        EXPECT_FALSE(page->btnRemove()->isEnabled());
        EXPECT_FALSE(page->btnProcess()->isEnabled());
        quint64 ticked = 0;
        for (const auto& item : leftoverRows(page))
            ticked += duBytes(item->path());
        held.letGo();
        ASSERT_TRUE(waitFor([&] { return page->getStepStatus() != PageStep::Scanned; }, kShortWaitMs));
        EXPECT_EQ(page->selectedSize(), ticked) << "the removal acted on a figure still being counted";
        ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done; }, kShortWaitMs));
        EXPECT_FALSE(page->removalWaitsForSizes());
        for (const QStringList& paths : p.f.leftovers(QStringLiteral("Foo")))
            for (const QString& path : paths)
                EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
    }
}

namespace {

// Stands between a record and the page's scan adapter: passes every report on, and
// holds the worker right after it reported the scan complete, until released, as a
// worker does while it winds up; then tells the GUI thread (then).
class HeldAtCompletion : public AppScanProtocol {
public:
    HeldAtCompletion(AppScanProtocol* inner, std::function<void()> then)
        : m_inner(inner)
        , m_then(std::move(then))
    {
    }
    void release() { m_release.release(); }

    bool answers(Op op) const override { return m_inner->answers(op); }
    bool queryStopState() override { return m_inner->queryStopState(); }
    void appScanStart(AppUninstallEntity* r) override { m_inner->appScanStart(r); }
    void appScaning(AppUninstallEntity* r, double progress) override { m_inner->appScaning(r, progress); }
    void appScanCompleted(AppUninstallEntity* r) override
    {
        m_inner->appScanCompleted(r);
        if (m_held.exchange(true))
            return;
        m_then();
        m_release.acquire();
    }
    bool appScanDetail(AppUninstallEntity* r) override { return m_inner->appScanDetail(r); }
    void appScaning(AppUninstallEntity* r, const std::shared_ptr<AppItem>& item) override
    {
        m_inner->appScaning(r, item);
    }
    void appScanItem(qint64 type, const std::shared_ptr<AppItem>& item) override { m_inner->appScanItem(type, item); }
    DataChangeDelegate* dataChangeDelegate() override { return m_inner->dataChangeDelegate(); }

private:
    AppScanProtocol* m_inner;
    std::function<void()> m_then;
    QSemaphore m_release;
    std::atomic<bool> m_held { false };
};

} // namespace

// The scan reports its end while Stop is being asked, and its worker returns only after
// the user confirmed: the stop is final, nothing of the stopped scan brings its result
// back later. A result page's figures all come from the one tree it reviews.
TEST(AppUninstallPages, AConfirmedStopIsFinalAndTheResultFiguresAgree)
{
    Pages p;
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    const auto record = page->currApp();
    std::unique_ptr<HeldAtCompletion> held;
    int asked = 0;
    page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++asked;
        held->release();
        return 1;
    });
    page->onProcessClick();
    // Stop is clicked just as the page hears of the end, while the worker winds up.
    held = std::make_unique<HeldAtCompletion>(record->scanDelegate(), [page] {
        QMetaObject::invokeMethod(
            page, [page] { page->onStopClick(); }, Qt::QueuedConnection);
    });
    record->setScanDelegate(held.get());
    if (!waitFor([&] { return asked == 1; })) {
        // Let the held worker go, so a failure ends the test instead of hanging it.
        held->release();
        FAIL() << "the Stop question was never asked";
    }
    EXPECT_FALSE(page->isWorking());
    // Past the pause before a result shows: a timer of twice its length, set after it, has fired.
    bool past = false;
    Platform::Dispatch::after(2000, [&past] { past = true; });
    ASSERT_TRUE(waitFor([&] { return past; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->getStepStatus(), PageStep::Ready);
    EXPECT_EQ(page->processBoxShown(), page->infoTagPanel());
    EXPECT_TRUE(record->bindingItems().isEmpty());
    EXPECT_EQ(record->selectedSize(), 0u);

    // A scan that runs to its end: the size, the item count and the selection shown are
    // the review's own, before and after a row is unticked.
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    QCoreApplication::processEvents();
    auto figuresAgree = [&](const char* when) {
        quint64 all = 0, ticked = 0, items = 0;
        for (const auto& category : record->bindingItems())
            for (const auto& row : category->childs()) {
                ++items;
                all += row->totalSize();
                ticked += row->checkState() == CheckState::On ? row->totalSize() : 0;
            }
        EXPECT_GT(items, 1u) << when;
        EXPECT_EQ(page->figures()[0]->stringValue(), SizeText::sizeText(all)) << when;
        EXPECT_EQ(page->figures()[1]->stringValue(), QString::number(items)) << when;
        EXPECT_EQ(page->selectedSize(), ticked) << when;
        EXPECT_TRUE(page->tvSelected()->string().contains(SizeText::sizeText(ticked)))
            << when << ": " << qPrintable(page->tvSelected()->string());
    };
    figuresAgree("scanned");
    page->onDetailClick();
    QCoreApplication::processEvents();
    const QString kept = p.f.leftovers(QStringLiteral("Foo")).value(4).value(0);
    const auto [keptRow, keptNode] = findRow(page, kept);
    ASSERT_TRUE(keptNode);
    page->ovAppDetail()->scrollRowToVisible(keptRow);
    auto* rowView = qobject_cast<ItemDetailCellView*>(page->ovAppDetail()->viewAtColumn(0, keptRow, true));
    ASSERT_TRUE(rowView);
    clickWidget(rowView->checkboxBtn());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    page->onBackClick();
    figuresAgree("one row unticked");
}

// A Stop question about a scan that ends while it is up goes away by itself, and the
// finished result shows: the user's late OK throws nothing away.
TEST(AppUninstallPages, StopQuestionGoesAwayWhenTheScanEndsFirst)
{
    Pages p;
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    const auto record = page->currApp();
    UninstallOperation* op = p.list->uninstallOP();
    int asked = 0;
    page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++asked;
        // The worker is past its last pause point: it ends while the question is up.
        op->resume();
        EXPECT_TRUE(waitFor([&] { return page->alerts().isMoot(); }));
        return 1;
    });
    page->onProcessClick();
    // Hold the worker at its first stop question until the question is up.
    op->pause();
    ASSERT_TRUE(waitFor([&] { return page->isWorking(); }));
    page->onStopClick();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(op->isPause());
    ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->selectedPanel(); }));
    EXPECT_EQ(page->getStepStatus(), PageStep::Scanned);
    EXPECT_EQ(record->itemsOfType(3).size(), p.f.leftovers(QStringLiteral("Foo")).value(3).size());
}

// Stop asked while the scan is inside a walk (sizing what it found): the walk cannot be
// held, and the scan is not held after it either, so it ends while the question is up;
// the question then goes by itself and the finished result shows. Asked about another
// application's row, the same.
TEST(AppUninstallPages, StopQuestionAskedDuringAWalkGoesWhenTheScanEnds)
{
    Pages p;
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    const auto record = page->currApp();
    for (const bool byRow : { false, true }) {
        SCOPED_TRACE(byRow);
        QSemaphore inWalk, goOn;
        WalkStopAt hold([&] {
            inWalk.release();
            goOn.acquire();
        });
        hold.reset(1);
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return inWalk.available() > 0; }));
        int asked = 0;
        bool withdrawn = false;
        page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            ++asked;
            goOn.release();
            withdrawn = waitFor([&] { return page->alerts().isMoot(); });
            return 1;
        });
        if (byRow)
            EXPECT_FALSE(p.list->allowClickAtItem(p.list->appOutlineView(), p.app(QStringLiteral("Bar"))));
        else
            page->onStopClick();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(withdrawn);
        ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->selectedPanel(); }));
        EXPECT_EQ(page->getStepStatus(), PageStep::Scanned);
        EXPECT_EQ(page->currApp(), record);
        EXPECT_EQ(record->itemsOfType(3).size(), p.f.leftovers(QStringLiteral("Foo")).value(3).size());
        page->setProcessStep(PageStep::Ready);
        record->emptyData();
        QCoreApplication::processEvents();
    }
}

// The stop button keeps its place while the figure beside it grows, so a click aimed at
// it lands; the figure stays whole and clear of it.
TEST(AppUninstallPages, StopButtonKeepsItsPlaceWhileTheFigureGrows)
{
    Pages p;
    p.load();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    page->setProcessStep(PageStep::Scanning);
    QCoreApplication::processEvents();
    QRectF first;
    for (const quint64 size : { 0ull, 3310000000ull, 331000000ull, 999990000000ull, 12ull }) {
        page->layoutTitleViewBySize(size);
        const QRectF stop = page->btnStop()->frame();
        if (first.isNull())
            first = stop;
        EXPECT_EQ(stop, first) << size;
        Platform::AppKit::TextView* title = page->tvTitle();
        EXPECT_LE(title->frame().right(), stop.left()) << size;
        EXPECT_GE(title->frame().width(), title->textStorage().boundingSize().width()) << size;
    }
    EXPECT_TRUE(page->btnStop()->isVisible());
    page->setProcessStep(PageStep::Ready);
}

namespace {

// Foo's largest leftover folder, filled with `files` files of 8 KB so a removal takes a
// while inside it; empty when the fixture has no such folder.
QString fillFoosLargestLeftover(Pages& p, int files)
{
    QString big;
    for (const QString& path : p.f.leftovers(QStringLiteral("Foo")).value(4))
        if (path.endsWith(QLatin1String("/com.acme.foo")))
            big = path;
    for (int i = 0; !big.isEmpty() && i < files; ++i) {
        QFile file(QDir(big).filePath(QStringLiteral("blob-%1").arg(i, 3, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(8192, 'x')) != 8192)
            return QString();
    }
    return big;
}

} // namespace

// A Remove stopped inside one large leftover: while it goes, the title and the bar follow
// the bytes that left the disk, not the items reported; Stop ends it within the folder
// and the page shows what is really left: the application still listed, the removed items
// gone from its tree, the stopped folder with what remains of it.
TEST(AppUninstallPages, ARemoveStopsInsideALargeItemAndShowsWhatIsLeft)
{
    Pages p;
    constexpr int kFiles = 200;
    const QString big = fillFoosLargestLeftover(p, kFiles);
    ASSERT_FALSE(big.isEmpty());
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    const auto record = page->currApp();
    UninstallOperation* op = p.list->uninstallOP();
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    QCoreApplication::processEvents();
    std::shared_ptr<AppItem> bigItem;
    for (const auto& item : record->itemsOfType(4))
        if (item->path() == big)
            bigItem = item;
    ASSERT_TRUE(bigItem);
    const quint64 bigSize = bigItem->totalSize();
    ASSERT_GT(bigSize, quint64(kFiles) * 8192);

    // The removal is held inside the folder twice: after 20 of its entries and after 120,
    // where it waits for the stop.
    HoldInsideItem hold(big, { 20, 120 }, [op] { return op->isStop(); });
    int asked = 0;
    page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++asked;
        return 1;
    });
    page->onStartRemove();
    // What the title and the bar show at a hold: what left the disk so far.
    auto shows = [&](const char* when) {
        QString figure;
        double part = 0;
        const bool shown = waitFor([&] {
            // The items reported so far may still be on their way.
            const quint64 removed = std::max(page->cleanedSize(), quint64(hold.freedAtHold()));
            const QStringList parts = GeneralUtility::getSizeAndUnitFor1000(removed, 2);
            figure = parts.value(0) + QLatin1Char(' ') + parts.value(1);
            part = double(removed) / double(page->selectedSize());
            return page->tvTitle()->string().contains(figure)
                && std::abs(page->progressBar()->progress() - part) < 1e-9;
        });
        EXPECT_TRUE(shown) << when << ": " << qPrintable(page->tvTitle()->string()) << " for " << qPrintable(figure)
                           << ", bar " << page->progressBar()->progress() << " for " << part;
        return page->progressBar()->progress();
    };
    ASSERT_TRUE(hold.waitHeld()) << "the removal never reached the folder";
    const double first = shows("20 entries in");
    hold.release();
    ASSERT_TRUE(hold.waitHeld());
    EXPECT_GT(shows("120 entries in"), first) << "the bar moves inside one item";
    EXPECT_TRUE(page->btnStop()->isVisible());
    p.shot("removing-inside-an-item");

    page->onStopClick();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(page->isWorking()) << "the stop returns once the worker has";
    ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
    QCoreApplication::processEvents();
    p.shot("after-a-stop");
    EXPECT_EQ(page->getStepStatus(), PageStep::Done);
    const qsizetype left = QDir(big).entryList(QDir::Files).size();
    EXPECT_GT(left, 0) << "the stop ended the removal inside the folder";
    EXPECT_LT(left, kFiles);
    // Listed with what remains: every item of its tree is still on disk, the stopped one
    // with its size less what went.
    EXPECT_EQ(p.app(QStringLiteral("Foo")), record);
    EXPECT_GE(p.rows().indexOf(QStringLiteral("Foo")), 0);
    quint64 all = 0;
    for (const auto& category : record->bindingItems())
        for (const auto& row : category->childs()) {
            const auto item = std::dynamic_pointer_cast<AppItem>(row->bindingItem());
            ASSERT_TRUE(item);
            EXPECT_TRUE(QFileInfo::exists(item->path())) << qPrintable(item->path());
            all += row->totalSize();
        }
    EXPECT_TRUE(record->itemsOfType(4).contains(bigItem));
    EXPECT_LT(bigItem->totalSize(), bigSize);
    EXPECT_GE(bigItem->totalSize(), quint64(left) * 8192);
    EXPECT_EQ(page->figures()[0]->stringValue(), SizeText::sizeText(all));
    EXPECT_EQ(page->selectedSize(), all);
}

// A Remove stopped once it reached the bundle: the application stays listed for what is left
// of it, with no icon of its own, and the row's size is what it still takes on disk (du):
// what is left of its leftovers once the bundle went, what is left of the bundle when the
// Stop came inside it. The applications are counted again; nothing walks on the GUI thread.
TEST(AppUninstallPages, AStoppedRemoveThatTookTheBundleListsWhatIsLeft)
{
    const struct {
        const char* stop;
        bool insideBundle;
    } cases[] = { { "inside a leftover, the bundle gone", false }, { "inside the bundle", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        Pages p;
        const QString big = fillFoosLargestLeftover(p, 60);
        ASSERT_FALSE(big.isEmpty());
        const QString bundle = p.f.appPath(QStringLiteral("Foo"));
        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        for (int i = 0; c.insideBundle && i < 60; ++i) {
            QFile file(QDir(resources).filePath(QStringLiteral("res-%1").arg(i, 3, 10, QLatin1Char('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(8192, 'x')) == 8192);
        }
        p.load();
        (new AlertSuperView(QRectF(), p.list.get()))->hide();
        p.list->selectedApp(p.app(QStringLiteral("Foo")));
        AppRemoveViewController* page = p.list->removeVC();
        const auto record = page->currApp();
        ASSERT_EQ(record->appPath(), bundle);
        UninstallOperation* op = p.list->uninstallOP();
        auto cell = [&] {
            const qint64 row = p.rows().indexOf(QStringLiteral("Foo"));
            return qobject_cast<AppCellView*>(p.list->appOutlineView()->viewAtColumn(0, row, true));
        };
        ASSERT_TRUE(cell());
        const QString bundleSize = cell()->lbDescrible()->stringValue();
        const QImage bundleIcon = cell()->imageView()->image();
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
        ASSERT_EQ(record->itemsOfType(0).size(), 1);

        // Held inside the bundle, or inside a leftover folder after the bundle went, until the stop.
        HoldInsideItem hold(c.insideBundle ? bundle : big, { 20 }, [op] { return op->isStop(); });
        page->alerts().setRunner(
            [&](QWidget*, const QString&, const QString&, const QString&, const QString&) { return 1; });
        page->onStartRemove();
        ASSERT_TRUE(hold.waitHeld()) << "the removal never reached the folder";
        const qint64 walks = Platform::WalkContext::walksOnGuiThread();
        const int recounts = p.recounts;
        page->onStopClick();
        ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
        QCoreApplication::processEvents();
        p.shot("stopped-after-the-bundle");
        EXPECT_EQ(QFileInfo::exists(bundle), c.insideBundle);
        EXPECT_EQ(record->itemsOfType(0).isEmpty(), !c.insideBundle);
        // What the row stands for, measured on the disk now.
        quint64 du = 0;
        if (c.insideBundle) {
            du = duBytes(bundle);
        } else {
            for (qint64 t = 0; t <= typeNumber(ItemType::Other); ++t)
                for (const auto& item : record->itemsOfType(t))
                    du += duBytes(item->path());
        }
        ASSERT_GT(du, 0u);
        EXPECT_EQ(p.app(QStringLiteral("Foo")), record);
        EXPECT_EQ(record->appSize(), du);
        ASSERT_TRUE(cell());
        EXPECT_EQ(cell()->lbDescrible()->stringValue().toStdString(), SizeText::sizeText(du).toStdString());
        EXPECT_NE(cell()->lbDescrible()->stringValue().toStdString(), bundleSize.toStdString());
        EXPECT_NE(cell()->imageView()->image(), bundleIcon) << "no icon of a bundle that is not there as it was";
        EXPECT_GT(p.recounts, recounts) << "the applications are counted again";
        for (quint64 kind : { 1, 2, 3 })
            EXPECT_FALSE(p.list->queryApps(kind, 100).contains(record)) << "no quick-strip tile for it, kind " << kind;
        EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks);
    }
}

// Pause and the Stop question hold a removal where it stands, inside a large leftover
// too: nothing more leaves the disk until Resume or Cancel; OK stops it there, and the
// result says so with what left the disk (du), what stayed and why, never the check mark
// or "All Done", nor the icon and version of a bundle that went; Remove then takes the rest.
TEST(AppUninstallPages, PauseAndTheStopQuestionHoldARemovalInsideAnItem)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        Pages p;
        const QString big = fillFoosLargestLeftover(p, 200);
        ASSERT_FALSE(big.isEmpty());
        p.load();
        (new AlertSuperView(QRectF(), p.list.get()))->hide();
        p.list->selectedApp(p.app(QStringLiteral("Foo")));
        AppRemoveViewController* page = p.list->removeVC();
        const auto record = page->currApp();
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
        QCoreApplication::processEvents();
        const QStringList engine { p.f.tree().path(QStringLiteral("/engine-cache")) };
        quint64 before = 0;
        HeldRemoval::Rig r;
        r.item = big;
        r.start = [&] {
            before = TreeDiff::duBytes(p.f.tree().root(), engine);
            page->onStartRemove();
        };
        r.pressProcess = [&] { page->onProcessClick(); };
        r.processTitle = [&] { return page->btnProcess()->title(); };
        r.pressStop = [&] { page->onStopClick(); };
        r.answer = [&](std::function<int32_t()> answer) {
            page->alerts().setRunner([answer](QWidget*, const QString&, const QString&, const QString&,
                                         const QString&) { return answer(); });
        };
        r.removing = [&] { return page->getStepStatus() == PageStep::Removing; };
        r.reviewsWhatIsLeft = [&] {
            ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
            QCoreApplication::processEvents();
            p.shot("stopped-result");
            EXPECT_EQ(page->currApp(), record);
            bool listed = false;
            for (const auto& item : record->itemsOfType(4))
                listed = listed || item->path() == big;
            EXPECT_TRUE(listed) << "the stopped item stays listed";
            const quint64 gone = before - TreeDiff::duBytes(p.f.tree().root(), engine);
            EXPECT_EQ(page->cleanedSize(), gone);
            EXPECT_EQ(page->tvResult()->string(),
                QStringLiteral("Stopped: %1 removed\n%2").arg(SizeText::sizeText(gone), stoppedNote({ record }, big)));
            EXPECT_NE(page->lbTitle()->stringValue(), QStringLiteral("All Done"));
            EXPECT_FALSE(QFileInfo::exists(record->appPath())) << "the bundle went before the leftover";
            EXPECT_TRUE(page->lbVersion()->stringValue().isEmpty()) << "no version of a bundle that went";
            EXPECT_FALSE(page->versionTag()->isVisibleTo(page)) << "nor its tag";
            EXPECT_TRUE(page->btnRescan()->isVisibleTo(page));
            // Remove takes what is left.
            EXPECT_EQ(page->btnProcess()->title(), QStringLiteral("Remove"));
            page->onProcessClick();
            ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done && !page->isWorking(); }));
            ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
            EXPECT_FALSE(QFileInfo::exists(big));
            EXPECT_EQ(record->totalCount(), 0u);
        };
        HeldRemoval::run(r, by);
    }
}

namespace {

// Folders only the system may change, for as long as it lives.
struct LockedFolders {
    QStringList folders;
    explicit LockedFolders(QStringList locked)
        : folders(std::move(locked))
    {
        for (const QString& f : std::as_const(folders))
            EXPECT_EQ(::chmod(QFile::encodeName(f).constData(), 0555), 0) << qPrintable(f);
    }
    ~LockedFolders()
    {
        for (const QString& f : std::as_const(folders))
            ::chmod(QFile::encodeName(f).constData(), 0755);
    }
};

// The page's workers act with a user's file rights, as the application runs.
struct AsUser {
    AsUser()
    {
        Platform::Dispatch::setGlobalWrapper([](const std::function<void()>& job) { callWithoutFileOverride(job); });
    }
    ~AsUser() { Platform::Dispatch::setGlobalWrapper(nullptr); }
};

} // namespace

// By a user without an administrator's rights, with a folder only the system may change
// inside one of the application's leftovers: the removal takes the rest of it and every
// other leftover, and the result says what stayed and why, its figure what left the disk.
TEST(AppUninstallPages, TheResultSaysWhatStayedAndWhyAndItsFigureIsWhatLeft)
{
    Pages p;
    const QString cache = fillFoosLargestLeftover(p, 3);
    ASSERT_FALSE(cache.isEmpty());
    const QString locked = QDir(cache).filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile inside(QDir(locked).filePath(QStringLiteral("big")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly) && inside.write(QByteArray(20000, 'x')) == 20000);
    inside.close();
    const LockedFolders lock({ locked });
    const AsUser asUser;
    p.load();
    (new AlertSuperView(QRectF(), p.list.get()))->hide();
    p.list->selectedApp(p.app(QStringLiteral("Foo")));
    AppRemoveViewController* page = p.list->removeVC();
    page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return scannedAndSized(page); }));
    // The engine's folder, and the program's own, which it writes as it runs.
    const QStringList engine { p.f.tree().path(QStringLiteral("/engine-cache")),
        p.f.tree().path(QStringLiteral("~/Library/Application Support/RovoRodozoz")),
        p.f.tree().path(QStringLiteral("~/Library/Preferences/com.zidezozi.RovoRodozoz.plist")) };
    const quint64 before = TreeDiff::duBytes(p.f.tree().root(), engine);
    page->onStartRemove();
    ASSERT_TRUE(waitFor([&] { return page->getStepStatus() == PageStep::Done; }));
    ASSERT_TRUE(waitFor([&] { return page->processBoxShown() == page->resultPanel(); }));
    const quint64 freed = before - TreeDiff::duBytes(p.f.tree().root(), engine);
    EXPECT_TRUE(QFileInfo::exists(inside.fileName()));
    EXPECT_FALSE(QFileInfo::exists(QDir(cache).filePath(QStringLiteral("blob-000"))));
    EXPECT_FALSE(QFileInfo::exists(p.f.appPath(QStringLiteral("Foo"))));
    EXPECT_EQ(page->cleanedSize(), freed);
    EXPECT_EQ(page->tvResult()->string(),
        SizeText::sizeText(freed) + QStringLiteral(" removed. Share\n1 item kept: no rights"));
    p.shot("kept-result");
}
