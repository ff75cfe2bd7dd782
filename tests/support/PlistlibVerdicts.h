#pragma once
// Python's plistlib as a second reader to hold ours against: one python3 for a whole
// batch, over a temporary folder of the cases.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace PlistlibVerdicts {

// Whether plistlib reads each case: returns a value without raising, and not None (a
// document of no value holds nothing to lose: None is read by no reader). `format` is
// plistlib's argument: "None" (told from the bytes), "plistlib.FMT_XML" or
// "plistlib.FMT_BINARY". Nothing when python3 is missing (`error` empty) or did not
// answer in full (`error` says why).
std::optional<QList<bool>> reads(const QList<QByteArray>& cases, const char* format, QString* error);

// What plistlib makes of a case: whether it reads it (a value, not None, without
// raising), its value as our readers give values (an integer of 2^63 to 2^64 a
// qulonglong), and whether it holds a value ours cannot give: an integer no 64-bit value
// holds, a date of digits finer than a millisecond.
struct Value {
    bool reads = false;
    QVariant value;
    bool wideInteger = false;
};

// Each case's Value, as `reads` runs python3.
std::optional<QList<Value>> values(const QList<QByteArray>& cases, const char* format, QString* error);

} // namespace PlistlibVerdicts
