#pragma once
#include "Corvath/permission/Authorizer.h"

#include <memory>

// Calendar events (entity type 0) or reminders (1).
class CalendarAuthorizer : public Authorizer {
public:
    explicit CalendarAuthorizer(unsigned entityType);
    static std::shared_ptr<CalendarAuthorizer> events();
    static std::shared_ptr<CalendarAuthorizer> reminders();

    unsigned entityType() const { return m_entityType; }
    PermissionStatus authorizationStatus() override;
    // The completion runs on the thread that answers: 2 when granted, else 1.
    void requestAuthorizationWithCompletion(std::function<void(PermissionStatus)> completion) override;
    static PermissionStatus _authorizationStatusFromCalendarAuthorizationStatus(long status);

private:
    unsigned m_entityType;
};
