#pragma once
#include <memory>

class FileEntity;

// The receiver of the cache and log notices. Every notice is optional and is
// sent on the thread that runs the query or removal. A null item closes the
// query or removal; the success flag of that closing call says nothing.
class CommonJunkScanRemoveCallBack {
public:
    virtual ~CommonJunkScanRemoveCallBack() = default;

    virtual void scanningUserCache(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningSystemCache(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningiOSUpdate(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningPhotoCache(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningUserLogCache(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningSystemLogCache(const std::shared_ptr<FileEntity>&) { }

    // Once per record really removed, with true; a failed record sends nothing.
    virtual void removingUserCache(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingSystemCache(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingiOSUpdate(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingPhotoCache(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingUserLogCache(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingSystemLogCache(const std::shared_ptr<FileEntity>&, bool) { }
};
