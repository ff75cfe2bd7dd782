#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

// Hexadecimal, binary and base-26 conversions, string digests and the AES /
// Base64 wrappers of strings. The upper-case hex text of a byte buffer is the
// data operation dataToHex. Nothing throws; failures are null.
namespace ExtendTool {

// Each whole pair of characters read as hex (the low 8 bits); an odd last one is ignored.
QByteArray hexToBytes(const QString& self);
// Pairs by digit value, lower-case digits allowed; an odd last one is ignored.
QByteArray hex3DsToData(const QString& self);
// Two upper-case digits a byte; "" for a count below 1.
QString bytesToHex(const void* bytes, int32_t count);
QString stringToHex(const void* bytes, int32_t count);

// Upper-case hex without leading zeros ("0" for 0; a negative value as its
// two's complement).
QString intToHex(int32_t value);
QString uint32ToHex(uint32_t value);
QString int64ToHex(int64_t value);
// As above, but "" for 0.
QString uint64ToHex(uint64_t value);
// "%x" read as 32 bits, widened with its sign; 0 when nothing reads.
int64_t hexToNumber(const QString& self);
int64_t hexToint64(const QString& self);
uint64_t hexToUint64(const QString& self);
// Leading blanks skipped, then decimal digits (saturating); 0 without digits.
uint64_t uint64Value(const QString& self);
// Binary digits filled with "0" in front up to length; a negative value as its
// 32-bit two's complement.
QString decimalToBinary(int32_t value, int32_t length);
// Four binary digits for each of "0"-"9" and "A"-"F"; other characters give nothing.
QString getBinaryByhex(const QString& hex);
// Bijective base 26 ("A" = 1 ... "Z" = 26, 27 = "AA"); "" below 1.
QString decimalToSystem26(int64_t n);
// 0 for empty text, any character outside "A"-"Z", or a value past 64 bits.
int64_t decimalFromSystem26(const QString& self);

// SHA-1 of the ASCII bytes (text with anything else digests as empty input).
QByteArray sha1(const QString& self);
// Digests of the UTF-8 bytes as hex text: md5 and sha1Hex lower-case, hashString upper-case.
QString md5(const QString& self);
QString sha1Hex(const QString& self);
QString hashString(const QString& self);
QString MD5FromData(const QByteArray& data);

// The UTF-8 bytes under AES-256 (zero IV, PKCS#7) as one-line Base64, and back.
QString AES256EncryptWithKey(const QString& self, const QString& key);
QString AES256DecryptWithKey(const QString& self, const QString& key);
QString base64String(const QString& self);
// Null when the text is not Base64 of UTF-8.
QString stringFromBase64String(const QString& text);

} // namespace ExtendTool
