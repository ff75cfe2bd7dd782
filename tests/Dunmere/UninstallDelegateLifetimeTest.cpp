#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "support/AppFixtures.h"

#include <gtest/gtest.h>

#include <semaphore>
#include <thread>

// A delegate held by shared ownership whose owners let it go while the driver
// is inside one of its calls: it lives until that call returns, and the
// driver keeps nothing alive after.
TEST(UninstallOperation, ASharedDelegateOutlivesTheCallItIsIn)
{
    struct Delegate : AppsDelegate {
        std::atomic<bool>* destroyed;
        std::binary_semaphore entered { 0 };
        std::binary_semaphore released { 0 };
        explicit Delegate(std::atomic<bool>* d)
            : destroyed(d)
        {
        }
        ~Delegate() override { *destroyed = true; }
        void appsScanStart() override
        {
            entered.release();
            released.acquire();
            // Its own field, read after the owners let go: freed memory here is what AddressSanitizer catches.
            EXPECT_FALSE(*destroyed);
        }
    };

    MacTree t;
    RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
    AppOperation::shared().clearAllData();
    const QString foo = t.app(AppFixtures::spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));

    std::atomic<bool> destroyed { false };
    auto owner = std::make_shared<Delegate>(&destroyed);
    Delegate* raw = owner.get();
    UninstallOperation op;
    op.setDelegate(std::shared_ptr<AppsDelegate>(owner));
    std::thread worker([&] { op.queryUninstallApplications({ foo }); });
    raw->entered.acquire();
    owner.reset();
    EXPECT_FALSE(destroyed);
    raw->released.release();
    worker.join();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(op.delegate(), nullptr);

    AppOperation::shared().clearAllData();
    RuntimeVar::shared().setCacheFolderPath(QString());
}
