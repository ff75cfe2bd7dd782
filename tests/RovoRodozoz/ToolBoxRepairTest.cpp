#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/util/SizeText.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/PropertyList.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"
#include "support/FakeHelper.h"
#include "support/HeldRemoval.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"
#include "support/WaitFor.h"
#include "support/WithoutFileOverride.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RovoRodozoz;

namespace {

// Every entry below root with its permission bits and its bytes on disk.
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            out.insert(p, QString::number(st.st_mode & 07777, 8) + QLatin1Char(' ') + QString::number(st.st_blocks));
    }
    return out;
}

// What differs between two snapshots: "gone: p", "new: p", "mode: p 644>755".
QStringList changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            // A removed folder is named once, not with everything it held.
            const QString parent = QFileInfo(it.key()).path();
            if (before.contains(parent) && !after.contains(parent))
                continue;
            out.append(QStringLiteral("gone: ") + it.key());
            continue;
        }
        const QString was = it.value().section(QLatin1Char(' '), 0, 0);
        const QString now = after.value(it.key()).section(QLatin1Char(' '), 0, 0);
        if (was != now)
            out.append(QStringLiteral("mode: %1 %2>%3").arg(it.key(), was, now));
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            out.append(QStringLiteral("new: ") + it.key());
    }
    return out;
}

// A drag of the paths onto the view as the window system brings it: the drop
// follows only when the drag was let in. Answers whether it was.
bool drag(QWidget* view, const QStringList& paths)
{
    QMimeData data;
    QByteArray list;
    for (const QString& p : paths)
        list += QUrl::fromLocalFile(p).toEncoded() + "\r\n";
    data.setData(QStringLiteral("text/uri-list"), list);
    const QPoint at(view->width() / 2, view->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    return true;
}

// The page in a window over the sample's repair cases. The page's workers act
// with a user's file rights, as the application runs, so an unreadable file is
// unreadable to them.
struct RepairPage {
    MacTree tree;
    SampleMac::RepairCases cases;
    std::unique_ptr<QWidget> window;
    ToolBoxViewController* page = nullptr;
    QStringList alerts;

    RepairPage()
    {
        Platform::Dispatch::setTimeScale(0.001);
        Platform::Dispatch::setGlobalWrapper([](const std::function<void()>& job) { callWithoutFileOverride(job); });
        cases = SampleMac::buildRepairCases(tree);
        window = std::make_unique<QWidget>();
        window->resize(750, 620);
        page = new ToolBoxViewController({}, nullptr, window.get());
        page->resize(750, 620);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString& message, const QString&, const QString&) {
                alerts.append(title + QStringLiteral(": ") + message);
                return 1;
            });
        window->show();
        QCoreApplication::processEvents();
    }
    ~RepairPage()
    {
        page->waitForWorker();
        window.reset();
        Platform::Dispatch::setGlobalWrapper(nullptr);
        Platform::Dispatch::setTimeScale(1);
    }
    // A settled state: every text fits at both sizes, and a picture of it.
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(TextFit::fitsAtSizes(window.get(), [this](QSize s) {
            window->resize(s);
            page->resize(s);
        })) << name;
        if (qEnvironmentVariableIsSet("RRZ_KEEP_SHOTS"))
            page->grab().toImage().save(qEnvironmentVariable("RRZ_KEEP_SHOTS") + QLatin1Char('/') + QLatin1String(name)
                + QStringLiteral(".png"));
    }
    // Lets queued alerts and reports arrive.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // Tile, drop, check: the page in step 3 with the application's record.
    std::shared_ptr<AppClearEntity> check(const QString& bundle)
    {
        page->onBlockClick(QVariant(qint64(3)));
        if (page->step() != PageStep::None && page->step() != PageStep::Ready)
            return nullptr;
        if (!drag(page->dragSelectView(), { bundle }) || page->step() != PageStep::Ready)
            return nullptr;
        page->onProcessClick();
        if (!waitFor([&] {
                return page->step() == PageStep::Scanned || (page->step() == PageStep::Ready && !page->isWorking());
            })
            || page->step() != PageStep::Scanned || page->bindData().size() != 1)
            return nullptr;
        return page->bindData().first();
    }
    // Process on the scanned page: the repair runs to its result.
    bool repair()
    {
        page->onProcessClick();
        if (page->step() != PageStep::Removing)
            return false;
        const bool done = waitFor([&] { return page->step() == PageStep::Done; });
        page->waitForWorker();
        return done;
    }
};

