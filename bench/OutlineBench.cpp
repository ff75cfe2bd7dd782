// The outline of a 10,000-row record tree scrolled from top to bottom offscreen:
// views made (the visible rows plus the pool) and the time the scroll takes.
#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/ScrollView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc < 2) {
        fprintf(stderr, "usage: OutlineBench WORK [ROWS]\n");
        return 2;
    }
    // The row views read the application's shared state, which lives in a home of its own here.
    const QString work = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(work + QStringLiteral("/Users/bench"));
    setenv("MACOS_ROOT", argv[1], 1);
    setenv("MACOS_HOME", (work + QStringLiteral("/Users/bench")).toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    const int rows = argc > 2 ? atoi(argv[2]) : 10000;
    const int perGroup = 100;

    const auto widgetsBefore = QApplication::allWidgets().size();
    Page page;
    page.root = std::make_shared<BaseNode>();
    for (int g = 0; g * perGroup < rows; ++g) {
        auto group = std::make_shared<BaseNode>();
        group->setName(QStringLiteral("Group %1").arg(g));
        group->setParent(page.root);
        page.root->addChild(group);
        for (int i = 1; i < perGroup && g * perGroup + i < rows; ++i) {
            auto leaf = std::make_shared<BaseNode>();
            leaf->setName(QStringLiteral("Leftover %1").arg(g * perGroup + i));
            leaf->setParent(group);
            group->addChild(leaf);
        }
    }

    Platform::AppKit::ScrollView window(QRectF(0, 0, 600, 480));
    auto* outline = new OutlineView();
    outline->setRowHeight(36);
    outline->addTableColumn(QStringLiteral("Name"), 580);
    outline->registerViewMaker(QStringLiteral("Group"), [] { return new GroupCellView(QRectF(0, 0, 580, 36)); });
    outline->registerViewMaker(QStringLiteral("Item"), [] { return new ItemDetailCellView(QRectF(0, 0, 580, 36)); });
    window.setDocumentView(outline);
    outline->setDataSource(&page);
    outline->setDelegate(&page);
    const auto t0 = std::chrono::steady_clock::now();
    outline->expandItem(nullptr, true);
    const double open = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    window.show();
    app.processEvents();
    // The records make views of their own (loading and count views), apart from the outline's.
    const auto recordWidgets = QApplication::allWidgets().size() - widgetsBefore;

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
    const bool ok = outline->viewsMade() <= 2 * visible && scroll < 1.0;
    printf("%s\n", ok ? "within target (visible rows plus a small pool, under 1 s)" : "OUTSIDE TARGET");
    return ok ? 0 : 1;
}
