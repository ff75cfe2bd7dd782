/*
 * Checks the privacy answers in two states: with nothing scripted, where no status, request or
 * automation query comes back granted, and with an Answers object installed, whose fields and
 * openPane callback decide the results until nullptr removes it.
 */
#include "Platform/Privacy.h"
#include "Platform/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Platform::Privacy;

TEST(Privacy, HostAnswersNothingGranted)
{
    EXPECT_EQ(calendarAuthorizationStatus(CalendarEvents), CalendarNotDetermined);
    EXPECT_EQ(calendarAuthorizationStatus(5), CalendarNotDetermined);
    // Starting at -1 tells a callback that never ran from one that passed false, which stores 0.
    // The values are read only after waitForGlobal().
    std::atomic<int> calendar { -1 };
    std::atomic<int> audio { -1 };
    requestCalendarAccess(CalendarReminders, [&](bool g) { calendar = g; });
    requestMediaAccess(MediaAudio, [&](bool g) { audio = g; });
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(calendar, 0);
    EXPECT_EQ(audio, 0);
    EXPECT_EQ(automationPermission(QStringLiteral("com.example.not-running"), true), kAutomationTargetNotRunning);
    EXPECT_FALSE(openPrivacyPane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security")));
}

TEST(Privacy, ScriptedAnswersAndRestore)
{
    Answers a;
    a.calendarStatus[0] = CalendarDenied;
    a.automation = kAutomationGranted;
    QString opened;
    a.openPane = [&](const QString& address) {
        opened = address;
        return true;
    };
    setAnswersForTesting(&a);
    EXPECT_EQ(calendarAuthorizationStatus(CalendarEvents), CalendarDenied);
    EXPECT_EQ(automationPermission(QStringLiteral("x"), false), kAutomationGranted);
    EXPECT_TRUE(openPrivacyPane(QStringLiteral("pane")));
    EXPECT_EQ(opened, QStringLiteral("pane"));
    // Otherwise the scripted answers would still be in force after this test.
    setAnswersForTesting(nullptr);
    EXPECT_EQ(calendarAuthorizationStatus(CalendarEvents), CalendarNotDetermined);
}
