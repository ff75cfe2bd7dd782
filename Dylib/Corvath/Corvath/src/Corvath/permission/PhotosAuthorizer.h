#pragma once
#include "Corvath/permission/Authorizer.h"

// Always denied; a request is never answered.
class PhotosAuthorizer : public Authorizer {
public:
    PermissionStatus authorizationStatus() override { return PermissionStatusDenied; }
    void requestAuthorizationWithCompletion(std::function<void(PermissionStatus)>) override { }
};
