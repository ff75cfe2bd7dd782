#pragma once
#include <memory>

class FileManageEntity;

// The receiver of the trash notices, sent on the thread that runs the scan or
// removal; every notice is optional.
class TrashScanRemoveCallBack {
public:
    virtual ~TrashScanRemoveCallBack() = default;

    // A trash with entries is about to be listed.
    virtual void scanningTrashJunkPreStart() { }
    // One top-level entry; null for a trash without entries, at the end of
    // each trash's listing and once more when the whole scan ends.
    virtual void scanningTrashJunk(const std::shared_ptr<FileManageEntity>&) { }
    // One entry really removed (true); null when the removal ends.
    virtual void removingTrashJunk(const std::shared_ptr<FileManageEntity>&, bool) { }
};
