#pragma once

class AppUninstallEntity;

// Saved application state named by the application's identifier or name.
class SavedStateRule {
public:
    static void run(AppUninstallEntity& record);
};
