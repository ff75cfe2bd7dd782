#include "Corvath/util/SizeText.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/AppKit/TransitionOverlay.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Uninstall/UninstallStepViews.h"
#include "TreeTopRow.h"
#include "support/AppFixtures.h"
#include "support/HeldClock.h"
#include "support/HeldRemoval.h"
#include "support/HoldInsideItem.h"
#include "support/HostileNames.h"
#include "support/LockedForTheUser.h"
#include "support/PixelBox.h"
#include "support/QtPrinters.h"
#include "support/Shots.h"
#include "support/StoppedNote.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"
#include "support/UninstallFixture.h"
#include "support/WaitFor.h"
#include "support/WithoutFileOverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;
using Platform::AppKit::TransitionOverlay;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

QString tr_(const char* key) { return Platform::localized(QLatin1String(key)); }

// The page's host, as far as the page calls it by name.
class Host : public QObject {
    Q_OBJECT
public:
    QStringList removed;
    Q_INVOKABLE void sendServerRemovedApp(const QString& path) { removed.append(path); }
};

// A Mac with one application outside the Applications folders: its bundle
// lies in a download folder beside a file that is not its own.
struct Page {
    UninstallFixture f;
    QTemporaryDir shots;
    Host host;
    int junkCalls = 0, uninstallCalls = 0;
    // Titles and messages of every dialog, and the answer they get.
    QStringList asked;
    int32_t answer = 1;
    QString app;
    QStringList ownFiles;
    // The window the page lives in, holding the free alert host its questions need.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CustomUninstallViewController* page = nullptr;

    Page()
    {
        Platform::Dispatch::setTimeScale(0.001);
        RuntimeVar::shared().setCacheFolderPath(f.tree().folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        MacTree& t = f.tree();
        app = t.app(AppFixtures::spec(QStringLiteral("Inkpost"), QStringLiteral("com.saltmarsh.Inkpost"),
            QStringLiteral("~/Downloads/Inkpost 2.4")));
        t.file(QStringLiteral("~/Downloads/Inkpost 2.4/Read Me.txt"), "not the application's");
        ownFiles = {
            t.file(QStringLiteral("~/Library/Preferences/com.saltmarsh.Inkpost.plist"), "p"),
            t.file(QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost/Cache.db"), "c"),
            t.file(QStringLiteral("~/Library/Application Support/Inkpost/Settings.json"), "{}"),
            t.file(QStringLiteral("~/Library/Saved Application State/com.saltmarsh.Inkpost.savedState/windows.plist"),
                "w"),
        };
        window->resize(750, 620);
        page = new CustomUninstallViewController(
            [this](bool recount) { junkCalls += recount ? 1 : 100; }, [this] { ++uninstallCalls; }, window.get());
        page->setDelegate(&host);
        page->resize(750, 620);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString& message, const QString&, const QString&) {
                asked.append(title + QStringLiteral(": ") + message);
                return answer;
            });
        window->show();
    }
    ~Page()
    {
        DragSelectView::setChooser(nullptr);
        window.reset();
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
        Platform::Dispatch::setTimeScale(1);
    }
    // A settled state: every text fits at both sizes, and a picture of it.
    void shot(const char* name)
    {
        settle();
        EXPECT_TRUE(TextFit::fitsAtSizes(window.get(), [this](QSize s) {
            window->resize(s);
            page->resize(s);
        })) << name;
        shotNow(name);
    }
    // A picture of the page as it is, without running the event loop.
    void shotNow(const char* name)
    {
        saveShot(page->grab().toImage(), shots.path(), QLatin1String(name), QStringLiteral("custom-"));
    }
    // A real drag of file URLs over the drop area: whether it may enter, then the drop.
    bool drag(const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        return drag(mime);
    }
    bool drag(QMimeData& mime)
    {
        DragSelectView* area = page->dragSelectView();
        const QPoint at = area->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &drop);
        return true;
    }
    // The paths of the leftover rows (level 2) of the tree.
    QStringList shownPaths() const
    {
        QStringList out;
        for (const auto& record : page->bindData())
            for (const auto& category : record->bindingItems())
                for (const auto& node : category->childs())
                    if (const auto item = std::dynamic_pointer_cast<AppItem>(node->bindingItem()))
                        out.append(item->path());
        return out;
    }
};

void clickWidget(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release);
}

bool under(const QString& rel, const QStringList& roots)
{
    return std::any_of(roots.cbegin(), roots.cend(),
        [&](const QString& r) { return rel == r || rel.startsWith(r + QLatin1Char('/')); });
}

} // namespace

