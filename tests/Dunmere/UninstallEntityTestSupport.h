#pragma once
// Shared by the tests of the uninstall record: a private catalogue of the
// applications of the current Mac tree, and a delegate that records callbacks.
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace UninstallTest {

// The applications of the Mac tree as the catalogue lists them for uninstall.
struct Catalogue {
    AppOperation op;
    Catalogue() { op.getAllAllowUninstallApps({}); }

    // A record copied from the listed application, as the driver makes it.
    // (The one at path, when several have the name.)
    std::shared_ptr<AppUninstallEntity> record(const QString& name, const QString& path = QString())
    {
        for (const auto& app : op.allowUninstallApps()) {
            if (app->appName() != name || (!path.isEmpty() && app->appPath() != path))
                continue;
            app->setMCopyClass(&AppUninstallEntity::create);
            auto r = std::dynamic_pointer_cast<AppUninstallEntity>(app->copy());
            if (r)
                r->setAppOpera(&op);
            return r;
        }
        return nullptr;
    }

    // Executables and every leftover category. Outside a scan's listing the
    // application is also scanned within one whose folders are all indexed
    // (scanned that often first), which must find the same.
    std::shared_ptr<AppUninstallEntity> scanned(const QString& name)
    {
        auto r = record(name);
        if (!r)
            return r;
        r->startQueryBinaryDetails();
        r->startQueryOtherDetails();
        if (LeftoverListing::current())
            return r;
        const LeftoverListing::Scope listing;
        std::shared_ptr<AppUninstallEntity> indexed;
        for (int i = 0; i <= LeftoverListing::kAsksBeforeIndex; ++i) {
            indexed = record(name, r->appPath());
            indexed->startQueryBinaryDetails();
            indexed->startQueryOtherDetails();
        }
        for (qint64 type = 0; type <= 10; ++type) {
            QStringList plain, found;
            for (const auto& i : r->itemsOfType(type))
                plain.append(i->path());
            for (const auto& i : indexed->itemsOfType(type))
                found.append(i->path());
            EXPECT_EQ(found, plain) << qPrintable(name) << ", item type " << type << ", within an indexed listing";
        }
        return r;
    }
};

inline QStringList paths(const AppItemList& items)
{
    QStringList out;
    for (const auto& i : items)
        out.append(i->path());
    out.sort();
    return out;
}

// Records every callback as a line ("start", "completed", "item 4 <path>",
// "removing <path> 1" ...) and the progress values, from any thread.
struct Recorder : AppScanProtocol, AppRemoveProtocol {
    mutable std::mutex lock;
    QStringList calls;
    QList<double> progress;
    bool detail = false;
    bool authFailed = false;
    std::function<bool()> stop;

    void add(const QString& s)
    {
        std::lock_guard l(lock);
        calls.append(s);
    }
    QStringList callsStartingWith(const QString& prefix) const
    {
        std::lock_guard l(lock);
        QStringList out;
        std::copy_if(calls.cbegin(), calls.cend(), std::back_inserter(out),
            [&](const QString& c) { return c.startsWith(prefix); });
        return out;
    }

    bool queryStopState() override { return stop && stop(); }
    void appScanStart(AppUninstallEntity*) override { add(QStringLiteral("start")); }
    void appScaning(AppUninstallEntity*, double p) override
    {
        std::lock_guard l(lock);
        progress.append(p);
    }
    void appScanCompleted(AppUninstallEntity*) override { add(QStringLiteral("completed")); }
    bool appScanDetail(AppUninstallEntity*) override { return detail; }
    void appScaning(AppUninstallEntity*, const std::shared_ptr<AppItem>& item) override
    {
        add(QStringLiteral("found ") + item->path());
    }
    void appScanItem(qint64 type, const std::shared_ptr<AppItem>& item) override
    {
        add(QStringLiteral("item %1 %2").arg(type).arg(item->path()));
    }
    void appRemoveStart(AppUninstallEntity*) override { add(QStringLiteral("remove start")); }
    void appRemoving(AppUninstallEntity*, const std::shared_ptr<AppItem>& item, double p, bool ok) override
    {
        add(QStringLiteral("removing %1 %2").arg(item->path()).arg(int(ok)));
        std::lock_guard l(lock);
        progress.append(p);
    }
    void appRemoveCompleted(AppUninstallEntity*) override { add(QStringLiteral("remove completed")); }
    bool authFailedState() override { return authFailed; }
    void setAuthFailedState() override { authFailed = true; }
    void appClearStart(AppUninstallEntity*) override { add(QStringLiteral("clear start")); }
    void appCleaning(AppUninstallEntity*, const std::shared_ptr<AppItem>& item, double p, bool ok) override
    {
        add(QStringLiteral("cleaning %1 %2").arg(item->path()).arg(int(ok)));
        std::lock_guard l(lock);
        progress.append(p);
    }
    void appCleanCompleted(AppUninstallEntity*) override { add(QStringLiteral("clear completed")); }
};

// A handler whose stop test is a function (an operation, as the driver is).
struct StopHandler : BaseOperation, AppScanProtocol {
    std::function<bool()> stop;
    bool queryStopState() override { return stop && stop(); }
};

} // namespace UninstallTest
