/*
 * Lays out a Mac-like folder tree below a host folder and fills it with files, links, property
 * lists and application bundles, and builds Mach-O bytes for them. Both constructors lead to init,
 * which sets the root and home that path() needs, and the writers turn Mac paths into host paths
 * through path(). When activated, the tree also takes over two environment variables, which the
 * destructor gives back.
 */
#include "support/MacTree.h"

#include "Platform/Metadata.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

// Owner rights on every folder (not through links), each opened before it is listed.
static void openForCleanup(const QString& dir)
{
    // Rights come before the listing, since a folder that can't be read would show no subfolders
    // and its locked children would be missed.
    QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfoList subs = QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : subs)
        if (!fi.isSymLink())
            openForCleanup(fi.filePath());
}

MacTree::MacTree(const QString& user, bool activate)
{
    m_tmp = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/rrz-mac-XXXXXX"));
    // The root stays empty here, so isValid() is false and the environment is left alone.
    if (!m_tmp->isValid())
        return;
    init(QDir(m_tmp->path()).canonicalPath(), user, activate);
}

MacTree::MacTree(const QString& rootPath, const QString& user, bool activate)
{
    // The folder has to exist first: canonicalPath gives an empty string for a missing one.
    QDir().mkpath(rootPath);
    init(QDir(rootPath).canonicalPath(), user, activate);
}

void MacTree::init(const QString& root, const QString& user, bool activate)
{
    m_root = root;
    m_user = user;
    m_home = m_root + QStringLiteral("/Users/") + user;
    for (const char* d :
        { "/Applications", "/Library/Caches", "/Library/Logs", "/Library/Preferences", "/Library/Application Support",
            "/System/Library/CoreServices", "/private/var/log", "/Volumes", "/var/run" })
        QDir().mkpath(m_root + QLatin1String(d));
    for (const char* d : { "/Library/Caches", "/Library/Logs", "/Library/Preferences", "/Library/Application Support",
             "/Library/Containers", "/Library/LaunchAgents", "/Applications", "/Desktop", "/Documents", "/Downloads",
             "/.Trash" })
        QDir().mkpath(m_home + QLatin1String(d));
    // Goes through plist() and path(), so m_root must be set by now.
    setSystemVersion(QStringLiteral("12.7.1"));
    if (activate) {
        m_active = true;
        // Whether a variable was set is kept apart from its value, because qgetenv returns an
        // empty array for both an unset and an empty one. This has to be read before the new
        // values go in.
        m_hadRoot = qEnvironmentVariableIsSet("MACOS_ROOT");
        m_hadHome = qEnvironmentVariableIsSet("MACOS_HOME");
        m_oldRoot = qgetenv("MACOS_ROOT");
        m_oldHome = qgetenv("MACOS_HOME");
        qputenv("MACOS_ROOT", QFile::encodeName(m_root));
        qputenv("MACOS_HOME", QFile::encodeName(m_home));
    }
}

MacTree::~MacTree()
{
    if (m_active) {
        if (m_hadRoot)
            qputenv("MACOS_ROOT", m_oldRoot);
        else
            qunsetenv("MACOS_ROOT");
        if (m_hadHome)
            qputenv("MACOS_HOME", m_oldHome);
        else
            qunsetenv("MACOS_HOME");
    }
    if (m_tmp) {
        // Fixtures may hold read-only folders; open them so the cleanup can remove
        // everything. Done in-process: a path never goes into a shell line.
        openForCleanup(m_root);
        delete m_tmp;
    }
}

QString MacTree::path(const QString& macPath) const
{
    // Only the tilde is dropped and the slash stays: for the user tester, "~/Library" becomes the
    // root plus "/Users/tester/Library".
    if (macPath.startsWith(QLatin1String("~/")))
        return m_home + macPath.mid(1);
    if (macPath == QLatin1String("~"))
        return m_home;
    if (macPath.startsWith(QLatin1Char('/')))
        return m_root + macPath;
    // Anything else counts from the root, so "Library/x" and "/Library/x" give the same host path.
    return m_root + QLatin1Char('/') + macPath;
}

QString MacTree::file(const QString& macPath, const QByteArray& content)
{
    const QString p = path(macPath);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return p;
}

QString MacTree::sizedFile(const QString& macPath, qint64 size)
{
    // Makes the parent folders and an empty file, so a size of 0 needs no write below.
    const QString p = file(macPath);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray block(4096, 'x');
        qint64 left = size;
        // Written in blocks so that a large file needs little memory: a size of 5000 takes one
        // write of 4096 bytes and one of 904.
        while (left > 0) {
            const qint64 n = qMin<qint64>(left, block.size());
            f.write(block.constData(), n);
            left -= n;
        }
    }
    return p;
}

QString MacTree::folder(const QString& macPath)
{
    const QString p = path(macPath);
    QDir().mkpath(p);
    return p;
}

QString MacTree::symlink(const QString& macPath, const QString& target)
{
    const QString p = path(macPath);
    QDir().mkpath(QFileInfo(p).absolutePath());
    // QFile::link fails when the name is taken, so an older file or link goes first. The target is
    // used as given, not mapped through path().
    QFile::remove(p);
    QFile::link(target, p);
    return p;
}

