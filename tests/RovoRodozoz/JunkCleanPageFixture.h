#pragma once
// The junk page over a fake coordinator of real files, shared by the page's flows.
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Cells/DetailCellView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Junk/AppJunksManager.h"
#include "RovoRodozoz/Junk/InternetJunksManager.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"
#include "support/Shots.h"
#include "support/TextFit.h"
#include "support/WaitFor.h"
#include "support/WheelAt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <semaphore>

#include <unistd.h>

using namespace RovoRodozoz;
using SizeText::sizeText;

namespace {

// A coordinator over a fixed tree of real files: the scan reports the tree,
// the clean removes the ticked files and counts what really went. The worker
// can be held at a point (hold) so a test sees a step while it runs. The rows
// a clean names as it goes are named as the root managers name them: the
// system root each ticked category, the App and browser roots through their
// real managers, told what their engines tell them.
class FakeCoordinator : public ScanManager {
public:
    QStringList refusals;
    QStringList cleanRefusals() override { return refusals; }
    explicit FakeCoordinator(const QString& folder)
        : m_folder(folder)
    {
        m_apps.setDelegate(static_cast<ScanCleanDelegate*>(this));
        m_internet.setDelegate(static_cast<ScanCleanDelegate*>(this));
    }

    // A root with categories of files of the given sizes (files made on disk).
    std::shared_ptr<ScanNode> addRoot(qint64 identify, const QString& title)
    {
        auto root = std::make_shared<ScanNode>(identify, title, QImage());
        root->setCheckState(CheckState::On, true, nullptr);
        roots.append(root);
        return root;
    }
    std::shared_ptr<ScanNode> addCategory(const std::shared_ptr<ScanNode>& root, const QString& name,
        const QList<qint64>& sizes, CheckState checked = CheckState::On)
    {
        auto node = std::make_shared<ScanNode>(100 + root->childs().size(), name, QImage());
        node->setParent(root);
        root->addChild(node);
        for (qint64 size : sizes) {
            const QString path = m_folder + QStringLiteral("/%1-%2.cache").arg(name).arg(m_files++);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(size, 'x'));
            f.close();
            auto file = std::make_shared<FileEntity>();
            file->setFilePath(path);
            file->setFileName(QFileInfo(path).fileName());
            file->setTotalSize(quint64(size));
            file->setTotalCount(1);
            file->setParent(node);
            node->addChild(file);
            paths[node.get()].append(path);
        }
        node->setCheckState(checked, true, nullptr);
        return node;
    }

