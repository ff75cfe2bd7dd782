#include "Dunmere/model/ItemSize.h"

#include "Corvath/util/GeneralUtility.h"
#include "Platform/Dispatch.h"

#include <QFile>

#include <sys/stat.h>

namespace ItemSize {

std::optional<quint64> measure(const QString& path)
{
    // A link counts as present even when it points nowhere.
    struct stat st { };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    bool keepsOwn = false;
    const std::optional<quint64> below = GeneralUtility::sizeOfFileWithPath(path, &keepsOwn);
    return withOwnEntry(path, below, keepsOwn);
}

std::optional<quint64> withOwnEntry(const QString& path, std::optional<quint64> below, bool keepsOwn)
{
    struct stat st { };
    if (!below || keepsOwn || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return below;
    // A folder's own entry leaves the disk with it, so it counts too.
    return *below + quint64(st.st_blocks) * 512;
}

bool mayWalk() { return !Platform::Dispatch::isMainThread(); }

} // namespace ItemSize
