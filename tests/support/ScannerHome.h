#pragma once
// Only for suites that link Corvath: the plain scanners read the home folder
// from its C global.
#include "Corvath/c/dev_file_globals.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <cstring>

// Points the scanners' home at a test's tree while alive.
class ScannerHome {
public:
    explicit ScannerHome(const QString& home)
        : m_old(dev_file_home_domain_key)
    {
        dev_file_home_domain_key = strdup(QFile::encodeName(home).constData());
    }
    ~ScannerHome()
    {
        free(dev_file_home_domain_key);
        dev_file_home_domain_key = m_old;
    }
    ScannerHome(const ScannerHome&) = delete;
    ScannerHome& operator=(const ScannerHome&) = delete;

private:
    char* m_old;
};
