#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// File operations with the privileged fall-back (a facet of GeneralUtility).
// Each first tries as the user; only when that fails and the helper answers its
// probe does the matching command go to the helper, and only with paths no one
// but root can change (DescriptorWalk::onlyRootCanChange). Paths outside the Mac root
// and the home (root other than "/") are refused; links are never followed out
// of an item that is removed.
class GeneralUtilityFileOps {
public:
    // YES when nothing is left at the path (a link is removed, not its target).
    static bool remove(const QString& path);
    // The final target path (a free name beside an existing one unless replacing), or null.
    static QString move(const QString& source, const QString& toPath, bool ofReplace);
    // Into the user's Trash under a free name.
    static bool moveToTrash(const QString& path);
    static QString copy(const QString& source, const QString& toPath, bool ofReplace);

    // The path created or reused, or null.
    static QString mkdir(const QString& path, bool ofReplace);
    static QString mkHideDir(const QString& path, bool ofReplace);
    static QString mkfile(const QString& path, bool ofReplace);
    static QString mkHideFile(const QString& path, bool ofReplace);

    static bool hide(const QString& path);
    static bool unHide(const QString& path);
    // No fall-back.
    static bool setFileInvisibility(bool flag, const QString& ofPath);

    static bool chmod(const QString& path, quint16 mode);
    static bool chown(const QString& path, quint32 user, quint32 group);
    // "chmod -R u=<user>,g=<group>,o=<other> path"; each part at most 12 of "rwxXstugo".
    static bool chmode(const QString& path, const QString& user, const QString& group, const QString& other);
    // "chmod -R <flags> path"; flags of "0-7 ugoa rwxXst +-=,".
    static bool chmod(const QString& path, const QString& flags);

    // Extracts as the user only, never as root; an archive whose members would land
    // outside the folder is refused. Types: "zip", "tar", "tar.gz", "tar.bz2", "tar.Z", "tar.xz".
    static bool unpark(const QString& archive, const QString& ofType, const QString& toFolder);
    // tar with the option text (such as "-xzf") in the folder; YES whatever tar's status.
    static bool unpark(
        const QString& archive, const QString& withRelativePath, const QString& withParmas, const QString& toFolder);
    // Whether every member of the archive (a regular file) lands inside the
    // folder it is extracted into: no "..", no absolute names, no link out.
    static bool archiveStaysInside(const QString& archive, bool zip);
    static bool thinBinary(const QString& file, const QString& toPlatform, const QString& withLipo);

    // Helper only: NO when it does not answer.
    static bool loadPlist(const QString& path);
    static bool unloadPlist(const QString& path);
    // Helper only: item paths to sizes; empty when it does not answer.
    static QVariantMap ls(const QString& folder, bool calSize, bool hasSubPath);

    // Runs the tool; with filters its output goes through grep with them. YES on
    // status 0 (grep's when filtering); the output is stored only then.
    static bool runTask(
        const QString& tool, const QStringList& arguments, const QStringList& filters, QByteArray* withOutput);
};