void untick(const std::shared_ptr<AppClearEntity>& record, qint64 kind)
{
    for (const auto& node : record->bindFixNodes()) {
        if (node->fixType() != kind)
            continue;
        RefreshList changed;
        node->setCheckState(CheckState::Off, true, &changed);
        node->notifyCheckStateChanged(CheckState::Off, &changed);
    }
}

qint64 modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mode & 07777) : -1;
}

} // namespace

// Each sample case dropped on the repair tool: the check finds its kinds, the
// repair of what stays ticked leaves the application runnable and its
// preferences readable, and nothing else on the disk changes.
TEST(ToolBoxRepair, EachKindIsRepairedAndNothingElseChanges)
{
    RepairPage t;
    const auto& c = t.cases;
    struct Case {
        const char* name;
        QString bundle;
        qint64 kinds;
        qint64 untick;
        QStringList changed; // filled below, with the tree's paths
        quint64 repaired;
    };
    QList<Case> table {
        // Unreadable preferences: made readable again; the settings reset is unticked, so they stay.
        { "prefs", c.unreadablePreferences, 2 | 8, 8, { QStringLiteral("mode: %1 0>600").arg(c.preferenceFile) }, 1 },
        // Executable without its execute bit, with saved settings: both repaired.
        { "exec", c.notExecutable, 4 | 8, 0,
            { QStringLiteral("gone: ") + c.savedState, QStringLiteral("mode: %1 644>755").arg(c.executable) }, 2 },
        // Asks for a newer system: shown, never repaired.
        { "newer", c.tooNew, 16, 0, {}, 0 },
    };
    for (const Case& k : table) {
        SCOPED_TRACE(k.name);
        const auto record = t.check(k.bundle);
        ASSERT_TRUE(record) << t.alerts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(record->fixItems(), k.kinds);
        EXPECT_EQ(t.page->scannedCount(), quint64(qPopulationCount(quint64(k.kinds))));
        EXPECT_EQ(t.page->processShown(), t.page->selectedPanel());
        t.shot(QByteArray(QByteArray("repair-") + k.name + "-3-scanned").constData());
        if (k.untick) {
            untick(record, k.untick);
            t.page->dataChanged();
        }
        EXPECT_EQ(t.page->selectedCount(), quint64(qPopulationCount(quint64(k.kinds & ~k.untick))));

        const auto before = snapshot(t.tree.root());
        const quint64 duBefore = TreeDiff::duBytes(t.tree.root());
        ASSERT_TRUE(t.repair());
        // A repair that removed data says how much left the disk.
        const quint64 gone = duBefore - TreeDiff::duBytes(t.tree.root());
        const QString repaired
            = QStringLiteral("%1 %2 repaired").arg(k.repaired).arg(QLatin1String(k.repaired == 1 ? "item" : "items"));
        EXPECT_EQ(t.page->tvResult()->string(),
            gone ? repaired + QStringLiteral(", %1 removed. Share").arg(SizeText::sizeText(gone))
                 : repaired + QStringLiteral(". Share"));
        t.shot(QByteArray(QByteArray("repair-") + k.name + "-5-result").constData());
        QStringList expected = k.changed;
        QStringList got = changes(before, snapshot(t.tree.root()));
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected);
        EXPECT_EQ(t.page->cleanedCount(), k.repaired);
        EXPECT_EQ(record->fixedCount(), k.repaired);
        EXPECT_EQ(t.page->processShown(), t.page->resultPanel());

        t.page->onProcessClick();
        EXPECT_EQ(t.page->step(), PageStep::Ready);
        EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
    }
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(c.executable).isExecutable());
    // Readable for its user again, settings intact.
    QVariantMap prefs;
    runWithoutFileOverride([&] { prefs = Platform::PropertyList::readResourceDictionary(c.preferenceFile); });
    EXPECT_EQ(prefs.value(QStringLiteral("InkColor")).toString(), QStringLiteral("Midnight"));
}