// The main road: a dropped application from a download folder is shown,
// scanned, reviewed and removed with exactly what the tree showed; the file
// beside it and everything else on the disk stay as they were.
TEST(CustomUninstallPage, DropsScansAndRemovesAnApplicationFromOutsideTheApplicationsFolders)
{
    Page p;
    const QMap<QString, QByteArray> before = p.f.snapshot();
    EXPECT_EQ(p.page->contentShown(), p.page->dragPanel());
    EXPECT_EQ(p.page->step(), PageStep::None);
    EXPECT_FALSE(p.page->ivHome()->isVisible());
    p.shot("0-drop-area");

    ASSERT_TRUE(p.drag({ p.app }));
    settle();
    EXPECT_EQ(p.page->step(), PageStep::Ready);
    EXPECT_EQ(p.page->contentShown(), p.page->processPanel());
    EXPECT_EQ(p.page->processBoxShown(), p.page->infoPanel());
    EXPECT_TRUE(p.page->tvAppTitle()->string().contains(QStringLiteral("Inkpost")));
    EXPECT_EQ(p.page->lbVersion()->stringValue(), QStringLiteral("1.0"));
    EXPECT_TRUE(p.page->ivHome()->isVisible());
    p.shot("1-dropped");

    p.page->onProcessClick();
    EXPECT_EQ(p.page->step(), PageStep::Scanning);
    // The scanning look is posted before any notice of the worker; the step
    // moves on only on a timer, which posted events alone do not run.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.page->processBoxShown(), p.page->progressPanel());
    EXPECT_FALSE(p.page->ivHome()->isVisible());
    p.shotNow("2-scanning");
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    settle();
    EXPECT_EQ(p.page->processBoxShown(), p.page->selectedPanel());
    p.shot("3-scanned");

    ASSERT_EQ(p.page->bindData().size(), 1);
    const auto record = p.page->bindData().first();
    EXPECT_EQ(record->appPath(), p.app);
    EXPECT_EQ(p.page->selectedCount(), record->totalCount());
    EXPECT_GT(p.page->selectedSize(), 0u);
    const QStringList shown = p.shownPaths();
    EXPECT_TRUE(shown.contains(p.app));
    for (const QString& own : p.ownFiles)
        EXPECT_TRUE(under(own, shown)) << qPrintable(own);

    // Detail slides the tree in from the right over the selected line, Back
    // slides the line in from the left; each ends with the live panel alone.
    const struct {
        const char* name;
        void (CustomUninstallViewController::*click)(QObject*);
        QWidget* shows;
        const char* side;
    } slides[] = {
        { "detail", &CustomUninstallViewController::onDetailClick, p.page->detailPanel(), "fromRight" },
        { "back", &CustomUninstallViewController::onBackClick, p.page->processPanel(), "fromLeft" },
        { "detail again", &CustomUninstallViewController::onDetailClick, p.page->detailPanel(), "fromRight" },
    };
    for (const auto& s : slides) {
        SCOPED_TRACE(s.name);
        // Only advance() moves the slide, so a stalled machine still finds it running.
        HeldClock held;
        const QImage outgoing = p.page->contentBox()->grab().toImage();
        (p.page->*s.click)(nullptr);
        EXPECT_EQ(p.page->contentShown(), s.shows);
        auto* overlay = TransitionOverlay::of(p.page->contentBox());
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->before(), outgoing) << "the panel going out is what slides away";
        const auto slide = p.page->contentBox()->layer()->runningTransition();
        ASSERT_TRUE(slide);
        EXPECT_EQ(slide->type(), QStringLiteral("moveIn"));
        EXPECT_EQ(slide->subtype(), QLatin1String(s.side));
        Animator::shared().advance(0.15);
        p.shotNow((QStringLiteral("3-slide-") + QLatin1String(s.name)).toLatin1().constData());
        Animator::shared().advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(TransitionOverlay::of(p.page->contentBox()));
    }
    settle();
    EXPECT_EQ(p.page->contentShown(), p.page->detailPanel());
    // Back while the line shows slides nothing.
    p.page->onBackClick();
    p.page->onBackClick();
    Animator::shared().advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage line = p.page->contentBox()->grab().toImage();
    p.page->onBackClick();
    EXPECT_FALSE(TransitionOverlay::of(p.page->contentBox()));
    EXPECT_EQ(p.page->contentBox()->grab().toImage(), line);
    p.page->onDetailClick();
    Animator::shared().advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(p.page->contentShown(), p.page->detailPanel());
    // The tree opens fully: the application, its categories and their items.
    EXPECT_EQ(p.page->ovAppDetail()->numberOfRows(), 1 + record->bindingItems().size() + shown.size());
    p.shot("3-tree");

    // Unticking the application's row unticks everything; the removal then refuses to start.
    auto* recordRow = qobject_cast<GroupCellView*>(p.page->ovAppDetail()->viewAtColumn(0, 0, true));
    ASSERT_TRUE(recordRow);
    clickWidget(recordRow->checkboxBtn());
    settle();
    EXPECT_EQ(record->checkState(), CheckState::Off);
    EXPECT_EQ(p.page->selectedCount(), 0u);
    EXPECT_TRUE(p.page->tvDescribe()->string().contains(SizeText::sizeText(0)));
    p.page->onStartRemove();
    EXPECT_EQ(p.page->step(), PageStep::Scanned);
    ASSERT_FALSE(p.asked.isEmpty());
    EXPECT_TRUE(p.asked.last().startsWith(tr_("Alert_Remove_Warning_Title")));
    clickWidget(recordRow->checkboxBtn());
    settle();
    EXPECT_EQ(p.page->selectedCount(), record->totalCount());
    // One leftover unticked and ticked again: the totals follow.
    for (qint64 r = 1; r < p.page->ovAppDetail()->numberOfRows(); ++r) {
        if (auto* itemRow = qobject_cast<ItemDetailCellView*>(p.page->ovAppDetail()->viewAtColumn(0, r, true))) {
            clickWidget(itemRow->checkboxBtn());
            settle();
            EXPECT_EQ(p.page->selectedCount(), record->totalCount() - 1);
            EXPECT_EQ(record->checkState(), CheckState::Mixed);
            clickWidget(itemRow->checkboxBtn());
            settle();
            break;
        }
    }
    EXPECT_EQ(p.page->selectedCount(), record->totalCount());

    p.page->onStartRemove();
    EXPECT_EQ(p.page->step(), PageStep::Removing);
    // The removal starts on a timer, after the posted look.
    QCoreApplication::sendPostedEvents();
    // Removing from the tree leaves it for the progress.
    EXPECT_EQ(p.page->contentShown(), p.page->processPanel());
    EXPECT_EQ(p.page->processBoxShown(), p.page->progressPanel());
    p.shotNow("4-removing");
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Done; }));
    settle();
    EXPECT_EQ(p.page->processBoxShown(), p.page->resultPanel());
    EXPECT_GT(p.page->cleanedSize(), 0u);
    EXPECT_TRUE(p.page->tvResult()->string().contains(tr_("Text_Shared")));
    // One figure above and below, in one format.
    const QString removedFigure = SizeText::sizeText(p.page->cleanedSize());
    EXPECT_EQ(p.page->tvTitle()->string(), tr_("Text_Junk_Cleaned1").replace(QStringLiteral("%@"), removedFigure));
    EXPECT_TRUE(p.page->tvResult()->string().startsWith(removedFigure)) << qPrintable(p.page->tvResult()->string());
    p.shot("5-result");

    // The host heard of the application once; both refresh hooks ran.
    EXPECT_EQ(p.host.removed, QStringList { p.app });
    EXPECT_EQ(p.junkCalls, 1);
    EXPECT_EQ(p.uninstallCalls, 1);

    // The disk: what the tree showed is gone, nothing else changed.
    const QDir root(p.f.tree().root());
    QStringList gone;
    for (const QString& s : shown) {
        EXPECT_FALSE(QFileInfo::exists(s)) << qPrintable(s);
        gone.append(root.relativeFilePath(s));
    }
    EXPECT_TRUE(QFileInfo::exists(p.f.tree().path(QStringLiteral("~/Downloads/Inkpost 2.4/Read Me.txt"))));
    QMap<QString, QByteArray> after = p.f.snapshot();
    // The engine's own working folder (icons it caches) is not the user's.
    for (auto it = after.begin(); it != after.end();)
        it = it.key().startsWith(QStringLiteral("engine-cache/")) ? after.erase(it) : ++it;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!under(it.key(), gone)) {
            EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        EXPECT_TRUE(before.contains(it.key())) << "new: " << qPrintable(it.key());
    }

    // Done goes back to the drop area.
    p.page->onProcessClick();
    settle();
    EXPECT_EQ(p.page->step(), PageStep::Ready);
    EXPECT_EQ(p.page->contentShown(), p.page->dragPanel());
}

