/*
 * Answers consent questions from one optional set of scripted answers, or with host defaults when
 * none is set. Each query copies that set under the mutex and decides after the lock is released,
 * so an openPane handler can call back in here without deadlock. The two request functions settle
 * the grant at the call and pass only that result to the callback through Dispatch.
 */
#include "Platform/Privacy.h"

#include "Platform/Dispatch.h"
#include "Platform/Workspace.h"

#include <QMutex>

#include <optional>

namespace Platform::Privacy {

namespace {
QMutex g_mutex;
std::optional<Answers> g_answers;

std::optional<Answers> scripted()
{
    QMutexLocker lock(&g_mutex);
    return g_answers;
}
} // namespace

int calendarAuthorizationStatus(int entityType)
{
    const std::optional<Answers> a = scripted();
    // The type indexes a two-element array, so 2 or -1 gives "not determined" even with answers
    // set.
    if (!a || entityType < 0 || entityType > 1)
        return CalendarNotDetermined;
    return a->calendarStatus[entityType];
}

void requestCalendarAccess(int, std::function<void(bool)> done)
{
    const std::optional<Answers> a = scripted();
    const bool granted = a && a->calendarGranted;
    Dispatch::global([done = std::move(done), granted] { done(granted); });
}

void requestMediaAccess(MediaType type, std::function<void(bool)> done)
{
    const std::optional<Answers> a = scripted();
    const bool granted = a && (type == MediaAudio ? a->audioGranted : a->videoGranted);
    Dispatch::global([done = std::move(done), granted] { done(granted); });
}

int automationPermission(const QString& bundleIdentifier, bool)
{
    if (const std::optional<Answers> a = scripted())
        return a->automation;
    for (const Workspace::RunningApplication& app : Workspace::runningApplications()) {
        // An empty identifier matches nothing, so it ends as not running.
        if (!bundleIdentifier.isEmpty() && app.bundleIdentifier == bundleIdentifier)
            return kAutomationWouldRequireConsent;
    }
    return kAutomationTargetNotRunning;
}

bool openPrivacyPane(const QString& address)
{
    const std::optional<Answers> a = scripted();
    return a && a->openPane ? a->openPane(address) : false;
}

void setAnswersForTesting(const Answers* answers)
{
    QMutexLocker lock(&g_mutex);
    if (answers)
        g_answers = *answers;
    else
        g_answers.reset();
}

} // namespace Platform::Privacy
