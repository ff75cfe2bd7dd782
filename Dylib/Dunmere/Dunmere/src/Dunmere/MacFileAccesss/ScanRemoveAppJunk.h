#pragma once
#include <memory>

class LanguageEntity;
class DevJunkAppInfo;
class AppDevelopmentJunkEntity;

// The receiver of the language and development-junk notices, all optional,
// sent on the thread that runs the scan or removal. A removal notice with a
// null record closes its part.
class ScanRemoveAppJunk {
public:
    virtual ~ScanRemoveAppJunk() = default;

    virtual void languageAndDevelopJunkScanStart() { }
    virtual void developJunkFileCountCallback(const std::shared_ptr<AppDevelopmentJunkEntity>&) { }
    virtual void languageFileCountCallback(const std::shared_ptr<LanguageEntity>&) { }
    virtual void developJunkFound(const std::shared_ptr<DevJunkAppInfo>&) { }
    virtual void languageFound(const std::shared_ptr<LanguageEntity>&) { }
    virtual void languageAndDevelopJunkScanProgress(double) { }
    virtual void languageAndDevelopJunkScanComplete() { }
    // Once per record really removed, with true.
    virtual void removingLanguageFile(const std::shared_ptr<LanguageEntity>&, bool) { }
    virtual void removingDevelopJunkFile(const std::shared_ptr<AppDevelopmentJunkEntity>&, bool) { }
    virtual void languageAndDevelopJunkRemoveStart() { }
    virtual void languageAndDevelopJunkRemoveProgress(double) { }
    virtual void languageAndDevelopJunkRemoveComplete() { }
};