// The end of a removal says what went once, in one format: the title line above the
// result and the result line itself show the same figure, whatever its digits.
TEST(CustomUninstallPage, TheRemovedFigureReadsAlikeInTitleAndResult)
{
    QWidget parent;
    parent.resize(750, 660);
    UninstallStepViews steps;
    const QImage marks[3];
    steps.buildProcessPanel(&parent, {}, Qt::gray, false, nullptr, marks, marks);
    for (const quint64 size : { 1500000ull, 2000000ull, 1234567ull, 10000ull, 900ull, 0ull }) {
        SCOPED_TRACE(size);
        const QString figure = SizeText::sizeText(size);
        steps.showTitleLine(PageStep::Done, size, false, Qt::black, Qt::blue);
        steps.showResult(size, Qt::black, Qt::blue);
        EXPECT_EQ(steps.tvTitle->string(), tr_("Text_Junk_Cleaned1").replace(QStringLiteral("%@"), figure));
        EXPECT_TRUE(steps.tvResult->string().startsWith(figure + QLatin1Char(' ')))
            << qPrintable(steps.tvResult->string());
    }
}

// The tree opens at its first row, right under the page's top edge, every
// time: also after it was scrolled down on an earlier look.
TEST(CustomUninstallPage, TreeOpensAtItsTopRowEachTime)
{
    Page p;
    // Short enough that the tree scrolls.
    p.window->resize(750, 360);
    p.page->resize(750, 360);
    ASSERT_TRUE(p.drag({ p.app }));
    settle();
    p.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    settle();
    auto* scroll = p.page->ovAppDetail()->enclosingScrollView();
    ASSERT_TRUE(scroll);
    for (const char* look : { "first", "again" }) {
        SCOPED_TRACE(look);
        p.page->onDetailClick();
        Animator::shared().advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        ASSERT_EQ(p.page->contentShown(), p.page->detailPanel());
        expectTreeOpensAtItsTopRow(p.page->detailPanel(), p.page->ovAppDetail());
        p.shot((QStringLiteral("3-tree-top-") + QLatin1String(look)).toLatin1().constData());
        // Down to the end, and back to the selected line.
        scroll->scrollToPoint(QPointF(0, 1e6));
        settle();
        ASSERT_GT(scroll->documentVisibleRect().top(), 0) << "the tree is taller than its view";
        p.page->onBackClick();
        Animator::shared().advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
}

// What is no application bundle of its own is refused as it enters, with the
// page's word (or none for another volume), and nothing changes: not the step,
// not the disk, and no name reaches a shell.
TEST(CustomUninstallPage, RefusesWhatIsNoApplicationBundle)
{
    Page p;
    MacTree& t = p.f.tree();
    HostileNames hostile;
    const QString notApp = t.file(QStringLiteral("~/Downloads/notes.txt"), "x");
    const QString noInfo = t.folder(QStringLiteral("~/Downloads/Hollow.app/Contents/MacOS"));
    const QString linked = t.symlink(QStringLiteral("~/Downloads/Linked.app"), p.app);
    const QString infoLinked = t.app(AppFixtures::spec(
        QStringLiteral("Borrowed"), QStringLiteral("com.example.Borrowed"), QStringLiteral("~/Downloads")));
    QFile::remove(infoLinked + QStringLiteral("/Contents/Info.plist"));
    QFile::link(p.app + QStringLiteral("/Contents/Info.plist"), infoLinked + QStringLiteral("/Contents/Info.plist"));
    const QString volume = t.app(AppFixtures::spec(
        QStringLiteral("Away"), QStringLiteral("com.example.Away"), QStringLiteral("/Volumes/Disk/Applications")));

    struct Case {
        QString what;
        QStringList paths;
        const char* message; // null: refused without a word
    };
    QList<Case> cases = {
        { QStringLiteral("a plain file"), { notApp }, "Alert_Drag_Not_AppFile" },
        { QStringLiteral("a bundle without Info.plist"), { noInfo.section(QLatin1Char('/'), 0, -3) },
            "Alert_Drag_Not_AppFile" },
        { QStringLiteral("a link to a bundle"), { linked }, "Alert_Drag_Not_AppFile" },
        { QStringLiteral("a bundle whose Info.plist is a link"), { infoLinked }, "Alert_Drag_Not_AppFile" },
        { QStringLiteral("two applications"), { p.app, infoLinked }, "Alert_Drag_One_AppFile" },
        { QStringLiteral("another volume"), { volume }, nullptr },
    };
    // Real bundles named after the hostile names: those that would break a
    // command line are refused; letters of any script and case are not.
    const QStringList harmless = { QStringLiteral("Ünïcødé 名前 😀"), QStringLiteral("Case"), QStringLiteral("case") };
    QStringList accepted;
    for (const QString& name : HostileNames::names()) {
        const QString bundle = hostile.folder() + QLatin1Char('/') + name + QStringLiteral(".app");
        QDir().mkpath(bundle + QStringLiteral("/Contents"));
        QFile::copy(p.app + QStringLiteral("/Contents/Info.plist"), bundle + QStringLiteral("/Contents/Info.plist"));
        if (harmless.contains(name))
            accepted.append(bundle);
        else
            cases.append({ QStringLiteral("hostile name ") + name, { bundle }, "Alert_Drag_Not_AppFile" });
    }
    const QMap<QString, QByteArray> before = p.f.snapshot();
    for (const Case& c : cases) {
        p.asked.clear();
        EXPECT_FALSE(p.drag(c.paths)) << qPrintable(c.what);
        settle();
        const QStringList expected = c.message
            ? QStringList { tr_("Alert_Drag_Title") + QStringLiteral(": ") + tr_(c.message) }
            : QStringList();
        EXPECT_EQ(p.asked, expected) << qPrintable(c.what);
        EXPECT_EQ(p.page->step(), PageStep::None) << qPrintable(c.what);
        EXPECT_EQ(p.page->contentShown(), p.page->dragPanel()) << qPrintable(c.what);
        // Chosen in the open panel instead, the words say it was chosen, not dropped.
        if (c.paths.size() != 1)
            continue;
        p.asked.clear();
        DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(c.paths); });
        p.page->onSelectClick();
        DragSelectView::setChooser(nullptr);
        settle();
        const QStringList chosen = c.message
            ? QStringList { tr_("Alert_Choose_Title") + QStringLiteral(": ") + tr_("Alert_Choose_Not_AppFile") }
            : QStringList();
        EXPECT_EQ(p.asked, chosen) << qPrintable(c.what);
        EXPECT_EQ(p.page->contentShown(), p.page->dragPanel()) << qPrintable(c.what);
    }
    // Drags that carry no file list: text, or a web address.
    QMimeData text, web;
    text.setText(p.app);
    web.setUrls({ QUrl(QStringLiteral("https://example.com/Inkpost.app")) });
    for (QMimeData* mime : { &text, &web }) {
        p.asked.clear();
        EXPECT_FALSE(p.drag(*mime));
        settle();
        EXPECT_EQ(
            p.asked, QStringList { tr_("Alert_Drag_Title") + QStringLiteral(": ") + tr_("Alert_Drag_Null_AppFile") });
        EXPECT_EQ(p.page->step(), PageStep::None);
    }
    p.asked.clear();
    for (const QString& bundle : accepted) {
        EXPECT_TRUE(p.page->dropFilter(QStringList { bundle })) << qPrintable(bundle);
        settle();
        EXPECT_TRUE(p.asked.isEmpty()) << qPrintable(bundle);
        p.asked.clear();
    }

    // A system application passes the drop but not the check before the scan:
    // its name in the refusal, back at the drop area, no record.
    const QString system
        = t.app(AppFixtures::spec(QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator")));
    ASSERT_TRUE(p.drag({ system }));
    settle();
    ASSERT_EQ(p.asked.size(), 1);
    EXPECT_EQ(p.asked.first(),
        tr_("Alert_Scan_NotAllow_Uninstall_Title") + QStringLiteral(": ")
            + tr_("Alert_Scan_NotAllow_Uninstall").replace(QStringLiteral("%@"), QStringLiteral("Calculator")));
    EXPECT_TRUE(p.page->validApps().isEmpty());
    EXPECT_EQ(p.page->contentShown(), p.page->dragPanel());

    // The application itself chosen in the open panel: told, nothing handed on.
    p.asked.clear();
    DragSelectView::setChooser(
        [](const QString&) { return std::optional<QStringList>(QStringList { DragSelectView::ownBundlePath() }); });
    p.page->onSelectClick();
    settle();
    if (!DragSelectView::ownBundlePath().isEmpty()) {
        EXPECT_EQ(p.asked,
            QStringList {
                tr_("Alert_NotAllow_Uninstall_Title") + QStringLiteral(": ") + tr_("Alert_NotAllow_Uninstall") });
    }
    EXPECT_TRUE(p.page->validApps().isEmpty());

    QMap<QString, QByteArray> afterAll = p.f.snapshot();
    afterAll.remove(QDir(t.root()).relativeFilePath(system));
    for (auto it = afterAll.begin(); it != afterAll.end();)
        it = it.key().startsWith(QDir(t.root()).relativeFilePath(system) + QLatin1Char('/')) ? afterAll.erase(it)
                                                                                             : ++it;
    EXPECT_EQ(afterAll, before);
    EXPECT_FALSE(hostile.canaryFired({ p.f.tree().root() }));
    p.shot("refused");
}

// Stop while scanning: a cancelled stop lets the scan finish; a confirmed one
// returns only once the worker has, leaves nothing of the stopped scan behind,
// and the next scan of the same application (chosen in the open panel) runs
// undisturbed to its end.
TEST(CustomUninstallPage, ConfirmedStopWaitsForTheWorkerBeforeTheNextScan)
{
    Page p;
    DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { p.app }); });
    p.page->onSelectClick();
    settle();
    ASSERT_EQ(p.page->step(), PageStep::Ready);
    UninstallOperation* op = p.page->uninstallOP();

    // Process pauses and resumes a running scan; Stop waits while it is paused.
    // A pause right after the start holds: the driver's flags were cleared
    // before the worker began the run, never by it.
    p.page->onProcessClick();
    ASSERT_EQ(p.page->step(), PageStep::Scanning);
    p.page->onProcessClick();
    EXPECT_EQ(p.page->btnProcess()->title(), tr_("Button_Id5"));
    EXPECT_FALSE(p.page->btnStop()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return op->totalCount() > 0; })); // the run has begun
    EXPECT_TRUE(op->isPause());
    settle();
    EXPECT_EQ(p.page->btnProcess()->title(), tr_("Button_Id5"));
    p.page->onProcessClick();
    EXPECT_EQ(p.page->btnProcess()->title(), tr_("Button_Id9"));
    EXPECT_TRUE(p.page->btnStop()->isEnabled());
    EXPECT_FALSE(op->isPause());
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    p.answer = 1;
    p.page->onHomeClick();
    settle();
    p.page->onSelectClick();
    settle();
    ASSERT_EQ(p.page->step(), PageStep::Ready);

    for (const int32_t given : { 0, 1 }) {
        p.answer = given;
        p.page->onProcessClick();
        ASSERT_EQ(p.page->step(), PageStep::Scanning);
        // Hold the worker at its first pause point, as a slow disk would.
        op->pause();
        ASSERT_TRUE(waitFor([&] { return p.page->isWorking(); }));
        p.page->onStopClick();
        EXPECT_FALSE(op->isPause());
        if (given == 0) {
            ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
            EXPECT_EQ(p.page->bindData().size(), 1);
            // Back to the information for the confirmed round.
            p.answer = 1;
            p.page->onHomeClick();
            settle();
            EXPECT_EQ(p.page->contentShown(), p.page->dragPanel());
            EXPECT_TRUE(p.page->bindData().isEmpty());
            p.page->onSelectClick();
            settle();
            ASSERT_EQ(p.page->step(), PageStep::Ready);
        } else {
            // The worker has returned: nothing it found reaches the page afterwards.
            EXPECT_FALSE(p.page->isWorking());
            EXPECT_EQ(p.page->step(), PageStep::Ready);
            EXPECT_TRUE(p.page->bindData().isEmpty());
            EXPECT_TRUE(op->uninstallApplist().isEmpty());
            EXPECT_EQ(p.page->scannedSize(), 0u);
            settle();
            EXPECT_EQ(p.page->step(), PageStep::Ready);
            EXPECT_TRUE(p.page->bindData().isEmpty());
            EXPECT_EQ(p.page->contentShown(), p.page->processPanel());
        }
    }
    // The next scan finds everything again.
    p.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    const QStringList shown = p.shownPaths();
    for (const QString& own : p.ownFiles)
        EXPECT_TRUE(under(own, shown)) << qPrintable(own);
    EXPECT_EQ(p.page->selectedCount(), p.page->bindData().value(0)->totalCount());
}

