/*
 * Keeps the machine's identifiers in one shared object and formats a separate report of process,
 * system and processor facts. The first singleton() call creates the object under g_lock, and its
 * constructor reads the identifiers. The application's aboutToQuit signal leads to
 * applicationWillTerminate, which clears the shared pointer and schedules the deletion. The report
 * functions are static and work without the object.
 */
#include "RovoRodozoz/Shell/HWInfo.h"

#include "Platform/SystemFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

namespace RovoRodozoz {

namespace {
QMutex g_lock;
HWInfo* g_instance = nullptr;

// The kernel's own name, release and version: 0, 1, 2.
QString unameField(int which)
{
    struct utsname u { };
    if (::uname(&u) != 0)
        return QString();
    return QString::fromUtf8(which == 0 ? u.sysname : which == 1 ? u.release : u.version);
}

// The static is filled on the first call, so all reports from one run carry the same GUID and
// another run gets a new one.
QString processGuid()
{
    static const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return guid;
}
} // namespace

HWInfo* HWInfo::singleton()
{
    QMutexLocker lock(&g_lock);
    // The constructor runs with g_lock held. This mutex is not recursive, so nothing the
    // constructor calls may come back to singleton().
    if (!g_instance)
        g_instance = new HWInfo;
    return g_instance;
}

HWInfo::HWInfo()
    : m_platformSerialNumber(getPlatformSerialNumber())
    , m_cpuIds(getCpuIds())
    , m_hardwareUUID(getHardwareUUID())
    , m_hardwareSerialNumber(getHardwareSerialNumber())
{
    // With no application object yet there is no signal to follow, and the instance then stays
    // until applicationWillTerminate is called directly.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HWInfo::applicationWillTerminate);
}

// The firmware tables stand for the registry: the platform and the device carry the same serial number.
QString HWInfo::getPlatformSerialNumber() { return Platform::SystemFacts::serialNumber(); }
QVariantMap HWInfo::getCpuIds() { return Platform::SystemFacts::processorIds(); }
QString HWInfo::getHardwareUUID() { return Platform::SystemFacts::hardwareUUID(); }
QString HWInfo::getHardwareSerialNumber() { return Platform::SystemFacts::serialNumber(); }

void HWInfo::applicationWillTerminate()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::disconnect(app, nullptr, this, nullptr);
    {
        QMutexLocker lock(&g_lock);
        // The pointer may already belong to a newer instance if this one was ended before; that
        // one must stay.
        if (g_instance == this)
            g_instance = nullptr;
    }
    // Deferred deletion lets a signal delivery that led here finish on a live object.
    deleteLater();
}

QString HWInfo::sysctlReport()
{
    namespace Facts = Platform::SystemFacts;
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString os = Facts::productVersion();
    // Memory and clock are 64-bit figures: a 32-bit print wraps them on any current machine.
    const quint64 ram = Facts::physicalMemory();
    const quint64 frequency = Facts::processorFrequency();
    QStringList lines {
        QStringLiteral("Beginning system data collection..."),
        QStringLiteral("NSProcessInfo:"),
        QStringLiteral("\tProcess Name: %1").arg(name),
        QStringLiteral("\tPID: %1").arg(qint64(::getpid())),
        QStringLiteral("\tProcess GUID: %1").arg(processGuid()),
        QStringLiteral("\tOS Version: %1").arg(os.isEmpty() ? QString() : QString(QStringLiteral("Version ") + os)),
        QStringLiteral("\tTotal Processors: %1").arg(Facts::processorCount()),
        QStringLiteral("\tActive Processors: %1").arg(QThread::idealThreadCount()),
        QStringLiteral("\tTotal RAM: %1 bytes").arg(ram),
        QStringLiteral("sysctl:"),
        QStringLiteral("\tkern.ostype: %1").arg(unameField(0)),
        QStringLiteral("\tkern.osrelease: %1").arg(unameField(1)),
        QStringLiteral("\tkern.osversion: %1").arg(unameField(2)),
        QStringLiteral("\thw.model: %1").arg(Facts::model()),
        QStringLiteral("\tmachdep.cpu.brand_string: %1").arg(Facts::processorBrand()),
        QStringLiteral("\thw.cpufrequency: %1").arg(frequency),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void HWInfo::printSysctlInfo()
{
    const QByteArray text = sysctlReport().toUtf8();
    // The length is given explicitly and no format string is involved, so a percent sign in a
    // processor name prints as it is.
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace RovoRodozoz
