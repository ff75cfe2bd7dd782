/*
 * Routes each permission type to the authorizer that answers for it. The map is filled in the
 * constructor and only read afterwards, so callers share the same authorizer objects for the life
 * of the process.
 */
#include "Corvath/permission/Permissions.h"

#include "Corvath/permission/CalendarAuthorizer.h"
#include "Corvath/permission/ContactsAuthorizer.h"
#include "Corvath/permission/FullDiskAccessAuthorizer.h"
#include "Corvath/permission/PhotosAuthorizer.h"

Permissions::Permissions()
{
    m_authorizers.insert(PermissionTypePhotos, std::make_shared<PhotosAuthorizer>());
    m_authorizers.insert(PermissionTypeContacts, std::make_shared<ContactsAuthorizer>());
    // Events and reminders use one class but separate instances, each fixed to its entity type.
    m_authorizers.insert(PermissionTypeCalendarEvents, CalendarAuthorizer::events());
    m_authorizers.insert(PermissionTypeReminders, CalendarAuthorizer::reminders());
    m_authorizers.insert(PermissionTypeFullDiskAccess, std::make_shared<FullDiskAccessAuthorizer>());
}

Permissions& Permissions::shared()
{
    static Permissions instance; // created once, thread-safely
    return instance;
}

PermissionStatus Permissions::authorizationStatusForPermissionType(unsigned type)
{
    // For an unknown type value() gives a null pointer and, unlike the non-const operator[],
    // inserts no entry.
    const std::shared_ptr<Authorizer> a = m_authorizers.value(type);
    return a ? a->authorizationStatus() : PermissionStatusNotDetermined;
}

void Permissions::requestAuthorizationForPermissionType(unsigned type, std::function<void(PermissionStatus)> completion)
{
    if (const std::shared_ptr<Authorizer> a = m_authorizers.value(type))
        a->requestAuthorizationWithCompletion(std::move(completion));
}