// A repair that removes data offers Pause and Stop as a reset does: Pause and the Stop
// question hold it inside the folder it removes; OK stops it there, and the result says
// so with what left the disk, in bytes, and what stayed.
TEST(ToolBoxRepair, PauseAndTheStopQuestionHoldARepairInsideAFolder)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        RepairPage t;
        const QString state = QDir::cleanPath(t.cases.savedState);
        for (int i = 0; i < 200; ++i)
            t.tree.sizedFile(
                QStringLiteral("~/Library/Saved Application State/com.pebbleworks.Tallyho.savedState/window-%1.data")
                    .arg(i),
                5000);
        ASSERT_EQ(QDir(state).entryList(QDir::Files).size(), 201);
        // A cache big enough for the repair to take the application's data; it
        // comes after the saved state, so the Stop is always before it.
        const QString cache = t.tree.file(QStringLiteral("~/Library/Caches/com.pebbleworks.Tallyho/big.data"), "");
        {
            QFile f(cache);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(::posix_fallocate(f.handle(), 0, 101 * 1000 * 1000), 0);
        }
        const auto record = t.check(t.cases.notExecutable);
        ASSERT_TRUE(record && (record->fixItems() & 1)) << "the repair takes the data";
        ASSERT_TRUE(record) << t.alerts.join(QLatin1Char('|')).toStdString();
        quint64 before = 0;
        QImage icon;
        HeldRemoval::Rig r;
        r.item = state;
        r.start = [&] {
            before = TreeDiff::duBytes(t.tree.root());
            icon = t.page->appIcon()->image();
            EXPECT_FALSE(icon.isNull());
            t.page->onProcessClick();
            EXPECT_TRUE(t.page->btnProcess()->isEnabled()) << "Pause is offered while repairing";
            EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Pause"));
            EXPECT_TRUE(t.page->btnStop()->isVisibleTo(t.page)) << "Stop is offered while repairing";
        };
        HeldRemoval::wirePageControls(r, &*t.page);
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(t.page->step(), PageStep::Done);
            t.shot("repair-stopped");
            const quint64 gone = before - TreeDiff::duBytes(t.tree.root());
            EXPECT_EQ(t.page->cleanedSize(), gone);
            // Said once, in the title; under it what stayed and why; the application's icon, never the check mark.
            EXPECT_EQ(t.page->tvTitle()->string(), QStringLiteral("Stopped: %1 removed").arg(SizeText::sizeText(gone)));
            EXPECT_EQ(t.page->tvResult()->string().toStdString(), "1 item kept: stopped\n1 item not cleaned: stopped");
            EXPECT_TRUE(QFileInfo::exists(cache));
            EXPECT_EQ(t.page->appIcon()->image(), icon);
            // Scan Again, and Repair for what is left: the rest of the saved state and the
            // cache go, and the figure is what that repair took off the disk.
            EXPECT_TRUE(t.page->btnRescan()->isVisibleTo(t.page));
            ASSERT_EQ(t.page->btnProcess()->title(), QStringLiteral("Repair"));
            const quint64 left = TreeDiff::duBytes(t.tree.root());
            t.page->onProcessClick();
            ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done && !t.page->isWorking(); }));
            t.shot("repair-rest-removed");
            EXPECT_FALSE(QFileInfo::exists(state));
            EXPECT_FALSE(QFileInfo::exists(cache));
            const quint64 rest = left - TreeDiff::duBytes(t.tree.root());
            EXPECT_GT(rest, 100u * 1000 * 1000);
            EXPECT_EQ(t.page->cleanedSize(), rest);
            EXPECT_EQ(t.page->tvResult()->string().toStdString(),
                QStringLiteral("%1 items repaired, %2 removed. Share")
                    .arg(t.page->cleanedCount())
                    .arg(SizeText::sizeText(rest))
                    .toStdString());
            EXPECT_FALSE(t.page->btnRescan()->isVisibleTo(t.page));
        };
        HeldRemoval::run(r, by);
    }
}

