// A record sized by a walk that Stop cut short would hold part of a size and
// show it as the whole: whatever its kind, such a record is not listed.
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/OSXLangsOperation.h"
#include "Dunmere/model/app/iTunesAppEntity.h"

#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/walk_stop.h"

#include "support/MacTree.h"
#include "support/WalkStopAt.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The status a scan hands over for path, without a size measured on the way.
struct Record {
    explicit Record(const QString& path)
        : status(file_status_by_path(QFile::encodeName(path).constData()))
    {
    }
    ~Record()
    {
        if (status)
            free(status->path);
        free(status);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    FileStatus* status;
};

} // namespace

TEST(StoppedSizes, ARecordSizedByAStoppedWalkIsNotListed)
{
    MacTree t;
    const QString oldLanguage = AppOperation::shared().systemLanguage();
    AppOperation::shared().setSystemLanguage(QStringLiteral("en_US"));
    const auto bigFolder = [&](const QString& at) {
        for (int i = 0; i < 200; ++i)
            t.sizedFile(at + QStringLiteral("/f%1").arg(i), 3000);
        return t.path(at);
    };
    const QString media = bigFolder(QStringLiteral("~/Music/iTunes/iPod Software Updates/update"));
    const QString backup = bigFolder(QStringLiteral("~/Library/Application Support/MobileSync/Backup/device"));
    bigFolder(QStringLiteral("/Library/Frameworks/Kit.framework/Resources/de.lproj"));

    int32_t stop = 0;
    const struct {
        const char* kind;
        std::function<bool()> listed;
    } kinds[] = {
        { "media file",
            [&] {
                Record r(media);
                iTunesAppEntity e;
                return e.addStatus(r.status, 1, false) != nullptr;
            } },
        { "device backup",
            [&] {
                Record r(backup);
                iTunesAppEntity e;
                return e.addBackupStatus(r.status, false) != nullptr;
            } },
        { "system language",
            [&] {
                auto& op = OSXLangsOperation::shared();
                op.reset();
                op.queryOSXLanguages();
                return !op.allLanguages().isEmpty();
            } },
    };
    // The records sized under the test's flag stop with it, an operation with its own.
    WalkStopAt stopping([&stop] {
        __atomic_store_n(&stop, 1, __ATOMIC_RELEASE);
        OSXLangsOperation::shared().stop();
    });
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const mac_file::WalkStopScope scope(&stop);
        stop = 0;
        stopping.reset();
        EXPECT_TRUE(k.listed()) << "a whole walk lists it";
        stop = 0;
        stopping.reset(50);
        EXPECT_FALSE(k.listed());
        EXPECT_GE(stopping.tests(), 50) << "the stop came inside the walk";
    }
    OSXLangsOperation::shared().reset();
    AppOperation::shared().setSystemLanguage(oldLanguage);
}