    // A browser under the browser root, and a category of its files (as the browser root lists them).
    std::shared_ptr<ScanNode> addBrowser(const std::shared_ptr<ScanNode>& root, qint64 type, const QString& name)
    {
        auto browser = std::make_shared<ScanNode>(type, name, QImage());
        browser->setParent(root);
        root->addChild(browser);
        return browser;
    }
    std::shared_ptr<InterJunkNode> addBrowserCategory(
        const std::shared_ptr<ScanNode>& browser, const QString& name, const QList<qint64>& sizes)
    {
        auto node = InterJunkNode::create();
        node->setIdentify(100 + browser->childs().size());
        node->setName(name);
        node->setParent(browser);
        browser->addChild(node);
        for (qint64 size : sizes) {
            auto file = std::make_shared<FileEntity>();
            file->setFilePath(makeFile(name, size));
            file->setFileName(QFileInfo(file->filePath()).fileName());
            file->setTotalSize(quint64(size));
            file->setTotalCount(1);
            file->setParent(node);
            node->addChild(file);
            paths[node.get()].append(file->filePath());
        }
        node->setCheckState(CheckState::On, true, nullptr);
        return node;
    }
    // An application under the App root with one category of leftover files, as the App root lists it.
    std::shared_ptr<AppUninstallEntity> addApplication(
        const std::shared_ptr<ScanNode>& root, const QString& name, const QList<qint64>& sizes)
    {
        auto record = std::make_shared<AppUninstallEntity>();
        record->setAppDisplayName(name);
        auto group = std::make_shared<AppItemNode>();
        group->setNodeName(QStringLiteral("Caches"));
        group->setNodeType(4);
        group->setParent(record);
        for (qint64 size : sizes) {
            auto item = std::make_shared<AppItem>();
            item->setPath(makeFile(name, size));
            item->setItemName(QFileInfo(item->path()).fileName());
            item->setTotalCount(1);
            item->setTotalSize(quint64(size));
            item->setCheckState(CheckState::On);
            auto leaf = std::make_shared<AppItemNode>();
            leaf->setNodeType(4);
            leaf->setBindingItem(item);
            leaf->setParent(group);
            item->setParent(leaf);
            group->addChild(leaf);
            paths[record.get()].append(item->path());
        }
        record->setBindingItems({ group });
        record->setParent(root);
        root->addChild(record);
        record->setCheckState(CheckState::On, true, nullptr);
        return record;
    }

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>&) override { return roots; }

    void startScan() override
    {
        ++scans;
        auto d = heldDelegate();
        d->nodesScanStart(nullptr);
        for (const auto& root : roots) {
            d->nodeScanStart(root);
            for (double p : progressValues)
                d->nodeScan(root, p);
            holdHere();
            if (m_isStop) {
                startOver();
                return;
            }
        }
        ++completes;
        d->nodeScan(nullptr, 1.0);
        d->nodesScanComplete(nullptr);
    }

    // Each root as its manager cleans it: the coordinator's own steps hear what
    // went and keep the history, and pass the reports on to the page.
    void startClean() override
    {
        ++cleans;
        auto d = heldDelegate();
        d->nodesCleanStart(nullptr);
        quint64 need = 0;
        for (const auto& root : roots)
            need += root->selectedCount();
        m_needRemoveCount = need;
        m_currRemoveCount = 0;
        for (const auto& root : roots) {
            if (root->checkState() == CheckState::Off)
                continue;
            ScanManager::nodesCleanStart(root);
            cleanRoot(root);
            ScanManager::nodesCleanComplete(root);
            if (m_isStop)
                return;
        }
        d->nodeClean(nullptr, 1.0);
        d->nodesCleanComplete(nullptr);
    }

    void cleanRoot(const std::shared_ptr<ScanNode>& root)
    {
        for (const auto& row : root->childs()) {
            if (auto record = std::dynamic_pointer_cast<AppUninstallEntity>(row)) {
                if (!cleanApplication(root, record))
                    return;
                continue;
            }
            auto node = std::static_pointer_cast<ScanNode>(row);
            // The system root names each ticked category; the browser root each browser
            // (only those of its own engine, so none here).
            if (root->identify() == 0 && node->checkState() != CheckState::Off)
                ScanManager::nodeCleanStart(node);
            if (root->identify() == 2)
                m_internet.removeStart(node->identify());
            if (!cleanNode(root, node))
                return;
        }
    }

    // The ticked files of a category, or of the categories below it; false when stopped.
    bool cleanNode(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<ScanNode>& node)
    {
        // The browser root names each category of files as its engine begins it.
        if (auto files = std::dynamic_pointer_cast<InterJunkNode>(node))
            m_internet.removeFilesStart(files);
        for (const auto& child : node->childs()) {
            if (auto below = std::dynamic_pointer_cast<ScanNode>(child)) {
                if (!cleanNode(root, below))
                    return false;
                continue;
            }
            auto file = std::dynamic_pointer_cast<FileEntity>(child);
            if (!file || file->checkState() != CheckState::On)
                continue;
            holdHere();
            if (m_isStop)
                return false;
            if (removing)
                removing(root, file);
            // Stopped inside the item: what went of it is in the tally, the item is not removed,
            // and it is told as the engine tells it.
            if (m_isStop) {
                KeptRecords::noteOutcome(file, false, Platform::KeptReason::Stopped);
                return false;
            }
            // As the engine counts: every attempt, and apart what really went, on the
            // file's row and every row above it.
            file->increaseDeletedCount(QVariant::fromValue<quint64>(1), QVariant::fromValue(file->totalSize()));
            // A file the engine leaves for a reason of its own, told as it tells it.
            if (const Platform::KeptReason why = keeps ? keeps(file) : Platform::KeptReason::None;
                why != Platform::KeptReason::None) {
                KeptRecords::noteOutcome(file, false, why);
                continue;
            }
            if (::unlink(QFile::encodeName(file->filePath()).constData()) != 0) {
                // A file left is told with why, as the engine tells it; one gone before kept nothing.
                ScanGuard::Leftover left;
                left.error = errno;
                if (left.error != ENOENT) {
                    KeptRecords::noteOutcome(file, false, left.reason());
                }
                continue;
            }
            file->increaseRealDeletedCount(QVariant::fromValue<quint64>(1), QVariant::fromValue(file->totalSize()));
            // What went leaves the tree, as the engine's removals do.
            node->removeChild(file);
            ScanManager::nodeClean(root, file->filePath(), file->totalSize(), 1);
        }
        return true;
    }

    // As the uninstall engine clears an application: its start, each ticked item, its end.
    bool cleanApplication(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<AppUninstallEntity>& record)
    {
        m_apps.getScanNodes(root);
        m_apps.appsClear(record, nullptr, 0, true);
        for (const auto& group : record->bindingItems()) {
            for (const auto& leaf : group->childs()) {
                auto item = std::dynamic_pointer_cast<AppItem>(leaf->bindingItem());
                if (!item || item->checkState() != CheckState::On)
                    continue;
                holdHere();
                if (m_isStop)
                    return false;
                if (removingItem)
                    removingItem(root, item);
                if (m_isStop) {
                    KeptRecords::noteOutcome(item, false, Platform::KeptReason::Stopped);
                    return false;
                }
                item->increaseDeletedCount(QVariant::fromValue<quint64>(1), QVariant::fromValue(item->totalSize()));
                const bool ok = QFile::remove(item->path());
                if (ok) {
                    item->increaseRealDeletedCount(
                        QVariant::fromValue<quint64>(1), QVariant::fromValue(item->totalSize()));
                    group->removeChild(leaf);
                }
                m_apps.appsClear(record, item, 0, ok);
            }
        }
        m_apps.appsClear(record, nullptr, 1, true);
        return true;
    }

    void startOver() override { ++startOvers; }

    // Reports an item removed, whether or not it went (a late or lying engine).
    void report(const std::shared_ptr<ScanNode>& root, const QString& path, quint64 size)
    {
        heldDelegate()->nodeClean(root, path, size, 1);
    }

    // Holds the worker until released, let one point further, or stopped.
    void holdHere()
    {
        if (!hold)
            return;
        held = true;
        while (((hold && allowance == 0) || m_isPause) && !m_isStop)
            QThread::msleep(1);
        if (allowance > 0)
            --allowance;
        held = false;
    }

    ScanNodeList roots;
    // The files made for each category, in order.
    QHash<const QObject*, QStringList> paths;
    QList<double> progressValues { 0.5 };
    // Runs on the worker as the removal of a ticked file begins (the engine inside one item).
    std::function<void(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<FileEntity>& file)> removing;
    // Runs on the worker for each ticked file: why the clean leaves it, None to remove it.
    std::function<Platform::KeptReason(const std::shared_ptr<FileEntity>& file)> keeps;
    // The same for an application's leftover item.
    std::function<void(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<AppItem>& item)> removingItem;
    std::atomic<bool> hold { false };
    std::atomic<bool> held { false };
    std::atomic<int> allowance { 0 };
    std::atomic<int> scans { 0 }, cleans { 0 }, startOvers { 0 };
    std::atomic<int> completes { 0 }; // scans that ran to their end

