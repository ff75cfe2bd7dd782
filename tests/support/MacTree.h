#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// A small Mac file tree in a temporary folder. While it lives, MACOS_ROOT and
// MACOS_HOME point at it (the previous values come back when it ends).
class MacTree {
public:
    explicit MacTree(const QString& user = QStringLiteral("tester"), bool activate = true);
    // Builds at a fixed folder (scripts/sample-mac); not removed at the end.
    MacTree(const QString& rootPath, const QString& user, bool activate);
    ~MacTree();
    MacTree(const MacTree&) = delete;
    MacTree& operator=(const MacTree&) = delete;

    bool isValid() const { return !m_root.isEmpty(); }
    QString root() const { return m_root; }
    QString home() const { return m_home; }
    QString user() const { return m_user; }
    // "/Library/Caches" -> host path inside the root; "~/x" -> inside the home.
    QString path(const QString& macPath) const;

    // Writes a file (parents made); returns its host path.
    QString file(const QString& macPath, const QByteArray& content = QByteArray());
    // A file of exactly size bytes.
    QString sizedFile(const QString& macPath, qint64 size);
    QString folder(const QString& macPath);
    QString symlink(const QString& macPath, const QString& target);
    QString plist(const QString& macPath, const QVariant& value, bool binary = false);

    struct App {
        QString name; // "Foo" -> Foo.app
        QString bundleId;
        QString version = QStringLiteral("1.0");
        QString folder = QStringLiteral("/Applications"); // Mac path of the folder holding it
        bool binaryInfo = false;
        QVariantMap extraInfo; // more Info.plist keys; a CFBundleName here names the application apart from its bundle
        QByteArray executable; // empty: a small thin x86_64 Mach-O
    };
    // Writes Foo.app with Contents/Info.plist and Contents/MacOS/<name>; host path of the bundle.
    QString app(const App& a);

    void setSystemVersion(const QString& version);

    // A Spotlight value ("kMDItemUseCount" ...) of a host path, as Platform::Metadata
    // keeps it in an extended attribute; an invalid value removes it.
    bool metadata(const QString& hostPath, const QString& key, const QVariant& value);

private:
    void init(const QString& root, const QString& user, bool activate);
    QTemporaryDir* m_tmp = nullptr;
    QString m_root, m_home, m_user;
    bool m_active = false;
    QByteArray m_oldRoot, m_oldHome;
    bool m_hadRoot = false, m_hadHome = false;
};

// Bytes of Mach-O files for fixtures: thin headers and fat (universal) files.
namespace MachO {
// cputype values: x86_64 0x01000007, i386 7, arm64 0x0100000C, ppc 18.
QByteArray thin(quint32 cputype, quint32 cpusubtype = 3, int payload = 64);
struct Slice {
    quint32 cputype;
    quint32 cpusubtype;
    QByteArray data;
};
QByteArray fat(const QList<Slice>& slices, bool fat64 = false);
}
