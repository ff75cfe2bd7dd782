/*
 * Checks how privacy permissions are read and requested, with file modes, a chosen system version
 * and scripted platform answers taking the place of the real system. Full Disk Access is inferred
 * from what can be read in the Safari folder; calendar and automation states are mapped from
 * platform codes. PaneRecorder supplies the answers and notes each settings pane that would open.
 * The system version must be set before a status is asked for, since it changes the result.
 */
#include "Corvath/permission/Permissions.h"
#include "Corvath/permission/AutomationConsent.h"
#include "Corvath/permission/CalendarAuthorizer.h"
#include "Corvath/permission/FullDiskAccessAuthorizer.h"

#include "Platform/Dispatch.h"
#include "Platform/Privacy.h"
#include "support/MacTree.h"
#include "support/WithoutFileOverride.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// ASSERT_EQ leaves just this helper when it fails; the calling test goes on with the failure
// recorded.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

// Pane addresses opened while this lives.
struct PaneRecorder {
    QStringList opened;
    PaneRecorder(Platform::Privacy::Answers answers = {})
    {
        // Replaces any openPane handler in the answers passed in. The lambda captures this, so the
        // recorder has to stay in place while panes may still open.
        answers.openPane = [this](const QString& address) {
            opened << address;
            return true;
        };
        Platform::Privacy::setAnswersForTesting(&answers);
    }
    // Without this reset the handler would refer to a destroyed recorder in later tests.
    ~PaneRecorder() { Platform::Privacy::setAnswersForTesting(nullptr); }
};

} // namespace

TEST(Permissions, FullDiskAccessBySafariData)
{
    enum Content { Nothing, LastSession, Bookmarks, UnreadableBookmarks };
    // Mode 0300 lets files be opened by name but forbids listing the folder. That separates the
    // two routes to "authorized": a folder that can be listed is enough by itself, otherwise a
    // readable file is needed. A bookmarks file that exists but cannot be read means denied, and
    // no file at all leaves the question open.
    const struct {
        const char* what;
        mode_t folderMode;
        Content content;
        PermissionStatus want;
    } cases[] = {
        { "listable folder", 0755, Nothing, PermissionStatusAuthorized },
        { "last session readable", 0300, LastSession, PermissionStatusAuthorized },
        { "bookmarks readable", 0300, Bookmarks, PermissionStatusAuthorized },
        { "bookmarks unreadable", 0300, UnreadableBookmarks, PermissionStatusDenied },
        { "nothing to read", 0300, Nothing, PermissionStatusNotDetermined },
    };
    for (const auto& c : cases) {
        MacTree t;
        // Systems before 10.14 report access as granted regardless of the files, so a later
        // version is needed for the table to matter.
        t.setSystemVersion(QStringLiteral("10.15.7"));
        const QString safari = t.folder(QStringLiteral("~/Library/Safari"));
        if (c.content == LastSession)
            t.file(QStringLiteral("~/Library/Safari/LastSession.plist"), "x");
        if (c.content == Bookmarks || c.content == UnreadableBookmarks) {
            const QString b = t.file(QStringLiteral("~/Library/Safari/Bookmarks.plist"), "x");
            if (c.content == UnreadableBookmarks)
                setMode(b, 0);
        }
        setMode(safari, c.folderMode);
        FullDiskAccessAuthorizer fda;
        runWithoutFileOverride([&] { EXPECT_EQ(fda.authorizationStatus(), c.want) << c.what; });
        // A folder without the read bit cannot be listed, so a recursive removal of it would fail;
        // the bits are put back before the tree goes out of scope.
        setMode(safari, 0755);
    }
}