// The drop area lets in one real application bundle named by a clean path;
// anything else is refused (told when it is not an application) and the page
// does not move.
TEST(ToolBoxRepair, DropAreaRefusesWhatItCannotRepair)
{
    RepairPage t;
    const QString app = t.cases.tooNew;
    const QString link = t.tree.symlink(QStringLiteral("/Users/Shared/Linked.app"), app);
    const QString plain = t.tree.file(QStringLiteral("/Users/Shared/Plain.app"), "not a bundle");
    const QString sep = t.tree.path(QStringLiteral("/Users/Shared/a&|&b.app"));
    QDir().mkpath(sep + QStringLiteral("/Contents/MacOS"));
    const QString shouting = t.tree.path(QStringLiteral("/Users/Shared/Loud.APP"));
    QDir().mkpath(shouting);
    const QString notApp = t.cases.preferenceFile;
    auto told = [](const char* key) -> QString {
        return Platform::localized(QStringLiteral("Alert_Drag_Title")) + QStringLiteral(": ")
            + Platform::localized(QLatin1String(key));
    };
    const QString notOne = told("Alert_Drag_One_AppFile");
    const QString notBundle = told("Alert_Drag_Not_AppFile");
    const struct {
        const char* name;
        QStringList paths;
        QString told; // empty: refused without a word
    } table[] = {
        { "two", { app, t.cases.notExecutable }, notOne },
        { "not an application", { notApp }, notBundle },
        { "capital extension", { shouting }, notBundle },
        { "link to a bundle", { link }, notBundle },
        { "plain file", { plain }, notBundle },
        { "separator", { sep }, notBundle },
        { "not canonical", { QFileInfo(app).path() + QStringLiteral("/../Repair Cases/Starglass.app") }, notBundle },
        { "on a disk image", { QStringLiteral("/Volumes/Starglass/Starglass.app") }, QString() },
    };
    t.page->onBlockClick(QVariant(qint64(3)));
    t.shot("repair-0-start");
    const auto before = snapshot(t.tree.root());
    // Chosen in the open panel instead, the words say it was chosen, not dropped.
    const QString chosenNotBundle = Platform::localized(QStringLiteral("Alert_Choose_Title")) + QStringLiteral(": ")
        + Platform::localized(QStringLiteral("Alert_Choose_Not_AppFile"));
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        t.alerts.clear();
        EXPECT_FALSE(drag(t.page->dragSelectView(), row.paths));
        t.settle();
        EXPECT_EQ(t.alerts, row.told.isEmpty() ? QStringList() : QStringList { row.told });
        EXPECT_EQ(t.page->step(), PageStep::None);
        EXPECT_TRUE(t.page->fixCandidates().isEmpty());
        if (row.paths.size() != 1)
            continue;
        t.alerts.clear();
        DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(row.paths); });
        t.page->onStartClick();
        DragSelectView::setChooser(nullptr);
        t.settle();
        EXPECT_EQ(t.alerts, row.told.isEmpty() ? QStringList() : QStringList { chosenNotBundle });
        EXPECT_TRUE(t.page->fixCandidates().isEmpty());
    }
    // A drag of text without any file: refused, and told so.
    t.alerts.clear();
    QMimeData text;
    text.setText(QStringLiteral("Starglass"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(t.page->dragSelectView(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    t.settle();
    EXPECT_EQ(t.alerts, QStringList { told("Alert_Drag_Null_AppFile") });

    // Handed over without the filter, the same paths are still not taken.
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        t.page->dragSelectFile(row.paths);
        EXPECT_EQ(t.page->step(), PageStep::None);
        EXPECT_TRUE(t.page->fixCandidates().isEmpty());
    }
    EXPECT_EQ(changes(before, snapshot(t.tree.root())), QStringList());

    // The open panel's choice takes the same road; the information panel shows it.
    DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { app }); });
    t.page->onStartClick();
    DragSelectView::setChooser(nullptr);
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    ASSERT_EQ(t.page->fixCandidates().size(), 1);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    EXPECT_EQ(t.page->processShown(), t.page->infoPanel());
    EXPECT_EQ(t.page->lbVersion()->stringValue(), QStringLiteral("3.0"));
    EXPECT_GT(t.page->versionTag()->x(), 0);
    EXPECT_EQ(t.page->versionTag()->x() + 22, t.page->lbVersion()->x());
    t.shot("repair-1-chosen");
}

