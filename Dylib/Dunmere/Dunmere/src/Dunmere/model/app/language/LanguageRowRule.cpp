#include "Dunmere/model/app/language/LanguageRowRule.h"

#include "Corvath/util/GeneralUtility.h"

#include <QFile>

#include <sys/stat.h>

namespace LanguageRowRule {

void notifyParent(Base& row, const std::shared_ptr<Base>& parent, RefreshList* refreshNodes)
{
    if (!parent)
        return;
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = row.self())
        list->append(me);
    parent->notifyCheckStateChanged(CheckState::Mixed, list);
}

quint64 measured(const QString& path)
{
    if (path.isEmpty())
        return 0;
    // The folder entry itself leaves the disk with it, so it counts too.
    struct stat st { };
    const bool folder = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return GeneralUtility::sizeOfFileWithPath(path) + (folder ? quint64(st.st_blocks) * 512 : 0);
}

} // namespace LanguageRowRule
