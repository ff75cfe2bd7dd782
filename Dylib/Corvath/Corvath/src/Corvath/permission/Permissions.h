#pragma once
#include "Corvath/permission/Authorizer.h"

#include <QMap>

#include <memory>

// The one facade from a permission type to its authorizer.
class Permissions {
public:
    static Permissions& shared();

    // 0 for a type without an authorizer.
    PermissionStatus authorizationStatusForPermissionType(unsigned type);
    // Does nothing for a type without an authorizer.
    void requestAuthorizationForPermissionType(unsigned type, std::function<void(PermissionStatus)> completion);

private:
    Permissions();
    QMap<unsigned, std::shared_ptr<Authorizer>> m_authorizers;
};