// A Stop question about a scan that ends while it is up goes away by itself, and the
// finished result shows: the user's late OK throws nothing away.
TEST(CustomUninstallPage, StopQuestionGoesAwayWhenTheScanEndsFirst)
{
    Page p;
    DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { p.app }); });
    p.page->onSelectClick();
    settle();
    ASSERT_EQ(p.page->step(), PageStep::Ready);
    UninstallOperation* op = p.page->uninstallOP();
    p.page->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        p.asked.append(title);
        // The worker is past its last pause point: it ends while the question is up.
        op->resume();
        EXPECT_TRUE(waitFor([&] { return p.page->alerts().isMoot(); }));
        return 1;
    });
    p.page->onProcessClick();
    op->pause();
    ASSERT_TRUE(waitFor([&] { return p.page->isWorking(); }));
    p.page->onStopClick();
    EXPECT_EQ(p.asked.size(), 1);
    EXPECT_FALSE(op->isPause());
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(p.page->bindData().size(), 1);
    const QStringList shown = p.shownPaths();
    for (const QString& own : p.ownFiles)
        EXPECT_TRUE(under(own, shown)) << qPrintable(own);
}

// A removal offers Stop beside its figure, which counts what left the disk, also inside
// one large leftover; Stop ends it there, and the result offers to remove what is really left.
TEST(CustomUninstallPage, ARemoveStopsInsideALargeItemAndShowsWhatIsLeft)
{
    Page p;
    const QString big = p.f.tree().path(QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost"));
    constexpr int kFiles = 200;
    for (int i = 0; i < kFiles; ++i)
        p.f.tree().file(QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost/blob-%1").arg(i), QByteArray(8192, 'x'));
    DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { p.app }); });
    p.page->onSelectClick();
    settle();
    p.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    settle();
    ASSERT_TRUE(p.shownPaths().contains(big));
    UninstallOperation* op = p.page->uninstallOP();

    HoldInsideItem hold(big, { 20, 120 }, [op] { return op->isStop(); });
    p.page->onStartRemove();
    auto shows = [&](const char* when) {
        QString figure;
        double part = 0;
        const bool shown = waitFor([&] {
            // The items reported so far may still be on their way.
            const quint64 removed = std::max(p.page->cleanedSize(), quint64(hold.freedAtHold()));
            figure = SizeText::sizeText(removed);
            part = double(removed) / double(p.page->selectedSize());
            return p.page->tvTitle()->string().contains(figure)
                && std::abs(p.page->progressBar()->progress() - part) < 1e-9;
        });
        EXPECT_TRUE(shown) << when << ": " << qPrintable(p.page->tvTitle()->string()) << " for " << qPrintable(figure)
                           << ", bar " << p.page->progressBar()->progress() << " for " << part;
        return p.page->progressBar()->progress();
    };
    ASSERT_TRUE(hold.waitHeld()) << "the removal never reached the folder";
    const double first = shows("20 entries in");
    EXPECT_TRUE(p.page->btnStop()->isVisible()) << "Stop is offered while removing";
    hold.release();
    ASSERT_TRUE(hold.waitHeld());
    EXPECT_GT(shows("120 entries in"), first) << "the bar moves inside one item";
    p.shotNow("4-removing-inside-an-item");

    p.answer = 1;
    clickWidget(p.page->btnStop());
    EXPECT_FALSE(p.page->isWorking()) << "the stop returns once the worker has";
    EXPECT_EQ(p.page->step(), PageStep::Done);
    settle();
    p.shot("4-after-a-stop");
    EXPECT_EQ(p.page->processBoxShown(), p.page->resultPanel());
    const qsizetype left = QDir(big).entryList(QDir::Files).size();
    EXPECT_GT(left, 0) << "the stop ended the removal inside the folder";
    EXPECT_LT(left, kFiles);
    // What the result offers to remove is what is still on disk, and its figures are its own.
    ASSERT_EQ(p.page->bindData().size(), 1);
    const QStringList shown = p.shownPaths();
    EXPECT_TRUE(shown.contains(big));
    for (const QString& path : shown)
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    quint64 all = 0;
    for (const auto& category : p.page->bindData().first()->bindingItems())
        for (const auto& row : category->childs())
            all += row->totalSize();
    EXPECT_EQ(p.page->selectedSize(), all);
    EXPECT_TRUE(p.host.removed.isEmpty()) << "the application is not gone";
}

