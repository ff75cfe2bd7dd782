#pragma once
#include "Corvath/util/DescriptorWalk.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>

// Engine-wide values the application sets at start and engine classes read
// without being handed them.
class RuntimeVar {
public:
    static RuntimeVar& shared();

    QString productVersion() const { return m_productVersion; }
    void setProductVersion(const QString& v) { m_productVersion = v; }
    // The engine's working folder (the application's temporary folder).
    QString cacheFolderPath() const;
    // The working folder as it was opened when set: acts in it go through this
    // descriptor, never through the path, which may name something else by now.
    // Null when none is set or it could not be opened.
    std::shared_ptr<const DescriptorWalk::Folder> cacheFolder() const;
    // Sets the path and the folder opened for it (a folder the caller opened
    // through real folders only).
    void setCacheFolder(const QString& p, DescriptorWalk::Folder opened);
    // Sets the path and opens it here: below the home through real folders
    // only, elsewhere (a folder the caller made) with no link at its last step.
    void setCacheFolderPath(const QString& p);
    // Row icons by "folder", "file" or an extension; filled lazily by the records.
    QHash<QString, QImage>& extIconDict() { return m_extIconDict; }
    void setExtIconDict(const QHash<QString, QImage>& d) { m_extIconDict = d; }

private:
    RuntimeVar() = default;
    QString m_productVersion;
    mutable std::mutex m_cacheLock;
    QString m_cacheFolderPath;
    std::shared_ptr<const DescriptorWalk::Folder> m_cacheFolder;
    QHash<QString, QImage> m_extIconDict;
};
