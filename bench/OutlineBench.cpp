// A result tree of 10,000 records filled into the outline and drawn, against a
// plain QTreeView filled with the same rows; the widgets alive after the fill;
// then the outline scrolled from top to bottom offscreen: views made (the
// visible rows plus the pool) and the time the scroll takes.
#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/ScrollView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace RovoRodozoz;
using Platform::AppKit::OutlineItem;

namespace {

struct Page : Platform::AppKit::OutlineViewDataSource, Platform::AppKit::OutlineViewDelegate {
    std::shared_ptr<BaseNode> root;
    RefreshList kids(const OutlineItem& item) const
    {
        auto* n = item ? qobject_cast<BaseNode*>(item.get()) : root.get();
        return n ? n->childs() : RefreshList();
    }
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return kids(item).size();
    }
    OutlineItem child(Platform::AppKit::OutlineView*, qint64 i, const OutlineItem& item) override
    {
        return kids(item).value(i);
    }
    bool isItemExpandable(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return !kids(item).isEmpty();
    }
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView* o, Platform::AppKit::TableColumn*, const OutlineItem& item) override
    {
        auto* record = qobject_cast<BaseNode*>(item.get());
        const bool group = !record->childs().isEmpty();
        auto* cell = static_cast<Platform::AppKit::TableCellView*>(
            o->makeViewWithIdentifier(group ? QStringLiteral("Group") : QStringLiteral("Item"), nullptr));
        cell->setObjectValue(item);
        if (group)
            static_cast<GroupCellView*>(cell)->tvTitle()->setStringValue(record->name());
        else
            cell->textField()->setStringValue(record->name());
        return cell;
    }
};

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The process's CPU time: on a loaded machine the wall clock also counts other programs.
double cpuNow()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The records of the tree: groups of 100, a group row and 99 leaves each.
std::shared_ptr<BaseNode> makeRecords(int rows, int perGroup)
{
    auto root = std::make_shared<BaseNode>();
    for (int g = 0; g * perGroup < rows; ++g) {
        auto group = std::make_shared<BaseNode>();
        group->setName(QStringLiteral("Group %1").arg(g));
        group->setParent(root);
        root->addChild(group);
        for (int i = 1; i < perGroup && g * perGroup + i < rows; ++i) {
            auto leaf = std::make_shared<BaseNode>();
            leaf->setName(QStringLiteral("Leftover %1").arg(g * perGroup + i));
            leaf->setParent(group);
            group->addChild(leaf);
        }
    }
    return root;
}

