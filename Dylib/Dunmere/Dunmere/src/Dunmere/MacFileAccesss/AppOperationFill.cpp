// Filling an application record from its bundle, and the bundle's icon file.
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ImageMemo.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Platform/Bundle.h"
#include "Platform/Doors/FileReplace.h"
#include "Platform/ExecutableArchitectures.h"
#include "Platform/IconFile.h"
#include "Platform/Paths.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A text value of the information dictionary; null for anything else.
static QString textValue(const QVariantMap& info, const char* key)
{
    const QVariant v = info.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// public.app-category.developer-tools -> Developer Tools
static QString categoryTitle(const QString& type)
{
    QString last = type.mid(type.lastIndexOf(QLatin1Char('.')) + 1);
    last.replace(QLatin1Char('-'), QLatin1Char(' '));
    return AppEntity::capitalized(last);
}

// The generic application picture, drawn here since no platform artwork exists.
static QImage genericAppIcon(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(side * 0.1, side * 0.1, side * 0.8, side * 0.8);
    p.setPen(QPen(QColor(0x6e, 0x76, 0x80), side / 32.0));
    p.setBrush(QColor(0xd5, 0xda, 0xe0));
    p.drawRoundedRect(r, side * 0.18, side * 0.18);
    p.setBrush(QColor(0x6e, 0x76, 0x80));
    p.drawEllipse(r.center(), side * 0.14, side * 0.14);
    return img;
}

// An icon file: any image Qt reads, or an ".icns" file, whose largest PNG
// element is taken (the format keeps modern sizes as PNG data).
// Width of a PNG from its header, without decoding it; 0 when it is no PNG.
static quint32 pngWidth(const char* data, qsizetype size)
{
    if (size < 24 || memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0 || memcmp(data + 12, "IHDR", 4) != 0)
        return 0;
    return qFromBigEndian<quint32>(data + 16);
}

// The largest PNG element of an ".icns" file; only that one is decoded.
static QImage readIcns(const QString& path)
{
    constexpr qint64 kMaxIcns = 32 * 1024 * 1024;
    const QByteArray data = Platform::readResource(path, kMaxIcns).value_or(QByteArray());
    if (!data.startsWith("icns"))
        return QImage();
    qsizetype pos = 8, best = -1, bestLen = 0;
    quint32 bestWidth = 0;
    while (pos + 8 <= data.size()) {
        const quint32 len = qFromBigEndian<quint32>(data.constData() + pos + 4);
        if (len < 8 || pos + qsizetype(len) > data.size())
            break;
        const quint32 w = pngWidth(data.constData() + pos + 8, len - 8);
        if (w > bestWidth) {
            bestWidth = w;
            best = pos + 8;
            bestLen = len - 8;
        }
        pos += len;
    }
    QImage img;
    if (best >= 0)
        img.loadFromData(reinterpret_cast<const uchar*>(data.constData() + best), int(bestLen), "PNG");
    return img;
}

static QImage readIcon(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    // Our own parser decodes only the largest PNG entry of an ".icns" file; what it
    // cannot use goes to the image readers, largest picture first.
    if (path.endsWith(QLatin1String(".icns"), Qt::CaseInsensitive)) {
        const QImage icns = readIcns(path);
        if (!icns.isNull())
            return icns;
    }
    const QImage img = Platform::readIconFile(path);
    return img.isNull() ? readIcns(path) : img;
}

bool AppOperation::architecturesRunOn(const QList<int>& archs, int machineCode)
{
    if (archs.contains(machineCode))
        return true;
    if (machineCode == 16777234)
        return archs.contains(18);
    if (machineCode == 16777223)
        return archs.contains(7);
    return true;
}

bool AppOperation::wBscInfoFrPath(const QString& path, AppEntity* app)
{
    if (!app)
        return false;
    const QString ownIdentifier = Platform::Bundle::main().bundleIdentifier();
    // A bundle is valid only where its folder is: no separate look for the path.
    const Platform::Bundle bundle(path);
    if (!bundle.isValid())
        return false;
    const QVariantMap& info = bundle.infoDictionary();

    const QString name = textValue(info, "CFBundleName");
    app->setAppName(name.isEmpty() ? ExtendTool::itemNameWithoutExtension(path) : name);
    app->setAppDisplayName(ExtendTool::itemNameWithoutExtension(path));
    const QString shortVersion = textValue(info, "CFBundleShortVersionString");
    app->setAppVersion(shortVersion.isEmpty() ? textValue(info, "CFBundleVersion") : shortVersion);
    app->setAppPath(path);
    // Found, made and decoded when a row first shows it.
    app->setAppIcon(AppIcon::foundApart([info, path] { return getOrCreateIconPath(info, path); },
        [info, path] {
            const QImage icon = makeIconImage(info, path);
            if (!icon.isNull())
                return icon;
            // Drawn once: every application without artwork shares it.
            static const QImage generic = genericAppIcon(128);
            return generic;
        }));
    const QString identifier = textValue(info, "CFBundleIdentifier");
    app->setAppBundleIdentifer(identifier);
    if (identifier.isEmpty() || identifier == ownIdentifier)
        return false;

    // com.vendor.App -> com.vendor; org.vendor.app -> org.vendor.app.
    app->setAppDomain(UninstallMatch::domainOf(identifier));
    if (info.contains(QStringLiteral("LSApplicationCategoryType")))
        app->setCategory(categoryTitle(info.value(QStringLiteral("LSApplicationCategoryType")).toString()));
    // The executable is looked at once: where its architectures are read.
    const QString executable = bundle.executableCandidate();
    bool isFile = false;
    const QList<int> archs = Platform::executableArchitectures(executable, &isFile);
    app->setExecutablePath(isFile ? executable : QString());
    app->setExecutableArchs(std::make_shared<QList<int>>(archs));
    if (info.contains(QStringLiteral("LSMinimumSystemVersion"))) {
        const QString minimum = info.value(QStringLiteral("LSMinimumSystemVersion")).toString();
        app->setMinSupportOSXVersion(minimum);
        if (ExtendTool::isGreaterThan(minimum, m_osxVersion))
            app->setPlatformSupport(false);
    }
    if (!archs.isEmpty() && app->platformSupport())
        app->setPlatformSupport(architecturesRunOn(archs, GeneralUtility::platformFlag()));
    app->setIsUniBinary(archs.size() >= 2);
    return true;
}

// A file name from Info.plist names a file of the bundle's resources: nothing
// that leads out of that folder.
static QString resourceFile(const QString& bundlePath, QString name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".icns");
    const QString file = bundlePath + QStringLiteral("/Contents/Resources/") + name;
    const QFileInfo fi(file);
    if (!fi.isFile())
        return QString();
    // A link in the resources may not lead out of the bundle either.
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    return fi.canonicalFilePath().startsWith(bundle + QLatin1Char('/')) ? file : QString();
}