// The four advert tiles take the first four banner adverts; a tile's click
// asks first and opens only a web address, handed over as data.
TEST(CustomUninstallPage, AdvertTilesOpenOnlyWebAddresses)
{
    Page p;
    QList<QUrl> opened;
    Platform::URLOpener::setOpenerForTesting([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QTemporaryDir dir;
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString picture = dir.filePath(QStringLiteral("ad.png"));
    red.save(picture);
    auto ad = [](const QString& title, const QString& url, const QString& background = QString()) {
        AdModel a;
        a.title = title;
        a.describe = title + QStringLiteral(" tip");
        a.url = url;
        a.backgroundPath = background;
        return a;
    };
    // Tiles show once an advert fills them.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(p.page->block(i)->isVisible()) << i;
    p.page->changeAds({ ad(QStringLiteral("Web"), QStringLiteral("https://example.org/a?b=c"), picture),
        ad(QStringLiteral("Script"), QStringLiteral("javascript:alert(1)"),
            dir.filePath(QStringLiteral("missing.png"))),
        ad(QStringLiteral("File"), QStringLiteral("file:///etc/passwd")),
        ad(QStringLiteral("Shell"), QStringLiteral("https://x.org/a;b$(c)")),
        ad(QStringLiteral("Fifth"), QStringLiteral("https://example.org/5")) });
    settle();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(p.page->block(i)->isVisible()) << i;
    EXPECT_EQ(p.page->block(0)->textField()->stringValue(), QStringLiteral("Web"));
    EXPECT_EQ(p.page->block(0)->tipField()->stringValue(), QStringLiteral("Web tip"));
    EXPECT_FALSE(p.page->block(0)->normalImage().isNull());
    EXPECT_TRUE(p.page->block(1)->normalImage().isNull());
    EXPECT_EQ(p.page->block(3)->textField()->stringValue(), QStringLiteral("Shell"));
    p.shot("adverts");

    p.answer = 0;
    p.page->onAdClick(p.page->block(0)->obj());
    EXPECT_TRUE(opened.isEmpty());
    p.answer = 1;
    for (int i = 0; i < 4; ++i)
        p.page->onAdClick(p.page->block(i)->obj());
    EXPECT_EQ(opened,
        QList<QUrl>(
            { QUrl(QStringLiteral("https://example.org/a?b=c")), QUrl(QStringLiteral("https://x.org/a;b$(c)")) }));
    // Anything but an advert is ignored without a question.
    const qsizetype questions = p.asked.size();
    p.page->onAdClick(QVariant(QStringLiteral("https://example.org")));
    EXPECT_EQ(p.asked.size(), questions);
    EXPECT_EQ(opened.size(), 2);
    // The result's link opens the shared address; the same text elsewhere opens nothing.
    opened.clear();
    EXPECT_TRUE(p.page->textViewClickedOnLink(p.page->tvResult(), tr_("Text_Shared"), 0));
    EXPECT_TRUE(p.page->textViewClickedOnLink(p.page->tvTitle(), tr_("Text_Shared"), 0));
    EXPECT_FALSE(p.page->textViewClickedOnLink(p.page->tvResult(), QStringLiteral("elsewhere"), 0));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(tr_("Share_URL")) });
    // An empty list changes nothing.
    p.page->changeAds({});
    settle();
    EXPECT_EQ(p.page->block(0)->textField()->stringValue(), QStringLiteral("Web"));
    Platform::URLOpener::setOpenerForTesting(nullptr);
}

