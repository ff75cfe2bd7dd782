#pragma once

class AppUninstallEntity;

// Application support: the system and user folders, a vendor's shared folder
// and the sandbox container's own.
class SupportRule {
public:
    static void run(AppUninstallEntity& record);
};