// Our own folder for icons we make, in our private temporary folder: no one
// else can put a link or a file at the names we write there, as they could in
// the home or in the shared temporary folder.
// Held open and entered through it, never by its path again: each step is
// opened without following a link and must be ours and private.
class IconCacheFolder {
public:
    IconCacheFolder()
    {
        const QString temporary = Platform::temporaryDirectory();
        if (temporary.isEmpty())
            return;
        const int base = ours(::open(QFile::encodeName(temporary).constData(), kFlags));
        if (base < 0)
            return;
        ::mkdirat(base, "icons", 0700);
        m_fd = ours(::openat(base, "icons", kFlags));
        ::close(base);
        if (m_fd >= 0)
            m_path = temporary + QStringLiteral("/icons");
    }
    ~IconCacheFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    IconCacheFolder(const IconCacheFolder&) = delete;
    IconCacheFolder& operator=(const IconCacheFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    QString path() const { return m_path; }
    bool holds(const QByteArray& name) const
    {
        struct stat st { };
        return ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    }

private:
    static constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    static int ours(int fd)
    {
        struct stat st { };
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    int m_fd = -1;
    QString m_path;
};

static QByteArray pngData(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The icon file the bundle's Info.plist names in its resources, if any.
static QString resourceIconFile(const QVariantMap& info, const QString& bundlePath)
{
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        if (!it.key().toLower().contains(QLatin1String("icon")))
            continue;
        // A key of another type (an icon dictionary) says nothing about the file.
        if (it.value().typeId() != QMetaType::QString)
            continue;
        const QString file = resourceFile(bundlePath, it.value().toString());
        if (!file.isEmpty())
            return file;
    }
    for (const QVariant& v : info) {
        if (v.typeId() != QMetaType::QString || !v.toString().contains(QLatin1String(".icns")))
            continue;
        const QString file = resourceFile(bundlePath, v.toString());
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

QString AppOperation::getOrCreateIconPath(const QVariantMap& info, const QString& bundlePath)
{
    if (const QString file = resourceIconFile(info, bundlePath); !file.isEmpty())
        return file;
    const IconCacheFolder folder;
    if (!folder.isOpen())
        return QString();
    // PNG data where the system writes TIFF data: no TIFF writer is installed here.
    const QImage workspaceIcon = GeneralUtility::iconForFile(bundlePath, 128);
    if (!workspaceIcon.isNull()) {
        // Named after the whole bundle path, so two bundles of one name never
        // share a file; made anew each time, so a changed icon shows.
        const QByteArray name = QFile::encodeName(QFileInfo(bundlePath).fileName()) + '-'
            + QCryptographicHash::hash(QFile::encodeName(bundlePath), QCryptographicHash::Sha256).toHex().left(32)
            + ".png";
        if (Platform::FileReplace::replaceEntryWith(folder.fd(), name, pngData(workspaceIcon)))
            return folder.path() + QLatin1Char('/') + QFile::decodeName(name);
    }
    // The generic icon is ours: kept in our folder, never written into the bundle.
    const QByteArray generic("idefZedApp.png");
    if (!folder.holds(generic))
        Platform::FileReplace::replaceEntryWith(folder.fd(), generic, pngData(genericAppIcon(64)));
    return folder.path() + QLatin1Char('/') + QLatin1String(generic);
}

// The picture getOrCreateIconPath's file would hold, made in memory: a row
// that shows an icon writes no file.
QImage AppOperation::makeIconImage(const QVariantMap& info, const QString& bundlePath)
{
    if (const QString file = resourceIconFile(info, bundlePath); !file.isEmpty())
        return readIcon(file);
    if (!IconCacheFolder().isOpen())
        return QImage();
    const QImage workspaceIcon = GeneralUtility::iconForFile(bundlePath, 128);
    // Through PNG data as the file would be, so the picture is the same; once
    // for the plain picture that bundles without artwork share.
    static ImageMemo memo;
    static const QImage generic = genericAppIcon(64);
    return memo.made(workspaceIcon.isNull() ? generic : workspaceIcon, 0,
        [](const QImage& source) { return QImage::fromData(pngData(source), "PNG"); });
}