// The drop panel on the shortest page the window allows, tiles shown: the
// drop picture's ring is whole (not cut at the page's top), and the title and
// the choose line stay clear of the tiles.
TEST(CustomUninstallPage, DropPanelFitsTheShortestPage)
{
    Page p;
    AdModel ad;
    ad.title = QStringLiteral("Tile");
    ad.url = QStringLiteral("https://example.org");
    p.page->changeAds({ ad, ad, ad, ad });
    for (const QSize size : { QSize(650, 580), QSize(750, 660) }) {
        p.window->resize(size);
        p.page->resize(size);
        settle();
        const auto* title = p.page->dragSelectView()->findChild<Platform::AppKit::TextField*>();
        const auto* choose = p.page->dragSelectView()->findChild<TextButtonView*>();
        ASSERT_TRUE(title && choose);
        const int titleTop = title->mapTo(p.page, QPoint(0, 0)).y();
        const QRect chooseOnPage(choose->mapTo(p.page, QPoint(0, 0)), choose->size());
        EXPECT_LE(chooseOnPage.bottom(), p.page->block(0)->geometry().top()) << size.height();
        // Above the title, the ring and the arrow inside it are the only strong blue.
        const QImage shot = p.page->grab().toImage();
        const QRect blue = pixelBox(shot, titleTop, isDropBlue);
        ASSERT_FALSE(blue.isEmpty()) << size.height();
        EXPECT_GT(blue.top(), 0) << size.height();
        EXPECT_NEAR(blue.height(), blue.width(), 4) << "a whole ring at height " << size.height();
    }
}

