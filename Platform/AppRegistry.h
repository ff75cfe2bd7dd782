#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The application registry in place of Launch Services: every ".app" bundle in
// the Applications folders of the Mac root and of the home, a few levels deep,
// and those a user keeps where the Finder showed them (the home's Desktop,
// Downloads and Documents, two levels deep), which Launch Services knows too.
// Nested applications are listed, and a bundle reached from two folders
// ("/Applications" and "/Applications/Utilities") is listed twice, as the
// real registry may; callers de-duplicate when they need to.
namespace Platform::AppRegistry {

// Host paths of the folders that are searched, in search order.
QStringList applicationFolders();
// The home's folders searched two levels deep.
QStringList userFolders();
// Host paths of every bundle found, sorted by path; duplicates kept.
QStringList allApplicationPaths();
// The same as file URLs.
QList<QUrl> allApplicationURLs();
// The workspace's bundle for an identifier (compared without case): the first
// registered bundle whose Info.plist names it, or a null string.
QString pathForBundleIdentifier(const QString& bundleIdentifier);

// While one is alive on a thread, that thread's registry is walked once and
// each bundle's identifier read once: a query looking up several identifiers
// in a row (one per browser) answers as one walk would.
class Listing {
public:
    Listing();
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

private:
    friend QStringList allApplicationPaths();
    friend QString pathForBundleIdentifier(const QString& bundleIdentifier);
    bool m_listed = false;
    QStringList m_paths;
    QStringList m_identifiers; // beside m_paths, read on first need
    bool m_identified = false;
    Listing* m_previous;
};

// While one is alive on a thread, that thread's walks list the bundles they
// meet without looking inside them: for a caller that drops every application
// nested in a bundle (a path with a component ending in ".app", in any case), which then
// costs no walk of each bundle's Contents. Nested ones a listing on the thread
// already holds are still given; a walk made here is kept by no listing.
class Outermost {
public:
    Outermost();
    ~Outermost();
    Outermost(const Outermost&) = delete;
    Outermost& operator=(const Outermost&) = delete;

private:
    bool m_previous;
};

// While one is alive on a thread, that thread's walks leave out the home's
// folders (userFolders): for a caller that keeps no bundle below them. A
// listing on the thread that has walked already still gives all it holds; a
// walk made here is kept by no listing.
class WithoutUserFolders {
public:
    WithoutUserFolders();
    ~WithoutUserFolders();
    WithoutUserFolders(const WithoutUserFolders&) = delete;
    WithoutUserFolders& operator=(const WithoutUserFolders&) = delete;

private:
    bool m_previous;
};

} // namespace Platform::AppRegistry