TEST(Permissions, FacadeAndOlderSystems)
{
    MacTree t;
    PaneRecorder panes;
    t.setSystemVersion(QStringLiteral("10.13.6"));
    Permissions& p = Permissions::shared();
    EXPECT_EQ(p.authorizationStatusForPermissionType(PermissionTypeContacts), PermissionStatusDenied);
    EXPECT_EQ(p.authorizationStatusForPermissionType(PermissionTypePhotos), PermissionStatusDenied);
    // A type number that is not known gives "not determined", not "denied".
    EXPECT_EQ(p.authorizationStatusForPermissionType(7), PermissionStatusNotDetermined);
    // Before 10.14 Full Disk Access is granted at once, nothing opens.
    EXPECT_EQ(p.authorizationStatusForPermissionType(PermissionTypeFullDiskAccess), PermissionStatusAuthorized);
    int answered = -1;
    p.requestAuthorizationForPermissionType(PermissionTypeFullDiskAccess, [&](PermissionStatus s) { answered = s; });
    // Read straight after the request with no waiting, so on this version the completion has to
    // run before the call returns.
    EXPECT_EQ(answered, PermissionStatusAuthorized);
    EXPECT_TRUE(panes.opened.isEmpty());

    // Later the pane opens and the completion never comes.
    t.setSystemVersion(QStringLiteral("11.2"));
    // Back to the marker for "not called"; otherwise the answer from the older system would still
    // be there.
    answered = -1;
    p.requestAuthorizationForPermissionType(PermissionTypeFullDiskAccess, [&](PermissionStatus s) { answered = s; });
    EXPECT_EQ(answered, -1);
    EXPECT_EQ(panes.opened,
        QStringList { QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles") });
}

TEST(Permissions, CalendarStatusMapping)
{
    // A code outside the known range, such as 9, is treated as denied, so an unfamiliar platform
    // answer never counts as access.
    const struct {
        long platform;
        PermissionStatus want;
    } cases[] = { { 0, PermissionStatusNotDetermined }, { 1, PermissionStatusDenied }, { 2, PermissionStatusDenied },
        { 3, PermissionStatusAuthorized }, { 9, PermissionStatusDenied } };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarAuthorizer::_authorizationStatusFromCalendarAuthorizationStatus(c.platform), c.want);

    Platform::Privacy::Answers answers;
    // Slot 1 belongs to reminders. The events slot keeps its default, which is why the two
    // authorizers differ below.
    answers.calendarStatus[1] = Platform::Privacy::CalendarAuthorized;
    answers.calendarGranted = true;
    PaneRecorder scripted(answers);
    EXPECT_EQ(CalendarAuthorizer::reminders()->authorizationStatus(), PermissionStatusAuthorized);
    EXPECT_EQ(CalendarAuthorizer::events()->authorizationStatus(), PermissionStatusNotDetermined);
    // Atomic because the completion may run on another thread. waitForGlobal lets the queued work
    // finish before the value is read.
    std::atomic<int> got { -1 };
    CalendarAuthorizer::events()->requestAuthorizationWithCompletion([&](PermissionStatus s) { got = s; });
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(got, PermissionStatusAuthorized);
}

TEST(Permissions, AutomationAndMediaConsent)
{
    MacTree t;
    t.setSystemVersion(QStringLiteral("10.15"));
    AutomationConsent& consent = AutomationConsent::shared();
    // Nothing runs with that identifier.
    EXPECT_EQ(consent.automationConsentForBundleIdentifier(QStringLiteral("com.example.none"), false),
        ConsentStateNotDetermined);

    Platform::Privacy::Answers answers;
    answers.audioGranted = answers.videoGranted = true;
    answers.automation = Platform::Privacy::kAutomationNotPermitted;
    PaneRecorder panes(answers);
    // The platform code for "not permitted" must come out as denied; earlier, with no such process
    // running, the answer was "not determined".
    EXPECT_EQ(consent.automationConsentForBundleIdentifier(QStringLiteral("com.example.x"), true), ConsentStateDenied);

    bool done = false;
    bool full = false;
    consent.requestMediaConsentNagIfDenied(true, [&](bool f) {
        done = true;
        full = f;
    });
    Platform::Dispatch::waitForGlobal();
    // Waiting for the global queue is not enough if the completion is delivered through this
    // thread's event loop, so events are handled too. The loop is bounded at 1000 rounds of up to
    // 10 ms and stops as soon as done is set.
    for (int i = 0; i < 1000 && !done; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Stops here if the completion never came, since full would then still hold its starting
    // value.
    ASSERT_TRUE(done);
    EXPECT_TRUE(full);
    // Both panes open even though both were granted.
    EXPECT_EQ(panes.opened,
        QStringList({ QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"),
            QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Camera") }));
}