#include "CustomUninstallPageTest.moc"

// Pause and the Stop question hold a removal where it stands, inside a large leftover
// too: nothing more leaves the disk until Resume or Cancel; OK stops it there, and the
// result says so with what left the disk (du) and what stayed and why, without the check
// mark; Remove then takes the rest.
TEST(CustomUninstallPage, PauseAndTheStopQuestionHoldARemovalInsideAnItem)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        Page p;
        const QString big = p.f.tree().path(QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost"));
        for (int i = 0; i < 200; ++i)
            p.f.tree().file(
                QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost/blob-%1").arg(i), QByteArray(8192, 'x'));
        DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { p.app }); });
        p.page->onSelectClick();
        settle();
        p.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
        settle();
        ASSERT_TRUE(p.shownPaths().contains(big));
        const QStringList engine { p.f.tree().path(QStringLiteral("/engine-cache")) };
        quint64 before = 0;
        HeldRemoval::Rig r;
        r.item = big;
        r.start = [&] {
            before = TreeDiff::duBytes(p.f.tree().root(), engine);
            p.page->onStartRemove();
        };
        HeldRemoval::wirePageControls(r, &*p.page);
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(p.page->step(), PageStep::Done);
            settle();
            ASSERT_EQ(p.page->bindData().size(), 1);
            const auto record = p.page->bindData().first();
            const quint64 gone = before - TreeDiff::duBytes(p.f.tree().root(), engine);
            EXPECT_EQ(p.page->cleanedSize(), gone);
            EXPECT_EQ(p.page->tvTitle()->string(), QStringLiteral("Stopped: %1 removed").arg(SizeText::sizeText(gone)));
            // The figure once, in the title line; under it only what stayed and why.
            EXPECT_EQ(p.page->tvResult()->string(), stoppedNote({ record }, big));
            EXPECT_TRUE(p.page->btnRescan()->isVisibleTo(p.page));
            quint64 all = 0;
            for (const auto& category : record->bindingItems())
                for (const auto& row : category->childs())
                    all += row->totalSize();
            EXPECT_EQ(p.page->selectedSize(), all) << "what is left to remove";
            // Remove takes what is left.
            EXPECT_EQ(p.page->btnProcess()->title(), QStringLiteral("Remove"));
            p.page->onProcessClick();
            ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Done && !p.page->isWorking(); }));
            EXPECT_FALSE(QFileInfo::exists(big));
            EXPECT_EQ(record->totalCount(), 0u);
        };
        HeldRemoval::run(r, by);
    }
}

