#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// The name tests of the leftover rules, kept apart so they can be read and
// checked on their own. Texts compared "lowered" are lowered on both sides.
namespace UninstallMatch {

// An entry name as the rules see it: a nil or empty name matches nothing.
bool equalsLowered(const QString& a, const QString& b);
// QString::endsWith(tail, Qt::CaseInsensitive), quicker on ASCII names.
bool endsWithCaseless(const QString& text, QLatin1String tail);
// word occurs in text as a whole: the characters around it are not letters
// or digits, so "com.acme.foo" is found in "com.acme.foo.plist" and
// "group.com.acme.foo" but not in "com.acme.foobar.plist".
bool containsWord(const QString& text, const QString& word, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// text begins with prefix (any case) as a whole word: the character after it,
// when there is one, is not a letter or digit. "Ab" begins "Ab.log",
// "Ab_2024-01-01.crash" and "Ab Helper", not "Abacus".
bool beginsWithWord(const QString& text, const QString& prefix);

// The components of a bundle identifier that name the application or its
// maker, lowered: all of them, except the top-level component ("com", "org")
// of an identifier of three or more components.
QStringList identifierNames(const QString& bundleIdentifier);
// A folder macOS itself keeps in a Library ("Preferences", "Caches", ...),
// in any case: never a vendor's folder.
bool isLibraryFolderName(const QString& name);
// The vendor from a bundle identifier of three or more components (its
// second component, lowered); empty otherwise, for "apple" and for the name
// of a Library folder.
QString vendorFromIdentifier(const QString& bundleIdentifier);
// The vendor from a domain of two or more components (its second, lowered);
// empty otherwise, for "apple" and for the name of a Library folder.
QString vendorFromDomain(const QString& domain);
// The domain the catalogue gives an identifier ("com.acme" of "com.acme.foo").
QString domainOf(const QString& bundleIdentifier);
// The maker's names of an identifier: vendorFromIdentifier and vendorFromDomain of its domainOf.
struct MakerNames {
    QString fromIdentifier;
    QString fromDomain;
};
MakerNames makerNames(const QString& bundleIdentifier);
// The key launch items are matched by: "com.vendor" of "com.vendor.product";
// an identifier of two components (or one) is its own key; a key holding
// "apple" becomes the identifier as written. Empty without an identifier.
QString loginKey(const QString& bundleIdentifier);

// The folder whose applications belong with the application at path, or
// empty (see AppUninstallEntity::queryBinaryDetails).
struct AppFolders {
    QString system, utilities, local, downloads, user;
};
AppFolders appFolders();
QString matchFolder(const QString& path, const AppFolders& folders);
// path is folder itself or lies below it.
bool isAtOrBelow(const QString& path, const QString& folder);
// path is one of the folders or lies inside one: "/Applications" (or
// "/Applications/") does not hold "/Applications Extra/Y.app". An empty
// folder holds nothing.
bool isAtOrBelowAny(const QString& path, const QStringList& folders);
// Entry names of a folder, hidden ones included, in name order; within a
// scan (LeftoverListing) each folder is read once.
QStringList entriesOf(const QString& folder);
// The same read from the disk every time.
QStringList readEntries(const QString& folder);
// A folder of its own, not a link to one: the rules never descend through links.
bool isRealDir(const QString& path);
// The entry is named after the application: its name or its whole identifier.
bool namesApp(const QString& entry, const QString& name, const QString& identifier);

// An installed application as the name rules see it.
struct InstalledApp {
    QString path;
    QString name; // the catalogue's appName
    QString displayName; // the bundle's file name without ".app"
    QString identifier;
    QString executable; // the bundle's executable name
};
// The installed applications a record's rules weigh: a list shared by the
// records of a scan, with the record's own left out where they stand, so no
// record copies it. Made from a plain list it holds every one of it, which
// must then outlive it.
class InstalledOthers {
public:
    InstalledOthers() = default;
    InstalledOthers(const QList<InstalledApp>& all) // NOLINT: a plain list is every application
        : m_all(&all)
    {
    }
    // Those of the shared list but the places left out.
    InstalledOthers(std::shared_ptr<const QList<InstalledApp>> all, std::vector<qsizetype> leftOut);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InstalledApp;
        using difference_type = std::ptrdiff_t;
        using pointer = const InstalledApp*;
        using reference = const InstalledApp&;
        const_iterator() = default;
        const_iterator(const InstalledOthers* of, qsizetype at)
            : m_of(of)
            , m_at(of->skip(at))
        {
        }
        reference operator*() const { return m_of->m_all->at(m_at); }
        pointer operator->() const { return &m_of->m_all->at(m_at); }
        const_iterator& operator++()
        {
            m_at = m_of->skip(m_at + 1);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& o) const { return m_at == o.m_at; }

    private:
        const InstalledOthers* m_of = nullptr;
        qsizetype m_at = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, total()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    bool isEmpty() const { return begin() == end(); }
    // The applications as a list of their own.
    QList<InstalledApp> toList() const;

private:
    qsizetype total() const { return m_all ? m_all->size() : 0; }
    qsizetype skip(qsizetype at) const
    {
        // A record's own are one to a few places: a plain search is the quickest.
        while (at < total() && std::find(m_leftOut.cbegin(), m_leftOut.cend(), at) != m_leftOut.cend())
            ++at;
        return at;
    }
    std::shared_ptr<const QList<InstalledApp>> m_own;
    const QList<InstalledApp>* m_all = nullptr;
    std::vector<qsizetype> m_leftOut;
};

// The names an installed application is known by: its name, display name,
// executable name and whole identifier, those that are set.
QStringList ownNames(const InstalledApp& app);
// Another installed application is known by entry itself (any case).
bool namedByOther(const QString& entry, const InstalledOthers& others);
// Every registered application with an identifier, except those at or
// inside the given bundles; within a scan (LeftoverListing) read once and
// shared by its records.
InstalledOthers installedApps(const QStringList& exceptBundles);
// The same read from every bundle each time.
QList<InstalledApp> readInstalledApps(const QStringList& exceptBundles);

// The sandbox container of an identifier in the user's Library: the entry
// named so, else the first whose name holds it as a whole word and is not
// another installed application's by a longer identifier; empty when none.
QString containerOf(const QString& identifier, const InstalledOthers& others = {});

// A name of an installed application, at least as long as the name the entry
// was found by, that also begins entry as a whole word: the entry is then that
// application's ("Pixel Studio.log" is not Pixel's). Empty when none.
QString prefixOwner(const QString& entry, const QString& foundBy, const InstalledOthers& others);

// entry holds identifier, but also, as a whole word, the longer identifier
// of another installed application: it matches that one more closely and is
// its own ("com.acme.foo.beta.plist" is com.acme.foo.beta's, not com.acme.foo's).
bool longerIdentifierOwns(const QString& entry, const QString& identifier, const InstalledOthers& others,
    Qt::CaseSensitivity cs = Qt::CaseSensitive);
// An entry of folder found by a name only: it is, or directly holds, what
// the rules give an installed application (one of its names, an entry
// holding its identifier), or it is an installed application's vendor
// folder, never taken whole.
bool claimedByInstalled(const QString& folder, const QString& entry, const InstalledOthers& others);

} // namespace UninstallMatch
