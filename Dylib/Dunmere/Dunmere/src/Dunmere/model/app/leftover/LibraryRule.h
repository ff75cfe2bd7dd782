#pragma once

class AppUninstallEntity;

// The entries of the vendor's own folder in the user's Library.
class LibraryRule {
public:
    static void run(AppUninstallEntity& record);
};
