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
// qulonglong; a date its value to the microsecond, its seconds NaN: plistlib does not give
// the list's), and whether it holds a value ours cannot give: an integer no 64-bit value
// holds.
struct Value {
    bool reads = false;
    QVariant value;
    bool wideInteger = false;
};

// Each case's Value, as `reads` runs python3.
std::optional<QList<Value>> values(const QList<QByteArray>& cases, const char* format, QString* error);

// The bytes plistlib writes for a Python expression (`datetime` and `plistlib` are
// imported) in `format`, "plistlib.FMT_BINARY" or "plistlib.FMT_XML"; as `reads` when
// python3 is missing or fails.
std::optional<QByteArray> written(const char* value, const char* format, QString* error);

} // namespace PlistlibVerdicts