// Choose on the repair tool opens a chooser that says what the application is
// chosen for: the repair, not the removal of the uninstall pages.
TEST(ToolBoxRepair, ChooserIsTitledForTheRepair)
{
    RepairPage t;
    t.page->onBlockClick(QVariant(qint64(3)));
    const PageStep before = t.page->step();
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start(10);
    t.page->onStartClick();
    poll.stop();
    EXPECT_EQ(title, Platform::localized(QStringLiteral("App_Reset")));
    EXPECT_EQ(t.page->step(), before) << "a cancelled chooser changes nothing";
}

// An application without trouble: the user is told, and the start panel
// comes back with nothing to repair.
TEST(ToolBoxRepair, NothingToRepairReturnsToTheStartPanel)
{
    RepairPage t;
    MacTree::App fine;
    fine.name = QStringLiteral("Fine");
    fine.bundleId = QStringLiteral("com.acme.fine");
    fine.folder = QStringLiteral("/Users/Shared");
    const QString bundle = t.tree.app(fine);
    const auto before = snapshot(t.tree.root());
    EXPECT_FALSE(t.check(bundle));
    t.settle();
    EXPECT_EQ(t.alerts,
        QStringList { Platform::localized(QStringLiteral("Alert_NoFix_Title")) + QStringLiteral(": ")
            + Platform::localized(QStringLiteral("Alert_NoFix")) });
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->contentShown(), t.page->dragPanel());
    EXPECT_TRUE(t.page->bindData().isEmpty());
    EXPECT_EQ(changes(before, snapshot(t.tree.root())), QStringList());
}

// Paths the repair would hand to chmod, and to the helper when chmod fails,
// that hold the helper's separator or are not absolute and canonical: the
// repair of that kind is refused, nothing reaches the helper, no file changes.
TEST(ToolBoxRepair, HostileExecutablePathsNeverReachChmodOrTheHelper)
{
    RepairPage t;
    FakeHelper helper;
    const QString macos = QFileInfo(t.cases.executable).path();
    const QString sep = t.tree.file(QStringLiteral("/Users/Shared/Repair Cases/Tallyho.app/Contents/MacOS/x&|&y"), "x");
    ::chmod(QFile::encodeName(sep).constData(), 0644);
    const QStringList hostile { sep, macos + QStringLiteral("/../MacOS/Tallyho"), QStringLiteral("Tallyho"),
        macos + QStringLiteral("//Tallyho") };
    for (const QString& path : hostile) {
        SCOPED_TRACE(path.toStdString());
        const auto record = t.check(t.cases.notExecutable);
        ASSERT_TRUE(record);
        untick(record, 8);
        record->setFixPermItems({ path });
        t.page->dataChanged();
        helper.clear();
        const auto before = snapshot(t.tree.root());
        ASSERT_TRUE(t.repair());
        EXPECT_EQ(changes(before, snapshot(t.tree.root())), QStringList());
        EXPECT_EQ(t.page->cleanedCount(), 0u);
        EXPECT_TRUE(helper.commands().isEmpty());
        t.page->onProcessClick();
    }
    EXPECT_EQ(modeOf(t.cases.executable), 0644);
    EXPECT_EQ(modeOf(sep), 0644);
}