private:
    QString makeFile(const QString& name, qint64 size)
    {
        const QString path = m_folder + QStringLiteral("/%1-%2.cache").arg(name).arg(m_files++);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return path;
    }

    QString m_folder;
    int m_files = 0;
    // The real managers of roots 1 and 2, as far as they name the rows a clean is at.
    AppJunksManager m_apps;
    InternetJunksManager m_internet;
};

struct Page {
    QTemporaryDir dir;
    QTemporaryDir shots;
    std::shared_ptr<FakeCoordinator> manager;
    // The window the page lives in, with a free alert host beside it.
    std::unique_ptr<QWidget> window;
    JunkCleanViewController* page = nullptr;
    QList<QString> alerts;
    int32_t answer = 1;
    int tips = 0;

    Page()
    {
        Platform::Dispatch::setTimeScale(0.001);
        manager = std::make_shared<FakeCoordinator>(dir.path());
    }
    ~Page()
    {
        window.reset();
        Platform::Dispatch::setTimeScale(1);
    }
    void open(QSize size = QSize(750, 620))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        page = new JunkCleanViewController([this](bool) { ++tips; }, manager, window.get());
        page->resize(size);
        new AlertSuperView(QRectF(), window.get());
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
                alerts.append(title);
                return answer;
            });
        window->show();
        QCoreApplication::processEvents();
    }
    // A settled state: every text fits at both sizes (unless the state is a scrolled place,
    // which a resize would move), and a picture of it.
    void shot(const char* name, bool checkTexts = true)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (checkTexts) {
            EXPECT_TRUE(TextFit::fitsAtSizes(window.get(), [this](QSize s) {
                window->resize(s);
                page->resize(s);
            })) << name;
        }
        saveShot(page->grab().toImage(), shots.path(), QLatin1String(name));
    }
    // The result row showing a node, or null.
    template <class Cell> Cell* rowOf(const std::shared_ptr<QObject>& node)
    {
        OutlineView* o = page->detailOutlineView();
        for (qint64 r = 0; r < o->numberOfRows(); ++r)
            if (auto* cell = qobject_cast<Cell*>(o->viewAtColumn(0, r, true)); cell && cell->objectValue() == node)
                return cell;
        return nullptr;
    }
    bool exists(const std::shared_ptr<ScanNode>& category, int i)
    {
        return QFile::exists(manager->paths.value(category.get()).value(i));
    }
};

} // namespace

namespace {
// Lets a worker held on the semaphore go when a test ends early, before its page
// (which waits for the worker) goes.
struct ReleaseAtEnd {
    std::counting_semaphore<>& held;
    ~ReleaseAtEnd() { held.release(1000); }
};

// A clock the test moves by hand, read by the page through its coordinator.
struct HandClock {
    std::atomic<qint64> ms { 0 };
    void install(ScanManager& manager)
    {
        manager.setClock([this] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addMSecs(ms.load()); });
    }
};
} // namespace
