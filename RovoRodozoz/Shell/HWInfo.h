#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace RovoRodozoz {

// The machine's identifiers and a system report written to standard error.
// Lives from the first singleton() until the application quits.
class HWInfo : public QObject {
    Q_OBJECT
public:
    static HWInfo* singleton();

    // Null when the machine does not tell.
    QString platformSerialNumber() const { return m_platformSerialNumber; }
    QVariantMap cpuIds() const { return m_cpuIds; }
    QString hardwareUUID() const { return m_hardwareUUID; }
    QString hardwareSerialNumber() const { return m_hardwareSerialNumber; }

    static QString getPlatformSerialNumber();
    static QVariantMap getCpuIds();
    static QString getHardwareUUID();
    static QString getHardwareSerialNumber();

    // The report, one line per fact; printSysctlInfo writes it to standard error.
    static QString sysctlReport();
    static void printSysctlInfo();

    // Stops observing and ends the instance; the next singleton() reads the machine again.
    void applicationWillTerminate();

private:
    HWInfo();

    QString m_platformSerialNumber;
    QVariantMap m_cpuIds;
    QString m_hardwareUUID;
    QString m_hardwareSerialNumber;
};

} // namespace RovoRodozoz
