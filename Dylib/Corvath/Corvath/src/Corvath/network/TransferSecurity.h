#pragma once
#include <QString>

// What every transfer of the library shares: peers and host names are always
// verified, only https is spoken (also after a redirect), and the certificate
// authorities come from the system's store unless a CA file is set (a setting
// for tests and for sites with their own authority).
class TransferSecurity {
public:
    static void setCAFile(const QString& path);
    static QString caFile();
    // Sets the verification options on a libcurl easy handle; false when
    // libcurl refused one of them (the caller must not transfer then).
    static bool apply(void* curlHandle);
    // libcurl's process-wide set-up, once; it is never torn down while the
    // process runs, so no transfer can lose it under another.
    static void globalInit();
};
