/*
 * Resolves a path to a bundle's folders and its Info.plist once, in the constructor; later lookups
 * build on those stored values, and some ask the disk whether the file exists. Each reading made
 * through readInfo consults a per-thread pointer: while a ReadOnce is installed there, or joined
 * from another thread, readings are shared under its mutex, otherwise the disk is read again. A
 * path that is no folder leaves the members empty, and the lookups then return null strings.
 */
#include "Platform/Bundle.h"
#include "Platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {

namespace {
// Borrowed, never owned: the object it points to must outlive its use here.
thread_local Bundle::ReadOnce* t_readOnce = nullptr;
} // namespace

QVariantMap Bundle::readInfo(const QString& file)
{
    ReadOnce* once = t_readOnce;
    if (!once)
        return PropertyList::readResourceDictionary(file);
    {
        std::lock_guard hold(once->m_lock);
        if (const auto it = once->m_read.constFind(file); it != once->m_read.cend())
            return *it;
    }
    // Read outside the lock, so helpers read many at a time; the first reading kept serves all.
    const QVariantMap info = PropertyList::readResourceDictionary(file);
    std::lock_guard hold(once->m_lock);
    // Another thread may have stored its reading since the first look. Inserting blindly would
    // replace it, and bundles of one folder could hold different dictionaries.
    auto it = once->m_read.find(file);
    if (it == once->m_read.end())
        it = once->m_read.insert(file, info);
    return *it;
}

Bundle::ReadOnce::ReadOnce()
{
    // m_owner stays false here, so the inner object's end leaves the outer one installed.
    if (t_readOnce)
        return;
    m_owner = true;
    t_readOnce = this;
}

Bundle::ReadOnce::~ReadOnce()
{
    if (m_owner)
        t_readOnce = nullptr;
}

Bundle::ReadOnce* Bundle::ReadOnce::current() { return t_readOnce; }

Bundle::ReadOnce::Joined::Joined(ReadOnce* once)
    : m_previous(t_readOnce)
{
    t_readOnce = once;
}

Bundle::ReadOnce::Joined::~Joined() { t_readOnce = m_previous; }

Bundle::Bundle(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    const QString clean = QDir::cleanPath(fi.absoluteFilePath());
    const QString contents = clean + QStringLiteral("/Contents");
    // A list read through Contents shows Contents is a folder, and a folder inside
    // a path that is already clean shows the path is a folder: most bundles are
    // looked up by that one read.
    QVariantMap info = readInfo(contents + QStringLiteral("/Info.plist"));
    // An empty dictionary proves nothing, so only then is the folder itself looked up.
    const bool deep = !info.isEmpty() || QFileInfo(contents).isDir();
    // Cleaning drops ".." by text alone: "/a/link/../Foo.app" becomes "/a/Foo.app", perhaps
    // another folder when link is a symlink. A path changed by cleaning is therefore checked as
    // given.
    if (!(deep && clean == path) && !fi.isDir())
        return;
    m_path = clean;
    if (deep) {
        m_contentsPath = contents;
        m_resourcePath = contents + QStringLiteral("/Resources");
        m_info = std::move(info);
    } else {
        // Shallow bundles keep Info.plist at the top.
        m_contentsPath = m_path;
        m_resourcePath = m_path + QStringLiteral("/Resources");
        m_info = readInfo(m_path + QStringLiteral("/Info.plist"));
    }
}

const Bundle& Bundle::main()
{
    static const Bundle b = [] {
        Bundle r;
        QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (dir.isEmpty())
            dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        // The first existing folder wins: from "/opt/x/bin", the second candidate is
        // "/opt/x/share/rovorodozoz/Resources".
        const QStringList candidates = { dir + QStringLiteral("/Resources"),
            dir + QStringLiteral("/../share/rovorodozoz/Resources"), dir + QStringLiteral("/../Resources") };
        for (const QString& c : candidates) {
            if (QFileInfo(c).isDir()) {
                r.m_path = QDir::cleanPath(dir);
                r.m_contentsPath = r.m_path;
                r.m_resourcePath = QDir::cleanPath(c);
                r.m_info = PropertyList::readResourceDictionary(r.m_resourcePath + QStringLiteral("/Info.plist"));
                return r;
            }
        }
        // Without a resource folder m_resourcePath stays empty, so pathForResource finds nothing.
        r.m_path = QDir::cleanPath(dir);
        r.m_contentsPath = r.m_path;
        return r;
    }();
    return b;
}

QString Bundle::executableCandidate() const
{
    const QString exe = m_info.value(QStringLiteral("CFBundleExecutable")).toString();
    if (exe.isEmpty() || exe.contains(QLatin1Char('/')) || m_contentsPath.isEmpty())
        return QString();
    return m_contentsPath + QStringLiteral("/MacOS/") + exe;
}

QString Bundle::executablePath() const
{
    const QString p = executableCandidate();
    // ".." names a folder, not a program.
    return !p.isEmpty() && QFileInfo(p).isFile() ? p : QString();
}

QString Bundle::pathForResource(const QString& name, const QString& ext) const
{
    // Subfolders in a name are allowed, but ".." anywhere refuses it, even in "a..b".
    if (m_resourcePath.isEmpty() || name.isEmpty() || name.contains(QStringLiteral("..")))
        return QString();
    const QString p = m_resourcePath + QLatin1Char('/') + name + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
    return QFileInfo::exists(p) ? p : QString();
}

} // namespace Platform
