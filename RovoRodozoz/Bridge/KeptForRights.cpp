#include "RovoRodozoz/Bridge/KeptForRights.h"

#include "Dunmere/model/FileEntity.h"
#include "Marrowfield/BaseNode.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RovoRodozoz::KeptForRights {

namespace {

// As the process's effective user and rights decide, not its real ones.
bool mayChange(const QByteArray& folder)
{
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

bool needsRights(const QString& path)
{
    const QByteArray item = QFile::encodeName(path);
    struct stat st { };
    if (path.isEmpty() || ::lstat(item.constData(), &st) != 0)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    struct stat holder { };
    if (::stat(folder.constData(), &holder) != 0 || !mayChange(folder))
        return true;
    // A sticky folder lets only the owners of an entry or of the folder take it away.
    const uid_t me = ::geteuid();
    if ((holder.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && holder.st_uid != me)
        return true;
    // A folder is emptied first: it must be open to the user, however deep it goes.
    return S_ISDIR(st.st_mode) && !mayChange(item);
}

QList<std::shared_ptr<Base>> rowsOf(const std::shared_ptr<Base>& root)
{
    QList<std::shared_ptr<Base>> rows;
    QSet<const Base*> seen;
    // Each pending row with the rows above it, down from the root, without recursion.
    QList<QList<std::shared_ptr<Base>>> pending { { root } };
    while (!pending.isEmpty()) {
        const QList<std::shared_ptr<Base>> path = pending.takeLast();
        const std::shared_ptr<Base>& row = path.last();
        if (!row || seen.contains(row.get()))
            continue;
        seen.insert(row.get());
        const auto* node = dynamic_cast<const BaseNode*>(row.get());
        if (!node)
            continue;
        for (const std::shared_ptr<Base>& child : node->childs()) {
            if (const auto file = std::dynamic_pointer_cast<FileEntity>(child)) {
                if (file->checkState() == CheckState::Off || !needsRights(file->filePath()))
                    continue;
                for (const auto& up : path)
                    if (!rows.contains(up))
                        rows.append(up);
            } else if (child) {
                pending.append(path + QList<std::shared_ptr<Base>> { child });
            }
        }
    }
    return rows;
}

} // namespace RovoRodozoz::KeptForRights
