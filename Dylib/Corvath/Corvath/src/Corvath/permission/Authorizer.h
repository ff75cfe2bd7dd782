#pragma once
#include <functional>

enum PermissionType : unsigned {
    PermissionTypeCalendarEvents = 0,
    PermissionTypeReminders = 1,
    PermissionTypeContacts = 2,
    PermissionTypePhotos = 3,
    PermissionTypeFullDiskAccess = 4,
};

enum PermissionStatus : unsigned {
    PermissionStatusNotDetermined = 0,
    PermissionStatusDenied = 1,
    PermissionStatusAuthorized = 2,
};

// One privacy permission: its status, and a request whose completion may come
// later on another thread, or never (callers must not wait for it).
class Authorizer {
public:
    virtual ~Authorizer() = default;
    virtual PermissionStatus authorizationStatus() = 0;
    virtual void requestAuthorizationWithCompletion(std::function<void(PermissionStatus)> completion) = 0;
};