// The same rows in a plain QTreeView, opened and drawn: wall and CPU seconds.
std::pair<double, double> plainTree(int rows, int perGroup)
{
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    QStandardItemModel model;
    for (int g = 0; g * perGroup < rows; ++g) {
        auto* group = new QStandardItem(QStringLiteral("Group %1").arg(g));
        for (int i = 1; i < perGroup && g * perGroup + i < rows; ++i)
            group->appendRow(new QStandardItem(QStringLiteral("Leftover %1").arg(g * perGroup + i)));
        model.appendRow(group);
    }
    QTreeView view;
    view.resize(600, 480);
    view.setModel(&model);
    view.expandAll();
    view.show();
    QApplication::processEvents();
    return { since(t0), cpuNow() - c0 };
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc < 2) {
        fprintf(stderr, "usage: OutlineBench WORK [ROWS]\n");
        return 2;
    }
    // The row views read the application's shared state, which lives in a home of its own here.
    const std::string given = bench::absoluteFolder(argv[1]);
    const QString work = QFile::decodeName(given.c_str());
    QDir().mkpath(work + QStringLiteral("/Users/bench"));
    setenv("MACOS_ROOT", given.c_str(), 1);
    setenv("MACOS_HOME", (work + QStringLiteral("/Users/bench")).toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    const int rows = argc > 2 ? atoi(argv[2]) : 10000;
    const int perGroup = 100;

    const auto widgetsBefore = QApplication::allWidgets().size();
    // Filled three times, the best counted; the last fill stays for the scroll.
    Page page;
    std::unique_ptr<Platform::AppKit::ScrollView> shown;
    OutlineView* outline = nullptr;
    double fill = 1e9, fillCpu = 1e9, open = 0;
    qint64 recordWidgets = 0;
    for (int run = 0; run < 3; ++run) {
        shown.reset();
        page.root.reset();
        QApplication::processEvents();
        const double c0 = cpuNow();
        const auto t0 = std::chrono::steady_clock::now();
        page.root = makeRecords(rows, perGroup);
        shown = std::make_unique<Platform::AppKit::ScrollView>(QRectF(0, 0, 600, 480));
        outline = new OutlineView();
        outline->setRowHeight(36);
        outline->addTableColumn(QStringLiteral("Name"), 580);
        outline->registerViewMaker(QStringLiteral("Group"), [] { return new GroupCellView(QRectF(0, 0, 580, 36)); });
        outline->registerViewMaker(
            QStringLiteral("Item"), [] { return new ItemDetailCellView(QRectF(0, 0, 580, 36)); });
        shown->setDocumentView(outline);
        outline->setDataSource(&page);
        outline->setDelegate(&page);
        const auto t1 = std::chrono::steady_clock::now();
        outline->expandItem(nullptr, true);
        open = since(t1);
        shown->show();
        app.processEvents();
        fill = std::min(fill, since(t0));
        fillCpu = std::min(fillCpu, cpuNow() - c0);
        // Whatever the records and the outline made, beyond the window itself.
        recordWidgets = QApplication::allWidgets().size() - widgetsBefore;
    }
    double plain = 1e9, plainCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto [wall, cpu] = plainTree(rows, perGroup);
        plain = std::min(plain, wall);
        plainCpu = std::min(plainCpu, cpu);
    }
    Platform::AppKit::ScrollView& window = *shown;

    // One screen-height step at a time, each step painted as a user would see it.
    const double step = 480 - 36;
    const double end = outline->frame().height();
    const auto t1 = std::chrono::steady_clock::now();
    int steps = 0;
    for (double y = 0; y < end; y += step, ++steps) {
        window.scrollToPoint(QPointF(0, y));
        app.processEvents(); // the event loop between two scroll events: layouts and one paint
    }
    const double scroll = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    const qint64 visible = qint64(480 / 36) + 2;
    printf("rows %lld, open all %.3f s, scroll top to bottom in %d steps %.3f s, views made %lld "
           "(visible rows %lld), views held %lld; widgets alive %lld\n",
        static_cast<long long>(outline->numberOfRows()), open, steps, scroll,
        static_cast<long long>(outline->viewsMade()), static_cast<long long>(visible),
        static_cast<long long>(outline->cellViewsHeld()), static_cast<long long>(recordWidgets));
    const double ratio = fill / plain;
    printf("fill %lld rows and draw: %.3f s; plain QTreeView: %.3f s; ratio %.2f (target at most 3) %s\n",
        static_cast<long long>(outline->numberOfRows()), fill, plain, ratio,
        ratio <= 3 ? "within target" : "OUTSIDE TARGET");
    printf("fill CPU %.3f s; plain QTreeView CPU %.3f s; CPU ratio %.2f\n", fillCpu, plainCpu, fillCpu / plainCpu);
    // The window, its scrollers and the shown rows' cells: a few per visible row.
    const bool fewWidgets = recordWidgets <= 20 * visible;
    printf("widgets alive %lld for %lld visible rows: %s\n", static_cast<long long>(recordWidgets),
        static_cast<long long>(visible), fewWidgets ? "proportional to the visible rows" : "OUTSIDE TARGET");
    const bool ok = outline->viewsMade() <= 2 * visible && scroll < 1.0 && ratio <= 3 && fewWidgets;
    printf("%s\n", ok ? "within target (visible rows plus a small pool, under 1 s)" : "OUTSIDE TARGET");
    return ok ? 0 : 1;
}
