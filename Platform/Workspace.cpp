/*
 * Finds running applications by reading /proc, signals them, loads or draws icons and posts the
 * notice that an application has ended. A process id leads to its executable, the executable to
 * the bundle around it, and the bundle to a RunningApplication; processes outside a bundle drop
 * out on the way. That record is a snapshot, so the signal calls read the executable again and
 * compare. Icons take a separate path: the bundle's own picture first, then a shared drawing from
 * a cache under a lock.
 */
#include "Platform/Workspace.h"
#include "Platform/IconFile.h"

#include "Platform/NotificationCenter.h"

#include "Platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

namespace Platform::Workspace {

namespace {

// The executable a process runs; empty when it is gone or not ours to read.
QString executableOf(qint64 pid)
{
    const QString link = QStringLiteral("/proc/%1/exe").arg(pid);
    QString target = QFile::symLinkTarget(link);
    // A replaced executable reads "<path> (deleted)": it is no longer that file.
    if (target.endsWith(QLatin1String(" (deleted)")))
        return QString();
    return target;
}

// ".../X.app" of ".../X.app/Contents/MacOS/x"; empty when the executable lies in no bundle.
QString bundleOf(const QString& executable)
{
    // The last match wins, so a helper nested in another bundle is named itself:
    // /A.app/Contents/MacOS/B.app/Contents/MacOS/b gives /A.app/Contents/MacOS/B.app. The 4 keeps
    // ".app" and cuts the rest.
    const qsizetype at = executable.lastIndexOf(QLatin1String(".app/Contents/MacOS/"), -1, Qt::CaseInsensitive);
    return at < 0 ? QString() : executable.left(at + 4);
}

std::optional<RunningApplication> describe(qint64 pid)
{
    const QString exe = executableOf(pid);
    const QString bundle = bundleOf(exe);
    if (bundle.isEmpty())
        return std::nullopt;
    RunningApplication app;
    app.processIdentifier = pid;
    app.executablePath = exe;
    app.bundlePath = bundle;
    app.bundleIdentifier = Bundle(bundle).bundleIdentifier();
    app.localizedName = QFileInfo(bundle).completeBaseName();
    return app;
}

bool signalIfSame(const RunningApplication& app, int signal)
{
    // kill reads 0 and negative numbers as process groups, so they stop here. An empty path must
    // too: it would equal the empty answer for a process that is gone.
    if (app.processIdentifier <= 0 || app.executablePath.isEmpty())
        return false;
    if (executableOf(app.processIdentifier) != app.executablePath)
        return false;
    return ::kill(pid_t(app.processIdentifier), signal) == 0;
}

QImage plainIcon(bool folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 110, 140));
    // At size 32 the margin is 4, so the folder is 24 wide and 20 high, starting at (4, 8).
    const qreal m = size / 8.0;
    if (folder) {
        p.setBrush(QColor(120, 170, 230));
        p.drawRoundedRect(QRectF(m, m * 2, size - 2 * m, size - m * 3), m / 2, m / 2);
        return image;
    }
    // A page with a turned corner and ruled lines: a plain square reads as a check box.
    const qreal w = size * 0.62, h = size * 0.8, x = (size - w) / 2, y = (size - h) / 2, ear = w * 0.32;
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - ear, y);
    page.lineTo(x + w, y + ear);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setBrush(QColor(250, 250, 252));
    p.drawPath(page);
    p.drawLine(QPointF(x + w - ear, y), QPointF(x + w - ear, y + ear));
    p.drawLine(QPointF(x + w - ear, y + ear), QPointF(x + w, y + ear));
    p.setPen(QColor(170, 180, 195));
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4.5 puts the third line two thirds of the way from the ear to the bottom
        // edge, which leaves a blank foot.
        const qreal ly = y + ear + i * (h - ear) / 4.5;
        p.drawLine(QPointF(x + w * 0.2, ly), QPointF(x + w * 0.8, ly));
    }
    return image;
}

// Drawn once per kind and size: scans ask for many.
QImage sharedPlainIcon(bool folder, int size)
{
    static QMutex lock;
    static QHash<qint64, QImage> made;
    // Each pair of kind and size has its own key: at 32 a page is 64 and a folder 65.
    const qint64 key = qint64(size) * 2 + (folder ? 1 : 0);
    QMutexLocker locker(&lock);
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, plainIcon(folder, size));
    return *it;
}

} // namespace

QList<RunningApplication> runningApplications()
{
    QList<qint64> pids;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    // Directory names come sorted as text, with "10" ahead of "9"; sorting the numbers makes the
    // lowest process id the first match in runningApplicationAtPath.
    std::sort(pids.begin(), pids.end());
    QList<RunningApplication> apps;
    for (const qint64 pid : pids) {
        if (auto app = describe(pid))
            apps.append(*app);
    }
    return apps;
}

std::optional<RunningApplication> runningApplicationAtPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QList<RunningApplication> apps = runningApplications();
    for (const RunningApplication& app : apps) {
        if (app.executablePath == path)
            return app;
    }
    // Names are tried only after no path matched in the whole list: /usr/bin/Foo can then find
    // Foo.app.
    const QString name = QFileInfo(path).fileName();
    for (const RunningApplication& app : apps) {
        if (!name.isEmpty() && app.localizedName == name)
            return app;
    }
    return std::nullopt;
}

bool terminate(const RunningApplication& app) { return signalIfSame(app, SIGTERM); }

bool forceTerminate(const RunningApplication& app) { return signalIfSame(app, SIGKILL); }

bool sendSignal(const RunningApplication& app, int signal) { return signalIfSame(app, signal); }

QImage iconForFile(const QString& path, int size)
{
    // lstat does not follow links, so a link to a folder counts as no folder and gets the page
    // image.
    struct stat st { };
    if (path.isEmpty() || size <= 0 || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QImage();
    const bool folder = S_ISDIR(st.st_mode);
    // A bundle (an application, a plug-in, a pane) shows the picture its Info.plist names.
    if (folder && !QFileInfo(path).suffix().isEmpty()
        && QFileInfo(path + QStringLiteral("/Contents/Info.plist")).isFile()) {
        const Bundle bundle(path);
        QString file = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleIconFile")).toString();
        // A name with a slash could lead out of Resources, so it is passed over for the plain
        // image; a bare "App" becomes "App.icns".
        if (!file.isEmpty() && !file.contains(QLatin1Char('/'))) {
            if (QFileInfo(file).suffix().isEmpty())
                file += QStringLiteral(".icns");
            const QImage icon = readIconFile(path + QStringLiteral("/Contents/Resources/") + file, size);
            // The picture keeps its proportions, so one side may be shorter than size.
            if (!icon.isNull())
                return icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return sharedPlainIcon(folder, size);
}

QImage iconForFileType(const QString&, int size) { return size > 0 ? sharedPlainIcon(false, size) : QImage(); }

} // namespace Platform::Workspace

namespace Platform::Workspace {

Platform::NotificationCenter& notificationCenter()
{
    // Never destroyed: observers held by other statics leave it at exit.
    static auto* center = new Platform::NotificationCenter;
    return *center;
}

// The signal calls do not post this; whoever learns that the application has ended must call it.
void postDidTerminate(const RunningApplication& app)
{
    notificationCenter().postNotificationName(kDidTerminateApplicationNotification, nullptr,
        { { QStringLiteral("NSWorkspaceApplicationKey"), app.bundleIdentifier },
            { QStringLiteral("NSApplicationPath"), app.bundlePath } });
}

} // namespace Platform::Workspace