QString MacTree::plist(const QString& macPath, const QVariant& value, bool binary)
{
    const QString p = path(macPath);
    QDir().mkpath(QFileInfo(p).absolutePath());
    Platform::PropertyList::writeResource(
        p, value, binary ? Platform::PropertyList::Format::Binary : Platform::PropertyList::Format::Xml);
    return p;
}

QString MacTree::app(const App& a)
{
    const QString bundle = path(a.folder + QLatin1Char('/') + a.name + QStringLiteral(".app"));
    QVariantMap info = a.extraInfo;
    // A CFBundleName from extraInfo is kept, but the keys inserted after it replace any value
    // given there. CFBundleExecutable must match the file name written under Contents/MacOS.
    if (!info.contains(QStringLiteral("CFBundleName")))
        info.insert(QStringLiteral("CFBundleName"), a.name);
    info.insert(QStringLiteral("CFBundleExecutable"), a.name);
    info.insert(QStringLiteral("CFBundleIdentifier"), a.bundleId);
    info.insert(QStringLiteral("CFBundleShortVersionString"), a.version);
    info.insert(QStringLiteral("CFBundleVersion"), a.version);
    info.insert(QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    Platform::PropertyList::writeResource(bundle + QStringLiteral("/Contents/Info.plist"), info,
        a.binaryInfo ? Platform::PropertyList::Format::Binary : Platform::PropertyList::Format::Xml);
    const QString exe = bundle + QStringLiteral("/Contents/MacOS/") + a.name;
    QFile f(exe);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(a.executable.isEmpty() ? MachO::thin(0x01000007) : a.executable);
    f.close();
    // Adds the execute rights to those the new file already has.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return bundle;
}

void MacTree::setSystemVersion(const QString& version)
{
    QVariantMap v;
    v.insert(QStringLiteral("ProductVersion"), version);
    v.insert(QStringLiteral("ProductName"), QStringLiteral("macOS"));
    plist(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"), v);
}

bool MacTree::metadata(const QString& hostPath, const QString& key, const QVariant& value)
{
    return Platform::Metadata::setValue(hostPath, key, value);
}

namespace MachO {

// Fat headers are big-endian whatever the host: 0xCAFEBABE is stored as CA FE BA BE.
static void putBE(QByteArray& b, quint32 v)
{
    char buf[4];
    qToBigEndian(v, buf);
    b.append(buf, 4);
}
static void putBE64(QByteArray& b, quint64 v)
{
    char buf[8];
    qToBigEndian(v, buf);
    b.append(buf, 8);
}
// The thin headers here are little-endian: 0xFEEDFACF is stored as CF FA ED FE.
static void putLE(QByteArray& b, quint32 v)
{
    char buf[4];
    qToLittleEndian(v, buf);
    b.append(buf, 4);
}

QByteArray thin(quint32 cputype, quint32 cpusubtype, int payload)
{
    QByteArray b;
    // This bit marks a 64-bit cputype: 0x01000007 has it, 7 does not. It decides both the magic
    // number and the header length.
    const bool is64 = cputype & 0x01000000;
    putLE(b, is64 ? 0xFEEDFACF : 0xFEEDFACE);
    putLE(b, cputype);
    putLE(b, cpusubtype);
    putLE(b, 2); // MH_EXECUTE
    putLE(b, 0); // ncmds
    putLE(b, 0); // sizeofcmds
    putLE(b, 0); // flags
    // The 64-bit header ends with a reserved field, making it 32 bytes instead of 28.
    if (is64)
        putLE(b, 0);
    b.append(QByteArray(payload, '\0'));
    return b;
}

QByteArray fat(const QList<Slice>& slices, bool fat64)
{
    QByteArray b;
    putBE(b, fat64 ? 0xCAFEBABF : 0xCAFEBABE);
    putBE(b, quint32(slices.size()));
    // The records store the alignment as a power of two, so 12 has to agree with the 4096 used in
    // the rounding.
    const int align = 12; // 4096
    // 8 bytes of header, then a record of 20 or 32 bytes for each slice. This must equal what the
    // loop below writes, as the first offset is worked out from it.
    const qint64 headerSize = 8 + slices.size() * (fat64 ? 32 : 20);
    // Rounds up to the next multiple of 4096: two 32-bit records give 48 bytes, so the first slice
    // starts at 4096.
    qint64 offset = ((headerSize + 4095) / 4096) * 4096;
    QList<qint64> offsets;
    for (const Slice& s : slices) {
        // All records come before the slice data, so the offsets are kept for the second loop.
        offsets.append(offset);
        putBE(b, s.cputype);
        putBE(b, s.cpusubtype);
        if (fat64) {
            putBE64(b, quint64(offset));
            putBE64(b, quint64(s.data.size()));
            putBE(b, align);
            putBE(b, 0);
        } else {
            putBE(b, quint32(offset));
            putBE(b, quint32(s.data.size()));
            putBE(b, align);
        }
        // A slice of 96 bytes at 4096 ends at 4192, which puts the next one at 8192.
        offset = ((offset + s.data.size() + 4095) / 4096) * 4096;
    }
    for (int i = 0; i < slices.size(); ++i) {
        // Zeros fill the gap up to the recorded offset, 4048 of them after a 48-byte header.
        // Nothing is padded after the last slice.
        b.append(QByteArray(int(offsets[i] - b.size()), '\0'));
        b.append(slices[i].data);
    }
    return b;
}

} // namespace MachO
