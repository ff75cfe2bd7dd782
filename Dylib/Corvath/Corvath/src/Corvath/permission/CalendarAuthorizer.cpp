/*
 * Reports and requests access to calendar events or reminders, one entity type per instance,
 * through the platform's privacy calls. The status query maps the platform's own status to a
 * permission status, while a request turns a plain yes or no into one and hands it to the caller's
 * completion.
 */
#include "Corvath/permission/CalendarAuthorizer.h"

#include "Platform/Privacy.h"

CalendarAuthorizer::CalendarAuthorizer(unsigned entityType)
    : m_entityType(entityType)
{
}

std::shared_ptr<CalendarAuthorizer> CalendarAuthorizer::events()
{
    return std::make_shared<CalendarAuthorizer>(Platform::Privacy::CalendarEvents);
}

std::shared_ptr<CalendarAuthorizer> CalendarAuthorizer::reminders()
{
    return std::make_shared<CalendarAuthorizer>(Platform::Privacy::CalendarReminders);
}

PermissionStatus CalendarAuthorizer::_authorizationStatusFromCalendarAuthorizationStatus(long status)
{
    if (status == Platform::Privacy::CalendarNotDetermined)
        return PermissionStatusNotDetermined;
    if (status == Platform::Privacy::CalendarAuthorized)
        return PermissionStatusAuthorized;
    // Whatever is neither undecided nor authorized counts as denied, so an unfamiliar status is
    // not taken for access.
    return PermissionStatusDenied;
}

PermissionStatus CalendarAuthorizer::authorizationStatus()
{
    return _authorizationStatusFromCalendarAuthorizationStatus(
        Platform::Privacy::calendarAuthorizationStatus(int(m_entityType)));
}

void CalendarAuthorizer::requestAuthorizationWithCompletion(std::function<void(PermissionStatus)> completion)
{
    Platform::Privacy::requestCalendarAccess(int(m_entityType), [completion = std::move(completion)](bool granted) {
        // Calling an empty function would throw, so a caller may pass none.
        if (completion)
            completion(granted ? PermissionStatusAuthorized : PermissionStatusDenied);
    });
}
