#pragma once
#include <QString>

// Where the Mac file tree lives on this host. Every absolute macOS path goes
// through rooted(); home paths start from homeDirectory().
namespace Platform {

// Host folder standing for "/" of the Mac ("/" when MACOS_ROOT is unset).
QString macRoot();
bool rootIsSystem();
// "/Library/Caches" -> "<root>/Library/Caches". Relative input is returned as is.
QString rooted(const QString& macPath);
// The user's home (MACOS_HOME, else $HOME for root "/", else <root>/Users/<user>).
QString homeDirectory();
// Login name: the home folder's last component.
QString loginName();
// The user the program cleans for: the owner of the home folder when it runs
// as root, else the process's own user.
uint userId();
// Whether a cleaner working for user may remove an entry of owner: the
// user's own and the system's (root's), never another user's.
inline bool mayClean(uint owner, uint user) { return owner == user || owner == 0; }
// A private (0700) temporary folder of ours, created on demand; never empty.
QString temporaryDirectory();
// True when hostPath lies inside the Mac root or the home (always true when the root is "/").
bool isInsideMacTree(const QString& hostPath);
// The path a user of the Mac sees for a host path: "~/..." inside the home,
// "/..." inside the Mac root; anything else (a Mac path already, a relative
// path or a web address) as given.
QString shownPath(const QString& hostPath);

} // namespace Platform