// By a user without an administrator's rights, with a folder only the system may change
// inside one of the dropped application's leftovers: the rest goes, and the result says
// what stayed and why, its figure what left the disk.
TEST(CustomUninstallPage, TheResultSaysWhatStayedAndWhyAndItsFigureIsWhatLeft)
{
    Page p;
    MacTree& t = p.f.tree();
    const QString big = t.sizedFile(QStringLiteral("~/Library/Caches/com.saltmarsh.Inkpost/locked/big"), 20000);
    const QString locked = QFileInfo(big).path();
    const LockedForTheUser lockedForTheUser(locked);
    ASSERT_TRUE(lockedForTheUser.locked());
    ASSERT_TRUE(p.drag({ p.app }));
    settle();
    p.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Scanned; }));
    const QStringList engine { t.path(QStringLiteral("/engine-cache")) };
    const quint64 before = TreeDiff::duBytes(t.root(), engine);
    p.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::Done; }));
    settle();
    const quint64 freed = before - TreeDiff::duBytes(t.root(), engine);
    EXPECT_TRUE(QFileInfo::exists(big));
    EXPECT_FALSE(QFileInfo::exists(p.app));
    EXPECT_EQ(p.page->cleanedSize(), freed);
    EXPECT_EQ(p.page->tvResult()->string(),
        SizeText::sizeText(freed) + QStringLiteral(" removed. Share\n1 item kept: no rights"));
    // The bundle is gone though an item stayed: the applications are counted again.
    EXPECT_EQ(p.junkCalls, 1);
    p.shot("kept-result");
}

namespace {
// The page's title line laid out for a figure, as the look of its step lays it out.
struct TitleLine : UninstallPage {
    static void layOut(UninstallPage* page, quint64 size) { (page->*(&TitleLine::layoutTitleViewBySize))(size); }
};
} // namespace

// The stop ring keeps its place while the figure beside it grows, on a scan and on a removal,
// so a click aimed at it lands; the figure stays clear of it.
TEST(CustomUninstallPage, StopRingKeepsItsPlaceWhileTheFigureGrows)
{
    Page p;
    for (const PageStep step : { PageStep::Scanning, PageStep::Removing }) {
        p.page->setStep(step);
        settle();
        QRectF first;
        for (const quint64 size : { 0ull, 12ull, 331'000'000ull, 3'310'000'000ull, 999'990'000'000ull }) {
            TitleLine::layOut(p.page, size);
            const QRectF stop = p.page->btnStop()->frame();
            if (first.isNull())
                first = stop;
            EXPECT_EQ(stop, first) << size;
            EXPECT_LE(p.page->tvTitle()->frame().right(), stop.left()) << size;
            EXPECT_GE(p.page->tvTitle()->frame().width(), p.page->tvTitle()->textStorage().boundingSize().width())
                << size;
        }
        EXPECT_FALSE(p.page->btnStop()->isHidden());
    }
    p.page->setStep(PageStep::Ready);
    settle();
}
