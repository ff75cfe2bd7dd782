#pragma once
// The junk page over a fake coordinator of real files, shared by the page's flows.
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/SizeText.h"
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
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"
#include "support/Shots.h"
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

#include <cmath>
#include <limits>
#include <semaphore>

using namespace RovoRodozoz;
using SizeText::sizeText;

namespace {

// A coordinator over a fixed tree of real files: the scan reports the tree,
// the clean removes the ticked files and counts what really went. The worker
// can be held at a point (hold) so a test sees a step while it runs.
class FakeCoordinator : public ScanManager {
public:
    QStringList refusals;
    QStringList cleanRefusals() override { return refusals; }
    explicit FakeCoordinator(const QString& folder)
        : m_folder(folder)
    {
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
        for (const auto& c : root->childs()) {
            auto category = std::static_pointer_cast<ScanNode>(c);
            ScanManager::nodeCleanStart(category);
            for (const auto& f : category->childs()) {
                auto file = std::static_pointer_cast<FileEntity>(f);
                if (file->checkState() != CheckState::On)
                    continue;
                holdHere();
                if (m_isStop)
                    return;
                if (removing)
                    removing(root, file);
                // Stopped inside the item: what went of it is in the tally, the item is not removed.
                if (m_isStop)
                    return;
                // As the engine counts: every attempt, and apart what really went.
                for (ScanNode* n : { category.get(), root.get() }) {
                    n->setDeletedCount(n->deletedCount() + 1);
                    n->setDeletedSize(n->deletedSize() + file->totalSize());
                }
                if (!QFile::remove(file->filePath()))
                    continue;
                for (ScanNode* n : { category.get(), root.get() }) {
                    n->setRealDeletedCount(n->realDeletedCount() + 1);
                    n->setRealDeletedSize(n->realDeletedSize() + file->totalSize());
                }
                // What went leaves the tree, as the engine's removals do.
                category->removeChild(file);
                ScanManager::nodeClean(root, file->filePath(), file->totalSize(), 1);
            }
        }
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
    QHash<const ScanNode*, QStringList> paths;
    QList<double> progressValues { 0.5 };
    // Runs on the worker as the removal of a ticked file begins (the engine inside one item).
    std::function<void(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<FileEntity>& file)> removing;
    std::atomic<bool> hold { false };
    std::atomic<bool> held { false };
    std::atomic<int> allowance { 0 };
    std::atomic<int> scans { 0 }, cleans { 0 }, startOvers { 0 };

private:
    QString m_folder;
    int m_files = 0;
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
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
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