// A file the kernel keeps immutable: chmod fails even for root, so the repair
// falls back to the helper. Cleared again when the test ends.
class Immutable {
public:
    explicit Immutable(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_set = flag(true);
    }
    ~Immutable()
    {
        if (m_set)
            flag(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool isSet() const { return m_set; }

private:
    bool flag(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QByteArray m_path;
    bool m_set = false;
};

// When chmod fails the repair asks the helper to run it with "755&|&<path>":
// a clean listed executable reaches it, while paths holding the separator or
// not absolute and canonical are refused before chmod and never reach it.
TEST(ToolBoxRepair, ChmodFallsBackToTheHelperOnlyForCleanListedPaths)
{
    RepairPage t;
    FakeHelper helper;
    const QString exe = t.cases.executable;
    const QString macos = QFileInfo(exe).path();
    const QString sep = t.tree.file(QStringLiteral("/Users/Shared/Repair Cases/Tallyho.app/Contents/MacOS/x&|&y"), "x");
    ::chmod(QFile::encodeName(sep).constData(), 0644);
    Immutable lockedExe(exe);
    Immutable lockedSep(sep);
    if (!lockedExe.isSet() || !lockedSep.isSet())
        GTEST_SKIP() << "this file system keeps no immutable flag, so chmod cannot be made to fail";
    const struct {
        QString listed;
        QString helperCmd; // empty: nothing may reach the helper
    } table[] = {
        { exe, QStringLiteral("755&|&") + exe },
        { sep, QString() },
        { macos + QStringLiteral("/../MacOS/Tallyho"), QString() },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.listed.toStdString());
        const auto record = t.check(t.cases.notExecutable);
        ASSERT_TRUE(record);
        untick(record, 8);
        record->setFixPermItems({ row.listed });
        t.page->dataChanged();
        helper.clear();
        const auto before = snapshot(t.tree.root());
        ASSERT_TRUE(t.repair());
        EXPECT_EQ(changes(before, snapshot(t.tree.root())), QStringList());
        EXPECT_EQ(t.page->cleanedCount(), 0u) << "a repair that failed counts nothing";
        QStringList asked;
        for (const QVariantMap& r : helper.requests()) {
            if (r.value(QStringLiteral("command")).toInt() == 16)
                asked.append(r.value(QStringLiteral("launch")).toString() + QLatin1Char(' ')
                    + r.value(QStringLiteral("cmd")).toString());
        }
        EXPECT_EQ(asked,
            row.helperCmd.isEmpty() ? QStringList() : QStringList { QStringLiteral("/bin/chmod ") + row.helperCmd });
        t.page->onProcessClick();
    }
    EXPECT_EQ(modeOf(exe), 0644);
    EXPECT_EQ(modeOf(sep), 0644);
}

// A confirmed Stop of the check returns once the worker has; the chosen
// application stays, Scan checks it again from the start, and Repair on the
// detail panel repairs it.
TEST(ToolBoxRepair, StoppedCheckStartsAgainAndTheDetailPanelRepairs)
{
    RepairPage t;
    t.page->onBlockClick(QVariant(qint64(3)));
    ASSERT_TRUE(drag(t.page->dragSelectView(), { t.cases.notExecutable }));
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Scanning);
    t.page->onStopClick();
    EXPECT_EQ(t.alerts.size(), 1);
    EXPECT_FALSE(t.page->isWorking());
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->scannedCount(), 0u);
    t.settle();
    EXPECT_EQ(t.page->step(), PageStep::Ready) << "a report of the stopped check moves nothing";
    ASSERT_EQ(t.page->fixCandidates().size(), 1);

    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->bindData().size(), 1);
    EXPECT_EQ(t.page->bindData().first()->fixItems(), 4 | 8);
    EXPECT_EQ(t.page->scannedCount(), 2u);

    t.page->onDetailClick();
    EXPECT_EQ(t.page->contentShown(), static_cast<QWidget*>(t.page->detailPanel()));
    t.page->onStartRemove();
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    EXPECT_EQ(t.page->cleanedCount(), 2u);
    EXPECT_TRUE(QFileInfo(t.cases.executable).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(t.cases.savedState));
}
