#pragma once
#include <QString>

#include <functional>

// The privacy consents of the Mac (calendars, microphone and camera, Apple
// Events) and their settings panes. Linux keeps no such consents: statuses are
// "not determined", requests are answered "not granted" on a worker thread,
// and no pane exists to open. Tests put scripted answers in place.
namespace Platform::Privacy {

// Calendar entity types and statuses as EventKit numbers them.
enum CalendarEntity { CalendarEvents = 0, CalendarReminders = 1 };
enum CalendarStatus { CalendarNotDetermined = 0, CalendarRestricted = 1, CalendarDenied = 2, CalendarAuthorized = 3 };
enum MediaType { MediaAudio, MediaVideo };

// Apple Event permission answers.
constexpr int kAutomationGranted = 0;
constexpr int kAutomationNotPermitted = -1743;
constexpr int kAutomationWouldRequireConsent = -1744;
constexpr int kAutomationTargetNotRunning = -600;

int calendarAuthorizationStatus(int entityType);
// done(granted) runs on a worker thread.
void requestCalendarAccess(int entityType, std::function<void(bool)> done);
void requestMediaAccess(MediaType type, std::function<void(bool)> done);
// Whether this process may send Apple Events to the running application with
// that bundle identifier: not-running when none runs, else consent-required.
int automationPermission(const QString& bundleIdentifier, bool promptIfNeeded);
// The settings pane at that "x-apple.systempreferences:" address; false when none opened.
bool openPrivacyPane(const QString& address);

struct Answers {
    int calendarStatus[2] = { CalendarNotDetermined, CalendarNotDetermined };
    bool calendarGranted = false;
    bool audioGranted = false;
    bool videoGranted = false;
    int automation = kAutomationTargetNotRunning;
    std::function<bool(const QString&)> openPane; // records pane addresses
};
// Scripted answers for tests; null restores the host's own.
void setAnswersForTesting(const Answers* answers);

} // namespace Platform::Privacy
